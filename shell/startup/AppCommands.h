#pragma once
// The application's own commands, last in the command routing: the file
// commands, the recent files, print setup and the note-entry state
// commands with their check and radio marks.
#include "shell/frame/CmdTarget.h"

class CProgramApp;

class CAppCommands : public CCmdTarget {
public:
    explicit CAppCommands(CProgramApp& app);

private:
    CProgramApp& m_app;
};

constexpr unsigned ID_FILE_NEW = 57600;
constexpr unsigned ID_FILE_OPEN = 57601;
constexpr unsigned ID_FILE_NEW_FROM_MODEL = 32944;
constexpr unsigned ID_FILE_PRINT_SETUP = 57606;
constexpr unsigned ID_OPTIONS = 32834;
constexpr unsigned ID_FILE_PRINT_DIRECT = 57608;
