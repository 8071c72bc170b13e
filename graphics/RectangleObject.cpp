/*
 * Draws, hit tests and drags a box spanned by two points, as a rectangle, an ellipse or a rounded
 * rectangle. The sign of m_nShape chooses among the three through GetShapeKind(), which both
 * Draw() and GetRegion() follow. The tracker moves its own copies of the two points in document
 * units and lets them cross; ApplyTracker() puts them in order before storing them relative to
 * their anchors.
 */
#include "graphics/RectangleObject.h"

#include "graphics/GeometryHelpers.h"
#include "graphics/GraphicFactory.h"
#include "graphics/ObjectDrawing.h"
#include "graphics/TrackerHost.h"
#include "graphics/TrackerKeys.h"
#include "model/codings/ArchiveField.h"
#include "model/draw/ViewMapping.h"
#include "platform/dc/DC.h"
#include "platform/dc/Region.h"
#include "platform/ui/PointerShapes.h"

#include <algorithm>

namespace {

// The line distance a rounded corner is drawn with when the object has no
// owner (the gallery's previews).
constexpr int kUnownedCornerSpace = 100;

CRect Normalized(CPoint a, CPoint b)
{
    CRect r(a.x, a.y, b.x, b.y);
    r.NormalizeRect();
    return r;
}

}  // namespace

CRectangleObject::CRectangleObject(CVoiceItem* owner, int shape) : CLineObject(owner), m_nShape(shape) {}

void CRectangleObject::Serialize(CArchive& ar)
{
    SerializeLine(ar);
    CArchiveField f;
    f(m_nShape).SerializeSigned(ar);
    f(m_bFilled).SerializeByte(ar);
    f(m_fillColor).SerializeColor(ar);
}

CGraphicObject* CRectangleObject::Clone() const
{
    return new CRectangleObject(*this);
}

int CRectangleObject::GetType() const
{
    return graphicRectangle;
}

std::string CRectangleObject::GetTypeName() const
{
    return GetGraphicTypeName(graphicRectangle, IsEllipse());
}

int CRectangleObject::GetIconIndex() const
{
    return GetGraphicIconIndex(graphicRectangle, IsEllipse());
}

int CRectangleObject::GetShapeKind() const
{
    // Zero is the plain rectangle and a negative value the ellipse. A positive value is a rounded
    // rectangle, and the number itself is then the corner size in 1/32 of a line distance.
    return m_nShape == 0 ? 0 : m_nShape < 0 ? 1 : 2;
}

CRect CRectangleObject::GetDrawRect() const
{
    return Normalized(GetStartPoint(), GetEndPoint());
}

int CRectangleObject::GetDrawCornerSize() const
{
    const int m = GetOwner() ? GetLineDistance() : kUnownedCornerSpace;
    // Adding 16, half the divisor, rounds to the nearest unit: without an owner a shape of 5 gives
    // (500 + 16) / 32 = 16, where 500 / 32 alone would be cut to 15. The product is 64 bits wide
    // so that it cannot overflow.
    return int((int64_t(m) * m_nShape + 16) / 32);
}

bool CRectangleObject::Draw(CDC& dc, const CViewMapping& mapping, const CPoint* positionOverride)
{
    CPoint a = StartPointFor(positionOverride);
    CPoint b = EndPointFor(positionOverride);
    mapping.DocToDevicePoint(a);
    mapping.DocToDevicePoint(b);
    // Ordered only after the conversion, so left and top are the smaller pixel values whichever
    // corner the start point is.
    const CRect r = Normalized(a, b);

    const CBrush oldBrush = dc.SelectObject(m_bFilled ? CBrush(ObjectInkColor(m_fillColor)) : CBrush::Null());
    CPen pen(PS_NULL, 0, 0);
    if (m_nWidth != 0) {
        int width = m_nWidth;
        ThicknessToDevice(width, mapping);
        pen = CPen(PS_SOLID, width, ObjectInkColor(m_color));
    }
    const CPen oldPen = dc.SelectObject(pen);
    switch (GetShapeKind()) {
    case 0:
        dc.Rectangle(r);
        break;
    case 1:
        dc.Ellipse(r);
        break;
    default: {
        const int corner = GetDrawCornerSize();
        // The corner is scaled separately for each axis, so its width and height each follow their
        // own device scale.
        dc.RoundRect(r.left, r.top, r.right, r.bottom, mapping.ScaleX(corner), mapping.ScaleY(corner));
        break;
    }
    }
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
    return true;
}

CGraphicTracker* CRectangleObject::CreateTracker()
{
    auto* tracker = new CRectangleTracker;
    tracker->Attach(this);
    return tracker;
}

