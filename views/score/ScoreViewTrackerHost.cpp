// What the edit-handle trackers ask of the score view: its mapping, the
// element under a point, undo records of elements in the document's open
// step, a window context for their exclusive-or feedback, repaints and the
// pointer.
#include "views/score/ScoreView.h"

#include "document/actions/ElementActions.h"
#include "graphics/GraphicTracker.h"

#include <memory>

namespace {

// A record of one element, taken before the tracker changes anything. The
// selection after the change is taken when it goes into the step, unless
// the tracker asked for empty selection records.
class CElementSnapshot : public CTrackerSnapshot {
public:
    CElementSnapshot(std::unique_ptr<CReplaceElementAction> action, bool clearCursors, CVoicePath voice)
        : m_action(std::move(action)), m_bClearCursors(clearCursors), m_voice(voice)
    {
    }
    std::unique_ptr<CReplaceElementAction> m_action;
    bool m_bClearCursors;
    CVoicePath m_voice;
};

}  // namespace

CVoiceItem* ScoreView::TrackerElementAt(CPoint docPoint) const
{
    const Score* score = GetScore();
    return score ? score->ElementFromPoint(GetMapping(), docPoint) : nullptr;
}

std::unique_ptr<CTrackerSnapshot> ScoreView::SnapshotElement(CVoice* voice, const CVoiceItem* element, int index,
                                                             bool clearCursors)
{
    Score* score = GetScore();
    const CSelection before = clearCursors ? CSelection() : m_selection;
    return std::make_unique<CElementSnapshot>(
        std::make_unique<CReplaceElementAction>(*score, voice, element, index, before), clearCursors,
        PathOf(*score, voice));
}

void ScoreView::AddToUndoStep(std::unique_ptr<CTrackerSnapshot> snapshot)
{
    Score* score = GetScore();
    auto* record = dynamic_cast<CElementSnapshot*>(snapshot.get());
    if (!score || !record || !record->m_action)
        return;
    if (!record->m_bClearCursors)
        record->m_action->m_after = CSelectionRecord::From(m_selection);
    score->AddAction(std::move(record->m_action));
    // The element's objects changed: its system is laid out and repainted
    // as after any change of an element, which clears wherever the old
    // objects were drawn. Page-level objects stand on no system.
    if (record->m_voice.system >= 0)
        score->SetActiveSystem(record->m_voice.system, record->m_voice.staff);
    else
        Invalidate(true);
}

void ScoreView::CloseUndoStep(unsigned stringId)
{
    if (Score* score = GetScore())
        score->CloseUndoStep(stringId);
}

void ScoreView::CloseUndoStepTextAndId(const std::string& text, unsigned stringId)
{
    if (Score* score = GetScore())
        score->CloseUndoStepTextAndId(text, stringId);
}

// What a tracker draws on the window (its drag feedback) counts with the
// handles: it goes with their next repaint.
CDC* ScoreView::AcquireTrackerDC()
{
    CDC* dc = GetWindowDC();
    dc->SetBoundsRect(nullptr, DCB_RESET | DCB_ENABLE);
    return dc;
}

void ScoreView::ReleaseTrackerDC(CDC* dc)
{
    CRect drawn;
    dc->GetBoundsRect(drawn, DCB_RESET);
    if (!drawn.IsRectEmpty()) {
        m_handlesArea.UnionRect(m_handlesArea, drawn);
        m_bHandlesDirty = true;
    }
    ReleaseWindowDC(dc);
}

void ScoreView::InvalidatePixels(const CRect& rect, bool erase) { InvalidateRect(&rect, erase); }

void ScoreView::InvalidateWindow() { Invalidate(true); }

// Shown at the end of the mouse move that set it.
void ScoreView::SetTrackerPointer(int pointerId) { SetScoreCursor(pointerId); }
