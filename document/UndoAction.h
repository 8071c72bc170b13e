#pragma once
// One recorded change to a score that can be reverted and applied again.
// The actions of one command form an undo step (CUndoStep); the document
// keeps the steps in its history (CUndoManager).
#include "model/selection/ScoreAddress.h"

class CUndoAction {
public:
    CUndoAction() = default;
    CUndoAction(const CUndoAction&) = delete;
    CUndoAction& operator=(const CUndoAction&) = delete;
    virtual ~CUndoAction() = default;

    // Applies the change (again). An action that changes an element writes
    // that element's address into cursor; others leave it alone. last is
    // true for the action run last in a pass over its step: only then does
    // an action do its costly follow-up (page layout, repainting every view,
    // restoring the selection). True when the change was applied.
    virtual bool Redo(ScoreAddress& cursor, bool last) = 0;
    // Reverts the change. An action that exchanges two states keeps this
    // default: exchanging once more puts the old state back.
    virtual bool Undo(ScoreAddress& cursor, bool last) { return Redo(cursor, last); }
    // True when the action holds what the document holds now, so that
    // undoing it would change nothing (a sheet answered OK as it opened).
    // A step of such actions only is not recorded.
    virtual bool ChangesNothing() const { return false; }
};
