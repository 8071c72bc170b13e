#include "shell/frame/ScoreViewServices.h"

#include "document/Score.h"
#include "document/ScoreCommands.h"
#include "model/time/Duration.h"
#include "resources/CommandIds.h"
#include "resources/CommandRoutes.h"
#include "shell/core/MainApp.h"
#include "shell/frame/BoundCmdTarget.h"
#include "shell/frame/CmdUI.h"
#include "shell/frame/DocumentCommands.h"
#include "shell/frame/LayoutViewServices.h"
#include "shell/frame/MainStatusBar.h"
#include "shell/frame/MessagePane.h"
#include "views/MapViewCommands.h"
#include "views/score/ScoreDocumentDialogs.h"
#include "views/score/ScoreView.h"
#include "views/score/ScoreViewPrintDialog.h"


#include <algorithm>
#include <iterator>
#include <map>

namespace {

std::map<unsigned, ScoreViewCommand>& InstalledCommands()
{
    static std::map<unsigned, ScoreViewCommand> commands;
    return commands;
}

const ScoreViewCommand* FindInstalledCommand(unsigned id)
{
    const auto it = InstalledCommands().find(id);
    return it != InstalledCommands().end() && it->second ? &it->second : nullptr;
}

// The commands of the view that RunScoreViewCommand runs on its document
// or itself.
bool IsDocumentCommandOfTheView(unsigned id)
{
    return id == ID_EDIT_GOTO || id == ID_FILE_PAGE_SETUP || id == ID_FORMAT_SCORE || id == ID_EXTRAS_BAR_NUMBERING
           || id == ID_CLEAR_UNDO;
}

Score* ScoreOf(CMapView* view)
{
    auto* scoreView = dynamic_cast<ScoreView*>(view);
    return scoreView ? scoreView->GetScore() : nullptr;
}

// The score view's route of the commands table; the exports and the
// sequencer link only while they are installed.
bool TakenByScoreView(const ScoreView&, unsigned id)
{
    const std::vector<unsigned>& ids = ScoreViewCommandIds();
    if (id == ID_FILE_EXPORT_TIFF || id == ID_FILE_EXPORT_METAFILE || id == ID_EDIT_IN_SEQUENCER)
        return FindInstalledCommand(id) != nullptr;
    return std::binary_search(ids.begin(), ids.end(), id);
}

// Stands for whichever score view the routing chain found.
CBoundCmdTarget<ScoreView>& SharedTarget()
{
    static CBoundCmdTarget<ScoreView> target(
        TakenByScoreView, [](ScoreView& view, unsigned id) { RunScoreViewCommand(view, id); },
        [](ScoreView& view, CCmdUI& ui) { UpdateScoreViewCommand(view, ui); });
    return target;
}

}  // namespace

const std::vector<unsigned>& ScoreViewCommandIds()
{
    static const std::vector<unsigned> ids(std::begin(CommandRoutes::Score), std::end(CommandRoutes::Score));
    return ids;
}

bool RunScoreViewCommand(ScoreView& view, unsigned id)
{
    Score* score = view.GetScore();
    if (id == ID_EDIT_GOTO) {
        view.OnEditGoTo();
        return true;
    }
    if (id == ID_FILE_PAGE_SETUP && score) {
        score->OnFilePageSetup();
        return true;
    }
    if (id == ID_FORMAT_SCORE && score) {
        score->OnFormatScore();
        return true;
    }
    if (id == ID_EXTRAS_BAR_NUMBERING && score) {
        score->OnExtrasBarNumbering();
        return true;
    }
    if (id == ID_CLEAR_UNDO && score) {
        score->OnClearUndo();
        return true;
    }
    if (const ScoreViewCommand* command = FindInstalledCommand(id)) {
        (*command)(view);
        return true;
    }
    return view.OnStructureCommand(id) || view.OnCommand(id);
}

bool UpdateScoreViewCommand(ScoreView& view, CCmdUI& ui)
{
    const unsigned id = ui.m_nID;
    if (id == ID_EDIT_UNDO || id == ID_EDIT_REDO) {
        std::string text;
        ui.Enable(view.GetUndoMenuText(id == ID_EDIT_REDO, text));
        ui.SetText(text);
        return true;
    }
    bool enabled = true;
    int check = 0;
    if (view.GetStructureDialogState(id, enabled, check)) {
        ui.Enable(enabled);
        ui.SetCheck(check);
        return true;
    }
    if (view.GetStructureCommandState(id, enabled) || view.GetClipboardCommandState(id, enabled)
        || view.GetScoreCommandState(id, enabled) || view.GetViewCommandState(id, enabled)) {
        ui.Enable(enabled);
        return true;
    }
    if (view.GetFormatCommandState(id, enabled, check) || view.GetPlaybackCommandState(id, enabled, check)
        || view.GetPlayingInCommandState(id, enabled, check) || view.GetNoteCommandState(id, enabled, check)
        || view.GetGraphicsCommandState(id, enabled, check)) {
        ui.Enable(enabled);
        ui.SetCheck(check);
        return true;
    }
    // The commands run here on the view's document, and the installed ones
    // (the target offers these only while installed): always at hand.
    if (IsDocumentCommandOfTheView(id) || FindInstalledCommand(id)) {
        ui.Enable(true);
        return true;
    }
    ui.Enable(true);
    return false;
}

