#include "graphics/GraphicTracker.h"

#include "graphics/GraphicObject.h"
#include "graphics/GraphicPageOffset.h"
#include "graphics/TrackerHost.h"
#include "model/containers/Voice.h"
#include "model/elements/DurationItem.h"
#include "platform/dc/DC.h"
#include "platform/ui/PointerShapes.h"
#include "model/draw/ViewMapping.h"

namespace {

bool g_ungroupActive = false;
CTrackerHost* g_pendingAnchorChange = nullptr;

// A window context for feedback between paints, handed back on every way
// out; null when the host has none.
class TrackerDC {
public:
    explicit TrackerDC(CTrackerHost& host) : m_host(host), m_dc(host.AcquireTrackerDC()) {}
    ~TrackerDC()
    {
        if (m_dc)
            m_host.ReleaseTrackerDC(m_dc);
    }
    TrackerDC(const TrackerDC&) = delete;
    TrackerDC& operator=(const TrackerDC&) = delete;
    CDC* get() const { return m_dc; }

private:
    CTrackerHost& m_host;
    CDC* m_dc;
};

CPoint ToDoc(const CViewMapping& mapping, CPoint devicePoint)
{
    mapping.DeviceToDocPoint(devicePoint);
    return devicePoint;
}

CRect ToPixels(const CViewMapping& mapping, CRect rect)
{
    mapping.DocToDeviceRect(rect);
    rect.NormalizeRect();
    return rect;
}

// The voice of element and its index there (-1 outside any voice).
int IndexInVoice(const CVoiceItem* element, CVoice*& voice)
{
    voice = element ? element->GetOwner() : nullptr;
    return voice ? voice->IndexOf(element) : -1;
}

// How many notes and rests lie after owner up to and including target; 0
// when the voice ends before target is reached.
int CountNotesUpTo(const CVoiceItem* owner, const CVoiceItem* target)
{
    CVoice* voice = nullptr;
    const int start = IndexInVoice(owner, voice);
    if (start < 0)
        return 0;
    int counted = 0;
    for (int i = start + 1; i < voice->GetCount(); ++i) {
        const CVoiceItem* item = voice->GetAt(i);
        if (item && item->IsNoteOrRest())
            ++counted;
        if (item == target)
            return counted;
    }
    return 0;
}

}  // namespace

void SetGraphicUngroupActive(bool active)
{
    g_ungroupActive = active;
}

bool IsGraphicUngroupActive()
{
    return g_ungroupActive;
}

CTrackerHost* GetPendingAnchorChange()
{
    return g_pendingAnchorChange;
}

void ForgetPendingAnchorChange(const CTrackerHost* view)
{
    if (g_pendingAnchorChange == view)
        g_pendingAnchorChange = nullptr;
}

// ---------------------------------------------------------------- geometry

void CGraphicTracker::TakeObject(CGraphicObject* object)
{
    const bool again = object == m_pObject;
    m_pObject = object;
    if (!object || !object->IsPageLevel())
        m_pageOffset = CPoint(0, 0);
    else if (!again)
        m_pageOffset = GetGraphicPageOffset();
}

CRect CGraphicTracker::GetHandleRect(int n, const CViewMapping& mapping) const
{
    CPoint p = GetHandlePoint(n);
    mapping.DocToDevicePoint(p);
    const int h = CGraphicObject::HandleSize;
    CRect r(p.x - h, p.y - h, p.x + h, p.y + h);
    const CSize offset = GetHandleOffset(n);
    r.OffsetRect(offset.cx, offset.cy);
    mapping.DeviceToDocRect(r);
    return r;
}

int CGraphicTracker::HitTest(CPoint docPoint, const CViewMapping& mapping) const
{
    if (!m_pObject)
        return HitNothing;
    // The marks first: they may lie on a handle.
    if (m_pObject->GetAnchorMarkRect(mapping, false).PtInRect(docPoint))
        return HitAnchorMark;
    if (m_pObject->HasEndAnchor() && m_pObject->GetAnchorMarkRect(mapping, true).PtInRect(docPoint))
        return HitEndMark;
    for (int n = GetHandleCount(); n >= 1; --n)
        if (GetHandleRect(n, mapping).PtInRect(docPoint))
            return n;
    CPoint stored = Stored(docPoint);
    mapping.DocToDevicePoint(stored);
    return m_pObject->HitTest(stored, mapping) ? HitBody : HitNothing;
}

