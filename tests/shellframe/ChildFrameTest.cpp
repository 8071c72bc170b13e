#include "resources/StringIds.h"
#include "shell/frame/ChildFrame.h"

#include "dialogs/ModalRunner.h"
#include "dialogs/bars/ActionCheckState.h"
#include "dialogs/bars/ToolBarEx.h"
#include "platform/ui/MessageBox.h"
#include "resources/CommandIds.h"
#include "shell/core/MainApp.h"
#include "shell/frame/CommandManager.h"
#include "shell/frame/MainFrame.h"
#include "tests/shellframe/MainFrameTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>

#include <deque>

namespace {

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
    document.CloseUndoStep(IDS_INSERT_NOTE);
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
    EXPECT_EQ(CChildFrame::ToolTipText(ID_NOTE_VALUE_QUARTER, nullptr), "Quarter note (4)");
    a.m_bDurationKeysAlt = true;
    EXPECT_EQ(CChildFrame::ToolTipText(ID_NOTE_VALUE_QUARTER, nullptr), "Quarter note (3)");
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
    EXPECT_TRUE(frame.Commands().Execute(ID_WINDOW_SPLIT));
    EXPECT_EQ(document.GetViews().size(), 4u);
    EXPECT_TRUE(frame.Commands().Execute(ID_WINDOW_SPLIT));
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

// The documents of many windows; their windows go before they do.
struct ManyDocuments {
    explicit ManyDocuments(CMainFrame& f) : frame(f) {}
    ~ManyDocuments()
    {
        for (CChildFrame* child : frame.ChildFrames())
            delete child;
    }
    CMainFrame& frame;
    std::deque<CMapDocument> documents;
    CMapDocument& Next()
    {
        documents.emplace_back();
        documents.back().SetTitle("Score " + std::to_string(documents.size()));
        return documents.back();
    }
};

// A window size a score can be worked in: at least the size that shows a
// staff, and at least half the client area when the client area is larger.
void ExpectUsable(const QWidget* child, const QSize& client)
{
    const QSize minimum = CMainFrame::MinimumChildSize();
    EXPECT_GE(child->width(), std::max(minimum.width(), client.width() / 2)) << child->width();
    EXPECT_GE(child->height(), std::max(minimum.height(), client.height() / 2)) << child->height();
}

TEST_F(ChildFrameFixture, NewAndCascadedWindowsGetAUsableSize)
{
    ManyDocuments docs(frame);
    const QSize client = frame.MdiArea()->size();
    // The first window opens maximized; restored, it keeps a usable size.
    CChildFrame* first = frame.CreateChildFrame(&docs.Next(), MakeStubView);
    ASSERT_NE(first, nullptr);
    first->showNormal();
    ExpectUsable(first, client);
    // Later windows of the same size step down from it, one caption apart.
    CChildFrame* second = frame.CreateChildFrame(&docs.Next(), MakeStubView);
    CChildFrame* third = frame.CreateChildFrame(&docs.Next(), MakeStubView);
    ASSERT_TRUE(second && third);
    EXPECT_FALSE(second->isMaximized());
    EXPECT_EQ(second->size(), first->size());
    const QPoint step = second->pos() - first->pos();
    EXPECT_GT(step.x(), 10);
    EXPECT_EQ(step.x(), step.y());
    EXPECT_EQ(third->pos() - second->pos(), step);

    // Window/Cascade: every window that is not an icon usable and in
    // steps, the active one staying on top; an icon stays one.
    first->resize(120, 40);
    second->showMinimized();
    third->showMaximized();
    ASSERT_TRUE(frame.Commands().Execute(ID_WINDOW_CASCADE));
    QApplication::processEvents();
    EXPECT_TRUE(second->isMinimized());
    EXPECT_FALSE(third->isMaximized());
    ExpectUsable(first, client);
    ExpectUsable(third, client);
    EXPECT_EQ(third->pos() - first->pos(), step);
    EXPECT_EQ(frame.ActiveChildFrame(), third);
    // Window/Arrange icons puts the icon at the client area's bottom left.
    second->move(200, 100);
    ASSERT_TRUE(frame.Commands().Execute(ID_WINDOW_ARRANGE));
    EXPECT_EQ(second->x(), 0);
    EXPECT_EQ(second->geometry().bottom(), frame.MdiArea()->contentsRect().height() - 1);
    EXPECT_TRUE(second->isMinimized());

    // The last window closed, the next one opens as large again.
    for (CChildFrame* child : frame.ChildFrames())
        delete child;
    CChildFrame* later = frame.CreateChildFrame(&docs.Next(), MakeStubView);
    ASSERT_NE(later, nullptr);
    EXPECT_FALSE(later->isMaximized());
    ExpectUsable(later, client);

    // A new window beside a maximized one is maximized too, and restores
    // to a usable size.
    later->showMaximized();
    CChildFrame* beside = frame.CreateChildFrame(&docs.Next(), MakeStubView);
    ASSERT_NE(beside, nullptr);
    EXPECT_TRUE(beside->isMaximized());
    beside->showNormal();
    ExpectUsable(beside, client);

    // In a frame too small for it, a new window still shows a staff.
    frame.resize(300, 260);
    QApplication::processEvents();
    CChildFrame* small = frame.CreateChildFrame(&docs.Next(), MakeStubView);
    ASSERT_NE(small, nullptr);
    if (small->isMaximized())
        small->showNormal();
    EXPECT_GE(small->width(), CMainFrame::MinimumChildSize().width());
    EXPECT_GE(small->height(), CMainFrame::MinimumChildSize().height());
}

// The entries the Window menu lists after its commands, as the menu opens:
// their texts, and which one is checked.
struct WindowList {
    std::vector<std::string> texts;
    int checked = -1;
    std::vector<QAction*> actions;
};

QMenu* WindowMenu(CMainFrame& frame)
{
    for (QAction* a : frame.menuBar()->actions())
        if (a->menu() && a->text() == QStringLiteral("&Window"))
            return a->menu();
    return nullptr;
}

WindowList OpenWindowMenu(CMainFrame& frame)
{
    WindowList list;
    QMenu* menu = WindowMenu(frame);
    if (!menu)
        return list;
    emit menu->aboutToShow();
    bool past = false;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) {
            past = true;
            continue;
        }
        if (!past || !a->isVisible())
            continue;
        if (ActionCheckState(a) != 0)
            list.checked = int(list.texts.size());
        list.texts.push_back(a->text().toStdString());
        list.actions.push_back(a);
    }
    emit menu->aboutToHide();
    return list;
}

