#include "shell/frame/ChildFrame.h"

#include "dialogs/bars/ToolBarEx.h"
#include "shell/MainApp.h"
#include "shell/frame/CommandManager.h"
#include "shell/frame/MainFrame.h"
#include "tests/shellframe/MainFrameTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QMdiArea>

namespace {
constexpr unsigned ID_EDIT_UNDO = 57643;
constexpr unsigned ID_EDIT_REDO = 57644;

struct ChildFrameFixture : ::testing::Test {
    CIsolatedProfile profile;
    CMainApp app;
    CMapDocument document;
    CMainFrame frame;

    ChildFrameFixture()
    {
        CChildFrame::ResetFirstChild();
        document.SetTitle("Score 1");
        EXPECT_TRUE(frame.LoadFrame());
        frame.resize(800, 600);
        frame.show();
    }
};

TEST_F(ChildFrameFixture, FirstWindowOfTheRunOpensMaximized)
{
    CChildFrame* first = frame.CreateChildFrame(&document, MakeStubView);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isMaximized());
    EXPECT_FALSE(CChildFrame::IsFirstChildPending());
    first->showNormal();
    CMapDocument other;
    other.SetTitle("Score 2");
    CChildFrame* second = frame.CreateChildFrame(&other, MakeStubView);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->isMaximized());
    EXPECT_EQ(frame.ActiveChildFrame(), second);
}

TEST_F(ChildFrameFixture, TitleMarksModifiedAndTemplateWindows)
{
    CChildFrame* score = frame.CreateChildFrame(&document, MakeStubView);
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->OnUpdateFrameTitle(), "Score 1");
    document.SetModifiedFlag(true);
    EXPECT_EQ(score->OnUpdateFrameTitle(), "Score 1 *");
    EXPECT_EQ(score->windowTitle(), QStringLiteral("Score 1 *"));

    CChildFrame tmpl(&document, MakeStubView, CChildFrame::Kind::TemplateSystem);
    EXPECT_EQ(tmpl.OnUpdateFrameTitle(), "Score 1 - Template System *");
    document.SetModifiedFlag(false);
    EXPECT_EQ(tmpl.OnUpdateFrameTitle(), "Score 1 - Template System");

    // The first window is maximized: its title goes in brackets.
    frame.UpdateMainTitle();
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Melvora - [Score 1]"));
}

TEST_F(ChildFrameFixture, UndoAndRedoTooltipsNameTheSteps)
{
    CChildFrame* child = frame.CreateChildFrame(&document, MakeStubView);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->OnToolTipText(ID_EDIT_UNDO), "Undo: Not possible (Ctrl+Z)");
    ASSERT_TRUE(document.DoAction(std::make_unique<CNoChangeAction>()));
    document.CloseUndoStep(33247u);
    EXPECT_EQ(child->OnToolTipText(ID_EDIT_UNDO), "Undo: Insert note (Ctrl+Z)");
    EXPECT_EQ(child->OnToolTipText(ID_EDIT_REDO), "Redo: Not possible (Ctrl+Y)");
    // The bars ask the same of the frame's one tooltip function.
    EXPECT_EQ(frame.ToolBar(CMainFrame::BarStandard)
                  ->ButtonToolTip(frame.ToolBar(CMainFrame::BarStandard)->CommandToIndex(ID_EDIT_UNDO)),
              "Undo: Insert note (Ctrl+Z)");
    EXPECT_EQ(child->OnToolTipText(0), "");
    // A long step name is cut with the rest of the text at 79 bytes.
    ASSERT_TRUE(document.DoAction(std::make_unique<CNoChangeAction>()));
    document.GetUndoManager().CloseStep(std::string(120, 'n'));
    const std::string tip = child->OnToolTipText(ID_EDIT_UNDO);
    EXPECT_EQ(tip.size(), CChildFrame::MaxToolTipLength);
    EXPECT_EQ(tip.substr(0, 8), "Undo: nn");
}

TEST_F(ChildFrameFixture, TooltipsWithoutADocumentWindowAreSubstitutedToo)
{
    EXPECT_EQ(frame.ActiveChildFrame(), nullptr);
    CToolBarEx* standard = frame.ToolBar(CMainFrame::BarStandard);
    EXPECT_EQ(standard->ButtonToolTip(standard->CommandToIndex(ID_EDIT_UNDO)), "Undo: Not possible (Ctrl+Z)");
    EXPECT_EQ(standard->ButtonToolTip(standard->CommandToIndex(ID_EDIT_REDO)), "Redo: Not possible (Ctrl+Y)");
    // A note-value tooltip shows the key of the key map in use.
    CMainApp& a = GetMainApp();
    EXPECT_EQ(CChildFrame::ToolTipText(32914, nullptr), "Quarter note (4)");
    a.m_bDurationKeysAlt = true;
    EXPECT_EQ(CChildFrame::ToolTipText(32914, nullptr), "Quarter note (3)");
}

