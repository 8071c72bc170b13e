#include "model/layout/BeamGroupLayout.h"

#include "platform/MulDiv.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

int ClampToInt(int64_t v)
{
    return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

int ClampToInt(double v)
{
    if (!(v == v))
        return 0;
    return int(std::clamp(v, double(INT_MIN), double(INT_MAX)));
}

// The fitted rise of the beam from the first to the last stem: least
// squares over the stems and highest heads, in element order, truncated.
int FitRise(const std::vector<int>& xs, const std::vector<int>& ys, int span)
{
    const double n = double(xs.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t k = 0; k < xs.size(); ++k) {
        const double x = xs[k], y = ys[k];
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double c = n * sxx - sx * sx;
    if (std::trunc(c * 10000000.0) == 0)
        return 0;
    return ClampToInt(std::trunc((n * sxy - sx * sy) * double(span) / c));
}

}  // namespace

int FlattenBeamRise(int rise, int span, const int slopes[4])
{
    const int64_t p1 = slopes[0], p2 = slopes[1], p3 = slopes[2], p4 = slopes[3];
    const int64_t w = std::max(span, 1);
    const int64_t s = 100 * std::llabs(int64_t(rise));
    int64_t h;
    if (s < p1 * w)
        h = w * MulDiv(ClampToInt(s / w), ClampToInt(p2), ClampToInt(p1)) / 100;
    else if (s > p3 * w)
        h = w * p4 / 100;
    else
        h = w * (p2 + MulDiv(ClampToInt(s / w - p1), ClampToInt(p4 - p2), ClampToInt(p3 - p1))) / 100;
    return ClampToInt(h);
}

BeamGroupResult LayoutBeamGroup(const BeamGroupInput& input)
{
    BeamGroupResult result;
    const std::vector<BeamMember>& m = input.members;
    const int n = int(m.size());
    if (n == 0)
        return result;
    // Divisions by the half space need a positive one; a line distance
    // beyond any paper (a damaged template) is held where the products
    // below stay in range.
    const int t = std::clamp(input.halfSpace, 1, 1 << 16);

    // Scan.
    std::vector<int> hi(size_t(n), 0), lo(size_t(n), 0);
    int maxHi = INT_MIN, minLo = INT_MAX;
    int lastCross = 0, lastWidth = 0;
    bool anyChord = false, agree = true, allSmall = true;
    bool firstUp = false;
    int beams = 1;
    for (int k = 0; k < n; ++k) {
        const BeamMember& e = m[size_t(k)];
        allSmall = allSmall && e.small;
        beams = std::max(beams, e.noteValue - 2);
        if (!e.chord)
            continue;
        hi[size_t(k)] = e.highest - 2 * e.crossStaff;
        lo[size_t(k)] = e.lowest - 2 * e.crossStaff;
        maxHi = std::max(maxHi, hi[size_t(k)]);
        minLo = std::min(minLo, lo[size_t(k)]);
        lastCross = e.crossStaff;
        lastWidth = e.headWidth;
        if (!anyChord)
            firstUp = e.up;
        else if (e.up != firstUp)
            agree = false;
        anyChord = true;
    }
    if (!anyChord)
        maxHi = minLo = 0;

    // Direction.
    bool up = firstUp;
    if (!anyChord || !agree) {
        if (input.stemMode != 0)
            up = input.stemMode > 0;
        else
            up = maxHi + 2 * lastCross < -(minLo + 2 * lastCross);
    }

    // Stem x and the fit.
    std::vector<int> xs(static_cast<size_t>(n)), ys(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        xs[size_t(k)] = m[size_t(k)].x + (up ? lastWidth : 0);
        ys[size_t(k)] = -hi[size_t(k)] * t;
    }
    const int x0 = xs.front();
    const int distance = xs.back() - x0;
    const int span = distance != 0 ? distance : 1;
    const int fitted = FitRise(xs, ys, span);

    // Slope curve, rounding to half spaces and the manual slope change.
    const int h = FlattenBeamRise(fitted, span, input.slopes);
    int64_t rounded = int64_t(t) * ((int64_t(h) + t / 2) / t);
    if (fitted < 0)
        rounded = -rounded;
    rounded -= int64_t(input.slopeChange) * t;
    const int rise = ClampToInt(rounded);

    // Beam line, nearest head, whole-space grid and manual shift.
    std::vector<int> off(size_t(n), 0);
    if (distance != 0)
        for (int k = 0; k < n; ++k)
            off[size_t(k)] = MulDiv(rise, xs[size_t(k)] - x0, distance);
    int nearest = INT_MAX;
    for (int k = 0; k < n; ++k) {
        if (!m[size_t(k)].chord)
            continue;
        const int gap = up ? -hi[size_t(k)] * t - off[size_t(k)] : lo[size_t(k)] * t + off[size_t(k)];
        nearest = std::min(nearest, gap);
    }
    if (nearest == INT_MAX)
        nearest = 0;
    const int length = allSmall ? (14 * t + 1) / 3 : 7 * t;
    const int lift = up ? nearest - length : length - nearest;
    const int grid = (lift + off[0]) / (2 * t);
    std::vector<int> y(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        y[size_t(k)] = off[size_t(k)] + 2 * t * grid - t * input.beamShift - off[0];

    // Kneed stems.
    result.up.assign(size_t(n), up);
    result.turned.assign(size_t(n), false);
    for (int k = 0; k < n; ++k) {
        if (!m[size_t(k)].chord)
            continue;
        const bool wantUp = y[size_t(k)] < -hi[size_t(k)] * t;
        if (wantUp == up)
            continue;
        const int correction = MulDiv(rise, m[size_t(k)].headWidth, span);
        y[size_t(k)] += up ? -correction : correction;
        result.up[size_t(k)] = wantUp;
        result.turned[size_t(k)] = true;
    }

    // Many beams need room between the notes and the beam.
    if (beams >= 3) {
        int extra = 2 * t * ((beams - 1) / 2);
        if (result.up[0])
            extra = -extra;
        for (int& v : y)
            v += extra;
    }
    result.stemEnd = std::move(y);
    result.rise = rise;
    return result;
}
