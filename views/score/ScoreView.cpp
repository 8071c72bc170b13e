#include "views/score/ScoreView.h"

#include "document/PageLayout.h"
#include "graphics/GraphicTracker.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/VoiceItem.h"
#include "model/selection/UpdateHint.h"
#include "platform/dc/DC.h"
#include "platform/dc/SysColor.h"
#include "shell/core/MainApp.h"
#include "views/framework/SurfaceDC.h"

#include <QApplication>

#include <algorithm>
#include <memory>

namespace {

ScoreView* g_activeView = nullptr;
std::vector<ScoreView*> g_views;
ScoreView::CursorPositionHook g_cursorPositionHook;
ScoreView::TemplateModeHook g_templateModeHook;
ScoreView::NewDocumentPendingHook g_newDocumentPendingHook;

template <class Hook>
Hook Exchange(Hook& slot, Hook hook)
{
    Hook previous = std::move(slot);
    slot = std::move(hook);
    return previous;
}

// The staves drawn on a score view's window take that view's flags.
CStaffViewFlags FlagsOfWindow(const CDC& dc)
{
    const auto* window = dynamic_cast<const CClientDC*>(&dc);
    const auto* view = window ? dynamic_cast<const ScoreView*>(window->GetView()) : nullptr;
    return view ? view->GetStaffViewFlags() : CStaffViewFlags();
}

// Arranging the pages asks for the active score view of the score, and the
// staves drawn on a window for the flags of its view.
void InstallViewLookups()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    SetStaffViewFlagsLookup(FlagsOfWindow);
    PageLayout::SetActiveViewProvider([](const Score& score) -> std::optional<PageLayout::ArrangeView> {
        ScoreView* view = ScoreView::GetActiveScoreView();
        if (!view || view->GetScore() != &score)
            return std::nullopt;
        PageLayout::ArrangeView facts;
        facts.pageView = view->IsPageLayout();
        facts.clientWidth = view->GetClientSizeDoc().cx;
        return facts;
    });
}

}  // namespace

ScoreViewShared& GetScoreViewShared()
{
    static ScoreViewShared shared;
    return shared;
}

void SetScoreCursor(int cursor) { GetScoreViewShared().oneShotCursor = cursor; }

ScoreView::CursorPositionHook ScoreView::SetCursorPositionHook(CursorPositionHook hook)
{
    return Exchange(g_cursorPositionHook, std::move(hook));
}
ScoreView::TemplateModeHook ScoreView::SetTemplateModeHook(TemplateModeHook hook)
{
    return Exchange(g_templateModeHook, std::move(hook));
}
ScoreView::NewDocumentPendingHook ScoreView::SetNewDocumentPendingHook(NewDocumentPendingHook hook)
{
    return Exchange(g_newDocumentPendingHook, std::move(hook));
}

ScoreView* ScoreView::GetActiveScoreView() { return g_activeView; }

const ScoreView::CursorPositionHook& ScoreView::CursorPositionHookRef() { return g_cursorPositionHook; }

ScoreView::ScoreView(QWidget* parent) : CMapView(parent)
{
    const CMainApp& app = GetMainApp();
    m_bColorInfo = app.m_nColorView ? 1 : 0;
    m_bPageLayout = app.m_nPageView ? 1 : 0;
    m_timer.setInterval(TimerInterval);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    g_views.push_back(this);
    InstallViewLookups();
}

ScoreView::~ScoreView()
{
    for (CGraphicTracker* tracker : m_markedObjects)
        delete tracker;
    m_markedObjects.clear();
    // An anchor drag of this view that never ended names it no more.
    ForgetPendingAnchorChange(this);
    ScoreViewShared& shared = GetScoreViewShared();
    if (shared.hoverOwner == this) {
        shared.hoverOwner = nullptr;
        shared.hoverShown = false;
    }
    if (shared.rubberBandOwner == this) {
        shared.rubberBandOwner = nullptr;
        shared.rubberBandShown = false;
    }
    if (shared.guideOwner == this) {
        shared.guideOwner = nullptr;
        shared.guideSpacing = 0;
    }
    if (g_activeView == this)
        g_activeView = nullptr;
    g_views.erase(std::remove(g_views.begin(), g_views.end(), this), g_views.end());
}

Score* ScoreView::GetScore() const { return dynamic_cast<Score*>(GetDocument()); }

CSize ScoreView::GetDocExtent() const
{
    if (const CMapDocument* doc = GetMapDocument())
        return doc->GetExtent();
    return CSize(0, 0);
}

CStaffViewFlags ScoreView::GetStaffViewFlags() const
{
    CStaffViewFlags flags;
    flags.colorInformation = IsColorInfo();
    flags.pageView = IsPageLayout();
    return flags;
}

