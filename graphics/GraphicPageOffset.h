#pragma once
// The page offset of a picked page-level object: how far the page it was
// picked on lies from the first page, in document units. The stored
// geometry of page-level objects refers to the first page, so the trackers
// that edit them add this offset. The score's graphic hit test writes it
// (0, 0 unless a page-level object was found on a later page). User
// interface thread only.
#include "platform/Geometry.h"

CPoint GetGraphicPageOffset();
void SetGraphicPageOffset(CPoint offset);
