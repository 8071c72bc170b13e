// Undo and Redo of the score view: the document's history does the work;
// the view drops what may name swapped objects and keeps its cursor inside
// the score.
#include "views/score/ScoreView.h"

#include "platform/StringTable.h"

namespace {

constexpr unsigned IDS_UNDO = 50624;
constexpr unsigned IDS_REDO = 50625;
constexpr unsigned IDS_NOT_POSSIBLE = 50626;
constexpr unsigned IDS_CTRL = 50627;

}  // namespace

void ScoreView::OnEditUndo()
{
    Score* score = GetScore();
    if (!score)
        return;
    // Undo swaps elements with their copies: marks, hover and context
    // objects of every view of the document may name objects no longer in
    // the score.
    DropObjectStateOfViews(*score);
    UpdateCaret(false);
    score->Undo(m_selection.GetEnd());
    score->ClampCursor(m_selection.GetEnd());
    score->ClampCursor(m_selection.GetAnchor());
    UpdateCaret(true);
    ScrollCursorIntoView();
    // The status bar follows the cursor the step put back.
    ShowCursorInfo();
}

void ScoreView::OnEditRedo()
{
    Score* score = GetScore();
    if (!score)
        return;
    DropObjectStateOfViews(*score);
    UpdateCaret(false);
    score->Redo(m_selection.GetEnd());
    m_selection.SetAnchor(m_selection.GetEnd());
    UpdateCaret(true);
    ScrollCursorIntoView();
    ShowCursorInfo();
}

bool ScoreView::GetUndoMenuText(bool redo, std::string& text) const
{
    const Score* score = GetScore();
    std::string name;
    const bool enabled = score && (redo ? score->GetRedoName(name) : score->GetUndoName(name));
    text = "&" + LoadString(redo ? IDS_REDO : IDS_UNDO) + ": " + (enabled ? name : LoadString(IDS_NOT_POSSIBLE)) +
           "\t" + LoadString(IDS_CTRL) + (redo ? "+Y" : "+Z");
    return enabled;
}
