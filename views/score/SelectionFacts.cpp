/*
 * Condenses the selected music into tri-states and presence flags in a few steps: the range is
 * normalised, then its systems are folded, then the element just before it, and last its elements
 * with their note heads. All steps feed the same object through FoldValue, whose states must start
 * at -1. An empty range stops before the element walk.
 */
#include "views/score/SelectionFacts.h"

#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/elements/DurationItem.h"
#include "model/elements/NoteHead.h"
#include "model/selection/RangeIterator.h"
#include "model/selection/ScoreSystems.h"

#include <algorithm>

CSelection CSelectionFacts::FoldRange(const CSelection& selection)
{
    CSelection range = selection;
    if (range.IsReversed())
        range.Swap();
    if (selection.HasSingleHead()) {
        ScoreAddress end = range.GetEnd();
        ++end.element;
        range.SetEnd(end);
    }
    return range;
}

namespace {

// An item has one beam mode, so at most one of the four states takes true and the others take
// false. Modes 0 and then 1 leave autoBeam and joinBeam at 2 (mixed), subgroupBeam and splitBeam
// at 0.
void FoldBeams(CSelectionFacts& f, const CDurationItem& item)
{
    const int mode = item.GetBeamMode();
    CSelectionFacts::FoldValue(f.autoBeam, mode == 0);
    CSelectionFacts::FoldValue(f.subgroupBeam, mode == 3);
    CSelectionFacts::FoldValue(f.joinBeam, mode == 1);
    CSelectionFacts::FoldValue(f.splitBeam, mode == 2);
}

void FoldHead(CSelectionFacts& f, const CNoteHead& head)
{
    const int mode = head.GetAccidentalMode();
    CSelectionFacts::FoldValue(f.forcedAccidental, mode == CNoteHead::accForced);
    CSelectionFacts::FoldValue(f.suppressedAccidental, mode == CNoteHead::accSuppressed);
    CSelectionFacts::FoldValue(f.mute, head.IsSilent());
}

}  // namespace

void CSelectionFacts::Fold(const CSelection& selection, const CScoreSystems& score, int hotkey)
{
    *this = CSelectionFacts();
    // The default is 0, which FoldValue would read as an unjustified system already seen: a first
    // justified system would then give 2 instead of 1.
    justification = -1;
    const CSelection range = FoldRange(selection);
    // Index of the one selected head, or -1 when the heads of whole chords count.
    const int single = selection.HasSingleHead() ? int(selection.GetSingleHead()) : -1;
    if (single >= 0)
        chordOrHead = 1;

    // Clamped to the systems the score has; without systems the loop does not run and
    // justification stays -1.
    const int firstSystem = std::max(0, range.GetFirst().system);
    const int lastSystem = std::min(score.GetSystemCount() - 1, range.GetLast().system);
    for (int s = firstSystem; s <= lastSystem; ++s)
        if (const CSystem* system = score.GetSystem(s))
            FoldValue(justification, (system->GetFlags() & CSystem::FlagJustify) != 0);

    // The element just before the range decides whether the range's first
    // note is beamed to it, so it counts for the beam states.
    const ScoreAddress& first = range.GetFirst();
    if (first.element > 0)
        if (const CVoice* voice = score.GetVoice(first))
            if (const auto* before = dynamic_cast<const CDurationItem*>(voice->GetAt(first.element - 1)))
                FoldBeams(*this, *before);

    // The systems and the element before are already folded here, so an empty range still reports
    // justification and beam states.
    if (range.IsEmpty())
        return;
    for (auto it = CRangeIterator::Create(range, score); it && !it->IsAtEnd(); it->Next()) {
        const auto* item = dynamic_cast<const CDurationItem*>(it->GetCurrent());
        if (!item)
            continue;
        duration = 1;
        FoldValue(invisible, item->IsInvisible());
        FoldValue(small, item->IsSmall());
        FoldValue(noDuration, item->HasNoValue());
        FoldValue(triplet, item->GetTuplet().IsTriplet());
        FoldBeams(*this, *item);
        const auto* chordItem = dynamic_cast<const CChord*>(item);
        if (!chordItem)
            continue;
        chord = 1;
        chordOrHead = 1;
        const int art = chordItem->GetArticulation();
        // The combined articulation counts for both states, whereas the hot key's state needs the
        // exact code.
        FoldValue(staccato, art == CChord::artStaccato || art == CChord::artStaccatoTenuto);
        FoldValue(tenuto, art == CChord::artTenuto || art == CChord::artStaccatoTenuto);
        FoldValue(hotkeyArticulation, art == hotkey);
        if (single >= 0) {
            // The index comes from the selection, not from this chord, so it is checked against
            // the head count first; a chord with too few heads adds no head facts.
            if (single < chordItem->GetHeadCount())
                FoldHead(*this, chordItem->GetHead(single));
        } else {
            for (int h = 0; h < chordItem->GetHeadCount(); ++h)
                FoldHead(*this, chordItem->GetHead(h));
        }
    }
}