void CRectangleObject::GetRegion(const CViewMapping& mapping, CRgn& region) const
{
    CRect r = GetDrawRect();
    mapping.DocToDeviceRect(r);
    r.NormalizeRect();
    switch (GetShapeKind()) {
    case 0:
        MakeFrameRectRegion(region, r, HandleSize, IsBehindNotes());
        break;
    case 1:
        MakeFrameEllipseRegion(region, r, HandleSize, IsBehindNotes());
        break;
    default: {
        // Hit testing measures with the geometry's line distance, also
        // without an owner.
        const int corner = int((int64_t(GetLineDistance()) * m_nShape + 16) / 32);
        MakeFrameRoundRectRegion(region, r, mapping.ScaleX(corner), HandleSize, IsBehindNotes());
        break;
    }
    }
}

bool CRectangleObject::ApplyTracker(CGraphicTracker& tracker)
{
    const auto* rectTracker = dynamic_cast<const CRectangleTracker*>(&tracker);
    if (!rectTracker)
        return false;
    // A drag can carry one corner past the other: a start of (50, 40) with an end of (10, 90) is
    // stored as (10, 40) and (50, 90).
    const CRect r = Normalized(rectTracker->StoredStart(), rectTracker->StoredEnd());
    const CPoint a = GetAnchorPoint(false);
    const CPoint e = GetAnchorPoint(true);
    // Each corner is stored relative to its own anchor, so the box stretches when the two anchors
    // move apart.
    CPoint start(r.left - a.x, r.top - a.y);
    CPoint end(r.right - e.x, r.bottom - e.y);
    DocToUnits(start);
    DocToUnits(end);
    // Compared in object units after the conversion, so a drag too small to alter the stored
    // values reports no change.
    if (start == m_start && end == m_end)
        return false;
    m_start = start;
    m_end = end;
    return true;
}

// ---------------------------------------------------------------- tracker

void CRectangleTracker::Attach(CGraphicObject* object)
{
    TakeObject(object);
    // The cast asks only for a line object, whose two end points are all that is needed here; with
    // null or another kind the points keep their values.
    const auto* rect = dynamic_cast<const CLineObject*>(object);
    if (!rect)
        return;
    m_startPoint = Shown(rect->GetStartPoint());
    m_endPoint = Shown(rect->GetEndPoint());
}

CPoint CRectangleTracker::GetHandlePoint(int n) const
{
    // For an ordered box, 1 is top left, 2 bottom left, 3 top right and 4 bottom right. The
    // offsets and the moves rely on this numbering: 1 and 2 share the start's x, 1 and 3 the
    // start's y.
    switch (n) {
    case 1: return m_startPoint;
    case 2: return CPoint(m_startPoint.x, m_endPoint.y);
    case 3: return CPoint(m_endPoint.x, m_startPoint.y);
    default: return m_endPoint;
    }
}

int CRectangleTracker::GetHandleCursor(int) const
{
    return pointer::Cross;
}

CSize CRectangleTracker::GetHandleOffset(int n) const
{
    const int h = CGraphicObject::HandleSize;
    return CSize(n == 1 || n == 2 ? -h : h, n == 1 || n == 3 ? -h : h);
}

void CRectangleTracker::MoveHandle(int n, CPoint devicePoint, CTrackerHost& view)
{
    CPoint p = devicePoint;
    view.TrackerMapping().DeviceToDocPoint(p);
    const CSize d = p - m_current;
    CPoint& s = m_startPoint;
    CPoint& e = m_endPoint;
    if (n >= 1 && n <= 4 && IsTrackerAltDown()) {
        // A square about the opposite corner.
        const int w = n >= 3 ? p.x - s.x : e.x - p.x;
        const int h = n == 1 || n == 3 ? e.y - p.y : p.y - s.y;
        const int g = (w + h) / 2;
        if (n >= 3)
            e.x = s.x + g;
        else
            s.x = e.x - g;
        if (n == 1 || n == 3)
            s.y = e.y - g;
        else
            e.y = s.y + g;
    } else {
        switch (n) {
        case 1: s = s + d; break;
        case 2: s.x += d.cx; e.y += d.cy; break;
        case 3: e.x += d.cx; s.y += d.cy; break;
        case 4: e = e + d; break;
        default:
            // Any other handle number moves both points by the same step, so the box keeps its
            // size.
            s = s + d;
            e = e + d;
            break;
        }
    }
    // Also kept up to date while Alt is down, so that releasing it during a drag continues from
    // the present pointer position without a jump.
    m_current = p;
}

void CRectangleTracker::DrawOutline(CDC& dc, const CViewMapping& mapping)
{
    CPoint s = m_startPoint;
    CPoint e = m_endPoint;
    mapping.DocToDevicePoint(s);
    mapping.DocToDevicePoint(e);
    dc.Rectangle(s.x, s.y, e.x, e.y);
}
