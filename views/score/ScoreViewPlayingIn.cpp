// Extras/Rhythmic (real time) playing in: the recording dialog, then its
// notes inserted at the cursor (and into the voice below when the take was
// split) as one undo step.
#include "views/score/ScoreView.h"

#include "document/Score.h"
#include "document/actions/SystemActions.h"
#include "model/containers/System.h"
#include "model/containers/TimedNotes.h"
#include "model/containers/Voice.h"
#include "resources/StringIds.h"
#include "sound/pages/RealTimeInputDialog.h"

#include <memory>

void ScoreView::OnRhythmicPlayingIn()
{
    Score* score = GetScore();
    if (!score)
        return;
    const ScoreAddress cursor = m_selection.GetEnd();
    if (!score->GetVoice(cursor))
        return;
    // The voice below: the next voice of the stave, else the first of the
    // next stave, in the same system.
    ScoreAddress below = cursor;
    score->MoveCursor(below, 1, 0);
    const bool voiceBelow = below.system == cursor.system &&
                            (below.staff != cursor.staff || below.voice != cursor.voice) &&
                            score->GetVoice(below) != nullptr;

    const TimedNoteList result = CRealTimeInputDialog::Run(voiceBelow, this);
    if (result.kind != TimedNoteList::KindNotes)
        return;
    CVoice* voice = score->GetVoice(cursor);
    if (!voice)
        return;
    auto action = std::make_unique<CReplaceSystemAction>(*score, cursor.system, m_selection);
    voice->InsertTimedNotes(result, false, cursor.element);
    if (voiceBelow)
        if (CVoice* lower = score->GetVoice(below))
            lower->InsertTimedNotes(result, true, below.element);
    action->m_after = CSelectionRecord::From(m_selection);
    score->AddAction(std::move(action));
    score->CloseUndoStep(IDS_PLAYING_IN);

    UpdateCaret(false);
    if (CSystem* system = score->GetSystem(cursor.system))
        system->Format();
    score->ClampCursor(m_selection.GetAnchor());
    score->ClampCursor(m_selection.GetEnd());
    UpdateCaret(true);
    score->UpdateAllViews(nullptr);
}

bool ScoreView::GetPlayingInCommandState(unsigned id, bool& enabled, int& check) const
{
    if (id != ID_RHYTHMIC_PLAYING_IN)
        return false;
    enabled = GetScore() != nullptr;
    check = PlayingInState().running ? 1 : 0;
    return true;
}
