#pragma once
// Drawing routines shared by everything that draws a score: solid
// rectangles and bars that look the same on screen, printer and metafile,
// beams (optionally anti-aliased on screen) and anti-aliased slurs. All
// coordinates are device pixels.
#include "platform/Color.h"
#include "platform/Geometry.h"

#include <functional>

class CDC;
class CViewMapping;

// On a printer a 1-pixel pen and a brush of the colour draw a Rectangle;
// elsewhere an opaque empty text output over the rectangle fills it.
void FillRectColor(CDC* dc, const CRect& rect, COLORREF color);
void DrawFilledRect(CDC* dc, int x, int y, int width, int height, COLORREF color);
// Stems and bar lines; a wide pen line while bar lines go out as pen lines.
void DrawVerticalLine(CDC* dc, int x, int y, int width, int height, COLORREF color);
// A beam from (x1, y1) to (x2, y2), its lower edge thickness pixels below the
// upper one; with clipLeft < clipRight only the part between those x values.
void DrawBeam(CDC* dc, int x1, int y1, int x2, int y2, int thickness, int clipLeft, int clipRight, COLORREF color);
// An anti-aliased slur; the slur object passes a tolerance of half a pixel.
void DrawSlurAntiAliased(CDC* dc, CPoint start, CPoint control1, CPoint control2, CPoint end, int endThickness,
                         int middleThickness, double tolerance);
// Clears an area to the window colour and draws into it, clipped to it:
// draw gets the area in document units. The DC's state is restored after.
void DrawClearedArea(CDC& dc, const CViewMapping& mapping, const CRect& area,
                     const std::function<void(const CRect& documentArea)>& draw);
