#pragma once
// What the undo actions need of the views: the score views' selections and
// the repaint of all views. Score views implement CScoreSelectionView; other
// views of the document (the template-system view) do not, so restoring a
// selection leaves them alone.
#include "model/selection/ScoreAddress.h"
#include "model/selection/Selection.h"

#include <cstdint>

class Score;

class CScoreSelectionView {
public:
    virtual ~CScoreSelectionView() = default;
    virtual CSelection& GetViewSelection() = 0;
    // The whole window is repainted with erasing.
    virtual void InvalidateWithErase() = 0;
};

// A copy of a score view's selection.
struct CSelectionRecord {
    ScoreAddress anchor;
    ScoreAddress end;
    uint8_t block = 0;
    uint8_t singleHead = CSelection::NoHead;

    static CSelectionRecord From(const CSelection& selection);
    CSelection ToSelection() const;
    // Sets the selection of every score view of the score to the record and
    // invalidates each with erasing.
    void Restore(Score& score) const;
    bool operator==(const CSelectionRecord&) const = default;
};

// Anchor and moving end of every score view set to address, no block, no
// head; each view invalidated with erasing.
void SetAllScoreViewCursors(Score& score, const ScoreAddress& address);
// The framework's update of all views without hint.
void RepaintAllViews(Score& score);
