#include "model/draw/AntiAliasBitmap.h"

#include "model/draw/DrawSwitches.h"
#include "platform/MulDiv.h"
#include "platform/dc/SysColor.h"

#include <algorithm>
#include <cmath>

namespace {

COLORREF Grey(int level)
{
    const uint8_t v = uint8_t(std::clamp(level, 0, 255));
    return RGB(v, v, v);
}

// The smallest distance tolerance the smoothing accepts: below it the curve
// would be split without end.
constexpr double kMinTolerance = 1.0 / 16;

}  // namespace

CAntiAliasBitmap::CAntiAliasBitmap(CDC* target, int width, int height)
    : m_target(target), m_width((std::max(width, 1) + 15) / 16 * 16), m_height(std::max(height, 1))
{
    m_memDC.CreateCompatibleDC(target);
    m_bitmap.CreateCompatibleBitmap(target, m_width, m_height);
    m_memDC.SelectObject(&m_bitmap);
    m_bitsPerPixel = m_bitmap.BitsPixel();
    m_memDC.FillSolidRect(0, 0, m_width, m_height, GetSysColor(COLOR_WINDOW));
}

CAntiAliasBitmap::~CAntiAliasBitmap() { m_memDC.SelectObject(static_cast<CBitmap*>(nullptr)); }

void CAntiAliasBitmap::GetBits()
{
    m_bits = m_bitmap.GetDIBits();
    m_rowBytes = m_bitmap.DibRowBytes();
}

void CAntiAliasBitmap::PutBits()
{
    m_bitmap.SetDIBits(m_bits);
    m_bits.clear();
    m_bits.shrink_to_fit();
}

void CAntiAliasBitmap::SetPixelColor(int x, int y, COLORREF color)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || m_bits.empty())
        return;
    uint8_t* row = m_bits.data() + size_t(m_height - 1 - y) * m_rowBytes;
    switch (m_bitsPerPixel) {
    case 16: {
        const uint16_t w = uint16_t(((GetRValue(color) >> 3) << 10) | ((GetGValue(color) >> 3) << 5) |
                                    (GetBValue(color) >> 3));
        row[2 * x] = uint8_t(w);
        row[2 * x + 1] = uint8_t(w >> 8);
        break;
    }
    case 24:
        row[3 * x] = GetBValue(color);
        row[3 * x + 1] = GetGValue(color);
        row[3 * x + 2] = GetRValue(color);
        break;
    case 32:
        row[4 * x] = GetBValue(color);
        row[4 * x + 1] = GetGValue(color);
        row[4 * x + 2] = GetRValue(color);
        row[4 * x + 3] = 0;
        break;
    default: break;  // other depths keep the plain black shape
    }
}

int CAntiAliasBitmap::PixelLevel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || m_bits.empty())
        return -1;
    const uint8_t* row = m_bits.data() + size_t(m_height - 1 - y) * m_rowBytes;
    switch (m_bitsPerPixel) {
    case 16: return (row[2 * x] & 0x1F) * 8;
    case 24: return row[3 * x];
    case 32: return row[4 * x];
    default: return -1;
    }
}

void CAntiAliasBitmap::DarkenPixel(int x, int y, double t)
{
    const int present = PixelLevel(x, y);
    if (present < 0)
        return;
    const int dark = SmoothDarkLevel(), light = SmoothLightLevel();
    const int level = int(dark + (light - dark) * t + 0.5);
    if (level < present)
        SetPixelColor(x, y, Grey(level));
}

void CAntiAliasBitmap::PlotPoint(double x, double y)
{
    const double fx0 = std::floor(x), fy0 = std::floor(y);
    const int x0 = int(fx0), y0 = int(fy0);
    const double fx = x - fx0, fy = y - fy0;
    DarkenPixel(x0, y0, 1 - (1 - fx) * (1 - fy));
    DarkenPixel(x0, y0 + 1, 1 - (1 - fx) * fy);
    DarkenPixel(x0 + 1, y0, 1 - fx * (1 - fy));
    DarkenPixel(x0 + 1, y0 + 1, 1 - fx * fy);
}

