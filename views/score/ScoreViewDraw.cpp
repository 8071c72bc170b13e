// Drawing of the score view: the pages, the selection marking and the
// overlays that are drawn by inversion, and the position tip of the
// vertical thumb.
#include "views/score/ScoreView.h"

#include "document/PageLayout.h"
#include "graphics/GraphicObject.h"
#include "graphics/GraphicTracker.h"
#include "platform/dc/DC.h"
#include "platform/dc/SysColor.h"
#include "platform/text/Cp1252.h"
#include "shell/core/MainApp.h"
#include "views/framework/SurfaceDC.h"
#include "views/score/PositionTip.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QScreen>
#include <QStyle>

#include <cstdio>
#include <optional>

namespace {

COLORREF FromQColor(const QColor& c) { return RGB(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue())); }

}  // namespace

void InvertRubberBand(CDC& dc, const CRect& band)
{
    CRect r = band;
    r.NormalizeRect();
    if (r.IsRectEmpty())
        return;
    const CBrush brush(RGB(0, 255, 255));
    const CBrush old = dc.SelectObject(brush);
    dc.PatBlt(r.left, r.top, r.Width(), r.Height(), PATINVERT);
    dc.SelectObject(old);
}

void ScoreView::OnDraw(CDC* dc) { DrawView(dc); }

void ScoreView::DrawView(CDC* dc)
{
    Score* score = GetScore();
    ScoreViewShared& shared = GetScoreViewShared();
    const bool screen = !dc->IsPrinting();
    const bool fresh = m_bBackgroundFresh;
    m_bBackgroundFresh = false;
    if (screen) {
        if (HasFocus())
            HideCaret();
        // Where the background was not filled the old overlays are still on
        // the picture: take them off before the pages go over them.
        if (!fresh) {
            if (shared.hoverShown && shared.hoverOwner == this) {
                ToggleDragFeedback(dc);
                shared.hoverShown = true;
            }
            if (shared.rubberBandShown && shared.rubberBandOwner == this)
                InvertRubberBand(*dc, shared.rubberBand);
            if (m_bCrosshair)
                DrawCrosshair(dc, true);
        }
    }
    CRect clip;
    dc->GetClipBox(clip);
    CRect docClip = clip;
    GetMapping().DeviceToDocRect(docClip);
    docClip.NormalizeRect();
    if (score)
        score->DrawPages(*dc, docClip, GetMapping());
    if (!screen)
        return;
    // The marking belongs to the active view, focused or not (a dialog may
    // hold the focus): drawing it by focus would lose it in a repaint while
    // the view still counts it as shown. A repaint of part of the window
    // puts back what the window showed there, which the commands invert
    // away and back around their changes; the dc's clip keeps it inside
    // the repainted area. A repaint of the whole window shows the
    // selection's region.
    CRgn repainted;
    const CRgn client(QRegion(ToQRect(GetClientRect())));
    const bool wholeWindow = !dc->GetClipRgn(repainted) || repainted.EqualRgn(client);
    if (wholeWindow)
        m_marking = WantedMarking();
    dc->InvertRgn(m_marking);
    if (HasFocus())
        ShowCaret();
    DrawHandles(*dc, wholeWindow);
    // The inverting overlays go on in the repainted area only: elsewhere
    // they are on the picture already.
    if (shared.hoverShown && shared.hoverOwner == this) {
        shared.hoverShown = false;
        ToggleDragFeedback(dc);
    }
    if (shared.guideSpacing > 0 && shared.guideOwner == this)
        ToggleLedgerGuide(dc);
    // Inverting like every other drawing of the crosshair, so that the next
    // inverting drawing takes it off exactly, over music too.
    if (m_bCrosshair)
        DrawCrosshair(dc, true);
    if (shared.rubberBandShown && shared.rubberBandOwner == this)
        InvertRubberBand(*dc, shared.rubberBand);
}

void ScoreView::OnWindowScrolled(int dx, int dy)
{
    // The inverted overlays and the handles went with the picture.
    m_marking.OffsetRgn(dx, dy);
    m_handlesArea.OffsetRect(dx, dy);
    ScoreViewShared& shared = GetScoreViewShared();
    if (shared.hoverShown && shared.hoverOwner == this) {
        shared.hoverRegion.OffsetRgn(dx, dy);
        shared.hoverAnchor.Offset(dx, dy);
        shared.hoverOrigin.Offset(dx, dy);
        shared.hoverRect.OffsetRect(dx, dy);
    }
}

