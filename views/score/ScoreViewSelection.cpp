// The caret and the on-screen marking of the score view's selection, the
// cursor information of the status bar and scrolling the cursor into view.
#include "views/score/ScoreView.h"

#include "document/PageLayout.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/elements/VoiceItem.h"
#include "shell/core/MainApp.h"
#include "sound/core/PlayState.h"
#include "views/framework/Caret.h"
#include "views/framework/SurfaceDC.h"

#include <algorithm>

namespace {

constexpr int32_t kCaretWidth = 50;
constexpr int32_t kPixelLimit = 32767;

int TemplateLine(const Score& score) { return std::max(1, int(score.GetTemplate().m_nNormalLine)); }

// Device rectangle of a document rectangle, normalised, each coordinate
// limited to what the system's 16-bit region code can hold.
CRect ToLimitedDevice(const CViewMapping& mapping, CRect r)
{
    mapping.DocToDeviceRect(r);
    r.NormalizeRect();
    r.left = std::min(r.left, kPixelLimit);
    r.right = std::min(r.right, kPixelLimit);
    r.top = std::min(r.top, kPixelLimit);
    r.bottom = std::min(r.bottom, kPixelLimit);
    return r;
}

void WidenZeroWidth(CRect& r)
{
    if (r.left == r.right) {
        --r.left;
        ++r.right;
    }
}

}  // namespace

// ---------------------------------------------------------------- caret

bool ScoreView::ComputeCaretRect(CRect& rect)
{
    Score* score = GetScore();
    const CViewMapping& mapping = GetMapping();
    if (m_bLyricsEditing) {
        rect = score->GetCaretRect(mapping, m_lyricsAddress, m_nLyricsVerse, m_nLyricsPosition);
        return true;
    }
    const ScoreAddress& end = m_selection.GetEnd();
    const int line = TemplateLine(*score);
    CPoint pos;
    CSize size;
    if (g_PlayState.load() == PlayStateSystem) {
        const CSystem* system = score->GetSystem(end.system);
        if (!system)
            return false;
        pos = CPoint(score->GetCursorPoint(end, 2).x, system->GetOrigin().y);
        size = CSize(kCaretWidth, system->GetHeight());
    } else {
        const CPoint point = score->GetCursorPoint(end, -1);
        const CVoice* voice = score->GetVoice(m_selection.GetAnchor());
        const auto* chord =
            voice ? dynamic_cast<const CChord*>(voice->GetAt(m_selection.GetAnchor().element)) : nullptr;
        const int head = int(m_selection.GetSingleHead());
        if (m_selection.HasSingleHead() && chord && head < chord->GetHeadCount()) {
            // Ten caret widths across the head, one line distance high.
            size = CSize(10 * kCaretWidth, line);
            pos = CPoint(point.x - kCaretWidth, point.y - (line / 2 - chord->GetHeadY(head)));
        } else {
            const CStaff* staff = score->GetStaff(end.system, end.staff);
            const int voices = staff ? staff->GetVoiceCount() : 1;
            size = CSize(kCaretWidth, (7 - voices) * line);
            pos = CPoint(point.x - kCaretWidth, point.y - (3 - end.voice) * line);
        }
    }
    mapping.ScaleSize(size);
    mapping.DocToDevicePoint(pos);
    rect = CRect(pos.x, pos.y, pos.x + size.cx, pos.y + size.cy);
    return true;
}

void ScoreView::UpdateCaret(bool show)
{
    // A caret this view made goes whatever changed since: the systems may
    // be gone or the selection may have grown into a range.
    if (!show) {
        if (m_bCaretCreated && CCaret::Owner() == this) {
            HideCaret();
            DestroyCaret();
        }
        m_bCaretCreated = false;
        return;
    }
    Score* score = GetScore();
    if (!score || score->GetSystemCount() == 0 || !HasFocus() || !m_selection.IsEmpty())
        return;
    score->ClampCursor(m_selection.GetAnchor());
    score->ClampCursor(m_selection.GetEnd());
    CRect r;
    if (!ComputeCaretRect(r))
        return;
    CreateSolidCaret(r.Width(), r.Height());
    SetCaretPos(CPoint(r.left, r.top));
    ShowCaret();
    m_bCaretCreated = true;
}

