// Going to a page or a system: the status bar's page and system popups, the
// Go to dialog and Edit/Go to.
#include "views/score/ScoreView.h"

#include "dialogs/score/GoToDialog.h"
#include "document/PageLayout.h"
#include "model/containers/System.h"
#include "platform/ui/MessageBox.h"
#include "shell/core/MainApp.h"

#include <algorithm>

namespace {

// Opens the dialog at mode; OK goes to the chosen page or system and
// remembers the choice.
void RunGoToDialog(ScoreView& view, const Score& score, int mode)
{
    CGoToDialog dialog(view.window());
    dialog.m_nMode = mode;
    dialog.m_nPageCount = int(score.GetPageCount());
    dialog.m_nSystemCount = score.GetSystemCount();
    if (dialog.m_nSystemCount > 0)
        dialog.m_nSystem = std::clamp(view.GetCurrentSystem(), 0, dialog.m_nSystemCount - 1);
    dialog.m_nPage = view.GetPageOfSystem(dialog.m_nSystem);
    for (int i = 0; i < score.GetSystemCount(); ++i) {
        const CSystem* system = score.GetSystem(i);
        dialog.m_firstBars.push_back(system->GetFirstBarNumber());
        dialog.m_systemPages.push_back(system->GetPage());
    }
    for (int p = 0; p < dialog.m_nPageCount; ++p)
        dialog.m_pageFirstSystems.push_back(PageLayout::GetPageSystems(score, p).first);
    dialog.m_bShowsBarNumbers = score.ShowsBarNumbers();
    if (dialog.DoModal() != IDOK)
        return;
    GetMainApp().m_bGoToSystem = dialog.m_nMode == 1;
    // No entry chosen: nothing to go to (a negative index would reopen
    // the dialog).
    if (dialog.m_nMode == 1 && dialog.m_nSystem >= 0)
        view.GoToSystemOrPage(dialog.m_nSystem, false);
    else if (dialog.m_nMode == 0 && dialog.m_nPage >= 0)
        view.GoToSystemOrPage(dialog.m_nPage, true);
}

}  // namespace

int ScoreView::GetPageOfSystem(int system) const
{
    const Score* score = GetScore();
    if (!score || system < 0 || system >= score->GetSystemCount())
        return -1;
    return score->GetSystem(system)->GetPage();
}

void ScoreView::GoToSystemOrPage(int index, bool page)
{
    Score* score = GetScore();
    if (!score)
        return;
    if (index < 0) {
        // The dialog opens at what was clicked, not at the remembered choice.
        RunGoToDialog(*this, *score, page ? 0 : 1);
        return;
    }
    // A popup built for another score, or a stale dialog answer, may name a
    // page or system this score no longer has.
    CRect target;
    if (page) {
        if (index >= int(score->GetPageCount()))
            return;
        target = PageLayout::GetPageRect(*score, index);
        target.left -= PageLayout::PageGap;
        target.top -= PageLayout::PageGap;
    } else {
        if (index >= score->GetSystemCount())
            return;
        const CSystem* system = score->GetSystem(index);
        const CPoint origin = system->GetOrigin();
        target = CRect(origin.x, origin.y, origin.x + system->GetLineWidth(), origin.y + system->GetHeight());
    }
    // The top-left corner comes into view first when the rectangle is
    // larger than the window.
    ScrollIntoView(target, false);
}

void ScoreView::OnEditGoTo()
{
    if (Score* score = GetScore())
        RunGoToDialog(*this, *score, GetMainApp().m_bGoToSystem ? 1 : 0);
}
