// Every command of the commands table reaches the targets its route names
// (resources/menus/Commands.txt): the score view and the template-system
// view run it and give its state, the document, the child frame, the main
// frame and the application have a handler for it, and the mouse piano's
// window runs it. A command added to the table with a route no handler
// serves fails here, as does one a switch of the view no longer takes.
#include "RunningProgram.h"

#include "dialogs/ModalRunner.h"
#include "resources/CommandIds.h"
#include "resources/CommandRoutes.h"
#include "shell/files/FileDialog.h"
#include "shell/frame/CmdTarget.h"
#include "shell/frame/CmdUI.h"
#include "shell/frame/CommandManager.h"
#include "shell/frame/LayoutViewServices.h"
#include "shell/frame/PianoWnd.h"
#include "shell/frame/ScoreViewServices.h"
#include "shell/startup/AppCommands.h"
#include "shell/startup/AppShell.h"
#include "sound/convert/MidiCommands.h"
#include "sound/convert/MidiFileDialog.h"
#include "views/layout/LayoutView.h"

#include <QApplication>
#include <QDialog>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using CommandRoutes::Entry;

// Places of the targets in the routing chain of a window.
enum ChainPlace { ViewPlace, DocumentPlace, ChildPlace, FramePlace, AppPlace };

class CommandRoutesTest : public RunningProgram {
protected:
    void SetUp() override
    {
        RunningProgram::SetUp();
        if (HasFatalFailure())
            return;
        // The commands run for real: every dialog, file dialog and message
        // box is answered with Cancel.
        SetModalRunner([](QDialog&) { return IDCANCEL; });
        m_files = SetFileDialogHook([](const CFileDialogRequest&) { return std::nullopt; });
        m_midiFiles = SetMidiFileDialogHook([](const CMidiFileRequest&) { return std::nullopt; });
        // As the program's entry point installs them.
        CMainFrame* main = frame;
        InstallMidiCommands(*GetAppShell()->commands, [main]() -> Score* {
            CChildFrame* child = main->ActiveChildFrame();
            return child ? dynamic_cast<Score*>(child->GetDocument()) : nullptr;
        });
    }
    void TearDown() override
    {
        SetMidiFileDialogHook(m_midiFiles);
        SetFileDialogHook(m_files);
        RunningProgram::TearDown();
    }

    static bool Routed(const Entry& entry, unsigned route) { return (entry.routes & route) != 0; }

    // The targets of the active window's chain that the route names have a
    // handler for every command of the route.
    void ExpectHandlers(unsigned route, ChainPlace place, const char* window)
    {
        const std::vector<CCmdTarget*> chain = frame->Commands().RoutingChain();
        ASSERT_EQ(chain.size(), 5u) << window;
        for (const Entry& entry : CommandRoutes::Table)
            if (Routed(entry, route))
                EXPECT_TRUE(chain[place] && chain[place]->FindHandler(entry.id))
                    << window << ": no handler takes " << entry.name;
    }

    FileDialogHook m_files;
    MidiFileDialogHook m_midiFiles;
};

}  // namespace

TEST_F(CommandRoutesTest, EveryCommandReachesItsTarget)
{
    ShowFrame();
    ScoreView* view = ActiveScoreView();
    ASSERT_NE(view, nullptr);

    // A score window: its chain serves the score view's, the document's,
    // the child frame's, the frame's and the application's commands.
    ExpectHandlers(CommandRoutes::RouteScore, ViewPlace, "score window");
    ExpectHandlers(CommandRoutes::RouteDocument, DocumentPlace, "score window");
    ExpectHandlers(CommandRoutes::RouteChild, ChildPlace, "score window");
    ExpectHandlers(CommandRoutes::RouteFrame, FramePlace, "score window");
    ExpectHandlers(CommandRoutes::RouteApp, AppPlace, "score window");

    // The template-system window, from a score window that no command has
    // changed yet.
    ASSERT_TRUE(RunScoreViewCommand(*view, ID_VIEW_TEMPLATE_SYSTEM));
    QApplication::processEvents();
    auto* layout = dynamic_cast<CLayoutView*>(frame->FindActiveView());
    ASSERT_NE(layout, nullptr);
    ExpectHandlers(CommandRoutes::RouteLayout, ViewPlace, "template-system window");
    ExpectHandlers(CommandRoutes::RouteDocument, DocumentPlace, "template-system window");
    for (const Entry& entry : CommandRoutes::Table) {
        if (!Routed(entry, CommandRoutes::RouteLayout))
            continue;
        CCmdUI ui(entry.id);
        EXPECT_TRUE(UpdateLayoutViewCommand(*layout, ui)) << "no state function gives " << entry.name;
        // Leaving the template system replaces the view.
        if (entry.id == ID_TEMPLATE_EXIT || entry.id == ID_VIEW_TEMPLATE_SYSTEM)
            continue;
        EXPECT_TRUE(layout->OnCommand(entry.id)) << "the template-system view does not take " << entry.name;
        QApplication::processEvents();
        ASSERT_EQ(frame->FindActiveView(), layout) << entry.name << " left the template-system window";
    }
    ASSERT_TRUE(layout->OnCommand(ID_TEMPLATE_EXIT));
    QApplication::processEvents();
    view = ActiveScoreView();
    ASSERT_NE(view, nullptr);
    FocusView(view);

    // Back in the score window, each score-view command has a state
    // function and a handler of the view (the switch to the template
    // system ran above: it replaces the view).
    for (const Entry& entry : CommandRoutes::Table) {
        if (!Routed(entry, CommandRoutes::RouteScore))
            continue;
        CCmdUI ui(entry.id);
        EXPECT_TRUE(UpdateScoreViewCommand(*view, ui)) << "no state function gives " << entry.name;
        if (entry.id == ID_VIEW_TEMPLATE_SYSTEM)
            continue;
        EXPECT_TRUE(RunScoreViewCommand(*view, entry.id)) << "no handler of the score view takes " << entry.name;
        QApplication::processEvents();
        ASSERT_EQ(ActiveScoreView(), view) << entry.name << " left the score window";
    }

    // The mouse piano's window runs its own commands.
    ASSERT_TRUE(frame->Commands().Execute(ID_VIEW_MOUSE_PIANO));
    QApplication::processEvents();
    CPianoWnd* piano = frame->Piano();
    ASSERT_NE(piano, nullptr);
    for (const Entry& entry : CommandRoutes::Table)
        if (Routed(entry, CommandRoutes::RoutePiano))
            EXPECT_TRUE(piano->RunCommand(entry.id)) << "the mouse piano does not take " << entry.name;
}
