// Mouse entry: in its mode a click enters a note at the clicked pitch and
// place, or toggles a head of the chord clicked on, and the ledger-line
// guide follows the pointer.
#include "views/score/ScoreView.h"

#include "document/actions/ElementActions.h"
#include "model/codes/ClefCode.h"
#include "model/codes/Key.h"
#include "model/codes/Meter.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "resources/StringIds.h"
#include "shell/core/MainApp.h"

#include <algorithm>
#include <memory>

namespace {

// Head steps a chord can hold.
constexpr int MinEntryStep = -64;
constexpr int MaxEntryStep = 63;

// A null staff counts as untransposed, so the callers need no test of their own.
int StaveTransposition(const CStaff* staff) { return staff ? staff->GetTemplate().m_nTransposition : 0; }

}  // namespace

// Narrows the point step by step, from system to stave to voice to element, and gives up at the
// first stage that finds nothing. The place is written only after the last check, so a caller that
// gets false still has the place as it passed it in.
bool ScoreView::FindEntryPlace(CPoint doc, EntryPlace& place) const
{
    const Score* score = GetScore();
    const int s = score ? score->SystemFromPoint(doc) : -1;
    CSystem* system = score ? score->GetSystem(s) : nullptr;
    if (!system)
        return false;
    // From here on the point is taken relative to the system's origin, for the stave search as
    // well as for the hit test along the voice.
    const CPoint origin = system->GetOrigin();
    const int k = system->StaffFromY(doc.y - origin.y);
    CStaff* staff = system->GetStaff(k);
    if (!staff)
        return false;
    // The inner max keeps the upper bound at 0 for a stave without voices, since std::clamp is
    // undefined when its bounds cross. With two voices, a current voice of 3 becomes 1.
    const int v = std::clamp(staff->GetCurrentVoice(), 0, std::max(0, staff->GetVoiceCount() - 1));
    CVoice* voice = staff->GetVoice(v);
    if (!voice || voice->IsEmpty())
        return false;
    int index = -1;
    bool between = false;
    voice->HitTestX(doc.x - origin.x, index, between);
    if (index < 0)
        return false;
    place.system = s;
    place.staff = k;
    place.voice = v;
    place.index = index;
    place.between = between;
    place.pStaff = staff;
    place.pVoice = voice;
    return true;
}