// ---------------------------------------------------------------- marking

bool ScoreView::AppendSelectionRects(const CSelection& selection, std::vector<CRect>& rects) const
{
    const Score* score = GetScore();
    if (!score || selection.IsEmpty())
        return false;
    CSelection sel = selection;
    if (sel.IsReversed())
        sel.Swap();
    const int kind = sel.GetKind(*score);
    const ScoreAddress& a = sel.GetAnchor();
    const ScoreAddress& e = sel.GetEnd();
    const CViewMapping& mapping = GetMapping();
    auto bandOf = [&](const ScoreAddress& at, int voice, bool top) {
        const CStaff* staff = score->GetStaff(at.system, at.staff);
        if (!staff)
            return 0;
        int t = 0, b = 0;
        staff->GetVoiceBand(std::clamp(voice, 0, std::max(0, staff->GetVoiceCount() - 1)), t, b);
        const CSystem* system = score->GetSystem(at.system);
        const int staffTop = system->GetOrigin().y + staff->GetY();
        return staffTop + (top ? t : b);
    };
    switch (kind) {
    case CSelection::kindVoiceRange: {
        const CPoint p0 = score->GetCursorPoint(a, -1);
        const CPoint p1 = score->GetCursorPoint(e, -1);
        CRect r(p0.x, bandOf(a, a.voice, true), p1.x, bandOf(a, a.voice, false));
        r = ToLimitedDevice(mapping, r);
        WidenZeroWidth(r);
        rects.push_back(r);
        return true;
    }
    case CSelection::kindSystems: {
        const CSystem* first = score->GetSystem(a.system);
        const CSystem* last = score->GetSystem(e.system);
        if (!first || !last)
            return false;
        const int page0 = first->GetPage(), page1 = last->GetPage();
        for (int page = page0; page <= page1; ++page) {
            CRect r = PageLayout::GetPageRect(*score, page);
            if (page == page0)
                r.top = PageLayout::GetPagePosition(*score, page).y + first->GetYOffset();
            if (page == page1)
                r.bottom = last->GetYOffset() + last->GetHeight() + PageLayout::GetPagePosition(*score, page).y;
            rects.push_back(ToLimitedDevice(mapping, r));
        }
        return !rects.empty();
    }
    case CSelection::kindTimeRange: {
        const CSystem* system = score->GetSystem(a.system);
        const CVoice* va = score->GetVoice(a);
        const CVoice* ve = score->GetVoice(e);
        if (!system || !va || !ve || system->GetStaffCount() == 0)
            return false;
        CDuration t0 = va->GetTimeAt(a.element);
        CDuration t1 = ve->GetTimeAt(e.element);
        // The snapped places are document x already.
        const int x0 = system->SnapTimeBackward(t0, -1);
        const int x1 = system->SnapTimeForward(t1, -1);
        ScoreAddress top = a, bottom = a;
        top.staff = 0;
        bottom.staff = system->GetStaffCount() - 1;
        const CStaff* lastStaff = system->GetStaff(bottom.staff);
        CRect r(x0, bandOf(top, 0, true), x1, bandOf(bottom, lastStaff->GetVoiceCount() - 1, false));
        r = ToLimitedDevice(mapping, r);
        WidenZeroWidth(r);
        rects.push_back(r);
        return true;
    }
    case CSelection::kindVoiceBlock:
    case CSelection::kindStaffBlock: {
        const CPoint p0 = score->GetCursorPoint(a, -1);
        const CPoint p1 = score->GetCursorPoint(e, -1);
        const CStaff* endStaff = score->GetStaff(e.system, e.staff);
        const bool voices = kind == CSelection::kindVoiceBlock;
        const int topVoice = voices ? a.voice : 0;
        const int bottomVoice = voices ? e.voice : (endStaff ? endStaff->GetVoiceCount() - 1 : 0);
        CRect r(p0.x, bandOf(a, topVoice, true), p1.x, bandOf(e, bottomVoice, false));
        rects.push_back(ToLimitedDevice(mapping, r));
        return true;
    }
    default: return false;
    }
}

