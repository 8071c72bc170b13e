// The structure commands of the Edit menu that the keyboard reaches most:
// split the system at the cursor (Enter), join it to the one above
// (Ctrl+Backspace), delete the voice at the cursor (Ctrl+Del), and the
// Delete key's command, which is the key itself.
#include "views/score/ScoreView.h"

#include "document/actions/SystemActions.h"
#include "model/containers/System.h"
#include "resources/CommandIds.h"
#include "views/framework/KeyInput.h"

bool ScoreView::OnStructureCommand(unsigned id)
{
    Score* score = GetScore();
    if (!score)
        return false;
    switch (id) {
    case ID_DELETE_MARKED:
        // Del is both the key and the menu's accelerator: one handler.
        OnKeyDown(VK_DELETE, 1, 0);
        return true;
    case ID_SPLIT_SYSTEM: {
        UpdateCaret(false);
        InvertSelection();
        // In a score without systems the split makes the first one: it is
        // recorded as typing into an empty score records it, whose undo
        // takes the system away again (a join would have nothing to join).
        const bool first = score->GetSystemCount() == 0;
        auto action = std::make_unique<CSplitJoinSystemAction>(*score, false, m_selection);
        ScoreAddress end = m_selection.GetEnd();
        const bool split = score->SplitSystem(end);
        if (split) {
            score->ClampCursor(end);
            m_selection.SetAnchor(end);
            m_selection.SetEnd(end);
            action->m_after = CSelectionRecord::From(m_selection);
            DropObjectStateOfViews(*score);
            if (first)
                score->AddAction(std::make_unique<CFirstSystemAction>(*score));
            else
                score->AddAction(std::move(action));
            score->CloseUndoStepText("Split System");
        }
        m_prevSelection = m_selection;
        Invalidate(true);
        UpdateCaret(true);
        ShowCursorInfo();
        return true;
    }
    case ID_JOIN_SYSTEM: {
        ScoreAddress end = m_selection.GetEnd();
        if (end.system < 1 || end.system >= score->GetSystemCount())
            return true;
        UpdateCaret(false);
        InvertSelection();
        auto action = std::make_unique<CJoinSystemsAction>(*score, end.system);
        if (score->JoinSystems(end)) {
            // What the user joins stays whole, also past the width.
            if (CSystem* joined = score->GetSystem(end.system))
                joined->SetFlags(joined->GetFlags() & ~CSystem::FlagBreakPending);
            m_selection.SetAnchor(end);
            m_selection.SetEnd(end);
            DropObjectStateOfViews(*score);
            score->AddAction(std::move(action));
            score->CloseUndoStepText("Join System");
        }
        m_prevSelection = m_selection;
        Invalidate(true);
        UpdateCaret(true);
        ShowCursorInfo();
        return true;
    }
    case ID_DELETE_VOICE: {
        if (score->GetSystemCount() == 0)
            return true;
        UpdateCaret(false);
        InvertSelection();
        const ScoreAddress at = m_selection.GetEnd();
        DropObjectStateOfViews(*score);
        score->DeleteVoice(at.system, at.staff, at.voice);
        score->CloseUndoStepText("Delete voice");
        if (CSystem* system = score->GetSystem(at.system))
            system->Format();
        ScoreAddress end = at;
        score->ClampCursor(end);
        m_selection.SetEnd(end);
        m_selection.SetAnchor(end);
        m_prevSelection = m_selection;
        ScrollCursorIntoView();
        score->LayoutPages(false);
        score->UpdateAllViews(nullptr);
        UpdateCaret(true);
        return true;
    }
    default: return OnSignCommand(id) || OnFormatSheetCommand(id) || OnStructureDialogCommand(id);
    }
}

bool ScoreView::GetStructureCommandState(unsigned id, bool& enabled) const
{
    const Score* score = GetScore();
    switch (id) {
    case ID_DELETE_MARKED:
    case ID_SPLIT_SYSTEM: enabled = score != nullptr; return true;
    case ID_JOIN_SYSTEM: enabled = score && m_selection.GetEnd().system > 0; return true;
    case ID_DELETE_VOICE: enabled = score && score->GetSystemCount() > 0; return true;
    default: {
        int check = 0;
        return GetSignCommandState(id, enabled) || GetFormatSheetCommandState(id, enabled) ||
               GetStructureDialogState(id, enabled, check);
    }
    }
}
