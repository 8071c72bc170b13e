// The note commands of the score view: respelling and enharmonic change,
// doubling and halving, triplets, the beam dialog, repeated and tied notes,
// breath marks and grace notes. Each change is one named undo step; a
// command that finds nothing to change records none.
#include "views/score/ScoreView.h"

#include "dialogs/score/BeamSlopeDialog.h"
#include "document/actions/ElementActions.h"
#include "document/actions/SystemActions.h"
#include "graphics/GraphicFactory.h"
#include "graphics/GraphicObjectList.h"
#include "graphics/TupletBracketObject.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/elements/DurationItem.h"
#include "model/elements/NoteHead.h"
#include "model/selection/RangeIterator.h"
#include "platform/ui/MessageBox.h"
#include "shell/core/MainApp.h"
#include "views/score/NoteCommandSupport.h"
#include "views/score/TupletGroups.h"

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

// ---------------------------------------------------------------- shared

void FormatRangeSystems(Score& score, const CSelection& range)
{
    // Both ends are held to the systems the score has. A range from 2 to 9 in a score of five
    // formats 2 to 4, and a score without systems gives a last index of -1, so the loop does not
    // run.
    const int first = std::max(0, range.GetFirst().system);
    const int last = std::min(score.GetSystemCount() - 1, range.GetLast().system);
    for (int s = first; s <= last; ++s)
        score.GetSystem(s)->Format();
}

bool IsSingleVoiceRange(const CSelection& range, const Score&)
{
    // The element index plays no part. A range that runs on into the next system does not count as
    // single, even if it stays in the same stave and voice.
    const ScoreAddress& a = range.GetFirst();
    const ScoreAddress& e = range.GetLast();
    return a.system == e.system && a.staff == e.staff && a.voice == e.voice;
}

void RemoveTupletBrackets(Score& score, const CSelection& range)
{
    for (auto it = CRangeIterator::Create(range, score); it && !it->IsAtEnd(); it->Next()) {
        auto* item = dynamic_cast<CDurationItem*>(it->GetCurrent());
        if (!item)
            continue;
        // The brackets are gathered first because removing one changes the list being walked.
        std::vector<CGraphicObject*> brackets;
        if (const CGraphicObjectList* list = item->GetGraphics())
            for (CGraphicObject* object : list->GetObjects())
                if (object->GetType() == graphicTupletBracket)
                    brackets.push_back(object);
        // The undo snapshot holds copies; these go with the command.
        for (CGraphicObject* bracket : brackets) {
            // Taken out of the item before it is deleted, so that the item's list never holds a
            // dead pointer.
            item->RemoveGraphic(bracket);
            delete bracket;
        }
    }
}

// Hangs one bracket on the element at first, covering the notes up to but not including end. An
// element that is no duration item gets none. The bracket then belongs to the item's graphics,
// from which RemoveTupletBrackets takes and deletes it.
void AttachTupletBracket(CVoice& voice, int first, int end, int number, bool lines)
{
    auto* item = dynamic_cast<CDurationItem*>(voice.GetAt(first));
    if (!item)
        return;
    auto* bracket = new CTupletBracketObject(item);
    // Without lines the bracket object is still made, as it also carries the number.
    if (!lines)
        bracket->SetPlacement(CTupletBracketObject::placeNone);
    bracket->SetNumber(number);
    // The reach is kept as a count of the notes that follow the first one, not as an element
    // index.
    bracket->SetAnchorOffset(CountNotesAfter(voice, first, end));
    item->AddGraphic(bracket);
    // Comes last, when number, reach and owner are all set.
    bracket->AdaptToNotes();
}