TEST_F(ChildFrameFixture, WindowMenuListsTheOpenWindowsAndActivatesThem)
{
    ManyDocuments docs(frame);
    std::vector<CChildFrame*> children;
    for (int i = 0; i < 3; ++i)
        children.push_back(frame.CreateChildFrame(&docs.Next(), MakeStubView));
    docs.documents[1].SetModifiedFlag(true);
    frame.Commands().OnIdleUpdate();
    WindowList list = OpenWindowMenu(frame);
    EXPECT_EQ(list.texts, (std::vector<std::string>{"&1 Score 1", "&2 Score 2 *", "&3 Score 3"}));
    EXPECT_EQ(list.checked, 2);
    // Choosing an entry brings its window to the front, restored when it
    // was minimized.
    children[0]->showMinimized();
    list.actions[0]->trigger();
    EXPECT_EQ(frame.ActiveChildFrame(), children[0]);
    EXPECT_FALSE(children[0]->isMinimized());
    EXPECT_EQ(OpenWindowMenu(frame).checked, 0);
    // A closed window leaves the list, which numbers itself again.
    delete children[1];
    list = OpenWindowMenu(frame);
    EXPECT_EQ(list.texts, (std::vector<std::string>{"&1 Score 1", "&2 Score 3"}));

    // Beyond nine windows the tenth entry opens the list of all of them,
    // and the active window, when it is not among the first nine, takes
    // the ninth place with its check mark.
    for (int i = 0; i < 9; ++i)
        children.push_back(frame.CreateChildFrame(&docs.Next(), MakeStubView));
    list = OpenWindowMenu(frame);
    ASSERT_EQ(list.texts.size(), 10u);
    EXPECT_EQ(list.texts[8], "&9 Score 12");
    EXPECT_EQ(list.texts[9], "&More windows...");
    EXPECT_EQ(list.checked, 8);
    list.actions[8]->trigger();
    EXPECT_EQ(frame.ActiveChildFrame()->GetDocument()->GetTitle(), "Score 12");
    // One of the first nine active: they stand in their order.
    list.actions[1]->trigger();
    list = OpenWindowMenu(frame);
    EXPECT_EQ(list.texts[8], "&9 Score 10");
    EXPECT_EQ(list.checked, 1);
    std::vector<std::string> offered;
    SetModalRunner([&offered](QDialog& dialog) {
        auto* names = dialog.findChild<QListWidget*>();
        if (!names)
            return int(IDCANCEL);
        for (int i = 0; i < names->count(); ++i)
            offered.push_back(names->item(i)->text().toStdString());
        names->setCurrentRow(9);
        return int(IDOK);
    });
    list.actions[9]->trigger();
    SetModalRunner(nullptr);
    ASSERT_EQ(offered.size(), 11u);
    EXPECT_EQ(offered[9], "Score 11");
    EXPECT_EQ(frame.ActiveChildFrame()->GetDocument()->GetTitle(), "Score 11");
    list = OpenWindowMenu(frame);
    EXPECT_EQ(list.texts[8], "&9 Score 11");
    EXPECT_EQ(list.checked, 8);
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
