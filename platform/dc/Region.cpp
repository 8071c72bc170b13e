#include "platform/dc/Region.h"

#include "platform/dc/GdiConstants.h"

#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

QRect NormalizedRect(int left, int top, int right, int bottom)
{
    return QRect(QPoint(std::min(left, right), std::min(top, bottom)),
                 QPoint(std::max(left, right) - 1, std::max(top, bottom) - 1));
}

// Regions cover the device pixels within this distance of the origin, far
// beyond any window or printed page; an outline reaching further (only
// damaged coordinates do) is cut there, so no region costs more than this
// many rows.
constexpr int kRegionReach = 1 << 18;
// The tallest shape Qt's own region scan conversion takes.
constexpr int kQtEllipseRows = 100000;

// A region from a filled outline, pixel by pixel at the pixel centres (the
// same pixels a fill of the outline paints): each pixel whose centre the
// path contains.
QRegion RegionOfCurvedPath(const QPainterPath& path)
{
    const QRect box = path.boundingRect().toAlignedRect();
    QRegion region;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        // Pixels left of or above the device's origin are pixels too.
        bool inRun = false;
        int runStart = 0;
        for (int x = box.left(); x <= box.right() + 1; ++x) {
            const bool inside = x <= box.right() && path.contains(QPointF(x + 0.5, y + 0.5));
            if (inside && !inRun) {
                inRun = true;
                runStart = x;
            } else if (!inside && inRun) {
                region += QRect(runStart, y, x - runStart, 1);
                inRun = false;
            }
        }
    }
    return region;
}

struct Crossing {
    qreal x;
    int direction;
};

// The first pixel whose centre lies at or right of x.
int FirstPixelFrom(qreal x)
{
    return int(std::ceil(std::clamp<qreal>(x - 0.5, -kRegionReach - 1, kRegionReach + 1)));
}

// The same pixels for an outline of straight edges only, row by row: a
// pixel centre lies inside when the edges crossing its row at or left of
// it wind round it (by the path's fill rule). Edges and crossings are
// taken exactly as QPainterPath::contains takes them, so both agree pixel
// for pixel, also on edges through pixel centres; this way a row costs its
// crossings instead of every edge for every pixel.
QRegion RegionOfPolygonPath(const QPainterPath& path)
{
    struct Edge {
        QPointF a, b;
    };
    std::vector<Edge> edges;
    QPointF start, last;
    bool open = false;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QPointF p(e.x, e.y);
        if (e.isMoveTo()) {
            if (open && last != start)
                edges.push_back({last, start});
            start = last = p;
            open = true;
        } else {
            edges.push_back({last, p});
            last = p;
        }
    }
    if (open && last != start)
        edges.push_back({last, start});

    const QRectF bounds = path.boundingRect();
    const int top = FirstPixelFrom(bounds.top()) - 1;
    const int bottom = FirstPixelFrom(bounds.bottom()) + 1;
    const bool winding = path.fillRule() == Qt::WindingFill;
    // The rectangles in the banded form QRegion keeps: rows with the same
    // runs as the row above extend that band.
    std::vector<QRect> rects;
    std::vector<QRect> row;
    size_t bandStart = 0;
    auto flushRow = [&](int y) {
        const size_t bandSize = rects.size() - bandStart;
        bool same = !row.empty() && bandSize == row.size() && rects[bandStart].bottom() == y - 1;
        for (size_t k = 0; same && k < row.size(); ++k)
            same = rects[bandStart + k].left() == row[k].left() && rects[bandStart + k].right() == row[k].right();
        if (same) {
            for (size_t k = 0; k < row.size(); ++k)
                rects[bandStart + k].setBottom(y);
        } else if (!row.empty()) {
            bandStart = rects.size();
            rects.insert(rects.end(), row.begin(), row.end());
        }
        row.clear();
    };
    auto addRun = [&](int from, int to, int y) {
        if (to <= from)
            return;
        if (!row.empty() && row.back().right() + 1 >= from)
            row.back().setRight(std::max(row.back().right(), to - 1));
        else
            row.emplace_back(from, y, to - from, 1);
    };
    std::vector<Crossing> crossings;
    for (int y = std::max(top, -kRegionReach); y <= std::min(bottom, kRegionReach); ++y) {
        const qreal yc = y + 0.5;
        crossings.clear();
        for (const Edge& edge : edges) {
            qreal x1 = edge.a.x(), y1 = edge.a.y(), x2 = edge.b.x(), y2 = edge.b.y();
            if (qFuzzyCompare(y1, y2))
                continue;  // horizontal edges never cross a row
            int direction = 1;
            if (y2 < y1) {
                std::swap(x1, x2);
                std::swap(y1, y2);
                direction = -1;
            }
            if (yc >= y1 && yc < y2)
                crossings.push_back({x1 + ((x2 - x1) / (y2 - y1)) * (yc - y1), direction});
        }
        std::sort(crossings.begin(), crossings.end(), [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
        // A pixel is inside from the first pixel at or right of the crossing
        // that makes the count inside up to the one that ends it.
        int count = 0;
        int runStart = 0;
        for (const Crossing& c : crossings) {
            const bool wasInside = winding ? count != 0 : count % 2 != 0;
            count += winding ? c.direction : 1;
            const bool isInside = winding ? count != 0 : count % 2 != 0;
            if (isInside && !wasInside)
                runStart = FirstPixelFrom(c.x);
            else if (!isInside && wasInside)
                addRun(runStart, FirstPixelFrom(c.x), y);
        }
        flushRow(y);
    }
    QRegion region;
    region.setRects(rects.data(), int(rects.size()));
    return region;
}

QRegion RegionOfPath(const QPainterPath& path)
{
    bool curved = false;
    for (int i = 0; i < path.elementCount() && !curved; ++i)
        curved = path.elementAt(i).type == QPainterPath::CurveToElement;
    if (!curved)
        return RegionOfPolygonPath(path);
    // Small curved outlines exactly as their fill; large ones by their
    // flattened figures, which cost rows instead of pixels.
    const QRectF box = path.boundingRect();
    if (box.width() * box.height() <= 256.0 * 256.0)
        return RegionOfCurvedPath(path);
    QPainterPath flat;
    flat.setFillRule(path.fillRule());
    for (const QPolygonF& figure : path.toSubpathPolygons()) {
        flat.addPolygon(figure);
        flat.closeSubpath();
    }
    return RegionOfPolygonPath(flat);
}

}  // namespace