// Works only on the voice and system where the range starts, so callers must pass a range for
// which IsSingleVoiceRange holds. Triplets get one bracket for each group found; any other
// division gets a single bracket over the whole stretch.
void BracketTuplets(Score& score, CSystemView& view, const CSelection& range, CTuplet tuplet, bool fromFirst,
                    bool lines, bool numbers)
{
    const ScoreAddress& a = range.GetFirst();
    CVoice* voice = score.GetVoice(a);
    CSystem* system = score.GetSystem(a.system);
    if (!voice || !system)
        return;
    const int first = a.element;
    // The end is exclusive and held to the voice's length, so the loops below never read past the
    // last element.
    const int end = std::min(range.GetLast().element, voice->GetCount());
    // The brackets fit themselves to the notes as they are attached, so the system is drawn for
    // its metrics beforehand.
    system->DrawForMetrics(view);
    if (tuplet.IsTriplet()) {
        for (const CTupletGroup& group : FindTupletGroups(*voice, first, end, fromFirst))
            AttachTupletBracket(*voice, group.first, group.end, numbers ? 3 : CTupletBracketObject::NoNumber, lines);
        return;
    }
    if (!tuplet.HasDivision())
        return;
    // Leading elements without a duration are passed over. If elements 4 to 9 are marked and 4 is
    // a clef, the one bracket starts at 5, and the return keeps later notes from getting their
    // own.
    for (int i = first; i < end; ++i)
        if (voice->GetAt(i)->HasDuration()) {
            AttachTupletBracket(*voice, i, end, numbers ? tuplet.GetCount() : CTupletBracketObject::NoNumber, lines);
            return;
        }
}

namespace {

// Whether two heads of the chord share a step (which its record cannot
// keep).
bool HasSharedStep(const CChord& chord)
{
    // A set refuses a value it already has, so steps 2, 4, 2 give true at the third head.
    // Alterations are not compared: two heads on one step clash even if their accidentals differ.
    std::set<int> steps;
    for (int h = 0; h < chord.GetHeadCount(); ++h)
        if (!steps.insert(chord.GetHead(h).GetStep()).second)
            return true;
    return false;
}

}  // namespace

// ---------------------------------------------------------------- routing

bool ScoreView::OnNoteCommand(unsigned id)
{
    // True means that the command belongs here, not that it changed anything; each handler checks
    // its own conditions and may return without effect.
    switch (id) {
    case ID_RESPELL_UP: RespellSelectedHead(-1); return true;
    case ID_RESPELL_BY_KEY: return true;  // the key's own spelling: nothing to respell
    case ID_RESPELL_DOWN: RespellSelectedHead(1); return true;
    case ID_ENHARMONIC_CHANGE: EnharmonicChange(); return true;
    case ID_DOUBLE_NOTE: ChangeNoteValues(true); return true;
    case ID_HALVE_NOTE: ChangeNoteValues(false); return true;
    case ID_TRIPLET: ApplyTriplets(); return true;
    case ID_IRREGULAR_DIVISION: OnIrregularDivision(); return true;
    case ID_NOTES_RESTS: OnFormatNotesRests(); return true;
    case ID_BEAM_SLOPE: OnBeamSlope(); return true;
    case ID_NOTE_COLOUR: OnNoteColour(); return true;
    case ID_REPEAT_CHORD: RepeatChord(false); return true;
    case ID_TIE: RepeatChord(true); return true;
    case ID_BREATH_MARK: AddBreathMarkLeft(); return true;
    case ID_GRACE_NOTE: MakeGraceNotes(); return true;
    default: return false;
    }
}

