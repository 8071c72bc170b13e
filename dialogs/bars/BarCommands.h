#pragma once
// What a toolbar needs of the commands its buttons show: the shared action
// of a command, the update pass for one command, and a place in the idle
// update pass. The shell's command manager is one; a dialog page's bar can
// bring its own.
#include <functional>

class QAction;

class CBarCommands {
public:
    // The action of a command, made on first use.
    virtual QAction* Action(unsigned id) = 0;
    // Runs the update pass for one command and applies it to its action;
    // true when the command ends up enabled.
    virtual bool UpdateCommand(unsigned id) = 0;
    // The client runs in every idle update pass.
    virtual void AddIdleClient(std::function<void()> client) = 0;

protected:
    ~CBarCommands() = default;
};
