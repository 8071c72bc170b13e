#pragma once
// The application object of the running program: the shell's core
// CMainApp (settings and note-entry state, which the layers below read)
// with the program's life around its event loop, which stands on the
// windows, the document templates, the file commands and help. The entry
// point and the tests that run the program make one; code below this layer
// knows only CMainApp, and what it needs of the program reaches it through
// the hooks the start-up installs.
#include "shell/core/MainApp.h"

#include <cstdint>
#include <string>
#include <vector>

class CDocument;
class Score;
struct CCommandLineInfo;

class CProgramApp : public CMainApp {
public:
    // The start-up runs its steps in a fixed order; false ends the program
    // (ExitInstance still follows, and writes back only what was read).
    bool InitInstance(const std::vector<std::string>& args);
    bool ProcessShellCommand(CCommandLineInfo& info);
    // One step of idle work; true while more is wanted.
    bool OnIdle(int count);
    int ExitInstance();
    // Extras/Part extraction: a new score of the voices ticked in the
    // dialog; null after Cancel or when the copy failed (shell/files).
    Score* ExtractParts(Score& score);
    // Every way of opening a score file comes here: the kind check first.
    CDocument* OpenDocumentFile(const std::string& path);
    // File commands (shell/files).
    void OnFileNew();
    void OnFileNewFromModel();
    void OnFileOpen();
    // Help (shell/startup/Help.cpp, Tips.cpp): context help for a help id
    // through help-tab.dat (command: the help command, shown in the message
    // of an id without entry); Help/Tips and tricks; Help/Info on Melvora;
    // the tips at start-up unless the user has switched them off.
    void WinHelp(uint32_t id, uint32_t command);
    void OnHelpTips();
    void OnAppAbout();
    void ShowTipsAtStartup();
    // The path of a model: the user's copy in the data folder, else the
    // one that comes with the program.
    std::string ModelPath(const std::string& name) const;
};

// The running program's application object: the one whose InitInstance
// made the shell, or nullptr while no program runs.
CProgramApp* GetProgramApp();