// The return value says whether the command is one of these. For a foreign id, enabled is left
// untouched and only check has been set to 0.
bool ScoreView::GetNoteCommandState(unsigned id, bool& enabled, int& check) const
{
    const Score* score = GetScore();
    // A plain cursor means that neither a range nor a single head is marked. Commands that act on
    // the element at the cursor depend on it.
    const bool plainCursor = m_selection.IsEmpty() && !m_selection.HasSingleHead();
    const ScoreAddress& end = m_selection.GetEnd();
    const CVoice* voice = score ? score->GetVoice(end) : nullptr;
    // Either neighbour may be null, at the ends of a voice or without a score, so each case tests
    // the pointer before it asks anything of it.
    const CVoiceItem* atCursor = voice ? voice->GetAt(end.element) : nullptr;
    const CVoiceItem* left = voice && end.element > 0 ? voice->GetAt(end.element - 1) : nullptr;
    check = 0;
    switch (id) {
    case ID_RESPELL_UP:
    case ID_RESPELL_BY_KEY:
    case ID_RESPELL_DOWN: enabled = true; return true;
    case ID_ENHARMONIC_CHANGE:
    case ID_GRACE_NOTE: enabled = Facts().chord != 0; return true;
    case ID_DOUBLE_NOTE:
    case ID_HALVE_NOTE: enabled = Facts().duration || (plainCursor && atCursor && atCursor->HasDuration()); return true;
    case ID_TRIPLET:
        enabled = Facts().triplet != -1 && !m_bLyricsEditing;
        // The triplet fact has three values: -1 for not applicable, 0 for off and 1 for on. The
        // max turns -1 into an unchecked item, which the line above has already disabled.
        check = std::max(0, Facts().triplet);
        return true;
    case ID_IRREGULAR_DIVISION: enabled = Facts().duration != 0; return true;
    case ID_NOTES_RESTS: enabled = Facts().chordOrHead || Facts().duration; return true;
    case ID_BEAM_SLOPE: {
        int first = 0, last = 0;
        // A non-null atCursor implies a voice, so the voice needs no test here.
        enabled = plainCursor && atCursor && voice->FindBeamGroup(end.element, first, last);
        return true;
    }
    case ID_NOTE_COLOUR: enabled = !plainCursor; return true;
    case ID_REPEAT_CHORD: enabled = left && left->HasDuration(); return true;
    case ID_TIE: enabled = left && left->IsChord(); return true;
    case ID_BREATH_MARK: enabled = left && left->HasDuration() && CDurationItem::CanAddBreathMark(); return true;
    default: return false;
    }
}

// ---------------------------------------------------------------- spelling

void ScoreView::RespellSelectedHead(int direction)
{
    // Changes one head in place and undoes that by hand if the result cannot stand. On both
    // failing returns the action is dropped unrecorded.
    Score* score = GetScore();
    if (!score || !m_selection.HasSingleHead())
        return;
    const ScoreAddress end = m_selection.GetEnd();
    CVoice* voice = score->GetVoice(end);
    auto* chord = voice ? dynamic_cast<CChord*>(voice->GetAt(end.element)) : nullptr;
    const int head = m_selection.GetSingleHead();
    // The selection keeps only a head index, so it is checked against the chord before use.
    if (!chord || head >= chord->GetHeadCount())
        return;
    auto action = std::make_unique<CReplaceElementAction>(*score, voice, chord, end.element, m_selection);
    // A copy, not a reference, since it has to survive the respelling to be put back.
    const CNoteHead before = chord->GetHead(head);
    if (!chord->GetHead(head).Respell(direction))
        return;
    // The new step may be another head's already.
    if (HasSharedStep(*chord)) {
        chord->GetHead(head) = before;
        return;
    }
    // Sorting waits until the clash test has passed: the restoring above relies on the head still
    // being at its old index.
    chord->SortHeads();
    action->m_after = CSelectionRecord::From(m_selection);
    score->AddAction(std::move(action));
    // Another accidental may widen the system.
    LayOutEntry(*score, end.system, m_selection);
    score->CloseUndoStep(IDS_SWAP_ENHARMONICS);
    score->SetActiveSystem(m_selection.GetEnd().system, end.staff);
}

// Switches all heads of each chord in the range, or just one if a single head is marked. Each
// chord is judged by itself, so one that must keep its spelling does not stop the others.
void ScoreView::EnharmonicChange()
{
    Score* score = GetScore();
    if (!score || !Facts().chord)
        return;
    const CSelection range = CSelectionFacts::FoldRange(m_selection);
    // -1 stands for all heads.
    const int single = m_selection.HasSingleHead() ? int(m_selection.GetSingleHead()) : -1;
    auto snapshot = std::make_unique<CReplaceSystemsAction>(*score, range);
    for (auto it = CRangeIterator::Create(range, *score); it && !it->IsAtEnd(); it->Next()) {
        auto* chord = dynamic_cast<CChord*>(it->GetCurrent());
        if (!chord)
            continue;
        // All heads are saved, changed or not, so that they can be put back by index before any
        // sorting. If only head 0 is switched and moves from step 0 to step 1, where head 1
        // already sits, both return to their saved state.
        std::vector<CNoteHead> before;
        for (int h = 0; h < chord->GetHeadCount(); ++h) {
            before.push_back(chord->GetHead(h));
            if (single < 0 || h == single)
                chord->GetHead(h).SwitchEnharmonic();
        }
        // A chord whose heads would meet on one step keeps its spelling.
        if (HasSharedStep(*chord)) {
            for (int h = 0; h < chord->GetHeadCount(); ++h)
                chord->GetHead(h) = before[size_t(h)];
            continue;
        }
        chord->SortHeads();
    }
    score->AddAction(std::move(snapshot));
    LayOutRange(*score, range, m_selection);
    score->CloseUndoStep(IDS_SWAP_ENHARMONICS);
    FormatRangeSystems(*score, range);
    score->UpdateAllViews(nullptr, 0, 0);
}

