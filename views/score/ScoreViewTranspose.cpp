// Format/Transposition and its repetition (Ctrl+W): the marked music, or the
// cursor's voice in its system, transposed with or without key change or
// moved by scale degrees, as one undo step "Transposition". The choices live
// in the setting General/Transp; Ctrl+W uses them without the wizard.
#include "views/score/ScoreView.h"

#include "dialogs/transpose/TransposePages.h"
#include "document/actions/SystemActions.h"
#include "model/app/AdaptFlags.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/pitch/Interval.h"
#include "model/selection/BlockVoiceIterator.h"
#include "model/selection/RangeIterator.h"
#include "model/selection/TimeRangeIterator.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageBox.h"
#include "views/score/SelectionFacts.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using F = CTransposeChoices;

CTransposeChoices ReadChoices()
{
    CTransposeChoices choices;
    for (int i = 0; i < F::count; ++i)
        choices.field[i] = ReadSettingIntField("General", "Transp", i, F::Defaults[i], ',');
    return choices;
}

void WriteChoices(const CTransposeChoices& choices)
{
    std::string value;
    for (int i = 0; i < F::count; ++i)
        value += (i ? "," : "") + std::to_string(choices.field[i]);
    WriteSettingString("General", "Transp", value);
}

// One voice's share of a transposition with key change.
struct VoicePart {
    CVoice* voice;
    int start, end;
};

std::vector<VoicePart> PartsOf(const Score& score, const CSelection& range, int kind)
{
    std::vector<VoicePart> parts;
    const ScoreAddress& a = range.GetAnchor();
    const ScoreAddress& b = range.GetEnd();
    switch (kind) {
    case CSelection::kindVoiceRange:
        if (CVoice* voice = score.GetVoice(b))
            parts.push_back({voice, std::min(a.element, b.element), std::max(a.element, b.element)});
        break;
    case CSelection::kindTimeRange: {
        const CTimeRangeIterator times(score, a, b);
        const CSystem* system = score.GetSystem(std::min(a.system, b.system));
        for (int s = 0; system && s < system->GetStaffCount(); ++s)
            for (int v = 0; v < system->GetStaff(s)->GetVoiceCount(); ++v) {
                CVoice* voice = system->GetStaff(s)->GetVoice(v);
                parts.push_back({voice, voice->FindIndexAtTime(times.GetStartTime(), times.GetStartRank()),
                                 voice->FindIndexAtTime(times.GetEndTime(), times.GetEndRank())});
            }
        break;
    }
    case CSelection::kindVoiceBlock:
    case CSelection::kindStaffBlock:
    case CSelection::kindSystems: {
        CBlockVoiceIterator it;
        for (it.InitVoices(score, range); !it.IsAtEnd(); it.NextVoice())
            if (CVoice* voice = it.GetVoice())
                parts.push_back({voice, 0, voice->GetCount()});
        break;
    }
    default: break;
    }
    return parts;
}

// Where an address stood in time, to be found again after key signatures
// went in before it. The end of the voice stays its end: in a voice of
// signatures alone its time is that of the first of them.
struct TimePlace {
    CDuration time;
    int rank = -1;
    bool atEnd = false;
};

TimePlace PlaceOf(const Score& score, const ScoreAddress& address)
{
    TimePlace place;
    if (const CVoice* voice = score.GetVoice(address)) {
        place.time = voice->GetTimeAt(address.element);
        place.atEnd = address.element >= voice->GetCount();
        if (const CVoiceItem* element = voice->GetAt(address.element))
            place.rank = element->GetSortRank();
    }
    return place;
}

void FindAgain(const Score& score, ScoreAddress& address, const TimePlace& place)
{
    if (const CVoice* voice = score.GetVoice(address))
        address.element = place.atEnd ? voice->GetCount() : voice->FindIndexAtTime(place.time, place.rank);
}

}  // namespace

