#pragma once
// Shared by the document tests: a printer source installed for one test, so
// results never depend on the printers of the machine, and an undo action
// that writes what happens to it into a log.
#include "document/MapDocument.h"
#include "document/PageMetrics.h"
#include "document/UndoAction.h"

#include <memory>
#include <string>
#include <vector>

// Installs a source as the default printer while it lives.
class ScopedPrinterSource {
public:
    explicit ScopedPrinterSource(const CPrinterPageSource& source)
        : m_previous(SetDefaultPrinterSource(&source))
    {
    }
    ~ScopedPrinterSource() { SetDefaultPrinterSource(m_previous); }
    ScopedPrinterSource(const ScopedPrinterSource&) = delete;
    ScopedPrinterSource& operator=(const ScopedPrinterSource&) = delete;

private:
    const CPrinterPageSource* m_previous;
};

// One entry per call: "redo 3", "undo 3 last", "delete 3".
using ActionLog = std::vector<std::string>;

// An action with an id; it writes the id into the cursor's element index
// (like an action that changed that element) and counts its state in a
// shared counter, so tests can see what is applied.
class CLoggingAction : public CUndoAction {
public:
    CLoggingAction(int id, ActionLog& log, int* applied = nullptr, bool redoResult = true)
        : m_id(id), m_log(log), m_applied(applied), m_redoResult(redoResult)
    {
    }
    ~CLoggingAction() override { m_log.push_back("delete " + std::to_string(m_id)); }

    bool Redo(ScoreAddress& cursor, bool last) override
    {
        Log("redo", last);
        if (!m_redoResult)
            return false;
        cursor.element = m_id;
        if (m_applied)
            ++*m_applied;
        return true;
    }
    bool Undo(ScoreAddress& cursor, bool last) override
    {
        Log("undo", last);
        cursor.element = m_id;
        if (m_applied)
            --*m_applied;
        return true;
    }

private:
    void Log(const char* what, bool last)
    {
        m_log.push_back(std::string(what) + " " + std::to_string(m_id) + (last ? " last" : ""));
    }

    int m_id;
    ActionLog& m_log;
    int* m_applied;
    bool m_redoResult;
};

inline std::unique_ptr<CUndoAction> MakeAction(int id, ActionLog& log, int* applied = nullptr)
{
    return std::make_unique<CLoggingAction>(id, log, applied);
}
