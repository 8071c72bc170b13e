#include "shell/frame/ScoreViewServices.h"

#include "document/Score.h"
#include "document/ScoreCommands.h"
#include "model/time/Duration.h"
#include "resources/CommandIds.h"
#include "shell/core/MainApp.h"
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

Score* ScoreOf(CMapView* view)
{
    auto* scoreView = dynamic_cast<ScoreView*>(view);
    return scoreView ? scoreView->GetScore() : nullptr;
}

// Stands for whichever score view the routing chain found; the chain is
// asked afresh for every command and update, so one target serves all.
class CScoreViewCmdTarget : public CCmdTarget {
public:
    CScoreViewCmdTarget()
    {
        m_run = [this](unsigned id) {
            if (!m_view)
                return;
            Score* score = m_view->GetScore();
            if (id == ID_EDIT_GOTO)
                m_view->OnEditGoTo();
            else if (id == ID_FILE_PAGE_SETUP && score)
                score->OnFilePageSetup();
            else if (id == ID_FORMAT_SCORE && score)
                score->OnFormatScore();
            else if (id == ID_EXTRAS_BAR_NUMBERING && score)
                score->OnExtrasBarNumbering();
            else if (id == ID_CLEAR_UNDO && score)
                score->OnClearUndo();
            else if (const ScoreViewCommand* command = FindInstalledCommand(id))
                (*command)(*m_view);
            else if (!m_view->OnStructureCommand(id))
                m_view->OnCommand(id);
        };
        m_update = [this](CCmdUI& ui) { Update(ui); };
    }

    void Bind(ScoreView* view) { m_view = view; }

    const Handler* FindHandler(unsigned id) const override { return Takes(id) ? &m_run : nullptr; }
    const UpdateHandler* FindUpdateHandler(unsigned id) const override { return Takes(id) ? &m_update : nullptr; }

private:
    bool Takes(unsigned id) const
    {
        if (!m_view)
            return false;
        const std::vector<unsigned>& ids = ScoreViewCommandIds();
        if (id == ID_FILE_EXPORT_TIFF || id == ID_FILE_EXPORT_METAFILE || id == ID_EDIT_IN_SEQUENCER)
            return FindInstalledCommand(id) != nullptr;
        return std::binary_search(ids.begin(), ids.end(), id);
    }

    void Update(CCmdUI& ui) const
    {
        if (!m_view)
            return;
        const unsigned id = ui.m_nID;
        if (id == ID_EDIT_UNDO || id == ID_EDIT_REDO) {
            std::string text;
            ui.Enable(m_view->GetUndoMenuText(id == ID_EDIT_REDO, text));
            ui.SetText(text);
            return;
        }
        bool enabled = true;
        int check = 0;
        if (m_view->GetStructureDialogState(id, enabled, check)) {
            ui.Enable(enabled);
            ui.SetCheck(check);
            return;
        }
        if (m_view->GetStructureCommandState(id, enabled) || m_view->GetClipboardCommandState(id, enabled)
            || m_view->GetScoreCommandState(id, enabled)) {
            ui.Enable(enabled);
            return;
        }
        if (m_view->GetFormatCommandState(id, enabled, check) ||
            m_view->GetPlaybackCommandState(id, enabled, check) ||
            m_view->GetPlayingInCommandState(id, enabled, check) ||
            m_view->GetNoteCommandState(id, enabled, check) ||
            m_view->GetGraphicsCommandState(id, enabled, check)) {
            ui.Enable(enabled);
            ui.SetCheck(check);
            return;
        }
        ui.Enable(true);
    }

    ScoreView* m_view = nullptr;
    Handler m_run;
    UpdateHandler m_update;
};

CScoreViewCmdTarget& SharedTarget()
{
    static CScoreViewCmdTarget target;
    return target;
}

}  // namespace

