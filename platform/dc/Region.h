#pragma once
// A region of device pixels: clipping, hit areas of graphic objects, and the
// areas the score view inverts for its selection and hover feedback.
// Rectangles exclude their right and bottom edges, as everywhere.
#include "platform/Geometry.h"
#include "platform/dc/GdiConstants.h"

#include <QRegion>

class CRgn {
public:
    CRgn() = default;
    explicit CRgn(const QRegion& region) : m_region(region) {}

    bool CreateRectRgn(int left, int top, int right, int bottom);
    bool CreateRectRgnIndirect(const CRect& rect) { return CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom); }
    bool CreateEllipticRgn(int left, int top, int right, int bottom);
    bool CreateEllipticRgnIndirect(const CRect& rect) { return CreateEllipticRgn(rect.left, rect.top, rect.right, rect.bottom); }
    bool CreateRoundRectRgn(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
    // fillMode ALTERNATE or WINDING.
    bool CreatePolygonRgn(const CPoint* points, int count, int fillMode);
    // Several closed polygons filled together by the fill mode: counts[i]
    // points each, one after the other in points. Polygons of fewer than
    // three points add nothing.
    bool CreatePolyPolygonRgn(const CPoint* points, const int* counts, int polygons, int fillMode);
    void SetRectRgn(int left, int top, int right, int bottom) { CreateRectRgn(left, top, right, bottom); }
    void SetRectRgn(const CRect& rect) { CreateRectRgnIndirect(rect); }

    // this = a combined with b (RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY);
    // answers NULLREGION, SIMPLEREGION, COMPLEXREGION or ERROR.
    int CombineRgn(const CRgn& a, const CRgn* b, int mode);
    int CopyRgn(const CRgn& source) { return CombineRgn(source, nullptr, RGN_COPY); }
    int OffsetRgn(int dx, int dy);
    int OffsetRgn(CPoint p) { return OffsetRgn(p.x, p.y); }
    bool PtInRegion(int x, int y) const { return m_region.contains(QPoint(x, y)); }
    bool PtInRegion(CPoint p) const { return PtInRegion(p.x, p.y); }
    bool RectInRegion(const CRect& rect) const;
    int GetRgnBox(CRect& box) const;
    bool EqualRgn(const CRgn& other) const { return m_region == other.m_region; }
    int Kind() const;

    const QRegion& Region() const { return m_region; }
    QRegion& Region() { return m_region; }

private:
    QRegion m_region;
};

// Qt's and the drawing code's rectangles, both with exclusive right and
// bottom edges.
inline QRect ToQRect(const CRect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
inline CRect FromQRect(const QRect& r) { return CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()); }
