// The direct repaints of a system in a view's window: the whole system, or
// the part a repaint hint names during the progressive idle repaint, and the
// invisible drawing that brings drawing-time metrics up to date.
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/SystemView.h"
#include "model/draw/DrawPrimitives.h"
#include "model/draw/ViewMapping.h"
#include "model/elements/VoiceItem.h"
#include "model/selection/UpdateHint.h"
#include "platform/dc/Bitmap.h"
#include "platform/dc/DC.h"

namespace {

// The window's device context for the duration of one repaint.
class CWindowDrawing {
public:
    explicit CWindowDrawing(CSystemView& view) : m_view(view), m_dc(view.GetWindowDC()) {}
    ~CWindowDrawing()
    {
        if (m_dc)
            m_view.ReleaseWindowDC(m_dc);
    }
    CWindowDrawing(const CWindowDrawing&) = delete;
    CWindowDrawing& operator=(const CWindowDrawing&) = delete;
    CDC* GetDC() const { return m_dc; }

private:
    CSystemView& m_view;
    CDC* m_dc;
};

// The client area in document units.
CRect DocumentClip(const CSystemView& view)
{
    CRect clip = view.GetClientRect();
    view.GetMapping().DeviceToDocRect(clip);
    return clip;
}

}  // namespace

void CSystem::DrawToWindow(CSystemView& view) const
{
    CWindowDrawing window(view);
    if (window.GetDC())
        DrawClearedToWindow(*window.GetDC(), view);
}

void CSystem::DrawClearedToWindow(CDC& dc, const CSystemView& view) const
{
    const CViewMapping& mapping = view.GetMapping();
    const CRect client = view.GetClientRect();
    const CStaffViewFlags flags = view.GetStaffViewFlags();
    // What the system covers on the screen: the bands of its staves.
    CRect area;
    for (const CStaff* staff : m_staves)
        area.UnionRect(area, staff->GetRedrawArea(mapping, client, flags));
    if (area.IsRectEmpty())
        return;
    DrawClearedArea(dc, mapping, area, [&](const CRect& clip) { DrawPasses(dc, mapping, clip, flags); });
}

void CSystem::DrawForMetrics(CSystemView& view) const
{
    CWindowDrawing window(view);
    CDC dc;
    dc.CreateCompatibleDC(window.GetDC());
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(window.GetDC() ? window.GetDC() : &dc, 1, 1);
    CBitmap* old = dc.SelectObject(&bitmap);
    Draw(dc, CViewMapping(), CRect(0, 0, 30000, 30000), false);
    dc.SelectObject(old);
}

void CSystem::Redraw(CSystemView& view, const CUpdateHint& hint) const
{
    if (hint.IsIgnored())
        return;
    // The context first: preparing it brings the view's mapping to the
    // current zoom, and everything below maps through it.
    CWindowDrawing window(view);
    CDC* dc = window.GetDC();
    if (!dc)
        return;
    const CViewMapping& mapping = view.GetMapping();
    const CRect client = view.GetClientRect();
    const CRect clip = DocumentClip(view);
    const CStaffViewFlags flags = view.GetStaffViewFlags();
    const CGdiObject oldBrush = dc->SelectStockObject(BLACK_BRUSH);
    const CStaff* staff = GetStaff(hint.GetStaffIndex());
    switch (hint.GetKind()) {
    case CUpdateHint::kindSystem:
        DrawClearedToWindow(*dc, view);
        break;
    case CUpdateHint::kindStaffOffscreen:
        if (staff)
            staff->RedrawOffscreen(*dc, mapping, client, flags);
        break;
    case CUpdateHint::kindJoins:
        DrawJoins(*dc, clip, mapping);
        break;
    case CUpdateHint::kindStaffFirstPass:
        if (staff)
            staff->DrawBackgroundPass(*dc, clip, mapping);
        break;
    case CUpdateHint::kindStaffMainPass:
        // The passes stay as they are: all three on.
        if (staff)
            staff->Draw(*dc, mapping, clip, false, flags);
        break;
    case CUpdateHint::kindStaffLastPass:
        if (staff)
            staff->DrawForegroundPass(*dc, clip, mapping);
        break;
    default:
        break;
    }
    dc->SelectObject(oldBrush);
    SetItemDrawPasses(true, true, true);
}
