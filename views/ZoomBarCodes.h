#pragma once
// The notifications of the zoom bar's box (control 32783) to the active
// view, as the bar sends them: a zoom to apply, the box taking and losing
// the keyboard focus, and "done" (give the focus back to the view).
#include <cstdint>
#include "resources/CommandIds.h"

constexpr int ZBN_APPLYZOOM = 0x1000;  // the zoom (1/100 %) to apply
constexpr int ZBN_RETURN = -4;         // NM_RETURN
constexpr int ZBN_SETFOCUS = -7;       // NM_SETFOCUS
constexpr int ZBN_KILLFOCUS = -8;      // NM_KILLFOCUS

// The list positions of the page fits, after the eight presets.
constexpr int ZoomFitFirstPosition = 8;
constexpr int ZoomFitLastPosition = 13;
