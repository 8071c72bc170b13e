#include "views/MapView.h"

#include "platform/MulDiv.h"
#include "shell/core/MainApp.h"
#include "views/framework/SurfaceDC.h"

#include <QAbstractSlider>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

int32_t Clamp(int64_t v, int32_t low, int32_t high)
{
    return int32_t(std::clamp<int64_t>(v, low, std::max(low, high)));
}

// The new position of one axis for one byte of a scroll code.
int64_t ApplyScrollByte(int code, int64_t pos, int32_t trackPos, int32_t line, int32_t page)
{
    switch (code) {
    case SB_LINEUP: return pos - line;
    case SB_LINEDOWN: return pos + line;
    case SB_PAGEUP: return pos - page;
    case SB_PAGEDOWN: return pos + page;
    case SB_THUMBTRACK: return trackPos;
    case SB_TOP: return 0;
    case SB_BOTTOM: return INT32_MAX;  // limited by OnScrollBy
    default: return pos;               // SB_THUMBPOSITION and any other byte
    }
}

}  // namespace

CMapView::CMapView(QWidget* parent) : CView(parent)
{
    m_nZoom = std::clamp(GetMainApp().m_nZoom * 100, MinZoom, MaxZoom);
    m_mapping.SetScale(m_nZoom * GetScreenDpiX(), m_nZoom * GetScreenDpiY());
    m_mapping.SetOrigin(0, 0);
    ConnectOwnBar(SB_HORZ);
    ConnectOwnBar(SB_VERT);
}

CMapView::~CMapView() = default;

namespace {
CMapView::ActiveViewLookup g_activeViewLookup = nullptr;
}  // namespace

void CMapView::SetActiveViewLookup(ActiveViewLookup lookup) { g_activeViewLookup = lookup; }

CMapView* CMapView::FindActiveView() { return g_activeViewLookup ? g_activeViewLookup() : nullptr; }

CMapDocument* CMapView::GetMapDocument() const { return dynamic_cast<CMapDocument*>(GetDocument()); }

void CMapView::OnVertThumbTrack(int32_t, bool) {}

// ---------------------------------------------------------------- panes and bars

void CMapView::SetPaneHost(CViewPaneHost* host)
{
    m_pPaneHost = host;
    if (host) {
        // The splitter's bars stand in for the pane's own.
        ShowScrollBar(SB_HORZ, false);
        ShowScrollBar(SB_VERT, false);
    }
}

QScrollBar* CMapView::GetScrollBarCtrl(int bar) const
{
    if (m_pPaneHost)
        return m_pPaneHost->GetPaneScrollBar(this, bar);
    return bar == SB_HORZ ? horizontalScrollBar() : verticalScrollBar();
}

bool CMapView::IsScrollBarActive(int bar) const
{
    if (!m_pPaneHost)
        return m_ownBarShown[bar];
    const QScrollBar* b = GetScrollBarCtrl(bar);
    return b && b->isEnabled() && !b->isHidden();
}

int32_t CMapView::GetScrollLimit(int bar) const
{
    // A disabled bar keeps its range: its axis stays where it is.
    return bar == SB_HORZ ? m_scrollRange.cx : m_scrollRange.cy;
}

std::vector<CMapView*> CMapView::GetSplitterPanes()
{
    std::vector<CMapView*> panes;
    if (m_pPaneHost && GetDocument()) {
        for (CDocumentView* v : GetDocument()->GetViews())
            if (auto* pane = dynamic_cast<CMapView*>(v); pane && pane->m_pPaneHost == m_pPaneHost)
                panes.push_back(pane);
    }
    if (std::find(panes.begin(), panes.end(), this) == panes.end())
        panes.push_back(this);
    return panes;
}

void CMapView::ShowScrollBar(int bar, bool show)
{
    if (m_pPaneHost) {
        // A shared bar stays in its place and is switched off instead.
        if (QScrollBar* b = GetScrollBarCtrl(bar))
            b->setEnabled(show);
        return;
    }
    if (m_ownBarShown[bar] == show)
        return;
    m_ownBarShown[bar] = show;
    const Qt::ScrollBarPolicy policy = show ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (bar == SB_HORZ)
        setHorizontalScrollBarPolicy(policy);
    else
        setVerticalScrollBarPolicy(policy);
}

