// Undo and Redo of the score view: the document's history does the work;
// the view drops what may name swapped objects and keeps its cursor inside
// the score. Undo/Redo steps runs several at once, chosen in a dialog.
#include "views/score/ScoreView.h"
#include "resources/StringIds.h"

#include "dialogs/undo/UndoStepsDialog.h"
#include "platform/StringTable.h"
#include "platform/ui/MessageBox.h"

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
    // A step undone repaints the views in full; without one the marking
    // still follows the cursor the history leaves.
    m_prevSelection = m_selection;
    score->Undo(m_selection.GetEnd());
    score->ClampCursor(m_selection.GetEnd());
    score->ClampCursor(m_selection.GetAnchor());
    // The step put back music and a selection: the marking and the facts
    // follow them as they would a new selection.
    UpdateSelectionDisplay();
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
    m_prevSelection = m_selection;
    score->Redo(m_selection.GetEnd());
    m_selection.SetAnchor(m_selection.GetEnd());
    UpdateSelectionDisplay();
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

void ScoreView::OnEditUndoSteps()
{
    Score* score = GetScore();
    if (!score)
        return;
    const CUndoManager& history = score->GetUndoManager();
    CUndoStepsDialog dialog(window());
    dialog.m_nDropped = history.GetDroppedCount();
    std::string name;
    for (int i = 0; i < history.GetUndoCount(); ++i) {
        history.GetUndoNameAt(i, name);
        dialog.m_undoNames.push_back(name);
    }
    for (int i = 0; i < history.GetRedoCount(); ++i) {
        history.GetRedoNameAt(i, name);
        dialog.m_redoNames.push_back(name);
    }
    if (dialog.DoModal() != IDOK || dialog.m_nSteps == 0)
        return;
    DropObjectStateOfViews(*score);
    UpdateCaret(false);
    m_prevSelection = m_selection;
    const bool redo = dialog.m_nSteps < 0;
    for (int n = redo ? -dialog.m_nSteps : dialog.m_nSteps; n > 0; --n) {
        if (!(redo ? score->Redo(m_selection.GetEnd()) : score->Undo(m_selection.GetEnd())))
            break;
        score->ClampCursor(m_selection.GetEnd());
        m_selection.SetAnchor(m_selection.GetEnd());
    }
    UpdateSelectionDisplay();
    UpdateCaret(true);
    ScrollCursorIntoView();
    ShowCursorInfo();
}
