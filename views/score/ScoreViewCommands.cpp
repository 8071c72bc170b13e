// The dispatch of the score view's commands over the score as a whole:
// transposition and its repetition, several undo steps at once, the melody
// search and its next match, the score information, the refresh of the
// screen and part extraction. Each command lives in its own file.
#include "views/score/ScoreView.h"

namespace {
ScoreView::PartExtractionHook g_partExtraction;
}  // namespace

ScoreView::PartExtractionHook ScoreView::SetPartExtractionHook(PartExtractionHook hook)
{
    PartExtractionHook previous = std::move(g_partExtraction);
    g_partExtraction = std::move(hook);
    return previous;
}

bool ScoreView::OnScoreCommand(unsigned id)
{
    switch (id) {
    case ID_EDIT_UNDO_STEPS: OnEditUndoSteps(); return true;
    case ID_FORMAT_TRANSPOSE: OnTranspose(false); return true;
    case ID_TRANSPOSE_AGAIN: OnTranspose(true); return true;
    case ID_EDIT_SEARCH: OnEditSearch(); return true;
    case ID_EDIT_FIND_NEXT: OnFindNext(); return true;
    case ID_VIEW_REFRESH: OnRefreshScreen(); return true;
    case ID_FILE_INFO: OnFileInfo(); return true;
    case ID_PART_EXTRACTION:
        if (Score* score = GetScore(); score && g_partExtraction)
            g_partExtraction(*score);
        return true;
    default: return false;
    }
}

bool ScoreView::GetScoreCommandState(unsigned id, bool& enabled) const
{
    const Score* score = GetScore();
    switch (id) {
    case ID_EDIT_UNDO_STEPS:
        enabled = score && (score->GetUndoManager().GetUndoCount() > 0 || score->GetUndoManager().GetRedoCount() > 0);
        return true;
    case ID_PART_EXTRACTION: enabled = score && g_partExtraction; return true;
    case ID_FORMAT_TRANSPOSE:
    case ID_TRANSPOSE_AGAIN:
    case ID_EDIT_SEARCH:
    case ID_EDIT_FIND_NEXT:
    case ID_VIEW_REFRESH: enabled = true; return true;
    case ID_FILE_INFO: enabled = score != nullptr; return true;
    default: return false;
    }
}
