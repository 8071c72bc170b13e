#include "graphics/GeometryHelpers.h"

#include "platform/MulDiv.h"
#include "platform/dc/Region.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Truncates toward zero, kept inside the int range.
int ToInt(double value)
{
    if (!(value == value))  // NaN
        return 0;
    value = std::clamp(value, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max()));
    return int(value);
}

int ClampToInt(int64_t value)
{
    return int(std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

CRect Normalized(CRect rect)
{
    rect.NormalizeRect();
    return rect;
}

bool FrameFits(const CRect& rect, int t, bool frame)
{
    return frame && t > 0 && 2 * int64_t(t) < rect.Width() && 2 * int64_t(t) < rect.Height();
}

// Rounds the halving and the ends' lifting cannot take more of: a damaged
// slur or note layout must not keep the layout busy.
constexpr int kMaxRounds = 64;

}  // namespace

void MakeFrameRectRegion(CRgn& region, const CRect& r, int t, bool frame)
{
    const CRect rect = Normalized(r);
    region.CreateRectRgnIndirect(rect);
    if (!FrameFits(rect, t, frame))
        return;
    CRgn inner;
    inner.CreateRectRgn(rect.left + t, rect.top + t, rect.right - t, rect.bottom - t);
    CRgn outer;
    outer.CopyRgn(region);
    region.CombineRgn(outer, &inner, RGN_DIFF);
}

void MakeFrameRoundRectRegion(CRgn& region, const CRect& r, int c, int t, bool frame)
{
    const CRect rect = Normalized(r);
    region.CreateRoundRectRgn(rect.left, rect.top, rect.right, rect.bottom, c, c);
    if (!FrameFits(rect, t, frame))
        return;
    CRgn inner;
    inner.CreateRoundRectRgn(rect.left + t, rect.top + t, rect.right - t, rect.bottom - t, c, c);
    CRgn outer;
    outer.CopyRgn(region);
    region.CombineRgn(outer, &inner, RGN_DIFF);
}

void MakeFrameEllipseRegion(CRgn& region, const CRect& r, int t, bool frame)
{
    const CRect rect = Normalized(r);
    region.CreateEllipticRgnIndirect(rect);
    if (!FrameFits(rect, t, frame))
        return;
    CRgn inner;
    inner.CreateEllipticRgn(rect.left + t, rect.top + t, rect.right - t, rect.bottom - t);
    CRgn outer;
    outer.CopyRgn(region);
    region.CombineRgn(outer, &inner, RGN_DIFF);
}

void MakeThickLineRegion(CRgn& region, int x1, int y1, int x2, int y2, int w)
{
    const double dx = double(x2) - x1;
    const double dy = double(y2) - y1;
    const int len = ToInt(std::sqrt(dx * dx + dy * dy));
    if (len == 0) {
        region.CreateRectRgn(x1 - w, y1 - w, x1 + w, y1 + w);
        return;
    }
    const int ex = MulDiv(x2 - x1, w, len);
    const int ey = MulDiv(y2 - y1, w, len);
    const CPoint corners[4] = {
        {x1 - ex - ey, y1 - ey + ex},
        {x2 + ex - ey, y2 + ey + ex},
        {x2 + ex + ey, y2 + ey - ex},
        {x1 - ex + ey, y1 - ey - ex},
    };
    region.CreatePolygonRgn(corners, 4, ALTERNATE);
}

// Bezier curve.

int BezierCurve::MidX() const
{
    return ToInt((p[0].x + 3 * p[1].x + 3 * p[2].x + p[3].x) / 8);
}

BezierCurve BezierCurve::Split(bool left) const
{
    const auto mid = [](Point a, Point b) { return Point{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
    const Point p01 = mid(p[0], p[1]);
    const Point p12 = mid(p[1], p[2]);
    const Point p23 = mid(p[2], p[3]);
    const Point p012 = mid(p01, p12);
    const Point p123 = mid(p12, p23);
    const Point centre = mid(p012, p123);
    BezierCurve half;
    if (left) {
        half.p[0] = p[0];
        half.p[1] = p01;
        half.p[2] = p012;
        half.p[3] = centre;
    } else {
        half.p[0] = centre;
        half.p[1] = p123;
        half.p[2] = p23;
        half.p[3] = p[3];
    }
    return half;
}

int BezierCurve::YAtX(int x) const
{
    BezierCurve curve = *this;
    // Each halving halves the span of the ends, so a curve of any stored
    // size is done within a few dozen rounds; the bound only guards
    // against a curve that does not shrink.
    for (int depth = 0;; ++depth) {
        if (x < curve.p[0].x)
            return ToInt(curve.p[0].y);
        if (x > curve.p[3].x)
            return ToInt(curve.p[3].y);
        const double span = curve.p[3].x - curve.p[0].x;
        if ((span > -4 && span < 4) || depth >= kMaxRounds)
            return ToInt((curve.p[3].y + curve.p[0].y) / 2);
        curve = curve.Split(curve.MidX() > x);
    }
}

// Note fitting.

void NoteFitInput::Allocate(int n)
{
    n = std::max(n, 0);
    count = n;
    last = n - 1;
    x.assign(size_t(n), 0);
    top.assign(size_t(n), 0);
    bottom.assign(size_t(n), 0);
    stemUp.assign(size_t(n), 0);
}

void NoteFitInput::Free()
{
    count = 0;
    last = -1;
    x.clear();
    top.clear();
    bottom.clear();
    stemUp.clear();
}

double NoteFitInput::SlopeSpread(int side) const
{
    if (count < 1)
        return 0;
    const int L = last;
    const std::vector<int>& b = side == 1 ? bottom : top;
    const double y0 = HeadSide(0);
    const double yL = HeadSide(L);
    double e = 0;
    double d = 0;
    // Notes standing at the first or last note's x give no slope.
    for (int k = 1; k <= L; ++k) {
        const double divisor = double(x[size_t(k)]) - x[0];
        if (divisor <= 0)
            continue;
        const double q = (b[size_t(k)] - y0) / divisor;
        e = side == 1 ? std::max(e, q) : std::min(e, q);
    }
    for (int k = 0; k < L; ++k) {
        const double divisor = double(x[size_t(L)]) - x[size_t(k)];
        if (divisor <= 0)
            continue;
        const double q = (yL - b[size_t(k)]) / divisor;
        d = side == 1 ? std::min(d, q) : std::max(d, q);
    }
    return std::fabs(e - d);
}

void NoteFitInput::FitSlur(CPoint& S, CPoint& C1, CPoint& C2, CPoint& E) const
{
    S = C1 = C2 = E = CPoint();
    if (count < 1)
        return;
    const int L = last;
    const auto X = [&](int k) { return double(x[size_t(k)]); };

    // 1. Side.
    bool allUp = true;
    for (int k = 0; k <= L; ++k)
        allUp = allUp && stemUp[size_t(k)];
    bool below;
    if (!stemUp[0] && !stemUp[size_t(L)])
        below = false;
    else if (allUp)
        below = true;
    else
        below = SlopeSpread(0) >= SlopeSpread(1);
    if (direction != 0)
        below = direction == 1;

    // 2. Ends.
    int64_t sx = 24, ex = 8;
    int64_t sy, ey;
    if (direction == 0) {
        sy = HeadSide(0);
        ey = HeadSide(L);
    } else if (below) {
        sy = bottom[0];
        ey = bottom[size_t(L)];
    } else {
        sy = top[0];
        ey = top[size_t(L)];
    }
    if (!below && stemUp[0])
        sx = 48;
    if (below && !stemUp[size_t(L)])
        ex = -16;

    // 3. Ends clear of the inner notes. Notes whose divisor is not
    // positive (standing at or before the ends) give no slope.
    if (count > 2) {
        for (int round = 0; round < kMaxRounds; ++round) {
            double startSlope = 0;
            double endSlope = 0;
            const std::vector<int>& extent = below ? bottom : top;
            for (int k = 1; k <= L; ++k) {
                const double divisor = X(k) - X(0) - double(sx) + 24;
                if (divisor <= 0)
                    continue;
                const double q = (extent[size_t(k)] - double(sy)) / divisor;
                startSlope = below ? std::max(startSlope, q) : std::min(startSlope, q);
            }
            for (int k = 0; k < L; ++k) {
                const double divisor = double(ex) - X(k) + X(L) - 24;
                if (divisor <= 0)
                    continue;
                const double q = (double(ey) - extent[size_t(k)]) / divisor;
                endSlope = below ? std::min(endSlope, q) : std::max(endSlope, q);
            }
            bool moved = false;
            if (below) {
                if (startSlope > 0.5) { sy += 8; moved = true; }
                if (endSlope < -0.5) { ey += 8; moved = true; }
            } else {
                if (startSlope < -0.5) { sy -= 8; moved = true; }
                if (endSlope > 0.5) { ey -= 8; moved = true; }
            }
            if (!moved)
                break;
        }
    }

    // 4. Clearance from the notes.
    if (below) {
        sy += stemUp[0] ? 32 : 16;
        ey += stemUp[size_t(L)] ? 32 : 16;
    } else {
        sy -= stemUp[0] ? 16 : 32;
        ey -= stemUp[size_t(L)] ? 16 : 32;
    }

    // 5. Height of the bow.
    const int64_t W = int64_t(x[size_t(L)]) - x[0];
    const int64_t G = W >= 192 ? 48 : std::max<int64_t>(16, W / 4);
    int64_t c1y = below ? sy + G : sy - G;
    int64_t c2y = below ? ey + G : ey - G;

    // 6. Minimum length: both ends move out one unit a round, so the
    // rounds are counted at once.
    const int64_t shortBy = 64 - (ex - sx + W);
    if (shortBy > 0) {
        const int64_t rounds = (shortBy + 1) / 2;
        ex += rounds;
        sx -= rounds;
    }

    // 7. Control x.
    int64_t c1x, c2x;
    if (W > 128) {
        c1x = sx + 32;
        c2x = ex - 32;
    } else {
        c1x = sx + W / 4;
        c2x = ex - W / 4;
    }

    // 8. Turn the bow to the direction of the chord; a chord of length 0
    // has no direction and leaves it unturned.
    const int64_t H = ex - sx + W;
    const int64_t V = ey - sy;
    const int64_t K = int64_t(std::llround(std::sqrt(double(H) * double(H) + double(V) * double(V))));
    if (K != 0) {
        int64_t a = c1x - sx;
        int64_t b = c1y - sy;
        c1x = sx + (a * H - b * V) / K;
        a = c1x - sx;
        c1y = sy + (a * V + b * H) / K;
        a = c2x - ex;
        b = c2y - ey;
        c2x = ex + (a * H - b * V) / K;
        a = c2x - ex;
        c2y = ey + (a * V + b * H) / K;
    }

    // 9. Bow clear of the inner notes.
    if (count > 2) {
        for (int round = 0; round < kMaxRounds; ++round) {
            const BezierCurve curve(CPoint(ClampToInt(x[0] + sx), ClampToInt(sy)),
                                    CPoint(ClampToInt(x[0] + c1x), ClampToInt(c1y)),
                                    CPoint(ClampToInt(x[size_t(L)] + c2x), ClampToInt(c2y)),
                                    CPoint(ClampToInt(x[size_t(L)] + ex), ClampToInt(ey)));
            int worst = -1;
            int64_t overlap = 0;
            for (int k = 1; k < L; ++k) {
                const int64_t y = curve.YAtX(x[size_t(k)]);
                const int64_t v = below ? bottom[size_t(k)] - y + 48 : y + 48 - top[size_t(k)];
                if (worst < 0 || v > overlap) {
                    worst = k;
                    overlap = v;
                }
            }
            if (worst < 0 || overlap <= 0)
                break;
            // Notes all at one x have no place along the bow: both
            // control points take half.
            const double f = W > 0 ? (X(worst) - X(0)) / double(W) : 0.5;
            const double step = below ? 8 : -8;
            c1y += ToInt((1 - f) * step);
            c2y += ToInt(f * step);
        }
    }

    S = CPoint(ClampToInt(sx), ClampToInt(sy));
    C1 = CPoint(ClampToInt(c1x), ClampToInt(c1y));
    C2 = CPoint(ClampToInt(c2x), ClampToInt(c2y));
    E = CPoint(ClampToInt(ex), ClampToInt(ey));
}

void NoteFitInput::FitBracketEnds(CPoint& start, CPoint& end) const
{
    if (count < 1) {
        start = end = CPoint();
        return;
    }
    const size_t L = size_t(last);
    start = stemUp[0] ? CPoint(0, top[0] - 64) : CPoint(0, bottom[0] + 64);
    end = stemUp[L] ? CPoint(32, top[L] - 64) : CPoint(32, bottom[L] + 64);
}