const std::vector<unsigned>& ScoreViewCommandIds()
{
    static const std::vector<unsigned> ids = [] {
        std::vector<unsigned> v = {
            ID_VIEW_ZOOM, ID_ZOOM_SHORTCUT_1, ID_ZOOM_SHORTCUT_2, ID_ZOOM_SHORTCUT_3, ID_INFO_BEEP,
            ID_EDIT_UNDO, ID_EDIT_REDO, ID_EDIT_GOTO,
            ID_FILE_PAGE_SETUP, ID_FORMAT_SCORE, ID_EXTRAS_BAR_NUMBERING, ID_CLEAR_UNDO,
            ID_DELETE_MARKED, ID_SPLIT_SYSTEM, ID_JOIN_SYSTEM, ID_DELETE_VOICE,
            // Signs, format sheets, structure dialogs, marking, view switches.
            ID_SIGNS_BUTTON, ID_INSERT_SIGNS, ID_INSERT_KEY, ID_INSERT_TIME, ID_TREBLE_CLEF, ID_BASS_CLEF,
            ID_FORMAT_STAVE, ID_FORMAT_SYSTEM, ID_FORMAT_VOICE,
            ID_VIEW_TEMPLATE_SYSTEM, ID_INSERT_STAVE, ID_MARK_ALL, ID_INSERT_VOICE, ID_LYRICS_DIRECT, ID_MARK_SYSTEM,
            ID_FIXED_BARLINE, ID_PAGE_LAYOUT, ID_CROSSHAIR, ID_MULTI_REST, ID_WRAP_AROUND, ID_LYRICS_WINDOW,
            ID_TOGGLE_STACCATO, ID_TOGGLE_TENUTO, ID_TOGGLE_HOTKEY_ARTICULATION, ID_TOGGLE_INVISIBLE,
            ID_TOGGLE_NO_DURATION, ID_TOGGLE_SMALL, ID_TOGGLE_FORCED_ACCIDENTAL, ID_TOGGLE_SUPPRESS_ACCIDENTAL,
            ID_TOGGLE_MUTE, ID_TOGGLE_JUSTIFICATION, ID_BEAM_JOIN, ID_BEAM_SUBGROUP, ID_BEAM_SPLIT,
            ID_BEAM_AUTOMATIC, ID_VIEW_COLOR_INFO,
            ID_VOICE_PLAYBACK, ID_SYSTEM_PLAYBACK,
            ID_RHYTHMIC_PLAYING_IN,
            ID_SCROLL_PAGE_UP, ID_SCROLL_PAGE_DOWN, ID_SCROLL_TOP, ID_SCROLL_BOTTOM, ID_SCROLL_PAGE_LEFT,
            ID_SCROLL_PAGE_RIGHT,
            // The scroll commands that extend the selection (Shift held).
            ID_SCROLL_TOP_EXTEND, ID_SCROLL_BOTTOM_EXTEND, ID_SCROLL_PAGE_LEFT_EXTEND, ID_SCROLL_PAGE_RIGHT_EXTEND,
            ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_PASTE,
            ID_EDIT_UNDO_STEPS, ID_PART_EXTRACTION, ID_FORMAT_TRANSPOSE, ID_TRANSPOSE_AGAIN,
            ID_EDIT_SEARCH, ID_EDIT_FIND_NEXT, ID_VIEW_REFRESH, ID_FILE_INFO,
            // The note commands.
            ID_RESPELL_UP, ID_RESPELL_BY_KEY, ID_RESPELL_DOWN,
            ID_ENHARMONIC_CHANGE, ID_DOUBLE_NOTE, ID_HALVE_NOTE, ID_TRIPLET,
            ID_IRREGULAR_DIVISION, ID_NOTES_RESTS, ID_BEAM_SLOPE, ID_NOTE_COLOUR,
            ID_REPEAT_CHORD, ID_TIE, ID_BREATH_MARK, ID_GRACE_NOTE,
            ID_FILE_EXPORT_TIFF, ID_FILE_EXPORT_METAFILE, ID_EDIT_IN_SEQUENCER,
        };
        // The Graphics menu, its keys and the gallery keys.
        v.insert(v.end(), ScoreView::GraphicsCommandIds().begin(), ScoreView::GraphicsCommandIds().end());
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
        return v;
    }();
    return ids;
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
