// The repaints of a system in a view's window: the whole system, or the part
// a repaint hint names during the progressive idle repaint, and the
// invisible drawing that brings drawing-time metrics up to date.
//
// A repaint by hint must leave the window as a full repaint of the same
// state draws it. So the view draws its whole picture anew (background,
// pages, marks) in the area the part covers: where its drawings on the
// windows have reached since its last repaint, and its place now. What the
// repaint draws is measured again; should the new drawing reach beyond the
// area, the view repaints the larger one.
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/SystemView.h"
#include "model/draw/DrawPrimitives.h"
#include "model/draw/ViewMapping.h"
#include "model/elements/VoiceItem.h"
#include "model/selection/UpdateHint.h"
#include "model/templates/TemplateSystem.h"
#include "platform/dc/Bitmap.h"
#include "platform/dc/DC.h"

#include <algorithm>

namespace {

// The window's device context for the duration of one drawing.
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

// Pixels beyond a measured area that a repaint takes as well: the rounding
// of another view's mapping and the soft edges of glyphs.
constexpr int kAreaMargin = 2;
// How far (document units) around what a system has drawn on the windows a
// drawing of it may reach (another zoom rounds glyphs differently), and
// around its rectangle before anything is known.
constexpr int kReachMargin = 200;
constexpr int kUndrawnReach = 10000;

// A document area as device pixels of the view's window, within its client.
CRect OnWindow(const CSystemView& view, CRect doc)
{
    if (doc.IsRectEmpty())
        return CRect();
    view.GetMapping().DocToDeviceRect(doc);
    doc.NormalizeRect();
    doc.InflateRect(kAreaMargin, kAreaMargin);
    CRect area;
    area.IntersectRect(doc, view.GetClientRect());
    return area;
}

void Unite(CRect& into, const CRect& r) { into.UnionRect(into, r); }

// Repaints the document area that area() answers; when the repaint drew
// beyond it (area() grows by what it measured), the larger area once more.
template <class Area>
void RepaintCovering(CSystemView& view, const Area& area)
{
    const CRect first = OnWindow(view, area());
    if (first.IsRectEmpty())
        return;
    view.RepaintArea(first);
    CRect second = OnWindow(view, area());
    Unite(second, first);
    if (second != first)
        view.RepaintArea(second);
}

// Every part a hint repaints: all of them for the whole system, else the
// staff or the joins it names.
template <class Apply>
void ForEachHintedPart(const CSystem& system, const CUpdateHint& hint, Apply apply)
{
    if (hint.IsIgnored())
        return;
    switch (hint.GetKind()) {
    case CUpdateHint::kindSystem: system.ForEachPart(apply); break;
    case CUpdateHint::kindStaffOffscreen:
        if (system.GetStaff(hint.GetStaffIndex()))
            apply(CSystemPart::Staff(hint.GetStaffIndex()));
        break;
    case CUpdateHint::kindJoins: apply(CSystemPart::Joins()); break;
    default: break;
    }
}

}  // namespace

CRect CSystem::GetJoinsRepaintArea() const
{
    // The joins stand at the origin, left of the staves; the bar number
    // above the first staff.
    const int nl = GetTemplateSystem().m_nNormalLine;
    const CRect rect = GetRect();
    const CPoint origin = GetOrigin();
    CRect area(std::max(rect.left, origin.x - 4 * nl), rect.top - 4 * nl, origin.x + 4 * nl, rect.bottom);
    Unite(area, m_joinsInk.GetShown());
    Unite(area, m_joinsInk.GetRepainted());
    return area;
}

CScreenInk& CSystem::GetScreenInk(CSystemPart part) const
{
    return part.IsJoins() ? m_joinsInk : m_staves[size_t(part.GetStaffIndex())]->GetScreenInk();
}

CRect CSystem::GetRepaintArea(CSystemPart part) const
{
    if (part.IsJoins())
        return GetJoinsRepaintArea();
    const CStaff* staff = GetStaff(part.GetStaffIndex());
    return staff ? staff->GetRepaintArea() : CRect();
}

