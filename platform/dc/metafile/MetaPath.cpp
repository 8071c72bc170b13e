/*
 * Reduces painter paths to whole-pixel polylines and bounding boxes. Coordinates go through
 * RoundCoord, so figures and path bounds share the same rounding and the same clamping to the
 * int32 range.
 */
#include "platform/dc/metafile/MetaPath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace meta {

int32_t RoundCoord(double v)
{
    // Infinities and NaN have no place in the range, and clamp would let NaN through to the cast.
    if (!std::isfinite(v))
        return 0;
    // Halves go down: 2.5 gives 2 and -2.5 gives -3.
    const double r = std::ceil(v - 0.5);
    constexpr double lo = std::numeric_limits<int32_t>::min();
    constexpr double hi = std::numeric_limits<int32_t>::max();
    return int32_t(std::clamp(r, lo, hi));
}

QPoint RoundPoint(const QPointF& p) { return QPoint(RoundCoord(p.x()), RoundCoord(p.y())); }

std::vector<Figure> Figures(const QPainterPath& path)
{
    std::vector<Figure> out;
    for (const QPolygonF& polygon : path.toSubpathPolygons()) {
        Figure f;
        f.points.reserve(size_t(polygon.size()));
        for (const QPointF& p : polygon) {
            const QPoint q = RoundPoint(p);
            // Neighbours that round to the same pixel are merged, so a tiny subpath may shrink to
            // one point, which is then not closed.
            if (f.points.empty() || f.points.back() != q)
                f.points.push_back(q);
        }
        if (f.points.empty())
            continue;
        f.closed = f.points.size() > 2 && polygon.isClosed();
        out.push_back(std::move(f));
    }
    return out;
}

bool HasCurves(const QPainterPath& path)
{
    for (int i = 0; i < path.elementCount(); ++i)
        if (path.elementAt(i).isCurveTo())
            return true;
    return false;
}

void Bounds::Add(const QPoint& p)
{
    // The first point sets all four edges, so earlier values cannot stretch the box.
    if (Empty()) {
        left = right = p.x();
        top = bottom = p.y();
        return;
    }
    left = std::min(left, int32_t(p.x()));
    right = std::max(right, int32_t(p.x()));
    top = std::min(top, int32_t(p.y()));
    bottom = std::max(bottom, int32_t(p.y()));
}

void Bounds::Add(const Bounds& b)
{
    // An empty box has no real corners to add.
    if (b.Empty())
        return;
    Add(QPoint(b.left, b.top));
    Add(QPoint(b.right, b.bottom));
}

Bounds BoundsOf(const QPainterPath& path, int grow)
{
    Bounds b;
    if (path.elementCount() == 0)
        return b;
    const QRectF r = path.controlPointRect();
    // Edges move outward before growing: 2.3 to 7.2 with grow 1 becomes 1 to 9. Control points can
    // make the box larger than the curve.
    b.Add(QPoint(RoundCoord(std::floor(r.left()) - grow), RoundCoord(std::floor(r.top()) - grow)));
    b.Add(QPoint(RoundCoord(std::ceil(r.right()) + grow), RoundCoord(std::ceil(r.bottom()) + grow)));
    return b;
}

}  // namespace meta