// ---------------------------------------------------------------- note values

void ScoreView::ChangeNoteValues(bool lengthen)
{
    // A marked range changes as a whole or not at all; without durations in the selection, the
    // element at the cursor is changed instead.
    Score* score = GetScore();
    if (!score)
        return;
    const unsigned name = lengthen ? IDS_LENGTHEN_NOTES : IDS_SHORTEN_NOTES;
    if (Facts().duration) {
        const CSelection range = CSelectionFacts::FoldRange(m_selection);
        // A range is changed by 2 or -2 but the lone element in the other branch by 1 or -1, so
        // the two steps are not interchangeable.
        const int step = lengthen ? 2 : -2;
        auto snapshot = std::make_unique<CReplaceSystemsAction>(*score, range);
        bool all = true;
        // A trial run: with false, ChangeNoteValue only says whether the change is possible. If
        // the third of four notes refuses, the fourth is not asked, no note is altered and the
        // snapshot is dropped. Elements that are not duration items do not count against the
        // change.
        for (auto it = CRangeIterator::Create(range, *score); all && it && !it->IsAtEnd(); it->Next())
            if (auto* item = dynamic_cast<CDurationItem*>(it->GetCurrent()))
                all = item->ChangeNoteValue(step, false);
        if (all) {
            for (auto it = CRangeIterator::Create(range, *score); it && !it->IsAtEnd(); it->Next())
                if (auto* item = dynamic_cast<CDurationItem*>(it->GetCurrent()))
                    item->ChangeNoteValue(step, true);
            score->AddAction(std::move(snapshot));
            LayOutRange(*score, range, m_selection);
            score->CloseUndoStep(name);
        }
        FormatRangeSystems(*score, range);
    } else {
        const ScoreAddress end = m_selection.GetEnd();
        CVoice* voice = score->GetVoice(end);
        auto* item = voice ? dynamic_cast<CDurationItem*>(voice->GetAt(end.element)) : nullptr;
        const int step = lengthen ? 1 : -1;
        // The trial comes before the action is built, so a refusal leaves without an undo step or
        // a repaint.
        if (!item || !item->ChangeNoteValue(step, false))
            return;
        auto action = std::make_unique<CReplaceElementAction>(*score, voice, item, end.element, m_selection);
        item->ChangeNoteValue(step, true);
        action->m_after = CSelectionRecord::From(m_selection);
        score->AddAction(std::move(action));
        LayOutEntry(*score, end.system, m_selection);
        score->CloseUndoStep(name);
        // The system is looked up again through the selection, because end is a copy made before
        // the layout ran.
        if (CSystem* system = score->GetSystem(m_selection.GetEnd().system))
            system->Format();
    }
    score->UpdateAllViews(nullptr, 0, 0);
}

// ---------------------------------------------------------------- triplets

