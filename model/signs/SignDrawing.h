#pragma once
// Drawing helpers shared by the signs: the colour rule of the element
// drawing and the filled vertical strokes of bar lines, in device pixels.
#include "platform/Color.h"

class CDC;
class CViewMapping;

// Whether the element is drawn in the display colour for inactive voices:
// colour display on and the voice being drawn not the staff's current one.
bool SignUsesInactiveColor();

// The colour of the filled strokes of barlines and the dots that go with
// them: the inactive-voice colour when SignUsesInactiveColor, else the
// element's own colour (0 is black).
COLORREF SignStrokeColor(COLORREF elementColor);

// Sets the text colour for the symbols of an element and restores the
// previous one when it goes: the inactive-voice colour when
// SignUsesInactiveColor, else the element's colour when it is not 0; a
// colour of 0 keeps the colour the staff drawing set.
class CSignTextColor {
public:
    CSignTextColor(CDC& dc, COLORREF elementColor);
    ~CSignTextColor();
    CSignTextColor(const CSignTextColor&) = delete;
    CSignTextColor& operator=(const CSignTextColor&) = delete;

private:
    CDC& m_dc;
    COLORREF m_previous;
};

// The width of a thin bar line, 3/32 of a staff space, in device pixels (at
// least 1).
int SignThinLineWidth(const CViewMapping& mapping, int staffSpace);
// A staff space fraction (n/32) in device pixels along x.
int SignScaleX32(const CViewMapping& mapping, int staffSpace, int n32);

// A filled vertical stroke covering device x from left to left + width and
// y from top to bottom (the right and bottom edges excluded).
void FillSignStroke(CDC& dc, int left, int width, int top, int bottom, COLORREF color);
