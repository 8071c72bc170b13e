#pragma once
// Small pieces the object kinds share when they draw and measure: the
// colour of the staff pass's greyed voices, bounds grown in pixels, and the
// music font of the owner staff.
#include "platform/Color.h"
#include "platform/Geometry.h"
#include "platform/dc/GdiObjects.h"

#include <cstdint>

class CDC;
class CGraphicObject;
class CViewMapping;

// The colour an object draws in: the greyed colour while the staff drawing
// greys the voices other than the current one and this is not the current
// voice, else the object's own.
COLORREF ObjectInkColor(COLORREF color);

// A document rectangle taken to pixels, normalised, grown by dx and dy
// pixels on each side and taken back to document units: the bounds of most
// kinds (the drawing and its handles).
CRect InflateInPixels(const CRect& rect, const CViewMapping& mapping, int dx, int dy);

// Selects the music font of the object's staff (the unowned line distance
// without owner), baseline-left and with a transparent background, as the
// staff pass has it; everything comes back when it goes.
class CObjectMusicFont {
public:
    CObjectMusicFont(CDC& dc, const CViewMapping& mapping, const CGraphicObject& object);
    ~CObjectMusicFont();
    CObjectMusicFont(const CObjectMusicFont&) = delete;
    CObjectMusicFont& operator=(const CObjectMusicFont&) = delete;

private:
    CDC& m_dc;
    CFont m_oldFont;
    uint32_t m_oldAlign;
    int m_oldMode;
};
