#include "shell/startup/AppCommands.h"

#include "shell/startup/ProgramApp.h"
#include "shell/files/RecentFileList.h"
#include "shell/frame/CmdUI.h"
#include "document/Score.h"
#include "shell/frame/CommandManager.h"
#include "shell/frame/MainFrame.h"
#include "shell/startup/AppShell.h"
#include "shell/startup/Help.h"
#include "shell/startup/Options.h"
#include "shell/startup/PrintDirect.h"
#include "shell/startup/PrintSetup.h"
#include "views/score/ScoreView.h"

#include "platform/text/Cp1252.h"

#include <QAction>
#include <QPageSetupDialog>
#include <QPrinter>

namespace {

void OnRecentFile(CProgramApp& app, unsigned id)
{
    CAppShell* shell = GetAppShell();
    if (!shell)
        return;
    const std::string path = shell->recentFiles.PathOfCommand(id);
    if (path.empty())
        return;
    // An entry that no longer opens leaves the list.
    if (!app.OpenDocumentFile(path))
        shell->recentFiles.Remove(int(id - ID_FILE_MRU_FIRST));
}

}  // namespace

CAppCommands::CAppCommands(CProgramApp& app) : m_app(app)
{
    OnCommand(ID_FILE_NEW, [this](unsigned) { m_app.OnFileNew(); });
    OnCommand(ID_FILE_NEW_FROM_MODEL, [this](unsigned) { m_app.OnFileNewFromModel(); });
    OnCommand(ID_FILE_OPEN, [this](unsigned) { m_app.OnFileOpen(); });
    OnCommandRange(ID_FILE_MRU_FIRST, ID_FILE_MRU_LAST, [this](unsigned id) { OnRecentFile(m_app, id); });
    // The list shows as many entries as it holds; while it is empty, the
    // first entry stands disabled under the menu's own text.
    OnUpdateCommandRange(ID_FILE_MRU_FIRST, ID_FILE_MRU_LAST, [](CCmdUI& ui) {
        CAppShell* shell = GetAppShell();
        const int index = int(ui.m_nID - ID_FILE_MRU_FIRST);
        const int count = shell ? shell->recentFiles.GetCount() : 0;
        QAction* action = shell && shell->frame ? shell->frame->Commands().FindAction(ui.m_nID) : nullptr;
        if (action)
            action->setVisible(index < std::max(count, 1));
        ui.Enable(index < count);
        if (index < count)
            ui.SetText(shell->recentFiles.MenuText(index));
        else if (action)
            ui.SetText(ToCp1252(action->property("menuText").toString()));
    });
    OnCommand(ID_FILE_PRINT_SETUP, [this](unsigned) { RunPrintSetupCommand(m_app); });

    OnCommand(ID_OPTIONS, [this](unsigned) { RunOptionsCommand(m_app); });

    // Help.
    OnCommand(ID_HELP_INDEX, [](unsigned) { ShowHelpPage("Melvora", "hlp-3.htm#320", HelpPane::Index); });
    OnCommand(ID_HELP_QUICK_START, [](unsigned) { ShowHelpPage("Melvora", "hlp-2.htm", HelpPane::Contents); });
    OnCommand(ID_HELP_TUTORIAL, [](unsigned) { ShowHelpPage("tutorium", std::string()); });
    OnCommand(ID_HELP_START, [](unsigned) { ShowHelpPage("Melvora", "hlp-1.htm#154"); });
    OnCommand(ID_HELP_TIPS, [this](unsigned) { m_app.OnHelpTips(); });
    OnCommand(ID_APP_ABOUT, [this](unsigned) { m_app.OnAppAbout(); });
    // F1 in the main window: the help of the window that shows (the menu
    // in use names it: no document, score, template system).
    OnCommand(ID_HELP, [this](unsigned) {
        CAppShell* shell = GetAppShell();
        const int resource = shell && shell->frame ? shell->frame->MenuResource() : 128;
        m_app.WinHelp(HelpIdResource + uint32_t(resource), HELP_CONTEXT);
    });

    // Print without a dialog: the shell's print commands name the printer.
    OnCommand(ID_FILE_PRINT_DIRECT, [](unsigned) {
        CAppShell* shell = GetAppShell();
        if (!shell || !shell->frame)
            return;
        auto* view = dynamic_cast<ScoreView*>(shell->frame->FindActiveView());
        auto* score = view ? dynamic_cast<Score*>(view->GetDocument()) : nullptr;
        if (!score)
            return;
        const CCommandLineInfo& info = shell->commandLine;
        shell->lastPrintOk = PrintScoreDirect(*score, info.m_strPrinterName, info.m_strPortName);
    });

    // The note-entry state.
    auto entry = [this](unsigned id) { m_app.OnEntryCommand(id); };
    auto checked = [this](CCmdUI& ui) { ui.SetCheck(m_app.IsEntryCommandChecked(ui.m_nID) ? 1 : 0); };
    auto radio = [this](CCmdUI& ui) { ui.SetRadio(m_app.IsEntryCommandChecked(ui.m_nID)); };
    for (unsigned id : {ID_CHORD_MODE, ID_MOUSE_ENTRY_MODE, ID_LINK_MIDI_KEYBOARD, ID_NO_DOT, ID_DOTTED,
                        ID_DOUBLE_DOTTED}) {
        OnCommand(id, entry);
        OnUpdateCommand(id, checked);
    }
    OnCommandRange(ID_OCTAVE_FIRST, ID_OCTAVE_LAST, entry);
    OnUpdateCommandRange(ID_OCTAVE_FIRST, ID_OCTAVE_LAST, radio);
    OnCommandRange(ID_NOTE_VALUE_FIRST, ID_NOTE_VALUE_LAST, entry);
    OnUpdateCommandRange(ID_NOTE_VALUE_FIRST, ID_NOTE_VALUE_LAST, radio);
    OnCommandRange(ID_ACCIDENTAL_FIRST, ID_ACCIDENTAL_LAST, entry);
    OnUpdateCommandRange(ID_ACCIDENTAL_FIRST, ID_ACCIDENTAL_LAST, radio);
}