void CMapView::SetScrollPos(int bar, int32_t position)
{
    (bar == SB_HORZ ? m_scrollPos.x : m_scrollPos.y) = position;
    if (QScrollBar* b = GetScrollBarCtrl(bar)) {
        const QSignalBlocker block(b);
        b->setValue(position);
    }
}

void CMapView::ConnectOwnBar(int bar)
{
    QScrollBar* b = bar == SB_HORZ ? horizontalScrollBar() : verticalScrollBar();
    QObject::connect(b, &QAbstractSlider::actionTriggered, b, [this, bar](int action) { OnOwnBarAction(bar, action); });
    QObject::connect(b, &QAbstractSlider::sliderReleased, b, [this, bar] { OnOwnBarReleased(bar); });
}

int CMapView::ScrollCodeFromAction(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return SB_LINEUP;
    case QAbstractSlider::SliderSingleStepAdd: return SB_LINEDOWN;
    case QAbstractSlider::SliderPageStepSub: return SB_PAGEUP;
    case QAbstractSlider::SliderPageStepAdd: return SB_PAGEDOWN;
    case QAbstractSlider::SliderToMinimum: return SB_TOP;
    case QAbstractSlider::SliderToMaximum: return SB_BOTTOM;
    case QAbstractSlider::SliderMove: return SB_THUMBTRACK;
    default: return -1;
    }
}

// The bar does not move itself: its action becomes a scroll message and the
// view sets the position it settles on.
void CMapView::OnOwnBarAction(int bar, int action)
{
    if (m_pPaneHost)
        return;  // messages of bars other than the view's own are ignored
    QScrollBar* b = bar == SB_HORZ ? horizontalScrollBar() : verticalScrollBar();
    const int32_t track = b->sliderPosition();
    const int32_t current = bar == SB_HORZ ? m_scrollPos.x : m_scrollPos.y;
    b->setSliderPosition(current);
    const int code = ScrollCodeFromAction(action);
    if (code < 0)
        return;
    if (bar == SB_HORZ)
        OnHScroll(code, track);
    else
        OnVScroll(code, track, b->isSliderDown());
    b->setSliderPosition(bar == SB_HORZ ? m_scrollPos.x : m_scrollPos.y);
}

void CMapView::OnOwnBarReleased(int bar)
{
    if (m_pPaneHost)
        return;
    const int32_t pos = bar == SB_HORZ ? m_scrollPos.x : m_scrollPos.y;
    if (bar == SB_HORZ)
        OnHScroll(SB_THUMBPOSITION, pos);
    else
        OnVScroll(SB_THUMBPOSITION, pos);
}

void CMapView::OnHScroll(int code, int32_t position) { OnScroll(ScrollCode(code, SB_NOMOVE), position, true); }

void CMapView::OnVScroll(int code, int32_t position, bool thumbDragged)
{
    if (code == SB_THUMBPOSITION || (code == SB_THUMBTRACK && thumbDragged))
        OnVertThumbTrack(position, code == SB_THUMBPOSITION);
    OnScroll(ScrollCode(SB_NOMOVE, code), position, true);
}

// ---------------------------------------------------------------- scrolling

bool CMapView::OnScroll(unsigned scrollCode, int32_t position, bool doScroll)
{
    const int64_t x = m_scrollPos.x;
    const int64_t y = m_scrollPos.y;
    const int64_t nx = ApplyScrollByte(int(scrollCode & 0xFF), x, position, m_lineStep.cx, m_pageStep.cx);
    const int64_t ny = ApplyScrollByte(int((scrollCode >> 8) & 0xFF), y, position, m_lineStep.cy, m_pageStep.cy);
    // Targets are limited before the difference is taken, so that "to the
    // end" cannot overflow.
    const CSize d(Clamp(nx, 0, INT32_MAX) - int32_t(x), Clamp(ny, 0, INT32_MAX) - int32_t(y));
    const bool scrolled = OnScrollBy(d, doScroll);
    if (scrolled && doScroll)
        UpdateWindow();
    return scrolled;
}

