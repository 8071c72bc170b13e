#include "model/draw/Brace.h"

#include "model/app/AppState.h"
#include "model/draw/DrawPrimitives.h"
#include "model/draw/PathBuilder.h"
#include "model/draw/ViewMapping.h"
#include "platform/dc/DC.h"

namespace {

// An offset in 1/32 line spacing, rounded to document units.
int Offset(int v, int s) { return (v * s + 16) / 32; }

// The outline of one figure: move to the first point, Bézier segments
// through the rest, close and fill.
void FillFigure(CDC* dc, const CPoint* points, int count)
{
    CPathBuilder builder(dc);
    builder.MoveTo(points[0].x, points[0].y);
    builder.PolyBezierTo(points + 1, count - 1);
    builder.CloseFigure();
    builder.Fill();
}

void DrawCurlyBrace(CDC* dc, int s, int x, int top, int bottom, const CViewMapping& mapping)
{
    CPoint points[13];
    if (!GetBraceOutline(s, x, top, bottom, points))
        return;
    for (CPoint& p : points)
        mapping.DocToDevicePoint(p);
    FillFigure(dc, points, 13);
}

void DrawSquareBracket(CDC* dc, int s, int x, int top, int bottom, const CViewMapping& mapping, COLORREF color)
{
    const int32_t* b = GetAppState().m_nBracket;
    CRect bar(x - ((b[2] - b[0]) * s + 16) / 32, top - (16 - b[1] * s) / 32, x - (16 - b[0] * s) / 32 + 1,
              bottom + (16 - b[1] * s) / 32 + 1);
    mapping.DocToDeviceRect(bar);
    FillRectColor(dc, bar, color);
    if (b[3] == 0)
        return;
    CPoint upper[7], lower[7];
    for (int i = 0; i < 7; ++i) {
        const int dx = Offset(b[4 + 2 * i], s), dy = Offset(b[5 + 2 * i], s);
        upper[i] = CPoint(x + dx, top + dy);
        lower[i] = CPoint(x + dx, bottom - dy);
        mapping.DocToDevicePoint(upper[i]);
        mapping.DocToDevicePoint(lower[i]);
    }
    FillFigure(dc, upper, 7);
    FillFigure(dc, lower, 7);
}

}  // namespace

bool GetBraceOutline(int s, int x, int top, int bottom, CPoint points[13])
{
    if (bottom - top <= 4 * s)
        return false;
    // Offset pairs in 1/32 line spacing, used in turn by the points.
    static const int kOffsets[6][2] = {{-64, 0}, {0, -32}, {-96, 64}, {-32, 0}, {-108, 76}, {-15, -27}};
    const int mid = top + (bottom - top) / 2;
    const int x0 = x + s / 4;
    for (int i = 0; i < 13; ++i) {
        const int* offset = kOffsets[i % 6];
        int base = mid;
        if (i >= 2 && i <= 4)
            base = top;
        else if (i >= 8 && i <= 10)
            base = bottom;
        // The lower half mirrors the upper one.
        const int dy = Offset(offset[1], s);
        points[i] = CPoint(x0 + Offset(offset[0], s), base + (i >= 6 && i <= 11 ? -dy : dy));
    }
    return true;
}

void DrawBrace(CDC* dc, int lineSpacing, int x, int top, int bottom, const CViewMapping& mapping, int kind,
               COLORREF color)
{
    const CGdiObject oldBrush = color ? CGdiObject(dc->SelectObject(CBrush(color))) : dc->SelectStockObject(BLACK_BRUSH);
    const CGdiObject oldPen = color ? CGdiObject(dc->SelectObject(CPen(PS_SOLID, 1, color))) : dc->SelectStockObject(BLACK_PEN);
    if (kind == 1)
        DrawCurlyBrace(dc, lineSpacing, x, top, bottom, mapping);
    else
        DrawSquareBracket(dc, lineSpacing, x, top, bottom, mapping, color);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}
