#pragma once
// The application's own commands, last in the command routing: the file
// commands, the recent files, print setup and the note-entry state
// commands with their check and radio marks.
#include "resources/CommandIds.h"
#include "shell/frame/CmdTarget.h"

class CProgramApp;

class CAppCommands : public CCmdTarget {
public:
    explicit CAppCommands(CProgramApp& app);

private:
    CProgramApp& m_app;
};