bool CMapView::OnScrollBy(CSize size, bool doScroll)
{
    if (!IsScrollBarActive(SB_VERT))
        size.cy = 0;
    if (!IsScrollBarActive(SB_HORZ))
        size.cx = 0;
    const CPoint old = m_scrollPos;
    const CPoint pos(Clamp(int64_t(old.x) + size.cx, 0, GetScrollLimit(SB_HORZ)),
                     Clamp(int64_t(old.y) + size.cy, 0, GetScrollLimit(SB_VERT)));
    if (pos == old)
        return false;
    if (doScroll) {
        if (pos.x != old.x)
            SetScrollPos(SB_HORZ, pos.x);
        if (pos.y != old.y)
            SetScrollPos(SB_VERT, pos.y);
        // Whole document units give whole pixels: each position is rounded
        // on its own, as the mapping rounds its origin.
        const int dx = m_mapping.ScaleX(old.x) - m_mapping.ScaleX(pos.x);
        const int dy = m_mapping.ScaleY(old.y) - m_mapping.ScaleY(pos.y);
        m_mapping.SetOrigin(m_scrollPos.x, m_scrollPos.y);
        ScrollWindow(dx, dy);
    }
    m_mapping.SetOrigin(m_scrollPos.x, m_scrollPos.y);
    return true;
}

bool CMapView::ScrollIntoView(const CRect& r, bool centre)
{
    CRect c = GetClientRect();
    m_mapping.DeviceToDocRect(c);
    auto axis = [centre](int32_t rLow, int32_t rHigh, int32_t cLow, int32_t cHigh) -> int32_t {
        const int32_t cw = cHigh - cLow;
        if (rLow >= cLow && rHigh <= cHigh)
            return 0;
        if (rHigh - rLow > cw)
            return centre ? (rLow + rHigh) / 2 - (cLow + cHigh) / 2 : rLow - cLow;
        if (rHigh >= cHigh)
            return rHigh - cHigh + cw / 4;
        return rLow - cw / 4 - cLow;
    };
    const CSize d(axis(r.left, r.right, c.left, c.right), axis(r.top, r.bottom, c.top, c.bottom));
    if (m_pPaneHost)
        return m_pPaneHost->DoScrollBy(this, d, true);
    return OnScrollBy(d, true);
}

// ---------------------------------------------------------------- sizes

CSize CMapView::GetClientSizeDoc() const
{
    const CRect client = GetClientRect();
    CSize size(client.Width(), client.Height());
    m_mapping.UnscaleSize(size);
    return size;
}

void CMapView::SetDocExtent(int32_t width, int32_t height)
{
    m_docExtent = CSize(width, height);
    RecalcScrollSizes();
}

void CMapView::RecalcScrollSizes()
{
    // Showing or hiding a bar resizes the client, which asks for this again;
    // run it once more then, a few times at most.
    if (m_inRecalc) {
        m_recalcAgain = true;
        return;
    }
    m_inRecalc = true;
    for (int round = 0; round < 4; ++round) {
        m_recalcAgain = false;
        m_docExtent = GetDocExtent();
        const CSize client = GetClientSizeDoc();
        m_lineStep = CSize((client.cx + 2) / 4, (client.cy + 2) / 4);
        m_pageStep = CSize(client.cx - m_lineStep.cx, client.cy - m_lineStep.cy);
        UpdateBars();
        if (!m_recalcAgain)
            break;
    }
    m_inRecalc = false;
}

void CMapView::UpdateBars()
{
    const CSize client = GetClientSizeDoc();
    const CSize range(m_docExtent.cx - client.cx, m_docExtent.cy - client.cy);
    const bool need[2] = {range.cx > 0, range.cy > 0};
    const CPoint old = m_scrollPos;
    m_scrollRange = CSize(std::max(0, range.cx), std::max(0, range.cy));
    const CPoint pos(need[SB_HORZ] ? std::clamp(old.x, 0, range.cx) : 0,
                     need[SB_VERT] ? std::clamp(old.y, 0, range.cy) : 0);
    const int32_t clientSize[2] = {client.cx, client.cy};
    const int32_t lineSize[2] = {m_lineStep.cx, m_lineStep.cy};
    for (int bar = SB_HORZ; bar <= SB_VERT; ++bar) {
        const int32_t barRange = bar == SB_HORZ ? m_scrollRange.cx : m_scrollRange.cy;
        if (QScrollBar* b = GetScrollBarCtrl(bar)) {
            const QSignalBlocker block(b);
            if (need[bar]) {
                // The system's bar runs 0..extent-1 with a page of the
                // client; Qt's slider counts positions, 0..extent-client.
                b->setRange(0, barRange);
                b->setPageStep(std::max(1, clientSize[bar]));
                b->setSingleStep(std::max(1, lineSize[bar]));
            } else if (m_pPaneHost) {
                // A shared bar stays in its place, switched off: without a
                // range it shows no thumb of the old one.
                b->setRange(0, 0);
            }
        }
        SetScrollPos(bar, bar == SB_HORZ ? pos.x : pos.y);
        ShowScrollBar(bar, need[bar]);
    }
    const int dx = m_mapping.ScaleX(old.x) - m_mapping.ScaleX(m_scrollPos.x);
    const int dy = m_mapping.ScaleY(old.y) - m_mapping.ScaleY(m_scrollPos.y);
    m_mapping.SetOrigin(m_scrollPos.x, m_scrollPos.y);
    ScrollWindow(dx, dy);
}