// ---------------------------------------------------------------- drawing

void CGraphicTracker::PaintHandle(CDC& dc, const CRect& pixels, bool hollow, bool xorMode)
{
    const uint32_t rop = xorMode ? PATINVERT : NOTPATCOPY;
    const CRect& r = pixels;
    if (!hollow) {
        dc.PatBlt(r.left, r.top, r.Width(), r.Height(), rop);
        return;
    }
    const int t = (CGraphicObject::HandleSize + 1) / 2;
    dc.PatBlt(r.left, r.top, r.Width(), t, rop);
    dc.PatBlt(r.left, r.bottom - t, r.Width(), t, rop);
    dc.PatBlt(r.left, r.top + t, t, r.Height() - 2 * t, rop);
    dc.PatBlt(r.right - t, r.top + t, t, r.Height() - 2 * t, rop);
}

void CGraphicTracker::PaintMark(CDC& dc, const CViewMapping& mapping, bool end)
{
    const CBrush old = dc.SelectObject(CBrush(MarkColor));
    PaintHandle(dc, ToPixels(mapping, m_pObject->GetAnchorMarkRect(mapping, end)), end, true);
    dc.SelectObject(old);
}

void CGraphicTracker::Draw(CDC& dc, const CViewMapping& mapping, bool xorMode)
{
    const CPen oldPen = dc.GetCurrentPen();
    const CBrush oldBrush = dc.GetCurrentBrush();
    const int oldRop = dc.GetROP2();

    dc.SelectObject(CBrush(HandleColor));
    for (int n = 1; n <= GetHandleCount(); ++n)
        PaintHandle(dc, ToPixels(mapping, GetHandleRect(n, mapping)), IsHandleHollow(n), xorMode);
    if (m_pObject) {
        dc.SelectObject(CBrush(MarkColor));
        PaintHandle(dc, ToPixels(mapping, m_pObject->GetAnchorMarkRect(mapping, false)), false, xorMode);
        if (m_pObject->HasEndAnchor())
            PaintHandle(dc, ToPixels(mapping, m_pObject->GetAnchorMarkRect(mapping, true)), true, xorMode);
    }

    dc.SelectObject(CPen(PS_SOLID, 1, OutlineColor));
    dc.SelectObject(CBrush::Null());
    dc.SetROP2(xorMode ? R2_NOTXORPEN : R2_COPYPEN);
    DrawOutline(dc, mapping);

    dc.SetROP2(oldRop);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

// ---------------------------------------------------------------- mouse

bool CGraphicTracker::OnMouseDown(CTrackerHost& view, unsigned /*flags*/, CPoint devicePoint)
{
    const CViewMapping& mapping = view.TrackerMapping();
    const CPoint p = ToDoc(mapping, devicePoint);
    const int hit = HitTest(p, mapping);
    // A press on nothing starts no drag: the view looks for another object.
    if (hit == HitNothing)
        return false;
    m_bDragging = true;
    m_dragStart = m_current = p;
    m_nActiveHandle = hit;
    if (hit > 0)
        m_grabOffset = (p + GetHandleOffset(hit)) - GetHandlePoint(hit);
    return true;
}

void CGraphicTracker::MoveAnchor(CTrackerHost& view, CPoint docPoint)
{
    CVoiceItem* element = view.TrackerElementAt(docPoint);
    CVoiceItem* const owner = m_pObject->GetOwner();
    if (!element || !element->IsNoteOrRest() || element == owner)
        return;
    const CViewMapping& mapping = view.TrackerMapping();
    TrackerDC dc(view);
    if (dc.get())
        PaintMark(*dc.get(), mapping, false);  // erases the old mark

    CVoice* voice = nullptr;
    int index = IndexInVoice(owner, voice);
    view.AddToUndoStep(view.SnapshotElement(voice, owner, index, false));
    index = IndexInVoice(element, voice);
    view.AddToUndoStep(view.SnapshotElement(voice, element, index, false));

    if (owner && owner->IsNoteOrRest())
        static_cast<CDurationItem*>(owner)->RemoveGraphic(m_pObject);
    static_cast<CDurationItem*>(element)->AddGraphic(m_pObject);
    m_pNewAnchor = element;
    g_pendingAnchorChange = &view;

    if (dc.get())
        PaintMark(*dc.get(), mapping, false);
}

void CGraphicTracker::MoveEndAnchor(CTrackerHost& view, CPoint docPoint)
{
    CVoiceItem* const owner = m_pObject->GetOwner();
    if (!owner)
        return;
    const CVoiceItem* end = FindEndAnchor(owner, m_pObject->GetAnchorOffset());
    const CVoiceItem* element = view.TrackerElementAt(docPoint);
    if (!element || !element->IsNoteOrRest() || element->GetOwner() != owner->GetOwner() || element == end)
        return;
    const int count = CountNotesUpTo(owner, element);
    if (count == m_pObject->GetAnchorOffset())
        return;
    const CViewMapping& mapping = view.TrackerMapping();
    TrackerDC dc(view);
    if (dc.get())
        PaintMark(*dc.get(), mapping, true);

    CVoice* voice = nullptr;
    const int index = IndexInVoice(owner, voice);
    view.AddToUndoStep(view.SnapshotElement(voice, owner, index, true));
    g_pendingAnchorChange = &view;
    m_pObject->SetAnchorOffset(count);

    if (dc.get())
        PaintMark(*dc.get(), mapping, true);
}

bool CGraphicTracker::OnMouseMove(CTrackerHost& view, unsigned /*flags*/, CPoint devicePoint)
{
    if (g_ungroupActive)
        return false;
    const CViewMapping& mapping = view.TrackerMapping();
    const CPoint p = ToDoc(mapping, devicePoint);
    int code = m_nActiveHandle;
    if (!m_pObject) {
        code = HitNothing;
    } else if (m_nActiveHandle == HitAnchorMark) {
        MoveAnchor(view, p);
    } else if (m_nActiveHandle == HitEndMark) {
        MoveEndAnchor(view, p);
    } else if (m_nActiveHandle != HitNothing) {
        TrackerDC dc(view);
        if (dc.get())
            Draw(*dc.get(), mapping, true);
        MoveHandle(m_nActiveHandle, devicePoint, view);
        if (dc.get())
            Draw(*dc.get(), mapping, true);
    } else {
        code = HitTest(p, mapping);  // for the pointer only
    }

    if (code > 0)
        view.SetTrackerPointer(GetHandleCursor(code));
    else if (code == HitBody)
        view.SetTrackerPointer(pointer::Move);
    else if (code == HitAnchorMark || code == HitEndMark)
        view.SetTrackerPointer(pointer::Anchor);
    return m_bDragging;
}

bool CGraphicTracker::OnMouseUp(CTrackerHost& view, unsigned /*flags*/, CPoint /*devicePoint*/)
{
    if (!m_bDragging)
        return false;
    m_bDragging = false;
    const int active = m_nActiveHandle;
    m_nActiveHandle = HitNothing;
    if (!m_pObject)
        return false;
    const CViewMapping& mapping = view.TrackerMapping();
    const bool pageShift = m_pageOffset != CPoint(0, 0);

    if (active != HitAnchorMark && active != HitEndMark) {
        // Where the object shows now; a page-level object picked on a later
        // page shows moved by the page offset.
        const CRect old = ToPixels(mapping, Shown(m_pObject->GetBoundsRect(mapping)));
        CVoiceItem* const owner = m_pObject->GetOwner();
        CVoice* voice = nullptr;
        const int index = IndexInVoice(owner, voice);
        std::unique_ptr<CTrackerSnapshot> snapshot = view.SnapshotElement(voice, owner, index, true);
        const bool changed = m_pObject->ApplyTracker(*this);
        if (changed) {
            view.AddToUndoStep(std::move(snapshot));
            view.CloseUndoStepTextAndId(m_pObject->GetTypeName(), IDS_STRETCH_MOVE);
        }
        snapshot.reset();
        CRect update;
        update.UnionRect(old, ToPixels(mapping, Shown(m_pObject->GetBoundsRect(mapping))));
        view.InvalidatePixels(update, true);
        if (pageShift)
            view.InvalidateWindow();
        return changed;
    }

    // The owner or the anchor offset changed during the moves; the working
    // copy goes into the object against the new anchor and is taken again.
    m_pObject->ApplyTracker(*this);
    Attach(m_pObject);
    view.InvalidateWindow();
    if (g_pendingAnchorChange) {
        g_pendingAnchorChange->CloseUndoStep(IDS_MOVE_ANCHOR);
        g_pendingAnchorChange = nullptr;
    }
    return false;
}