bool ScoreView::GetSelectionRegion(const CSelection& selection, CRgn& region) const
{
    std::vector<CRect> rects;
    if (!AppendSelectionRects(selection, rects))
        return false;
    region.CreateRectRgn(0, 0, 0, 0);
    for (const CRect& r : rects) {
        CRgn one;
        one.CreateRectRgnIndirect(r);
        region.CombineRgn(region, &one, RGN_OR);
    }
    return true;
}

void ScoreView::InvertSelection(CDC* dc)
{
    if (m_bLyricsEditing)
        return;
    CRgn region;
    if (!GetSelectionRegion(m_selection, region))
        return;
    InvertMarking(region, dc);
}

void ScoreView::InvertMarking(const CRgn& region, CDC* dc)
{
    if (dc) {
        dc->InvertRgn(region);
    } else {
        CClientDC own(this);
        own.InvertRgn(region);
    }
    m_marking.CombineRgn(m_marking, &region, RGN_XOR);
}

CRgn ScoreView::WantedMarking() const
{
    CRgn wanted;
    if (!IsActive() || m_bLyricsEditing || !GetSelectionRegion(m_selection, wanted))
        wanted = CRgn();
    return wanted;
}

void ScoreView::SyncMarking(CDC* dc)
{
    // The window shows m_marking: only what differs from the selection's
    // region now is inverted. The regions follow the layout, so a marking
    // inverted before the notes moved comes off where it was drawn.
    const CRgn wanted = WantedMarking();
    if (wanted.EqualRgn(m_marking))
        return;
    CRgn change;
    change.CombineRgn(wanted, &m_marking, RGN_XOR);
    InvertMarking(change, dc);
}

void ScoreView::UpdateSelectionDisplay(CDC* dc)
{
    SyncMarking(dc);
    m_bFactsFolded = false;
    Facts();
}

const CSelectionFacts& ScoreView::Facts() const
{
    if (!m_bFactsFolded || !(m_factsSelection == m_selection)) {
        m_facts = CSelectionFacts();
        if (const Score* score = GetScore())
            m_facts.Fold(m_selection, *score, GetMainApp().m_nHotkey);
        m_factsSelection = m_selection;
        m_bFactsFolded = true;
    }
    return m_facts;
}

CSelectionFacts& ScoreView::Facts()
{
    static_cast<const ScoreView*>(this)->Facts();
    return m_facts;
}

// ---------------------------------------------------------------- cursor facts

void ScoreView::ShowCursorInfo()
{
    const Score* score = GetScore();
    if (!score || score->GetSystemCount() == 0)
        return;
    const ScoreAddress& end = m_selection.GetEnd();
    CDuration time;
    if (const CVoice* voice = score->GetVoice(end); voice && !voice->IsEmpty() && end.element > 0) {
        if (end.element < voice->GetCount()) {
            time = voice->GetTimeAt(end.element);
        } else {
            time = voice->GetTimeAt(voice->GetCount() - 1);
            time.Add(voice->GetAt(voice->GetCount() - 1)->GetDuration());
        }
    }
    const CSystem* system = score->GetSystem(end.system);
    const int page = system ? system->GetPage() : 0;
    if (const auto& hook = CursorPositionHookRef())
        hook(time, page, end.system);
}

void ScoreView::ScrollCursorIntoView()
{
    const Score* score = GetScore();
    CRect r;
    if (score && score->GetSystemCount() > 0) {
        const ScoreAddress& end = m_selection.GetEnd();
        const CVoice* voice = score->GetVoice(end);
        const CSystem* system = score->GetSystem(end.system);
        if (voice && system && !voice->IsEmpty()) {
            r = voice->GetAt(std::min(end.element, voice->GetCount() - 1))->GetBoundingRect();
        } else {
            const CPoint p = score->GetCursorPoint(end, -1);
            const CSize size = score->GetCaretSize();
            r = CRect(p.x - size.cx / 2, p.y - size.cy / 2, p.x - size.cx / 2 + size.cx, p.y - size.cy / 2 + size.cy);
        }
    }
    ScrollIntoView(r, true);
}