void ScoreView::DrawHandles(CDC& dc, bool wholeWindow)
{
    // Where the handles went is kept: they are drawn over the pages, not
    // by the score, so no system knows to clear them where they were.
    CRect saved;
    const unsigned state = dc.GetBoundsRect(saved, DCB_RESET);
    dc.SetBoundsRect(nullptr, DCB_ENABLE);
    for (CGraphicTracker* tracker : m_markedObjects)
        tracker->Draw(dc, GetMapping(), false);
    CRect drawn;
    dc.GetBoundsRect(drawn, DCB_RESET);
    dc.SetBoundsRect(&saved, DCB_ACCUMULATE | (state & DCB_ENABLE ? DCB_ENABLE : DCB_DISABLE));
    CRect clip;
    dc.GetClipBox(clip);
    CRect covered;
    covered.IntersectRect(clip, m_handlesArea);
    if (wholeWindow || covered == m_handlesArea) {
        m_handlesArea = drawn;
        m_bHandlesDirty = false;
    } else {
        m_handlesArea.UnionRect(m_handlesArea, drawn);
    }
}

CRect ScoreView::HandlesAreaNow() const
{
    QImage pixel(1, 1, QImage::Format_RGB32);
    CImageDC dc(pixel);
    dc.SetBoundsRect(nullptr, DCB_RESET | DCB_ENABLE);
    for (CGraphicTracker* tracker : m_markedObjects)
        tracker->Draw(dc, GetMapping(), false);
    CRect drawn;
    dc.GetBoundsRect(drawn, DCB_RESET);
    return drawn;
}

void ScoreView::SyncHandles()
{
    const CRect now = HandlesAreaNow();
    if (now == m_handlesArea && !m_bHandlesDirty)
        return;
    CRect area;
    area.UnionRect(now, m_handlesArea);
    CRect onClient;
    if (onClient.IntersectRect(area, GetClientRect()))
        RepaintArea(onClient);
    m_handlesArea = now;
    m_bHandlesDirty = false;
}

void ScoreView::RefreshScreen()
{
    ScoreViewShared& shared = GetScoreViewShared();
    if (shared.hoverOwner == this || !shared.hoverOwner) {
        shared.hoverWanted = false;
        shared.hoverShown = false;
        shared.hoverOwner = nullptr;
    }
    shared.guideSpacing = 0;
    // The window surface is the off-screen image: the whole client is drawn
    // into it and the screen takes it in one copy.
    Invalidate(true);
    UpdateWindow();
    if (shared.lastMouseValid)
        OnMouseMove(shared.lastMouseFlags, shared.lastMousePoint);
}

void ScoreView::ClearMarkedObjects()
{
    for (CGraphicTracker* tracker : m_markedObjects)
        delete tracker;
    m_markedObjects.clear();
    Invalidate(true);
}

void ScoreView::ToggleDragFeedback(CDC* onto)
{
    ScoreViewShared& shared = GetScoreViewShared();
    // Nothing to put on without an object; taking it off needs only what
    // was saved.
    if (!shared.hoverShown && !shared.hoverObject)
        return;
    std::optional<CClientDC> own;
    if (!onto)
        onto = &own.emplace(this);
    CDC& dc = *onto;
    const int saved = dc.SaveDC();
    dc.SetROP2(R2_NOTXORPEN);
    const CPen pen(PS_SOLID, 1, RGB(0, 128, 0));
    const CPen oldPen = dc.SelectObject(pen);
    dc.MoveTo(shared.hoverAnchor);
    dc.LineTo(shared.hoverOrigin);
    dc.SelectObject(oldPen);
    if (!shared.hoverShown && shared.hoverObject) {
        // The region is taken when the highlight goes on and kept for its
        // erasing: the object may be gone by then.
        shared.hoverRegion = CRgn();
        shared.hoverObject->GetRegion(GetMapping(), shared.hoverRegion);
        shared.hoverRegion.OffsetRgn(shared.hoverShift);
    }
    const QPalette pal = QApplication::palette();
    dc.FillRgn(shared.hoverRegion, CBrush(FromQColor(pal.color(QPalette::ToolTipBase))));
    dc.FrameRgn(shared.hoverRegion, CBrush(FromQColor(pal.color(QPalette::Dark))), 1, 1);
    dc.RestoreDC(saved);
    shared.hoverShown = !shared.hoverShown;
    if (shared.hoverShown)
        shared.hoverOwner = this;
}

