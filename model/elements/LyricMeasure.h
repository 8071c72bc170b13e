#pragma once
// Measuring lyrics at scale 1:1: the font at a pixel size equal to its
// height in layout units, on one fixed reference image, so that the spacing
// never depends on the screen or the zoom. The font metrics are cached per
// font record and size. User-interface thread only.
#include "platform/Geometry.h"

#include <string_view>

class CFontRecord;

// Width and height of the text in layout units.
CSize MeasureLyricText(const CFontRecord& font, std::string_view text);
// Ascent and height of the font in layout units.
void GetLyricFontMetrics(const CFontRecord& font, int& ascent, int& height);
// How far the text's letters reach above and below its baseline, in layout
// units (0 for a text without ink).
struct LyricInk {
    int rise = 0;
    int drop = 0;
};
LyricInk MeasureLyricInk(const CFontRecord& font, std::string_view text);
