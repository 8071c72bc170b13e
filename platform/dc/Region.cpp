#include "platform/dc/Region.h"

#include "platform/dc/GdiConstants.h"

#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>
#include <cstdlib>

namespace {

QRect NormalizedRect(int left, int top, int right, int bottom)
{
    return QRect(QPoint(std::min(left, right), std::min(top, bottom)),
                 QPoint(std::max(left, right) - 1, std::max(top, bottom) - 1));
}

// A region from a filled outline: the pixels whose centres lie inside (the
// same pixels a fill of the outline paints). One scanline pass over the
// flattened edges; testing every pixel of the bounding box made hit regions
// of large objects at high zoom cost milliseconds per mouse move.
QRegion RegionOfPath(const QPainterPath& path)
{
    struct Edge {
        double x0, y0, x1, y1;
        int dir;
    };
    std::vector<Edge> edges;
    for (const QPolygonF& polygon : path.toSubpathPolygons()) {
        const int n = polygon.size();
        for (int i = 0; i < n; ++i) {
            const QPointF a = polygon[i];
            const QPointF b = polygon[(i + 1) % n];
            if (a.y() == b.y())
                continue;
            if (a.y() < b.y())
                edges.push_back({a.x(), a.y(), b.x(), b.y(), 1});
            else
                edges.push_back({b.x(), b.y(), a.x(), a.y(), -1});
        }
    }
    if (edges.empty())
        return QRegion();
    const QRect box = path.boundingRect().toAlignedRect();
    const bool winding = path.fillRule() == Qt::WindingFill;
    // Rows with the same spans are coalesced into one band, the banded form
    // QRegion keeps, so equal areas compare equal however they were made.
    std::vector<QRect> rects;
    std::vector<std::pair<int, int>> spans, bandSpans;
    std::vector<std::pair<double, int>> crossings;
    auto closeBand = [&](int top, int bottom) {
        for (const auto& [first, last] : bandSpans)
            rects.emplace_back(first, top, last - first + 1, bottom - top + 1);
    };
    int bandTop = box.top();
    for (int y = box.top(); y <= box.bottom() + 1; ++y) {
        spans.clear();
        if (y <= box.bottom()) {
            const double cy = y + 0.5;
            crossings.clear();
            for (const Edge& e : edges) {
                // Half-open in y, so a vertex shared by two edges counts once.
                if (cy < e.y0 || cy >= e.y1)
                    continue;
                const double t = (cy - e.y0) / (e.y1 - e.y0);
                crossings.emplace_back(e.x0 + t * (e.x1 - e.x0), e.dir);
            }
            std::sort(crossings.begin(), crossings.end());
            int count = 0;
            for (size_t i = 0; i + 1 < crossings.size(); ++i) {
                count += winding ? crossings[i].second : 1;
                const bool inside = winding ? count != 0 : (count & 1) != 0;
                if (!inside)
                    continue;
                // Pixels x whose centre x + 0.5 lies in [from, to).
                const int first = static_cast<int>(std::ceil(crossings[i].first - 0.5));
                const int last = static_cast<int>(std::ceil(crossings[i + 1].first - 0.5)) - 1;
                if (last < first)
                    continue;
                if (!spans.empty() && spans.back().second + 1 >= first)
                    spans.back().second = std::max(spans.back().second, last);
                else
                    spans.emplace_back(first, last);
            }
        }
        if (y == box.top()) {
            bandSpans = spans;
            bandTop = y;
        } else if (spans != bandSpans) {
            closeBand(bandTop, y - 1);
            bandSpans = spans;
            bandTop = y;
        }
    }
    QRegion region;
    region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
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
    m_region = r.isEmpty() ? QRegion() : QRegion(r, QRegion::Ellipse);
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
