#pragma once
// A command target that stands for whichever view (or the document of
// whichever view) the routing chain found. The chain is asked afresh for
// every command and update and binds the view of the moment, so one target
// serves every window. It takes the commands takes says it does; run runs
// one on the bound view, and update, where there is one, gives its state.
#include "shell/frame/CmdTarget.h"

template <class View>
class CBoundCmdTarget : public CCmdTarget {
public:
    using Takes = bool (*)(const View& view, unsigned id);
    using Run = void (*)(View& view, unsigned id);
    using Update = void (*)(View& view, CCmdUI& ui);

    CBoundCmdTarget(Takes takes, Run run, Update update = nullptr) : m_takes(takes)
    {
        m_run = [this, run](unsigned id) {
            if (m_view)
                run(*m_view, id);
        };
        if (update)
            m_update = [this, update](CCmdUI& ui) {
                if (m_view)
                    update(*m_view, ui);
            };
    }

    void Bind(View* view) { m_view = view; }

    const Handler* FindHandler(unsigned id) const override { return IsTaken(id) ? &m_run : nullptr; }
    const UpdateHandler* FindUpdateHandler(unsigned id) const override
    {
        return m_update && IsTaken(id) ? &m_update : nullptr;
    }

private:
    bool IsTaken(unsigned id) const { return m_view && m_takes(*m_view, id); }

    Takes m_takes;
    View* m_view = nullptr;
    Handler m_run;
    UpdateHandler m_update;
};