CDC* ScoreView::GetWindowDC()
{
    auto* dc = new CClientDC(this);
    OnPrepareDC(dc, nullptr);
    return dc;
}

void ScoreView::ReleaseWindowDC(CDC* dc) { delete dc; }

// ---------------------------------------------------------------- framework

void ScoreView::OnInitialUpdate()
{
    // Asked first: the score knows whether its open formatted every system
    // as this would, and only while nothing has touched it since.
    Score* score = GetScore();
    const bool formatted = score && score->TakeFormatOfOpen();
    CMapView::OnInitialUpdate();
    if (score && !formatted)
        for (CSystem* system : score->GetSystems())
            system->Format();
}

void ScoreView::OnActivateView(bool activate, CView* activated, CView* deactivated)
{
    Score* score = GetScore();
    // The first activation puts the cursor behind the leading signatures,
    // unless File/New from a model is still setting the document up.
    if (m_bInitialPending && score && !(g_newDocumentPendingHook && g_newDocumentPendingHook())) {
        ScoreAddress start;
        if (const CVoice* voice = score->GetVoice(0, 0, 0)) {
            start.element = voice->GetCount();
            for (int i = 0; i < voice->GetCount(); ++i)
                if (voice->GetAt(i)->HasDuration()) {
                    start.element = i;
                    break;
                }
        }
        // A score without systems keeps the cursor at its four zeros.
        m_selection.SetAnchor(start);
        m_selection.SetEnd(start);
        m_bInitialPending = 0;
    }
    if (activate)
        g_activeView = this;
    else if (g_activeView == this)
        g_activeView = nullptr;

    UpdateCaret(activate);
    if (activate != IsActive()) {
        // Only the active view marks its selection.
        InvertSelection();
        if (!activate) {
            if (g_cursorPositionHook)
                g_cursorPositionHook(CDuration(), 0, -1);
            RemoveLedgerGuide();
            StopTimer();
            CMapView::OnActivateView(activate, activated, deactivated);
            return;
        }
        ShowCursorInfo();
        StartTimer();
    }
    if (activate) {
        if (score)
            PageLayout::ArrangePages(*score);
        if (g_templateModeHook)
            g_templateModeHook(false);
    }
    CMapView::OnActivateView(activate, activated, deactivated);
}

void ScoreView::OnUpdate(CDocumentView*, int hintCode, uint32_t hintValue)
{
    UpdateCaret(false);
    Score* score = GetScore();
    if (hintCode == CUpdateHint::HintCode && score) {
        const CUpdateHint hint = CUpdateHint::FromWord(hintValue);
        // A hint may name a system that an undo has just taken away. The
        // system's repaint draws the window's whole picture in its area,
        // the marking included.
        if (CSystem* system = score->GetSystem(hint.GetValue()))
            system->Redraw(*this, hint);
        // The layout moves the marked objects' handles, and the selection's
        // region.
        SyncHandles();
        SyncMarking();
    } else {
        // A full update follows undo, redo and structural changes, which
        // swap or free elements and their objects: the hovered and the
        // right-clicked object are looked up again at the next mouse move.
        ScoreViewShared& shared = GetScoreViewShared();
        shared.hoverObject = nullptr;
        shared.hoverWanted = false;
        shared.contextObject = nullptr;
        Invalidate(true);
    }
    UpdateCaret(true);
}

void ScoreView::RepaintArea(const CRect& area)
{
    InvalidateRect(&area, true);
    UpdateWindow();
}

bool ScoreView::OnEraseBkgnd(CDC* dc)
{
    m_bBackgroundFresh = true;
    const CRect client = GetClientRect();
    const Score* score = GetScore();
    if (!IsPageLayout() || !score) {
        dc->FillSolidRect(client, GetSysColor(COLOR_WINDOW));
        return true;
    }
    // Page view: the sheets white, the desk around them grey.
    CRgn pages;
    pages.CreateRectRgn(0, 0, 0, 0);
    const int count = std::max(1, int(score->GetPageCount()));
    for (int page = 0; page < count; ++page) {
        CRect r = PageLayout::GetPageRect(*score, page);
        GetMapping().DocToDeviceRect(r);
        r.NormalizeRect();
        CRect common;
        if (page != 0 && !common.IntersectRect(r, client))
            continue;
        CRgn one;
        one.CreateRectRgnIndirect(r);
        pages.CombineRgn(pages, &one, RGN_OR);
        // A system longer than its sheet is drawn on beside it: the sheet's
        // ground goes on under it, so that its staff lines show there as on
        // the sheet.
        const auto [first, last] = PageLayout::GetPageSystems(*score, page);
        for (int s = std::max(first, 0); s <= last && s < score->GetSystemCount(); ++s) {
            const CSystem* system = score->GetSystem(s);
            CRect beyond = system->GetRect();
            beyond.left = PageLayout::GetPageRect(*score, page).right;
            if (beyond.right <= beyond.left)
                continue;
            GetMapping().DocToDeviceRect(beyond);
            beyond.NormalizeRect();
            CRgn band;
            band.CreateRectRgnIndirect(beyond);
            pages.CombineRgn(pages, &band, RGN_OR);
        }
    }
    CRgn desk;
    desk.CreateRectRgnIndirect(client);
    desk.CombineRgn(desk, &pages, RGN_DIFF);
    dc->FillRgn(pages, CBrush(GetSysColor(COLOR_WINDOW)));
    dc->FillRgn(desk, CBrush(RGB(128, 128, 128)));
    return true;
}

