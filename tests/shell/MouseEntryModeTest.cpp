// Extras/Mouse entry mode in the running program: the Scroll Lock light
// follows the mode when the menu, the status pane or the key switch it, and
// leaving the mode takes the ledger-line guide off the score at once.
#include "RunningProgram.h"

#include "document/Score.h"
#include "model/containers/ContainerEnvironment.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "platform/ui/KeyLocks.h"
#include "shell/core/MainApp.h"
#include "shell/frame/CommandManager.h"
#include "shell/frame/MainFrame.h"
#include "shell/frame/MainStatusBar.h"
#include "shell/startup/AppShell.h"
#include "views/framework/KeyInput.h"
#include "views/score/ScoreView.h"

#include <QApplication>
#include <QMouseEvent>

#include <vector>

namespace {

class MouseEntryMode : public RunningProgram {
protected:
    void BeforeStart() override
    {
        // The light as a keyboard would keep it.
        SetKeyLockReader([this] { return locks; });
        SetScrollLockLightWriter([this](bool on) {
            written.push_back(on);
            locks.scrollLock = on;
            return true;
        });
    }
    void SetUp() override
    {
        RunningProgram::SetUp();
        if (HasFatalFailure())
            return;
        ShowMainWindow();
        view = ActiveScoreView();
        ASSERT_NE(view, nullptr);
        // The guide follows the pointer only in the window with the focus.
        FocusView(view);
        if (!view->HasFocus())
            view->OnSetFocus();
        GetMainApp().m_bMouseEntry = false;
    }
    void TearDown() override
    {
        RunningProgram::TearDown();
        SetKeyLockReader({});
        SetScrollLockLightWriter({});
    }
    // The pointer over the stave between the first two notes.
    void MoveOverTheStave()
    {
        Score* score = view->GetScore();
        CVoice* voice = score->GetVoice(0, 0, 0);
        int first = 0;
        while (first < voice->GetCount() && !voice->GetAt(first)->IsChord())
            ++first;
        ASSERT_LT(first + 1, voice->GetCount());
        CPoint p((voice->GetAt(first)->GetPosition().x + voice->GetAt(first + 1)->GetPosition().x) / 2,
                 score->GetSystem(0)->GetOrigin().y + score->GetSystem(0)->GetStaff(0)->GetY());
        view->GetMapping().DocToDevicePoint(p);
        const double ratio = view->GetDevicePixelRatio();
        const QPointF at(p.x / ratio, p.y / ratio);
        QMouseEvent move(QEvent::MouseMove, at, view->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
    }

    CKeyLockState locks;
    std::vector<bool> written;
    ScoreView* view = nullptr;
};

}  // namespace

TEST_F(MouseEntryMode, TheMenuAndThePaneSetTheLightAndTheKeyLeavesItAlone)
{
    CMainApp& app = GetMainApp();
    ASSERT_TRUE(frame->Commands().Execute(ID_MOUSE_ENTRY_MODE));
    EXPECT_TRUE(app.m_bMouseEntry);
    EXPECT_EQ(written, std::vector<bool>{true});
    frame->StatusBar()->ClickPane(7);
    EXPECT_FALSE(app.m_bMouseEntry);
    EXPECT_EQ(written, (std::vector<bool>{true, false}));

    // The key switches its light itself, before the program sees it.
    written.clear();
    locks.scrollLock = true;
    view->OnKeyDown(VK_SCROLL, 1, 0);
    EXPECT_TRUE(app.m_bMouseEntry);
    EXPECT_TRUE(written.empty());
    // A light already in step is left alone.
    locks.scrollLock = false;
    ASSERT_TRUE(frame->Commands().Execute(ID_MOUSE_ENTRY_MODE));
    EXPECT_FALSE(app.m_bMouseEntry);
    EXPECT_TRUE(written.empty());
}

TEST_F(MouseEntryMode, LeavingTheModeTakesTheLedgerGuideOffAtOnce)
{
    Score* score = view->GetScore();
    CVoice* voice = score->GetVoice(0, 0, 0);
    for (int step : {0, 2, 4})
        voice->InsertElement(new CChord(CDurationItem::Quarter, 0, step));
    score->GetSystem(0)->Format();
    score->LayoutPages(false);
    score->UpdateAllViews(nullptr);
    view->UpdateWindow();
    const QImage plain = view->GetSurface().copy();

    ASSERT_TRUE(frame->Commands().Execute(ID_MOUSE_ENTRY_MODE));
    MoveOverTheStave();
    const ScoreViewShared& shared = GetScoreViewShared();
    ASSERT_GT(shared.guideSpacing, 0) << "the guide follows the pointer";
    view->UpdateWindow();
    EXPECT_FALSE(view->GetSurface() == plain);

    // Off by the menu, with no further move of the pointer.
    ASSERT_TRUE(frame->Commands().Execute(ID_MOUSE_ENTRY_MODE));
    EXPECT_EQ(shared.guideSpacing, 0);
    view->UpdateWindow();
    EXPECT_TRUE(view->GetSurface() == plain);
}
