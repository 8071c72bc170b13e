#include "platform/dc/Region.h"

#include "platform/dc/GdiConstants.h"

#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <cstdlib>

namespace {

QRect NormalizedRect(int left, int top, int right, int bottom)
{
    return QRect(QPoint(std::min(left, right), std::min(top, bottom)),
                 QPoint(std::max(left, right) - 1, std::max(top, bottom) - 1));
}

// A region from a filled outline, pixel by pixel at the pixel centres (the
// same pixels a fill of the outline paints).
QRegion RegionOfPath(const QPainterPath& path)
{
    const QRect box = path.boundingRect().toAlignedRect();
    QRegion region;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        int runStart = -1;
        for (int x = box.left(); x <= box.right() + 1; ++x) {
            const bool inside = x <= box.right() && path.contains(QPointF(x + 0.5, y + 0.5));
            if (inside && runStart < 0)
                runStart = x;
            else if (!inside && runStart >= 0) {
                region += QRect(runStart, y, x - runStart, 1);
                runStart = -1;
            }
        }
    }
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