// ---------------------------------------------------------------- zoom

void CMapView::SetZoom(int32_t zoom)
{
    // A zoom of nothing (a minimised pane's fit) or beyond the zoom bar's
    // range would give scales that turn every size negative.
    zoom = std::clamp(zoom, MinZoom, MaxZoom);
    GetMainApp().m_nZoom = MulDiv(zoom, 100, 10000);
    CViewMapping mapping = m_mapping;
    {
        CClientDC dc(this);
        mapping.SetZoom(&dc, zoom);
    }
    for (CMapView* pane : GetSplitterPanes()) {
        pane->m_nZoom = zoom;
        pane->m_mapping = mapping;
        pane->RecalcScrollSizes();
        pane->Invalidate(true);
    }
}

// ---------------------------------------------------------------- framework

void CMapView::OnPrepareDC(CDC* dc, CPrintInfo* info)
{
    CView::OnPrepareDC(dc, info);
    m_mapping.SetZoom(dc, dc->IsPrinting() ? 10000 : m_nZoom);
}

void CMapView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    OnUpdate(nullptr, 0, 0);
    if (GetDocument() && m_pPaneHost) {
        for (CDocumentView* v : GetDocument()->GetViews()) {
            auto* other = dynamic_cast<CMapView*>(v);
            if (!other || other == this || other->m_pPaneHost != m_pPaneHost)
                continue;
            m_nZoom = other->m_nZoom;
            m_docExtent = other->m_docExtent;
            m_mapping = other->m_mapping;
            {
                CClientDC dc(this);
                m_mapping.SetZoom(&dc, m_nZoom);
            }
            const CPoint origin = other->m_mapping.GetOrigin();
            m_scrollPos = origin;
            break;
        }
    }
    RecalcScrollSizes();
}

void CMapView::OnActivateView(bool activate, CView* activated, CView* deactivated)
{
    m_bActive = activate ? 1 : 0;
    CView::OnActivateView(activate, activated, deactivated);
}

bool CMapView::OnCommand(unsigned id)
{
    switch (id) {
    case ID_SCROLL_PAGE_UP: OnScroll(ScrollCode(SB_NOMOVE, SB_PAGEUP), 0, true); return true;
    case ID_SCROLL_PAGE_DOWN: OnScroll(ScrollCode(SB_NOMOVE, SB_PAGEDOWN), 0, true); return true;
    case ID_SCROLL_TOP: OnScroll(ScrollCode(SB_NOMOVE, SB_TOP), 0, true); return true;
    case ID_SCROLL_BOTTOM: OnScroll(ScrollCode(SB_NOMOVE, SB_BOTTOM), 0, true); return true;
    case ID_SCROLL_PAGE_LEFT: OnScroll(ScrollCode(SB_PAGEUP, SB_NOMOVE), 0, true); return true;
    case ID_SCROLL_PAGE_RIGHT: OnScroll(ScrollCode(SB_PAGEDOWN, SB_NOMOVE), 0, true); return true;
    default: return CView::OnCommand(id);
    }
}

void CMapView::OnSize(int cx, int cy)
{
    CView::OnSize(cx, cy);
    RecalcScrollSizes();
}

void CMapView::OnSetFocus()
{
    CView::OnSetFocus();
    m_bHasFocus = 1;
}

void CMapView::OnKillFocus()
{
    CView::OnKillFocus();
    m_bHasFocus = 0;
}

bool CMapView::OnZoomBarNotify(int, int32_t)
{
    return false;
}

int32_t CMapView::GetZoomFitAt(int) const
{
    return 10000;
}
