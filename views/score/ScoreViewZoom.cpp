// Zoom commands of the score view and its fitted zooms.
#include "views/score/ScoreView.h"

#include "dialogs/score/ZoomDialog.h"
#include "document/PageLayout.h"
#include "platform/ui/MessageBox.h"
#include "shell/core/MainApp.h"
#include "views/ZoomBarCodes.h"
#include "views/score/ZoomFits.h"

namespace {

CZoomFitInput FitInput(const ScoreView& view)
{
    CZoomFitInput in;
    in.currentZoom = view.GetZoom();
    in.pageLayout = view.IsPageLayout();
    const CRect client = view.GetClientRect();
    in.clientWidth = client.Width();
    in.clientHeight = client.Height();
    in.dpiX = view.GetScreenDpiX();
    in.dpiY = view.GetScreenDpiY();
    if (const Score* score = view.GetScore()) {
        in.paperWidth = score->GetPaperWidth();
        in.paperHeight = score->GetPaperHeight();
        in.leftMargin = score->GetLeftMargin();
        in.topMargin = score->GetTopMargin();
        in.rightMargin = score->GetRightMargin();
        in.bottomMargin = score->GetBottomMargin();
        in.pageCount = score->GetPageCount();
    }
    return in;
}

// The fits are the active view's, applied to whichever view asked.
const ScoreView& FitView(const ScoreView& self)
{
    const ScoreView* active = ScoreView::GetActiveScoreView();
    return active ? *active : self;
}

}  // namespace

int32_t ScoreView::GetZoomAllPages() const { return ZoomFits::AllPages(FitInput(*this)); }

int32_t ScoreView::GetZoomPagesAcross(int n) const { return ZoomFits::PagesAcross(FitInput(*this), n); }

void ScoreView::ApplyZoom(int32_t zoom)
{
    SetZoom(zoom);
    if (Score* score = GetScore()) {
        PageLayout::ArrangeView facts{IsPageLayout(), GetClientSizeDoc().cx};
        PageLayout::ArrangePages(*score, &facts);
    }
    ScrollCursorIntoView();
    if (HasFocus())
        UpdateCaret(true);
}

void ScoreView::OnViewZoom()
{
    // The fits apply when the frame's active view shows its pages side by
    // side.
    const CMapView* active = FindActiveView();
    CZoomDialog dialog(GetMainApp().m_nZoomPreset, active && active->IsPageLayout(), window());
    const int choice = dialog.DoModal() == IDOK ? dialog.m_nChoice : -1;
    const ScoreView& fits = FitView(*this);
    int32_t zoom = 0;
    if (choice >= 0 && choice < 8)
        zoom = GetMainApp().m_nZoomPreset[choice] * 100;
    else if (choice == ZoomChoicePageWidth)
        zoom = fits.GetZoomPagesAcross(1);
    else if (choice == ZoomChoiceFullPage)
        zoom = fits.GetZoomPagesAcross(0);
    else if (choice == ZoomChoiceAllPages)
        zoom = fits.GetZoomAllPages();
    else if (choice >= 11 && choice <= 13)
        zoom = fits.GetZoomPagesAcross(choice - 9);
    else
        return;  // closed without a choice
    UpdateCaret(false);
    ApplyZoom(zoom);
}

bool ScoreView::OnZoomBarNotify(int code, int32_t zoom)
{
    if (code == ZBN_APPLYZOOM) {
        UpdateCaret(false);
        ApplyZoom(zoom);
        return true;
    }
    if (code == ZBN_RETURN) {
        activateWindow();
        setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}

int32_t ScoreView::GetZoomFitAt(int position) const
{
    switch (position) {
    case ZoomChoicePageWidth: return GetZoomPagesAcross(1);
    case ZoomChoiceFullPage: return GetZoomPagesAcross(0);
    case ZoomChoiceAllPages: return GetZoomAllPages();
    case 11:
    case 12:
    case 13: return GetZoomPagesAcross(position - 9);
    default: return 10000;
    }
}
