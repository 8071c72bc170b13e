#pragma once
// File/Export/Windows metafile to clipboard (Ctrl+E): the window contents
// of a score window as pictures on the clipboard, after the options dialog.
// One clipboard entry holds three forms of the same drawing: an enhanced
// metafile (image/x-emf), a Windows metafile with its placeable header
// (image/x-wmf, size from the picture's extents in 0.01 mm) and an SVG
// (image/svg+xml) for the programs of this desktop.
#include "platform/Geometry.h"
#include "platform/dc/metafile/Metafile.h"
#include "resources/CommandIds.h"

#include <cstdint>
#include <vector>

class QMimeData;
class ScoreView;
class CViewMapping;

// The Windows metafile behind the 22-byte placeable header: bounds 0, 0,
// xExt, yExt at 2540 units per inch (halved as often as 16 bits need).
std::vector<uint8_t> PlaceableWmf(const CMetafilePict& picture);

// The mapping and area of the export: the view's mapping, at 100 % of the
// view's resolution with fullSize, keeping its origin; the area is the
// view's client rectangle in the units of that mapping, so a picture at
// 100 % has the same size at every zoom.
void MetafileExportArea(const ScoreView& view, bool fullSize, CViewMapping& mapping, CRect& area);

void OnExportMetafile(ScoreView& view);