// A click between elements inserts a new chord, and a click on a chord toggles one of its heads. A
// click on any other element changes nothing in the score, but still uses up the one-time entry
// settings at the end.
void ScoreView::EnterNoteWithMouse(CPoint doc)
{
    Score* score = GetScore();
    RemoveLedgerGuide();
    EntryPlace place;
    if (!FindEntryPlace(doc, place))
        return;
    CVoice* voice = place.pVoice;
    CStaff* staff = place.pStaff;
    // The clef and key in force there: those before the place, or a
    // signature standing just in front of it.
    CClefCode clef;
    CKey key;
    CMeter meter;
    voice->GetContextBefore(place.index, clef, key, meter);
    CClefCode nearClef;
    CKey nearKey;
    CMeter nearMeter;
    int clefIndex = -1, keyIndex = -1, meterIndex = -1;
    voice->FindSignaturesAround(place.index, nearClef, clefIndex, nearKey, keyIndex, nearMeter, meterIndex);
    if (clefIndex >= 0)
        clef = nearClef;
    if (keyIndex >= 0)
        key = nearKey;

    // Half spaces upward from the staff's reference line.
    const CSystem* system = score->GetSystem(place.system);
    const int v = doc.y - system->GetOrigin().y - staff->GetY();
    // The distance is doubled before the division so that the result counts half spaces, and
    // negated so that it grows upward. With a space of 8, a click 12 below the reference line
    // gives -3 and one 12 above it gives 3.
    const int position = -RoundedQuotient(2 * v, staff->GetSpace());
    // Chord steps are counted from the key's tonic, hence the subtraction. A clef offset of 0,
    // position 4 and tonic step 1 give step 3.
    const int step = clef.GetPositionOffset() + position - key.GetTonicStep();

    CMainApp& app = GetMainApp();
    if (step >= MinEntryStep && step <= MaxEntryStep) {
        const int transposition = StaveTransposition(staff);
        if (place.between) {
            auto* chord = new CChord(app.GetEntryNoteValue(), app.m_modifier.GetDots(), step, app.m_nAccidental);
            ScoreAddress at;
            at.Set(place.system, place.staff, place.voice, place.index);
            // The document owns the chord from here on, also when it
            // refuses it.
            if (score->InsertElementAt(at, chord)) {
                // Times and layout are brought up to date before the undo step closes and the note
                // sounds. The chord pointer may be used only inside this branch, where the
                // insertion has succeeded.
                voice->ComputeTimes();
                LayOutEntryBehind(*score, place.system, m_selection);
                score->CloseUndoStep(IDS_INSERT_NOTE);
                SoundEnteredNote(*score, voice, chord->GetSoundingPitch(0, transposition));
            }
        } else if (auto* chord = dynamic_cast<CChord*>(voice->GetAt(place.index))) {
            // The action is built before the chord is touched, so that it can take the state to go
            // back to; its m_after follows once the head has changed.
            auto action = std::make_unique<CReplaceElementAction>(*score, voice, chord, place.index, m_selection);
            // The only head is not removed; the step closes all the same.
            const int head = chord->ToggleHead(step);
            // ToggleHead gives the index of a head it has added, and a negative number otherwise.
            // Only an added head takes the chosen accidental and is sounded.
            if (head >= 0)
                chord->GetHead(head).SetAlteration(app.m_nAccidental);
            action->m_after = CSelectionRecord::From(m_selection);
            score->AddAction(std::move(action));
            LayOutEntry(*score, place.system, m_selection);
            score->CloseUndoStep(head >= 0 ? IDS_INSERT_NOTE_HEAD : IDS_DELETE_NOTE_HEAD);
            if (head >= 0)
                SoundEnteredNote(*score, voice, chord->GetSoundingPitch(head, transposition));
        }
    }
    // Reached also when the step was out of range or the insertion was refused, but not when the
    // click met no place, so a click that misses keeps the chosen accidental.
    app.SetEntryAccidental(0);
    app.m_modifier.AfterEntry();
    app.InvalidateEntryPanes();
    score->SetActiveSystem(place.system, place.staff);
}

void ScoreView::MoveLedgerGuide(CPoint doc)
{
    // The old guide goes first, while the shared spacing and point still describe it. When the
    // pointer has no entry place, it simply stays away.
    RemoveLedgerGuide();
    EntryPlace place;
    if (!FindEntryPlace(doc, place))
        return;
    const CVoice* voice = place.pVoice;
    const int m = place.pStaff->GetSpace();
    const int count = voice->GetCount();
    m_bEntryBetween = place.between ? 1 : 0;
    CPoint guide;
    if (place.between) {
        // Before the first element the guide stands two spaces to its left, after the last one
        // three spaces to its right. With a space of 8, a first element at 100 gives 84 and a last
        // one at 300 gives 324. FindEntryPlace turns down empty voices, so both elements exist.
        if (place.index == 0) {
            guide = voice->GetAt(0)->GetPosition();
            guide.x -= 2 * m;
        } else if (place.index >= count) {
            guide = voice->GetAt(count - 1)->GetPosition();
            guide.x += 3 * m;
        } else {
            // Halfway between the neighbours, at the height of the left one: 100 and 141 give 120.
            const CPoint before = voice->GetAt(place.index - 1)->GetPosition();
            const CPoint after = voice->GetAt(place.index)->GetPosition();
            guide = CPoint((before.x + after.x) / 2, before.y);
        }
    } else {
        const CVoiceItem* element = voice->GetAt(place.index);
        guide = element->GetPosition();
        m_bEntryNotChord = element->IsChord() ? 0 : 1;
    }
    // The shared values are set before the toggle that brings the guide back.
    ScoreViewShared& shared = GetScoreViewShared();
    shared.guideSpacing = m;
    shared.guidePoint = guide;
    ToggleLedgerGuide();
}
