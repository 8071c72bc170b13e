#pragma once
// The undo history of one document: the steps, oldest first, and the current
// index. Steps before the index are applied and can be undone, steps from it
// on were undone and can be redone. A command's first action opens a new
// step, its close names it. The redoable steps go when the new step is
// recorded; a step that is not (it changes nothing) leaves them as they were.
//
// While a step is open (a graphic object dragged from one element to another
// keeps one open between two mouse messages) the open step is neither
// undoable nor redoable: the queries name only closed steps before it, and
// Undo and Redo refuse, so no step can be applied and redoable at once.
//
// While Undo or Redo runs a step's actions, the history does not change under
// them: an action that tries to record is refused (its action deleted), a
// nested Undo or Redo is refused, and Clear or SetLimit wait until the pass
// is over.
#include "document/UndoStep.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

class CUndoManager {
public:
    // Empty, with the application's undo depth as the limit.
    CUndoManager();
    explicit CUndoManager(int limit);
    CUndoManager(const CUndoManager&) = delete;
    CUndoManager& operator=(const CUndoManager&) = delete;
    ~CUndoManager();

    // Records an action whose change is already made; the first action of a
    // command opens a step. The history takes ownership. False (and nothing
    // recorded) for a null action and during an undo or redo pass.
    bool AddAction(std::unique_ptr<CUndoAction> action);
    // Whether AddAction would take an action now.
    bool CanRecord() const { return !m_bInPass; }
    // Names and closes the open step. Without an open step it does nothing.
    // When the history grows beyond the limit the oldest step is dropped.
    // True when a step was recorded: not for an empty one, nor for one
    // whose actions change nothing (it is dropped).
    bool CloseStep(const std::string& name);

    // Reverts the last applied step, or applies the first redoable one. False
    // when there is none, or while a step is open.
    bool Undo(ScoreAddress& cursor);
    bool Redo(ScoreAddress& cursor);

    // Deletes every step; nothing open, nothing dropped.
    void Clear();
    // A new limit (negative counts as 0). Surplus steps go from the front,
    // undoable ones only, counted as dropped; what is still too many goes
    // from the redoable end, uncounted.
    void SetLimit(int limit);
    int GetLimit() const { return m_nLimit; }

    int GetUndoCount() const;
    int GetRedoCount() const;
    // Each name query empties the name first and is false when there is no
    // such step. At(0) is the step that Undo (Redo) takes next, At(1) the one
    // after that, and so on.
    bool GetUndoName(std::string& name) const;
    bool GetUndoNameAt(int i, std::string& name) const;
    bool GetRedoName(std::string& name) const;
    bool GetRedoNameAt(int i, std::string& name) const;

    int GetCurrentIndex() const { return m_nCurrent; }
    int GetDroppedCount() const { return m_nDropped; }
    bool IsStepOpen() const { return !m_bNoStepOpen; }
    int GetStepCount() const { return int(m_steps.size()); }
    const CUndoStep& GetStep(int i) const { return *m_steps[size_t(i)]; }
    CUndoStep& GetStep(int i) { return *m_steps[size_t(i)]; }

private:
    class PassScope;
    bool NameOf(int index, std::string& name) const;
    void DropOldest(int count);
    void DropSetAside();
    void ApplyLimit();
    void EndPass();

    std::deque<std::unique_ptr<CUndoStep>> m_steps;
    // The redoable steps while a step is open, oldest first.
    std::deque<std::unique_ptr<CUndoStep>> m_setAside;
    int32_t m_nCurrent = 0;
    bool m_bNoStepOpen = true;
    int32_t m_nDropped = 0;
    int32_t m_nLimit = 0;
    bool m_bInPass = false;
    bool m_bClearPending = false;
    bool m_bLimitPending = false;
};
