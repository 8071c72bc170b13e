/*
 * Places, draws, stores and edits a segment whose two ends hang on separate anchors. The offsets
 * are kept in object units; StartPointFor and EndPointFor turn them into document points, and
 * drawing, rectangle and hit region all start from these. For editing, the tracker copies both
 * document points, changes only its copy while dragging, and ApplyTracker turns the result back
 * into offsets through TakeTwoPoints.
 */
#include "graphics/LineObject.h"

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

#include <cstdlib>

CLineObject::CLineObject(CVoiceItem* owner) : CGraphicObject(owner) {}

// The order of the fields is the record format. Derived kinds call this first and append their own
// fields, so a field added here shifts what follows in their records too.
void CLineObject::SerializeLine(CArchive& ar)
{
    CGraphicObject::Serialize(ar);
    CArchiveField f;
    f(m_start).SerializePoint(ar);
    f(m_end).SerializePoint(ar);
    f(m_color).SerializeColor(ar);
    f(m_nWidth).SerializeByte(ar);
}

void CLineObject::Serialize(CArchive& ar)
{
    SerializeLine(ar);
}

CGraphicObject* CLineObject::Clone() const
{
    return new CLineObject(*this);
}

int CLineObject::GetType() const
{
    return graphicLine;
}

CPoint CLineObject::StartPointFor(const CPoint* positionOverride) const
{
    CPoint p = m_start;
    UnitsToDoc(p);
    const CPoint anchor = positionOverride ? *positionOverride : GetAnchorPoint(false);
    return CPoint(p.x + anchor.x, p.y + anchor.y);
}

CPoint CLineObject::EndPointFor(const CPoint* positionOverride) const
{
    CPoint p = m_end;
    UnitsToDoc(p);
    const CPoint anchor = positionOverride ? *positionOverride : GetAnchorPoint(true);
    return CPoint(p.x + anchor.x, p.y + anchor.y);
}

CPoint CLineObject::GetStartPoint() const
{
    return StartPointFor(nullptr);
}

CPoint CLineObject::GetEndPoint() const
{
    return EndPointFor(nullptr);
}

bool CLineObject::Draw(CDC& dc, const CViewMapping& mapping, const CPoint* positionOverride)
{
    CPoint start = StartPointFor(positionOverride);
    CPoint end = EndPointFor(positionOverride);
    mapping.DocToDevicePoint(start);
    mapping.DocToDevicePoint(end);
    int width = m_nWidth;
    ThicknessToDevice(width, mapping);
    const CPen old = dc.SelectObject(CPen(PS_SOLID, width, ObjectInkColor(m_color)));
    dc.MoveTo(start);
    dc.LineTo(end);
    dc.SelectObject(old);
    return true;
}

CGraphicTracker* CLineObject::CreateTracker()
{
    auto* tracker = new CTwoPointTracker;
    tracker->Attach(this);
    return tracker;
}

CRect CLineObject::GetRect() const
{
    const CPoint s = GetStartPoint();
    const CPoint e = GetEndPoint();
    CRect r(s.x, s.y, e.x, e.y);
    // The end may lie left of or above the start, which would leave a negative width or height.
    r.NormalizeRect();
    return r;
}

void CLineObject::GetRegion(const CViewMapping& mapping, CRgn& region) const
{
    CPoint s = GetStartPoint();
    CPoint e = GetEndPoint();
    mapping.DocToDevicePoint(s);
    mapping.DocToDevicePoint(e);
    MakeThickLineRegion(region, s.x, s.y, e.x, e.y, HandleSize);
}

CRect CLineObject::GetBoundsRect(const CViewMapping& mapping) const
{
    return InflateInPixels(GetRect(), mapping, HandleSize, HandleSize);
}

// The inverse of StartPointFor and EndPointFor without an override: each anchor is subtracted in
// document units first, and only the remainder is converted to object units. With another kind of
// tracker the line stays unchanged.
bool CLineObject::TakeTwoPoints(CGraphicTracker& tracker)
{
    const auto* twoPoint = dynamic_cast<const CTwoPointTracker*>(&tracker);
    if (!twoPoint)
        return false;
    const CPoint a = GetAnchorPoint(false);
    const CPoint e = GetAnchorPoint(true);
    const CPoint start = twoPoint->StoredStart();
    const CPoint end = twoPoint->StoredEnd();
    m_start = CPoint(start.x - a.x, start.y - a.y);
    m_end = CPoint(end.x - e.x, end.y - e.y);
    DocToUnits(m_start);
    DocToUnits(m_end);
    return true;
}

bool CLineObject::ApplyTracker(CGraphicTracker& tracker)
{
    // Even a drag that ends where it began is a change: the step records
    // the drag.
    return TakeTwoPoints(tracker);
}

void CLineObject::Offset(int dx, int dy)
{
    OffsetInUnits(m_start, dx, dy);
    OffsetInUnits(m_end, dx, dy);
}

// ---------------------------------------------------------------- tracker

void CTwoPointTracker::Attach(CGraphicObject* object)
{
    TakeObject(object);
    // For an object that is not a line, both points keep the values they had.
    const auto* line = dynamic_cast<const CLineObject*>(object);
    if (!line)
        return;
    m_startPoint = Shown(line->GetStartPoint());
    m_endPoint = Shown(line->GetEndPoint());
}

int CTwoPointTracker::GetHandleCursor(int) const
{
    return pointer::Cross;
}

// Moves by the step since the last pointer point, so m_current must be brought up to date at the
// end of every call.
void CTwoPointTracker::MoveHandle(int n, CPoint devicePoint, CTrackerHost& view)
{
    CPoint p = devicePoint;
    view.TrackerMapping().DeviceToDocPoint(p);
    const CSize d = p - m_current;
    if (n != 2)
        m_startPoint = m_startPoint + d;
    if (n != 1)
        m_endPoint = m_endPoint + d;
    if ((n == 1 || n == 2) && IsTrackerAltDown()) {
        CPoint& moved = n == 1 ? m_startPoint : m_endPoint;
        const CPoint& other = n == 1 ? m_endPoint : m_startPoint;
        // The smaller difference is removed by moving only the dragged end: with the other end at
        // (0, 0), a point at (30, 100) becomes (0, 100). Equal differences give a horizontal line.
        if (std::abs(m_startPoint.x - m_endPoint.x) < std::abs(m_startPoint.y - m_endPoint.y))
            moved.x = other.x;  // vertical
        else
            moved.y = other.y;  // horizontal
    }
    m_current = p;
}

void CTwoPointTracker::DrawOutline(CDC& dc, const CViewMapping& mapping)
{
    CPoint s = m_startPoint;
    CPoint e = m_endPoint;
    mapping.DocToDevicePoint(s);
    mapping.DocToDevicePoint(e);
    dc.MoveTo(s);
    dc.LineTo(e);
}