void ScoreView::ApplyTriplets()
{
    // Works as a switch: if the range already is in triplets they are taken back, otherwise they
    // are set. A triplet fact of -1 means that neither is possible.
    Score* score = GetScore();
    if (!score || Facts().triplet == -1 || m_bLyricsEditing)
        return;
    const CSelection range = CSelectionFacts::FoldRange(m_selection);
    if (!CRangeIterator::Create(range, *score))
        return;
    auto snapshot = std::make_unique<CReplaceSystemsAction>(*score, range);
    const bool removing = Facts().triplet == 1;
    // Left as constructed when removing, so the same loop over the items both sets and clears the
    // division.
    CTuplet tuplet;
    if (!removing)
        tuplet.SetTriplet();
    for (auto it = CRangeIterator::Create(range, *score); it && !it->IsAtEnd(); it->Next())
        if (auto* item = dynamic_cast<CDurationItem*>(it->GetCurrent()))
            item->SetTuplet(tuplet);
    // Done before the brackets are deleted below, so that no view goes on holding state for an
    // object that is gone.
    DropObjectStateOfViews(*score);
    const CMainApp& app = GetMainApp();
    if (IsSingleVoiceRange(range, *score)) {
        // The order matters here: the system is formatted with the new values, the old brackets
        // go, and only then are new ones fitted to the notes.
        score->GetSystem(range.GetFirst().system)->Format();
        // Also done when triplets are being set, or applying them over an earlier division would
        // leave two brackets on a note.
        RemoveTupletBrackets(*score, range);
        // One option asks for the lines and the other for the numbers. Either is enough for a
        // bracket object; with only the second on, the number stands alone.
        if (!removing && (app.m_bNoteObjOptA || app.m_bNoteObjOptB))
            BracketTuplets(*score, *this, range, tuplet, false, app.m_bNoteObjOptA, app.m_bNoteObjOptB);
    } else {
        // Across voices no brackets are made, but the ones of triplets
        // taken back go with them.
        if (removing)
            RemoveTupletBrackets(*score, range);
        FormatRangeSystems(*score, range);
    }
    // Kept in step by hand, so that the menu check is right and the next call takes the opposite
    // way.
    Facts().triplet = removing ? 0 : 1;
    score->AddAction(std::move(snapshot));
    LayOutRange(*score, range, m_selection);
    score->CloseUndoStep(IDS_TRIPLETS);
    score->UpdateAllViews(nullptr, 0, 0);
}

// ---------------------------------------------------------------- beams

void ScoreView::OnBeamSlope()
{
    // Needs a plain cursor inside a beam group; a marked range or head is turned down.
    Score* score = GetScore();
    if (!score || !m_selection.IsEmpty() || m_selection.HasSingleHead())
        return;
    const ScoreAddress end = m_selection.GetEnd();
    CVoice* voice = score->GetVoice(end);
    int first = 0, last = 0;
    if (!voice || !voice->GetAt(end.element) || !voice->FindBeamGroup(end.element, first, last))
        return;
    // The group's first chord holds the beam's settings.
    auto* opener = dynamic_cast<CDurationItem*>(voice->GetAt(first));
    if (!opener)
        return;
    CBeamSlopeDialog dialog(window());
    dialog.m_nParallel = opener->GetBeamShift();
    dialog.m_nSlope = opener->GetBeamSlopeChange();
    if (dialog.DoModal() != IDOK)
        return;
    // The action names the opener at first, not the element at the cursor, because the opener is
    // the one that changes.
    auto action = std::make_unique<CReplaceElementAction>(*score, voice, opener, first, m_selection);
    opener->SetBeamShift(dialog.m_nParallel);
    opener->SetBeamSlopeChange(dialog.m_nSlope);
    action->m_after = CSelectionRecord::From(m_selection);
    score->AddAction(std::move(action));
    score->CloseUndoStep(IDS_BEAM_STEM_CORRECTION);
    // The beam is placed by the layout, so the change shows once the system
    // is laid out again.
    if (CSystem* system = score->GetSystem(end.system))
        system->Format();
    Invalidate(true);
}

// ---------------------------------------------------------------- entering