void CAntiAliasBitmap::SmoothBezier(CRealPoint p0, CRealPoint p1, CRealPoint p2, CRealPoint p3, double tolerance)
{
    tolerance = std::max(tolerance, kMinTolerance);
    auto mid = [](CRealPoint a, CRealPoint b) { return CRealPoint{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
    while (std::hypot(p3.x - p0.x, p3.y - p0.y) >= tolerance) {
        const CRealPoint p01 = mid(p0, p1), p12 = mid(p1, p2), p23 = mid(p2, p3);
        const CRealPoint p012 = mid(p01, p12), p123 = mid(p12, p23);
        const CRealPoint p0123 = mid(p012, p123);
        SmoothBezier(p0, p01, p012, p0123, tolerance);
        p0 = p0123;
        p1 = p123;
        p2 = p23;
    }
    PlotPoint(p1.x, p1.y);
    PlotPoint(p2.x, p2.y);
    PlotPoint(p3.x, p3.y);
}

void CAntiAliasBitmap::DrawBeam(int x1, int y1, int x2, int y2, int thickness)
{
    if (thickness <= 0)
        thickness = 1;
    const CGdiObject oldBrush = m_memDC.SelectStockObject(BLACK_BRUSH);
    const CGdiObject oldPen = m_memDC.SelectStockObject(NULL_PEN);
    const CPoint shape[] = {{x1, y1}, {x2, y2}, {x2, y2 + thickness}, {x1, y1 + thickness}};
    m_memDC.Polygon(shape, 4);
    m_memDC.SelectObject(oldPen);
    m_memDC.SelectObject(oldBrush);

    const int dx = x2 - x1;
    const int dy = std::abs(y2 - y1);
    if (dx <= 0)
        return;
    const int dark = SmoothDarkLevel(), light = SmoothLightLevel();
    GetBits();
    // Walk from the lower end toward the higher one, one column at a time,
    // shading the last row of the lower edge and the row above the upper one.
    const bool falling = y1 < y2;
    int column = falling ? x2 - 1 : x1;
    const int step = falling ? -1 : 1;
    int y = std::max(y1, y2);
    int accumulator = 0;
    for (int n = 0; n < dx; ++n, column += step) {
        const int l = MulDiv(light - dark, accumulator, dx);
        SetPixelColor(column, y + thickness - 1, Grey(dark + l));
        SetPixelColor(column, y - 1, Grey(light - l));
        accumulator += dy;
        while (accumulator >= dx) {
            accumulator -= dx;
            --y;
        }
    }
    PutBits();
}

void CAntiAliasBitmap::DrawSlur(CPoint start, CPoint control1, CPoint control2, CPoint end, int endThickness,
                                int middleThickness, double tolerance)
{
    const int endUp = endThickness / 2, endDown = endThickness - endThickness / 2;
    const int midUp = middleThickness / 2, midDown = middleThickness - middleThickness / 2;
    const CPoint upper[4] = {{start.x, start.y - endUp},
                             {control1.x, control1.y - midUp},
                             {control2.x, control2.y - midUp},
                             {end.x, end.y - endUp}};
    // The lower edge runs back from the end to the start.
    const CPoint lower[4] = {{end.x, end.y + endDown},
                             {control2.x, control2.y + midDown},
                             {control1.x, control1.y + midDown},
                             {start.x, start.y + endDown}};

    const CGdiObject oldBrush = m_memDC.SelectStockObject(BLACK_BRUSH);
    const CGdiObject oldPen = m_memDC.SelectStockObject(NULL_PEN);
    m_memDC.BeginPath();
    m_memDC.MoveTo(lower[3]);
    m_memDC.LineTo(upper[0]);
    m_memDC.PolyBezierTo(upper + 1, 3);
    m_memDC.LineTo(lower[0]);
    m_memDC.PolyBezierTo(lower + 1, 3);
    m_memDC.CloseFigure();
    m_memDC.EndPath();
    m_memDC.StrokeAndFillPath();
    m_memDC.SelectObject(oldPen);
    m_memDC.SelectObject(oldBrush);

    auto real = [](CPoint p) { return CRealPoint{double(p.x), double(p.y)}; };
    GetBits();
    SmoothBezier(real(upper[0]), real(upper[1]), real(upper[2]), real(upper[3]), tolerance);
    SmoothBezier(real(lower[0]), real(lower[1]), real(lower[2]), real(lower[3]), tolerance);
    PutBits();
}