void ScoreView::ToggleLedgerGuide(CDC* onto)
{
    ScoreViewShared& shared = GetScoreViewShared();
    const int32_t s = shared.guideSpacing;
    if (s <= 0)
        return;
    std::optional<CClientDC> own;
    if (!onto)
        onto = &own.emplace(this);
    CDC& dc = *onto;
    const int saved = dc.SaveDC();
    dc.SetROP2(R2_NOTXORPEN);
    const CPen pen(PS_SOLID, 1, RGB(128, 128, 255));
    dc.SelectObject(pen);
    const int length = GetMapping().ScaleX(s);
    for (int i = -6; i <= 6; ++i) {
        if (i > -3 && i < 3)
            continue;
        CPoint p(shared.guidePoint.x, shared.guidePoint.y + i * s);
        GetMapping().DocToDevicePoint(p);
        dc.MoveTo(p);
        dc.LineTo(p.x + length, p.y);
    }
    dc.RestoreDC(saved);
    shared.guideOwner = this;
}

void ScoreView::RemoveLedgerGuide()
{
    ScoreViewShared& shared = GetScoreViewShared();
    if (shared.guideSpacing > 0 && shared.guideOwner == this)
        ToggleLedgerGuide();
    shared.guideSpacing = 0;
}

void ScoreView::OnMouseEntryModeChanged(bool on)
{
    if (!on)
        RemoveLedgerGuide();
    UpdateCursorShape();
}

void ScoreView::DrawCrosshair(CDC* dc, bool exclusiveOr)
{
    std::unique_ptr<CClientDC> own;
    if (!dc) {
        own = std::make_unique<CClientDC>(this);
        dc = own.get();
    }
    const int saved = dc->SaveDC();
    if (exclusiveOr)
        dc->SetROP2(R2_NOTXORPEN);
    // The seventh display colour is the cross hair's.
    const CPen pen(PS_SOLID, 1, GetMainApp().m_color[6]);
    dc->SelectObject(pen);
    const CRect client = GetClientRect();
    dc->MoveTo(m_nCrosshairX, 0);
    dc->LineTo(m_nCrosshairX, client.bottom);
    dc->MoveTo(0, m_nCrosshairY);
    dc->LineTo(client.right, m_nCrosshairY);
    dc->RestoreDC(saved);
}

void ScoreView::ToggleRubberBand()
{
    ScoreViewShared& shared = GetScoreViewShared();
    CClientDC dc(this);
    InvertRubberBand(dc, shared.rubberBand);
    shared.rubberBandShown = !shared.rubberBandShown;
    shared.rubberBandOwner = shared.rubberBandShown ? this : nullptr;
}

// ---------------------------------------------------------------- the tip

void ScoreView::OnVertThumbTrack(int32_t position, bool final)
{
    ScoreViewShared& shared = GetScoreViewShared();
    CToolTipWnd* tip = CToolTipWnd::Get();
    if (final) {
        tip->hide();
        shared.tipShowCount = 0;
        return;
    }
    const Score* score = GetScore();
    if (!score)
        return;
    const int32_t y = position + GetClientSizeDoc().cy / 2;
    const int32_t x = PageLayout::GetPageOrigin(*score, 0).x;
    char line[32];
    std::snprintf(line, sizeof line, "Page %d", PageLayout::PageFromPoint(*score, CPoint(x, y)) + 1);
    tip->m_strLine1 = line;
    std::snprintf(line, sizeof line, "System %d", score->SystemFromPoint(CPoint(x, y)) + 1);
    tip->m_strLine2 = line;
    if (shared.tipShowCount == 0) {
        const QFontMetrics fm(QApplication::font());
        const int cx = fm.horizontalAdvance(QStringLiteral("XXXXXX"));
        const int cy = fm.height();
        const int width = 2 * cx, height = 2 * (cy + 4);
        const int bar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        const QPoint pointer = QCursor::pos();
        QPoint topLeft(pointer.x() - width - bar, pointer.y() - height + height / 2);
        if (QWidget* parent = tip->parentWidget())
            topLeft = parent->mapFromGlobal(topLeft);
        tip->setGeometry(topLeft.x(), topLeft.y(), width, height);
        tip->show();
        tip->raise();
        ++shared.tipShowCount;
    }
    tip->Paint();
}

