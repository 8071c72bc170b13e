#pragma once
// A receiver of commands: the view, the document, the child frame, the main
// frame and the application each derive from it and register a handler and
// an update handler per command id (or id range). The command manager walks
// the targets in routing order; the first with a handler takes the command.
#include <functional>
#include <map>

class CCmdUI;

class CCmdTarget {
public:
    using Handler = std::function<void(unsigned id)>;
    using UpdateHandler = std::function<void(CCmdUI& cmdUI)>;

    virtual ~CCmdTarget() = default;

    // The handler or update handler for an id, or null. Virtual so that a
    // target may answer from its own state rather than the registered maps.
    virtual const Handler* FindHandler(unsigned id) const;
    virtual const UpdateHandler* FindUpdateHandler(unsigned id) const;

    void OnCommand(unsigned id, Handler handler);
    void OnCommandRange(unsigned first, unsigned last, Handler handler);
    void OnUpdateCommand(unsigned id, UpdateHandler handler);
    void OnUpdateCommandRange(unsigned first, unsigned last, UpdateHandler handler);

private:
    template <typename T>
    struct Range {
        unsigned last;
        T handler;
    };
    template <typename T>
    static const T* Find(const std::map<unsigned, Range<T>>& map, unsigned id);

    // Keyed by the first id; single ids are ranges of one.
    std::map<unsigned, Range<Handler>> m_handlers;
    std::map<unsigned, Range<UpdateHandler>> m_updateHandlers;
};