void ScoreView::OnSize(int cx, int cy)
{
    CMapView::OnSize(cx, cy);
    if (Score* score = GetScore()) {
        PageLayout::ArrangeView facts{IsPageLayout(), GetClientSizeDoc().cx};
        if (PageLayout::ArrangePages(*score, &facts))
            Invalidate(true);
    }
}

void ScoreView::OnSetFocus()
{
    CMapView::OnSetFocus();
    // Shift+F5 and the like: the dialog took the Shift key's release.
    TakeShiftKeysAfresh();
    UpdateCaret(true);
}

void ScoreView::OnKillFocus()
{
    // A box that takes the focus in a drag takes its release too.
    FinishLostDrag();
    UpdateCaret(false);
    ScoreViewShared& shared = GetScoreViewShared();
    if (shared.hoverShown && shared.hoverOwner == this)
        ToggleDragFeedback();
    CMapView::OnKillFocus();
}

bool ScoreView::OnCommand(unsigned id)
{
    const StepSelections stepSelections(*this);
    const CMainApp& app = GetMainApp();
    switch (id) {
    case ID_VIEW_ZOOM: OnViewZoom(); return true;
    case ID_ZOOM_SHORTCUT_1: ApplyZoom(app.m_nZoomShortcut[0] * 100); return true;
    case ID_ZOOM_SHORTCUT_2: ApplyZoom(app.m_nZoomShortcut[1] * 100); return true;
    case ID_ZOOM_SHORTCUT_3: ApplyZoom(app.m_nZoomShortcut[2] * 100); return true;
    case ID_INFO_BEEP: QApplication::beep(); return true;
    case ID_EDIT_UNDO: OnEditUndo(); return true;
    case ID_EDIT_REDO: OnEditRedo(); return true;
    case ID_RHYTHMIC_PLAYING_IN: OnRhythmicPlayingIn(); return true;
    default:
        return OnPlaybackCommand(id) || OnClipboardCommand(id) || OnScoreCommand(id) || OnFormatCommand(id)
               || OnNoteCommand(id) || OnKeyScrollCommand(id) || OnGraphicsCommand(id) || OnViewSwitchCommand(id)
               || CMapView::OnCommand(id);
    }
}

bool ScoreView::GetViewCommandState(unsigned id, bool& enabled) const
{
    switch (id) {
    case ID_VIEW_ZOOM:
    case ID_ZOOM_SHORTCUT_1:
    case ID_ZOOM_SHORTCUT_2:
    case ID_ZOOM_SHORTCUT_3:
    case ID_INFO_BEEP:
    case ID_SCROLL_PAGE_UP:
    case ID_SCROLL_PAGE_DOWN:
    case ID_SCROLL_TOP:
    case ID_SCROLL_BOTTOM:
    case ID_SCROLL_PAGE_LEFT:
    case ID_SCROLL_PAGE_RIGHT:
    case ID_SCROLL_TOP_EXTEND:
    case ID_SCROLL_BOTTOM_EXTEND:
    case ID_SCROLL_PAGE_LEFT_EXTEND:
    case ID_SCROLL_PAGE_RIGHT_EXTEND: enabled = true; return true;
    default: return false;
    }
}

// ---------------------------------------------------------------- timer

void ScoreView::StartTimer() { m_timer.start(); }
void ScoreView::StopTimer() { m_timer.stop(); }

void ScoreView::DropObjectState()
{
    ScoreViewShared& shared = GetScoreViewShared();
    if (!m_markedObjects.empty())
        ClearMarkedObjects();
    if (shared.hoverOwner == this || !shared.hoverOwner) {
        if (shared.hoverShown && shared.hoverOwner == this)
            ToggleDragFeedback();
        shared.hoverObject = nullptr;
        shared.hoverWanted = false;
        shared.hoverRect = CRect();
    }
    shared.contextObject = nullptr;
}

void ScoreView::DropObjectStateOfViews(Score& score)
{
    for (CDocumentView* v : score.GetViews())
        if (auto* view = dynamic_cast<ScoreView*>(v))
            view->DropObjectState();
    GetScoreViewShared().hoverObject = nullptr;
    GetScoreViewShared().contextObject = nullptr;
}