TEST_F(ChildFrameFixture, SplitWindowGivesFourViewsAndFindActiveViewFollowsTheFocus)
{
    CChildFrame* child = frame.CreateChildFrame(&document, MakeStubView);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(frame.FindActiveView(), child->GetActivePane());
    CSplitterWnd& splitter = child->GetSplitter();
    splitter.resize(600, 400);
    ASSERT_TRUE(splitter.SplitRow(150));
    EXPECT_EQ(document.GetViews().size(), 2u);
    ASSERT_TRUE(splitter.SplitColumn(250));
    EXPECT_EQ(document.GetViews().size(), 4u);
    CMapView* pane = splitter.GetPane(1, 1);
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(pane, &in);
    EXPECT_EQ(frame.FindActiveView(), pane);
}

TEST_F(ChildFrameFixture, SwitchViewReplacesTheWindowAndKeepsTheZoom)
{
    CChildFrame* score = frame.CreateChildFrame(&document, MakeStubView);
    ASSERT_NE(score, nullptr);
    score->GetActivePane()->SetZoom(25000);
    ASSERT_TRUE(frame.SwitchView(score, MakeStubView, CChildFrame::Kind::TemplateSystem));
    ASSERT_EQ(frame.ChildFrames().size(), 1u);
    CChildFrame* tmpl = frame.ActiveChildFrame();
    ASSERT_NE(tmpl, nullptr);
    EXPECT_EQ(tmpl->GetKind(), CChildFrame::Kind::TemplateSystem);
    EXPECT_EQ(tmpl->GetActivePane()->GetZoom(), 25000);
    EXPECT_EQ(document.GetViews().size(), 1u);
    EXPECT_TRUE(frame.IsTemplateMode());
    EXPECT_EQ(frame.MenuResource(), 145);
    EXPECT_TRUE(frame.SwitchView(tmpl, MakeStubView, CChildFrame::Kind::TemplateSystem));  // already that kind
    ASSERT_TRUE(frame.SwitchView(tmpl, MakeStubView, CChildFrame::Kind::Score));
    EXPECT_FALSE(frame.IsTemplateMode());
    EXPECT_EQ(frame.MenuResource(), 129);
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Melvora - [Score 1]"));
}

TEST_F(ChildFrameFixture, WindowSplitCommandGoesThroughTheChildFrame)
{
    CChildFrame* child = frame.CreateChildFrame(&document, MakeStubView);
    ASSERT_NE(child, nullptr);
    child->GetSplitter().resize(600, 400);
    EXPECT_TRUE(frame.Commands().Execute(57653));
    EXPECT_EQ(document.GetViews().size(), 4u);
    EXPECT_TRUE(frame.Commands().Execute(57653));
    EXPECT_EQ(document.GetViews().size(), 1u);
}

TEST_F(ChildFrameFixture, TitlesNameEachWindowOnceWhateverWindowIsActive)
{
    document.SetTitle("typed1");
    document.SetModifiedFlag(true);
    CMapDocument other;
    other.SetTitle("Score 2");
    CChildFrame* first = frame.CreateChildFrame(&document, MakeStubView);
    CChildFrame* second = frame.CreateChildFrame(&other, MakeStubView);
    ASSERT_TRUE(first && second);
    auto settle = [this] {
        QApplication::processEvents();
        frame.Commands().OnIdleUpdate();
    };
    // Ctrl+Tab there and back, with the windows maximized and then not.
    for (bool maximized : {true, false}) {
        if (!maximized)
            frame.ActiveChildFrame()->showNormal();
        for (CChildFrame* expected : {first, second}) {
            frame.MdiArea()->activateNextSubWindow();
            settle();
            ASSERT_EQ(frame.ActiveChildFrame(), expected) << maximized;
            EXPECT_EQ(first->windowTitle().toStdString(), "typed1 *");
            EXPECT_EQ(second->windowTitle().toStdString(), "Score 2");
            // A maximized window shows its title in brackets after the
            // program's name, as an MDI frame does; else after a dash.
            const std::string child = expected->windowTitle().toStdString();
            EXPECT_EQ(frame.windowTitle().toStdString(),
                      maximized ? "Melvora - [" + child + "]" : "Melvora - " + child);
        }
    }
}

TEST_F(ChildFrameFixture, FindActiveViewIsNoneOnlyWithoutAChild)
{
    EXPECT_EQ(frame.FindActiveView(), nullptr);
    CChildFrame* child = frame.CreateChildFrame(&document, MakeStubView);
    ASSERT_NE(child, nullptr);
    // Another top-level window being active does not hide the view.
    QWidget tool(nullptr, Qt::Tool);
    tool.show();
    QApplication::setActiveWindow(&tool);
    EXPECT_EQ(frame.FindActiveView(), child->GetActivePane());
}
}  // namespace