void ScoreView::OnTranspose(bool repeat)
{
    Score* score = GetScore();
    if (!score || score->GetSystemCount() == 0)
        return;
    CTransposeChoices choices = ReadChoices();

    // The range: the marked music, the chord of a selected single head, or
    // for a plain cursor the whole voice of the cursor in its system.
    CSelection range = m_selection;
    const TimePlace anchorPlace = PlaceOf(*score, range.GetAnchor());
    const TimePlace endPlace = PlaceOf(*score, range.GetEnd());
    if (range.HasSingleHead()) {
        // Its chord as a range of one element of its voice.
        range = CSelectionFacts::FoldRange(m_selection);
        range.SetSingleHead(CSelection::NoHead);
    } else if (range.IsEmpty()) {
        range.CollapseToStart();
        const CVoice* voice = score->GetVoice(range.GetEnd());
        if (!voice)
            return;
        range.GetAnchor().element = 0;
        range.GetEnd().element = voice->GetCount();
    }
    if (range.IsReversed())
        range.Swap();
    auto snapshot = std::make_unique<CReplaceSystemsAction>(*score, m_selection);

    // The key in force at the first chord, where "Determine interval"
    // starts.
    CKey key(CKey::CMajor);
    std::vector<CDurationItem*> items;
    std::vector<CChord*> chords;
    for (auto it = CRangeIterator::Create(range, *score); it && !it->IsAtEnd(); it->Next()) {
        CVoiceItem* element = it->GetCurrent();
        if (element->IsChord()) {
            if (chords.empty()) {
                const CVoice* voice = element->GetOwner();
                CClefCode clef;
                CMeter meter;
                voice->GetContextAt(voice->IndexOf(element), clef, key, meter);
            }
            chords.push_back(static_cast<CChord*>(element));
        }
        if (auto* item = dynamic_cast<CDurationItem*>(element))
            items.push_back(item);
    }

    if (!repeat) {
        const int result = RunTransposeWizard(choices, key, window());
        if (result == IDCANCEL)
            return;
        WriteChoices(choices);
        if (result == TransposeAdjustOnly) {
            // For this run only: a perfect prime without key change, so that
            // only the chosen objects adapt.
            choices.field[F::type] = 1;
            choices.field[F::plainOption] = 0;
            choices.field[F::semitones] = 0;
            choices.field[F::steps] = 0;
            choices.field[F::quality] = CInterval::perfect;
        }
    }
    const int* f = choices.field;
    g_bAdjustTupletBrackets = f[F::adjustTuplets] != 0;
    g_bAdjustSlurs = f[F::adjustSlurs] != 0;

    const bool down = f[F::direction] == 1;
    const int semitones = down ? -f[F::semitones] : f[F::semitones];
    const CInterval interval(f[F::steps], f[F::quality], !down);
    bool passed = true;
    switch (f[F::type]) {
    case 0: {
        const std::vector<VoicePart> parts = PartsOf(*score, range, range.GetKind(*score));
        const bool byInterval = f[F::keyChangeOption] == 0;
        const bool sharps = f[F::keyChangeOption] == 1;
        for (const VoicePart& p : parts)
            passed = passed && (byInterval ? p.voice->CanTransposeByInterval(p.start, p.end, interval)
                                           : p.voice->CanTransposeBySemitones(p.start, p.end, semitones, sharps));
        if (passed)
            for (const VoicePart& p : parts) {
                if (byInterval)
                    p.voice->TransposeByInterval(p.start, p.end, interval);
                else
                    p.voice->TransposeBySemitones(p.start, p.end, semitones, sharps);
            }
        break;
    }
    case 1: {
        const bool byInterval = f[F::plainOption] == 0;
        for (const CChord* chord : chords)
            passed = passed && (byInterval ? chord->CanTransposeByInterval(interval)
                                           : chord->CanTransposeBySemitones(semitones));
        if (passed)
            for (CChord* chord : chords) {
                if (byInterval)
                    chord->TransposeByInterval(interval);
                else
                    chord->TransposeBySemitones(semitones);
            }
        break;
    }
    default: {
        const int steps = (f[F::diatonicDegree] + 1) * (f[F::diatonicDirection] == 1 ? -1 : 1);
        for (const CChord* chord : chords)
            passed = passed && chord->CanShiftDiatonic(steps);
        if (passed)
            for (CChord* chord : chords)
                chord->ShiftDiatonic(steps);
        break;
    }
    }
    // A note that would leave the staff's range: nothing changed, nothing
    // recorded.
    if (!passed)
        return;

    if (f[F::type] != 2)
        for (CDurationItem* item : items)
            item->TransposeChordNames(semitones);
    UpdateCaret(false);
    InvertSelection();
    const int firstSystem = std::min(range.GetAnchor().system, range.GetEnd().system);
    const int lastSystem = std::max(range.GetAnchor().system, range.GetEnd().system);
    for (int s = firstSystem; s <= lastSystem; ++s)
        if (CSystem* system = score->GetSystem(s)) {
            system->Format();
            system->DrawForMetrics(*this);
        }
    for (CDurationItem* item : items)
        item->UpdateGraphics();
    FindAgain(*score, m_selection.GetAnchor(), anchorPlace);
    FindAgain(*score, m_selection.GetEnd(), endPlace);
    DropObjectStateOfViews(*score);
    score->UpdateAllViews(nullptr);
    score->AddAction(std::move(snapshot));
    score->CloseUndoStepText("Transposition");
    m_prevSelection = m_selection;
    Invalidate(true);
    UpdateCaret(true);
    ShowCursorInfo();
}
