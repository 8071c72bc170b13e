// Going to a page or a system: the status bar's page and system popups, the
// Go to dialog and Edit/Go to.
#include "views/score/ScoreView.h"

#include "document/PageLayout.h"
#include "model/containers/System.h"
#include "shell/MainApp.h"

#include <algorithm>

namespace {
ScoreView::GoToDialogHook g_goToDialogHook;

// Opens the dialog at mode; OK goes to the chosen page or system and
// remembers the choice.
void RunGoToDialog(ScoreView& view, const Score& score, int mode)
{
    ScoreView::GoToChoice choice;
    choice.mode = mode;
    choice.pageCount = int(score.GetPageCount());
    choice.systemCount = score.GetSystemCount();
    if (choice.systemCount > 0)
        choice.system = std::clamp(view.GetCurrentSystem(), 0, choice.systemCount - 1);
    choice.page = view.GetPageOfSystem(choice.system);
    if (!g_goToDialogHook || !g_goToDialogHook(view, choice))
        return;
    GetMainApp().m_bGoToSystem = choice.mode == 1;
    // No entry chosen: nothing to go to (a negative index would reopen
    // the dialog).
    if (choice.mode == 1 && choice.system >= 0)
        view.GoToSystemOrPage(choice.system, false);
    else if (choice.mode == 0 && choice.page >= 0)
        view.GoToSystemOrPage(choice.page, true);
}
}  // namespace

ScoreView::GoToDialogHook ScoreView::SetGoToDialogHook(GoToDialogHook hook)
{
    GoToDialogHook previous = std::move(g_goToDialogHook);
    g_goToDialogHook = std::move(hook);
    return previous;
}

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
