// Undo and Redo of the score view: the document's history does the work;
// the view drops what may name swapped objects and keeps its cursor inside
// the score. Undo/Redo steps runs several at once, chosen in a dialog.
#include "views/score/ScoreView.h"
#include "resources/StringIds.h"

#include "dialogs/undo/UndoStepsDialog.h"
#include "document/UndoStep.h"
#include "platform/StringTable.h"
#include "platform/ui/MessageBox.h"

namespace {

// The step Undo (Redo) takes next, if any.
const CUndoStep* NextStep(const Score& score, bool redo)
{
    const CUndoManager& history = score.GetUndoManager();
    const int i = history.GetCurrentIndex() - (redo ? 0 : 1);
    return i >= 0 && i < history.GetStepCount() && !history.IsStepOpen() ? &history.GetStep(i) : nullptr;
}

}  // namespace

ScoreView::StepSelections::StepSelections(ScoreView& view)
    : m_view(view), m_before(CSelectionRecord::From(view.m_selection)), m_nPasses(view.m_nHistoryPasses)
{
    if (const Score* score = view.GetScore()) {
        m_nCurrent = score->GetUndoManager().GetCurrentIndex();
        m_nDropped = score->GetUndoManager().GetDroppedCount();
    }
}

ScoreView::StepSelections::~StepSelections()
{
    Score* score = m_view.GetScore();
    if (!score || m_view.m_nHistoryPasses != m_nPasses || score->GetUndoManager().IsStepOpen())
        return;
    CUndoManager& history = score->GetUndoManager();
    const int i = history.GetCurrentIndex() - 1;
    if (i < 0 || i >= history.GetStepCount())
        return;
    CUndoStep& step = history.GetStep(i);
    // A step closed by this command (the history's limit may have dropped
    // the oldest for it), and not already by an inner one.
    const bool closed = history.GetCurrentIndex() > m_nCurrent || history.GetDroppedCount() > m_nDropped;
    if (!closed || step.GetSelectionBefore() || history.GetRedoCount() > 0)
        return;
    step.SetSelections(m_before, CSelectionRecord::From(m_view.m_selection));
}

void ScoreView::RestoreStepSelection(const std::optional<CSelectionRecord>& record)
{
    Score* score = GetScore();
    if (!score || !record)
        return;
    // The addresses named the systems as they stood around the step: the
    // history has put those back.
    m_selection = record->ToSelection();
    score->ClampCursor(m_selection.GetEnd());
    score->ClampCursor(m_selection.GetAnchor());
}

void ScoreView::OnEditUndo()
{
    Score* score = GetScore();
    if (!score)
        return;
    ++m_nHistoryPasses;
    const CUndoStep* step = NextStep(*score, false);
    const std::optional<CSelectionRecord> before = step ? step->GetSelectionBefore() : std::nullopt;
    // Undo swaps elements with their copies: marks, hover and context
    // objects of every view of the document may name objects no longer in
    // the score.
    DropObjectStateOfViews(*score);
    UpdateCaret(false);
    // A step undone repaints the views in full; without one the marking
    // still follows the cursor the history leaves.
    m_prevSelection = m_selection;
    if (score->Undo(m_selection.GetEnd()))
        RestoreStepSelection(before);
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
    ++m_nHistoryPasses;
    const CUndoStep* step = NextStep(*score, true);
    const std::optional<CSelectionRecord> after = step ? step->GetSelectionAfter() : std::nullopt;
    DropObjectStateOfViews(*score);
    UpdateCaret(false);
    m_prevSelection = m_selection;
    if (score->Redo(m_selection.GetEnd())) {
        m_selection.SetAnchor(m_selection.GetEnd());
        RestoreStepSelection(after);
    } else {
        m_selection.SetAnchor(m_selection.GetEnd());
    }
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
    ++m_nHistoryPasses;
    DropObjectStateOfViews(*score);
    UpdateCaret(false);
    m_prevSelection = m_selection;
    const bool redo = dialog.m_nSteps < 0;
    for (int n = redo ? -dialog.m_nSteps : dialog.m_nSteps; n > 0; --n) {
        const CUndoStep* step = NextStep(*score, redo);
        const std::optional<CSelectionRecord> kept =
            step ? (redo ? step->GetSelectionAfter() : step->GetSelectionBefore()) : std::nullopt;
        if (!(redo ? score->Redo(m_selection.GetEnd()) : score->Undo(m_selection.GetEnd())))
            break;
        score->ClampCursor(m_selection.GetEnd());
        m_selection.SetAnchor(m_selection.GetEnd());
        RestoreStepSelection(kept);
    }
    UpdateSelectionDisplay();
    UpdateCaret(true);
    ScrollCursorIntoView();
    ShowCursorInfo();
}
