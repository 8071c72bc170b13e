#include "model/draw/DrawPrimitives.h"

#include "model/draw/AntiAliasBitmap.h"
#include "model/draw/BeamSurfaces.h"
#include "model/draw/DrawSwitches.h"
#include "model/draw/ViewMapping.h"
#include "platform/MulDiv.h"
#include "platform/dc/DC.h"
#include "platform/dc/SysColor.h"

#include <algorithm>
#include <cstdlib>

void FillRectColor(CDC* dc, const CRect& rect, COLORREF color)
{
    if (dc->IsPrinting()) {
        // Printers get a real rectangle: some drop opaque empty text.
        const CGdiObject oldPen = color ? CGdiObject(dc->SelectObject(CPen(PS_SOLID, 1, color)))
                                        : dc->SelectStockObject(BLACK_PEN);
        const CGdiObject oldBrush = color ? CGdiObject(dc->SelectObject(CBrush(color)))
                                          : dc->SelectStockObject(BLACK_BRUSH);
        dc->Rectangle(rect);
        dc->SelectObject(oldBrush);
        dc->SelectObject(oldPen);
        return;
    }
    const COLORREF oldBk = dc->SetBkColor(color);
    dc->ExtTextOut(rect.left, rect.top, ETO_OPAQUE, &rect, "");
    dc->SetBkColor(oldBk);
}

void DrawFilledRect(CDC* dc, int x, int y, int width, int height, COLORREF color)
{
    FillRectColor(dc, CRect(x, y, x + width, y + height), color);
}

void DrawVerticalLine(CDC* dc, int x, int y, int width, int height, COLORREF color)
{
    if (BarLinesAsPenLines()) {
        const CPen oldPen = dc->SelectObject(CPen(PS_SOLID, width, color));
        dc->MoveTo(x + width / 2, y);
        dc->LineTo(x + width / 2, y + height);
        dc->SelectObject(oldPen);
        return;
    }
    DrawFilledRect(dc, x, y, width, height, color);
}

namespace {

bool IsBlack(COLORREF color) { return GetRValue(color) == 0 && GetGValue(color) == 0 && GetBValue(color) == 0; }

// The y of the beam's upper edge at x, on the line from (x1, y1) to (x2, y2).
int BeamYAt(int x, int x1, int y1, int x2, int y2)
{
    return x2 == x1 ? y1 : y1 + MulDiv(x - x1, y2 - y1, x2 - x1);
}

void DrawPlainBeam(CDC* dc, int x1, int y1, int x2, int y2, int thickness, int clipLeft, int clipRight,
                   COLORREF color)
{
    const CGdiObject oldBrush = IsBlack(color) ? dc->SelectStockObject(BLACK_BRUSH)
                                               : CGdiObject(dc->SelectObject(CBrush(color)));
    const CGdiObject oldPen = dc->SelectStockObject(NULL_PEN);
    const bool clipped = clipLeft < clipRight;
    if (clipped && (IsRenderingForExport() || !IsGdiPathMode())) {
        // No clip regions here: cut the polygon itself.
        const int left = std::max(clipLeft, x1);
        const int right = std::min(clipRight, x2);
        if (left < right) {
            const int yl = BeamYAt(left, x1, y1, x2, y2);
            const int yr = BeamYAt(right, x1, y1, x2, y2);
            const CPoint shape[] = {{left, yl}, {right, yr}, {right, yr + thickness}, {left, yl + thickness}};
            dc->Polygon(shape, 4);
        }
    } else {
        const CPoint shape[] = {{x1, y1}, {x2, y2}, {x2, y2 + thickness}, {x1, y1 + thickness}};
        if (clipped) {
            // The caller's clip comes back afterwards in every case; simply
            // removing the clip would also drop a clip the caller had set.
            const int saved = dc->SaveDC();
            dc->IntersectClipRect(clipLeft, std::min(y1, y2), clipRight, std::max(y1, y2) + thickness);
            dc->Polygon(shape, 4);
            dc->RestoreDC(saved);
        } else {
            dc->Polygon(shape, 4);
        }
    }
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}

}  // namespace

void DrawBeam(CDC* dc, int x1, int y1, int x2, int y2, int thickness, int clipLeft, int clipRight, COLORREF color)
{
    if (x2 < x1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const bool plain = !SmoothBeamsEnabled() || y1 == y2 || dc->IsPrinting() || dc->IsMetafile() ||
                       !dc->IsRaster() || IsRenderingForExport() || MetafileClipInForce();
    if (plain) {
        DrawPlainBeam(dc, x1, y1, x2, y2, thickness, clipLeft, clipRight, color);
        return;
    }
    // Anti-aliased, always black: the surface holds the beam with its higher
    // end at the top and is ANDed onto the target.
    const int top = std::min(y1, y2);
    CAntiAliasBitmap& surface = GetBeamSurface(dc, x2 - x1, y2 - y1, thickness);
    int left = x1, right = x2 + 1;
    if (clipLeft < clipRight) {
        // Only the clip range, and never beyond the surface.
        left = std::max(clipLeft, x1);
        right = std::min(clipRight, x2 + 1);
    }
    if (left < right)
        dc->BitBlt(left, top, right - left, surface.Height(), &surface.GetDC(), left - x1, 0, SRCAND);
}

void DrawSlurAntiAliased(CDC* dc, CPoint start, CPoint control1, CPoint control2, CPoint end, int endThickness,
                         int middleThickness, double tolerance)
{
    const int a = std::max(endThickness, middleThickness);
    const int h = a - a / 2;
    const int minX = std::min({start.x, control1.x, control2.x, end.x});
    const int maxX = std::max({start.x, control1.x, control2.x, end.x});
    const int minY = std::min({start.y, control1.y, control2.y, end.y});
    const int maxY = std::max({start.y, control1.y, control2.y, end.y});
    const int boxLeft = minX;
    const int boxTop = minY - h - 1;
    const int width = maxX - minX + 1;
    const int height = maxY - minY + 2 * h + 3;
    CAntiAliasBitmap surface(dc, width, height);
    const CSize shift(boxLeft, boxTop);
    surface.DrawSlur(start - shift, control1 - shift, control2 - shift, end - shift, endThickness, middleThickness,
                     tolerance);
    dc->BitBlt(boxLeft, boxTop, width, height, &surface.GetDC(), 0, 0, SRCAND);
}

void DrawClearedArea(CDC& dc, const CViewMapping& mapping, const CRect& area,
                     const std::function<void(const CRect& documentArea)>& draw)
{
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(area);
    dc.FillSolidRect(area, GetSysColor(COLOR_WINDOW));
    CRect clip = area;
    mapping.DeviceToDocRect(clip);
    draw(clip);
    dc.RestoreDC(saved);
}