void SetScoreViewCommand(unsigned id, ScoreViewCommand command)
{
    if (command)
        InstalledCommands()[id] = std::move(command);
    else
        InstalledCommands().erase(id);
}

CCmdTarget* ScoreViewCommandTarget(CMapView* view)
{
    auto* scoreView = dynamic_cast<ScoreView*>(view);
    if (!scoreView)
        return nullptr;
    SharedTarget().Bind(scoreView);
    return &SharedTarget();
}

CFrameViewServices ScoreViewServices()
{
    CFrameViewServices services;
    services.isScoreView = [](CMapView* view) { return dynamic_cast<ScoreView*>(view) != nullptr; };
    services.documentTarget = [](CMapView* view) { return DocumentCommandTarget(view); };
    services.commandTarget = [](CMapView* view) {
        CCmdTarget* target = ScoreViewCommandTarget(view);
        return target ? target : LayoutViewCommandTarget(view);
    };
    services.enterMidiNote = [](CMapView* view, int pitch, int kind) {
        if (auto* scoreView = dynamic_cast<ScoreView*>(view))
            scoreView->EnterMidiNote(pitch, kind);
    };
    services.goToSystemOrPage = [](CMapView* view, int index, bool page) {
        if (auto* scoreView = dynamic_cast<ScoreView*>(view))
            scoreView->GoToSystemOrPage(index, page);
    };
    services.documentOnIdle = [](CMapView* view) {
        if (Score* score = ScoreOf(view))
            score->OnIdle();
    };
    services.pageCount = [](CMapView* view) {
        Score* score = ScoreOf(view);
        return score ? int(score->GetPageCount()) : 0;
    };
    services.systemCount = [](CMapView* view) {
        Score* score = ScoreOf(view);
        return score ? score->GetSystemCount() : 0;
    };
    return services;
}

void InstallScoreViewHooks()
{
    InstallScoreDocumentDialogs();
    InstallPrintDialog();
    ScoreView::SetCursorPositionHook([](CDuration time, int page, int system) {
        CMainFrame* frame = CMainFrame::Instance();
        if (!frame)
            return;
        // A deactivating view clears the panes with system -1 and page 0;
        // either index negative means "no position".
        if (page < 0 || system < 0)
            frame->ShowCursorPosition(std::string(), -1, -1);
        else
            frame->ShowCursorPosition(time.Format(), page, system);
    });
    ScoreView::SetTemplateModeHook([](bool on) {
        CMainFrame* frame = CMainFrame::Instance();
        if (!frame)
            return;
        // The template-system window shows a score view too; its own
        // activation keeps the template bars.
        const CChildFrame* child = frame->ActiveChildFrame();
        if (!on && child && child->GetKind() == CChildFrame::Kind::TemplateSystem)
            return;
        frame->ShowTemplateToolbars(on);
    });
    CMapView::SetActiveViewLookup([]() -> CMapView* {
        CMainFrame* frame = CMainFrame::Instance();
        return frame ? frame->FindActiveView() : nullptr;
    });
    ScoreView::SetNewDocumentPendingHook([] { return NewFromModelPending; });
    // The context menu's items are the view's commands: its command target
    // enables, checks and runs them; one it has no handler for stays
    // disabled.
    ScoreView::SetContextCommandRouting({
        [](ScoreView& view, unsigned id, ScoreView::ContextCommandState& state) {
            CCmdTarget* target = ScoreViewCommandTarget(&view);
            CCmdUI ui(id);
            if (const CCmdTarget::UpdateHandler* update = target->FindUpdateHandler(id))
                (*update)(ui);
            state.enabled = ui.m_bEnableChanged ? ui.m_bEnabled : target->FindHandler(id) != nullptr;
            state.checkSet = ui.m_bCheckChanged;
            state.check = ui.m_nCheck;
        },
        [](ScoreView& view, unsigned id) {
            if (const CCmdTarget::Handler* handler = ScoreViewCommandTarget(&view)->FindHandler(id))
                (*handler)(id);
        },
    });
    InstallLayoutViewHooks();
    ScoreView::SetStatusTextHook([](const std::string& text) {
        CMainFrame* frame = CMainFrame::Instance();
        CMainStatusBar* bar = frame ? frame->StatusBar() : nullptr;
        if (CMessagePane* pane = bar ? bar->MessagePane() : nullptr)
            pane->SetMessageText(text);
    });
}