CRect CSystem::GetScreenReach() const
{
    CRect reach = GetRect();
    bool current = true;
    ForEachPart([&](CSystemPart part) {
        const CScreenInk& ink = GetScreenInk(part);
        current = current && ink.IsCurrent();
        Unite(reach, ink.GetShown());
    });
    // Until a drawing on a window has measured the new layout no one knows
    // how far the system reaches: slurs, graphics and lyrics go well past
    // its rectangle.
    const int margin = current ? kReachMargin : kUndrawnReach;
    reach.InflateRect(margin, margin);
    return reach;
}

void CSystem::OutdateScreenInk() const
{
    ForEachPart([&](CSystemPart part) { GetScreenInk(part).Outdate(); });
}

CRect CSystem::GetHintArea(const CUpdateHint& hint) const
{
    switch (hint.GetKind()) {
    case CUpdateHint::kindSystem: {
        CRect area = GetRect();
        ForEachPart([&](CSystemPart part) { Unite(area, GetRepaintArea(part)); });
        return area;
    }
    case CUpdateHint::kindStaffOffscreen: return GetRepaintArea(CSystemPart::Staff(hint.GetStaffIndex()));
    case CUpdateHint::kindJoins: {
        // The idle work sends the joins after every staff: what the staves'
        // repaints covered is drawn anew already.
        const CRect joins = GetRepaintArea(CSystemPart::Joins());
        CRect staves;
        for (int s = 0; s < GetStaffCount(); ++s)
            Unite(staves, GetRepaintArea(CSystemPart::Staff(s)));
        CRect covered;
        covered.IntersectRect(joins, staves);
        return covered == joins ? CRect() : joins;
    }
    default: return CRect();
    }
}

namespace {

// The hints a repaint round stands in for.
bool IsRoundHint(const CUpdateHint& hint)
{
    return hint.GetKind() == CUpdateHint::kindStaffOffscreen || hint.GetKind() == CUpdateHint::kindJoins;
}

}  // namespace

void CSystem::BeginHintRepaint(const CUpdateHint& hint) const
{
    if (m_bRepaintRound && IsRoundHint(hint))
        return;
    ForEachHintedPart(*this, hint, [this](CSystemPart part) { GetScreenInk(part).BeginRepaint(); });
}

void CSystem::EndHintRepaint(const CUpdateHint& hint) const
{
    if (m_bRepaintRound && IsRoundHint(hint))
        return;
    ForEachHintedPart(*this, hint, [this](CSystemPart part) { GetScreenInk(part).EndRepaint(); });
}

void CSystem::BeginRepaintRound() const
{
    EndRepaintRound();
    BeginHintRepaint(CUpdateHint(CUpdateHint::kindSystem, 0, 0));
    m_bRepaintRound = true;
}

void CSystem::EndRepaintRound() const
{
    if (!m_bRepaintRound)
        return;
    m_bRepaintRound = false;
    m_roundViews.clear();
    EndHintRepaint(CUpdateHint(CUpdateHint::kindSystem, 0, 0));
}

void CSystem::DrawToWindow(CSystemView& view) const
{
    // One repaint, as far as the system's drawing may reach: well past its
    // rectangle before a drawing has measured it, so that the drawing
    // needs no second, larger one.
    CRect doc = GetHintArea(CUpdateHint(CUpdateHint::kindSystem, 0, 0));
    Unite(doc, GetScreenReach());
    const CRect area = OnWindow(view, doc);
    if (!area.IsRectEmpty())
        view.RepaintArea(area);
    SetItemDrawPasses(true, true, true);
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
    if (m_bRepaintRound && IsRoundHint(hint)) {
        if (std::find(m_roundViews.begin(), m_roundViews.end(), &view) == m_roundViews.end()) {
            m_roundViews.push_back(&view);
            const CUpdateHint whole(CUpdateHint::kindSystem, hint.GetValue(), 0);
            RepaintCovering(view, [&] { return GetHintArea(whole); });
        }
    } else {
        RepaintCovering(view, [&] { return GetHintArea(hint); });
    }
    SetItemDrawPasses(true, true, true);
}