bool CRgn::CreateRectRgn(int left, int top, int right, int bottom)
{
    const QRect r = NormalizedRect(left, top, right, bottom);
    m_region = r.isEmpty() ? QRegion() : QRegion(r);
    return true;
}

bool CRgn::CreateEllipticRgn(int left, int top, int right, int bottom)
{
    const QRect r = NormalizedRect(left, top, right, bottom);
    if (r.isEmpty()) {
        m_region = QRegion();
    } else if (r.height() <= kQtEllipseRows) {
        m_region = QRegion(r, QRegion::Ellipse);
    } else {
        // Qt's scan conversion gives up on taller shapes and leaves a
        // region that leaks and crashes when asked whether it is empty;
        // only damaged files and extreme zooms get here, and our own rows
        // stay within the reach of every region.
        QPainterPath path;
        path.addEllipse(QRectF(r.left(), r.top(), r.width(), r.height()));
        m_region = RegionOfPath(path);
    }
    return true;
}

bool CRgn::CreateRoundRectRgn(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight)
{
    const QRect r = NormalizedRect(left, top, right, bottom);
    if (r.isEmpty()) {
        m_region = QRegion();
        return true;
    }
    QPainterPath path;
    path.addRoundedRect(QRectF(r.left(), r.top(), r.width(), r.height()), std::abs(cornerWidth) / 2.0,
                        std::abs(cornerHeight) / 2.0);
    m_region = RegionOfPath(path);
    return true;
}

bool CRgn::CreatePolygonRgn(const CPoint* points, int count, int fillMode)
{
    QPolygon polygon;
    for (int i = 0; i < count; ++i)
        polygon << QPoint(points[i].x, points[i].y);
    QPainterPath path;
    path.setFillRule(fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    path.addPolygon(QPolygonF(polygon));
    path.closeSubpath();
    m_region = count >= 3 ? RegionOfPath(path) : QRegion();
    return true;
}

bool CRgn::CreatePolyPolygonRgn(const CPoint* points, const int* counts, int polygons, int fillMode)
{
    QPainterPath path;
    path.setFillRule(fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    for (int i = 0; i < polygons; ++i) {
        const int count = counts[i];
        if (count >= 3) {
            QPolygonF polygon;
            for (int k = 0; k < count; ++k)
                polygon << QPointF(points[k].x, points[k].y);
            path.addPolygon(polygon);
            path.closeSubpath();
        }
        points += std::max(count, 0);
    }
    m_region = path.isEmpty() ? QRegion() : RegionOfPath(path);
    return true;
}

int CRgn::CombineRgn(const CRgn& a, const CRgn* b, int mode)
{
    const QRegion other = b ? b->m_region : QRegion();
    switch (mode) {
    case RGN_AND: m_region = a.m_region & other; break;
    case RGN_OR: m_region = a.m_region | other; break;
    case RGN_XOR: m_region = a.m_region ^ other; break;
    case RGN_DIFF: m_region = a.m_region - other; break;
    case RGN_COPY: m_region = a.m_region; break;
    default: return ERROR;
    }
    return Kind();
}

int CRgn::OffsetRgn(int dx, int dy)
{
    m_region.translate(dx, dy);
    return Kind();
}

bool CRgn::RectInRegion(const CRect& rect) const
{
    return m_region.intersects(NormalizedRect(rect.left, rect.top, rect.right, rect.bottom));
}

int CRgn::GetRgnBox(CRect& box) const
{
    box = m_region.isEmpty() ? CRect() : FromQRect(m_region.boundingRect());
    return Kind();
}

int CRgn::Kind() const
{
    if (m_region.isEmpty())
        return NULLREGION;
    return m_region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
