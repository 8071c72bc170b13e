#pragma once
// One named undo step: the actions of one command in the order the changes
// were made. The step owns them; its name is empty until it is closed.
#include "document/UndoAction.h"
#include "document/actions/SelectionRecord.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CUndoStep {
public:
    CUndoStep() = default;
    CUndoStep(const CUndoStep&) = delete;
    CUndoStep& operator=(const CUndoStep&) = delete;
    // Deletes the actions first to last.
    ~CUndoStep();

    void AddAction(std::unique_ptr<CUndoAction> action);
    bool IsEmpty() const { return m_actions.empty(); }
    // Every action would leave the document as it is.
    bool ChangesNothing() const;
    int GetActionCount() const { return int(m_actions.size()); }
    const CUndoAction* GetAction(int i) const { return m_actions[size_t(i)].get(); }

    const std::string& GetName() const { return m_strName; }
    void SetName(const std::string& name) { m_strName = name; }

    // The selection of the view that made the step, as it stood before the
    // step and after it: Undo gives back the one, Redo the other, whatever
    // the step's actions did to the systems the addresses name.
    void SetSelections(const CSelectionRecord& before, const CSelectionRecord& after)
    {
        m_selectionBefore = before;
        m_selectionAfter = after;
    }
    const std::optional<CSelectionRecord>& GetSelectionBefore() const { return m_selectionBefore; }
    const std::optional<CSelectionRecord>& GetSelectionAfter() const { return m_selectionAfter; }

    // Reverts the actions last to first; the first of the list, run last,
    // gets last = true. The actions' results do not stop the pass.
    void Undo(ScoreAddress& cursor);
    // Applies the actions first to last; the last of the list gets
    // last = true.
    void Redo(ScoreAddress& cursor);

private:
    std::vector<std::unique_ptr<CUndoAction>> m_actions;
    std::string m_strName;
    std::optional<CSelectionRecord> m_selectionBefore;
    std::optional<CSelectionRecord> m_selectionAfter;
};
