/*
 * Drags a rectangle in place of the object: Attach takes it where it shows, or an empty one for
 * null, and MoveHandle shifts it. The object itself is not changed here.
 */
#include "graphics/MovedRectTracker.h"

#include "graphics/GraphicObject.h"
#include "graphics/TrackerHost.h"
#include "model/draw/ViewMapping.h"
#include "platform/dc/DC.h"
#include "platform/ui/PointerShapes.h"

void CMovedRectTracker::Attach(CGraphicObject* object)
{
    TakeObject(object);
    m_rect = object ? Shown(object->GetRect()) : CRect();
}

int CMovedRectTracker::GetHandleCursor(int /*n*/) const
{
    return pointer::Cross;
}

void CMovedRectTracker::MoveHandle(int /*n*/, CPoint devicePoint, CTrackerHost& view)
{
    view.TrackerMapping().DeviceToDocPoint(devicePoint);
    m_rect.OffsetRect(devicePoint.x - m_current.x, devicePoint.y - m_current.y);
    // The next call measures its step from here; otherwise earlier movement would be added again.
    m_current = devicePoint;
}

void CMovedRectTracker::DrawOutline(CDC& dc, const CViewMapping& mapping)
{
    CRect r = m_rect;
    mapping.DocToDeviceRect(r);
    const CBrush old = dc.SelectObject(CBrush::Null());
    dc.Rectangle(r);
    dc.SelectObject(old);
}