void ScoreView::RepeatChord(bool tie)
{
    Score* score = GetScore();
    if (!score)
        return;
    // A reference into the selection, where the other commands take a copy. The layout and
    // activation below therefore see the cursor as it stands after the insertion and the collapse.
    ScoreAddress& end = m_selection.GetEnd();
    CVoice* voice = score->GetVoice(end);
    auto* previous = voice && end.element > 0 ? dynamic_cast<CDurationItem*>(voice->GetAt(end.element - 1)) : nullptr;
    auto* previousChord = dynamic_cast<CChord*>(previous);
    // A repeat accepts any duration item to the left, while a tie needs a chord there. The cast to
    // CChord further down relies on this.
    if (!previous || (tie && !previousChord))
        return;
    CMainApp& app = GetMainApp();
    // Caret and selection marking are taken off the screen before the score changes, and are put
    // back by the last two calls.
    UpdateCaret(false);
    InvertSelection();
    // Recorded even for a plain repeat, which leaves the previous element alone; a tie changes it.
    // Insertion and tie are closed as one step.
    auto action = std::make_unique<CReplaceElementAction>(*score, voice, previous, end.element - 1, m_selection);
    action->m_after = CSelectionRecord::From(m_selection);
    score->AddAction(std::move(action));
    // Cloned before the tie is set, so the copy cannot pick up the previous chord's new state.
    CDurationItem* copy = previous->CloneBare();
    if (tie) {
        // The first flag ties back to the left, the second on to the right. The left one is read
        // back so that an existing tie survives: repeating the command gives a middle chord with
        // both flags and a last one with only the first.
        previousChord->SetTies(previousChord->IsTied(0), true);
        static_cast<CChord*>(copy)->SetTies(true, false);
    }
    // Only the content comes from the previous element. Length and dots are those chosen for
    // entry, so a repeat may be longer or shorter than its model.
    copy->SetNoteValue(app.GetEntryNoteValue());
    copy->SetDots(app.m_modifier.GetDots());
    // The document owns the copy from here on, also when it refuses it.
    if (score->InsertElementAt(end, copy))
        voice->ComputeTimes();
    m_selection.CollapseToEnd();
    LayOutEntryBehind(*score, end.system, m_selection);
    score->CloseUndoStep(tie ? IDS_TIES : IDS_REPEAT_NOTES);
    score->SetActiveSystem(end.system, end.staff);
    m_prevSelection = m_selection;
    app.m_modifier.AfterEntry();
    app.InvalidateEntryPanes();
    UpdateSelectionDisplay();
    UpdateCaret(true);
}

void ScoreView::AddBreathMarkLeft()
{
    Score* score = GetScore();
    if (!score || !CDurationItem::CanAddBreathMark())
        return;
    const ScoreAddress end = m_selection.GetEnd();
    CVoice* voice = score->GetVoice(end);
    auto* previous = voice && end.element > 0 ? dynamic_cast<CDurationItem*>(voice->GetAt(end.element - 1)) : nullptr;
    if (!previous)
        return;
    // Built before the mark is added, because AddBreathMark tests and changes in one call. If it
    // refuses, the action is dropped and nothing is recorded.
    auto action = std::make_unique<CReplaceElementAction>(*score, voice, previous, end.element - 1, m_selection);
    if (!previous->AddBreathMark())
        return;
    action->m_after = CSelectionRecord::From(m_selection);
    score->AddAction(std::move(action));
    LayOutEntry(*score, end.system, m_selection);
    score->CloseUndoStep(IDS_BREATH_SIGN);
    score->SetActiveSystem(m_selection.GetEnd().system, end.staff);
}

void ScoreView::MakeGraceNotes()
{
    // Only chords in the range are changed; rests and other elements between them stay as they
    // are.
    Score* score = GetScore();
    if (!score || !Facts().chord)
        return;
    const CSelection range = CSelectionFacts::FoldRange(m_selection);
    auto snapshot = std::make_unique<CReplaceSystemsAction>(*score, range);
    for (auto it = CRangeIterator::Create(range, *score); it && !it->IsAtEnd(); it->Next())
        if (auto* chord = dynamic_cast<CChord*>(it->GetCurrent())) {
            // The former stem direction, tremolo and note value are overwritten, so undo is the
            // way back to them. The single tremolo bar serves as the stroke through an
            // acciaccatura's stem.
            chord->SetStemDirection(CChord::stemUp);
            chord->SetTremoloBars(1);
            chord->SetNoteValue(3);
            chord->SetNoValue(true);
            chord->SetSmall(true);
        }
    score->AddAction(std::move(snapshot));
    LayOutRange(*score, range, m_selection);
    score->CloseUndoStep(IDS_ACCIACCATURA);
    FormatRangeSystems(*score, range);
    score->UpdateAllViews(nullptr, 0, 0);
}
