// The editing keys of the score view: the adjustments made while a letter
// is held (each hold one undo step), the keys of lyrics editing, deleting,
// the entry-state reset of Escape, chord mode, and cursor movement.
#include "views/score/ScoreView.h"

#include "document/actions/ElementActions.h"
#include "graphics/GraphicObject.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/elements/DurationItem.h"
#include "model/elements/Rest.h"
#include "resources/StringIds.h"
#include "shell/core/MainApp.h"
#include "sound/core/MidiOutPort.h"
#include "sound/core/PlayState.h"
#include "views/framework/KeyInput.h"

#include <algorithm>
#include <memory>

namespace {

// Beam and stem corrections are signed bytes of the chord's stem word.
constexpr int MinStemByte = -128;
constexpr int MaxStemByte = 127;
// Applied on both sides of zero, so a chord or rest can move at most 8 quarter spaces, two whole
// spaces, to the left or right.
constexpr int MaxHorizontalOffset = 8;   // quarter spaces
constexpr int MaxAccidentalShift = 16;   // quarter spaces

// Redundant signatures leave through recorded removals, so that the step
// brings them back on Undo; the cursor follows removals before it.
class CCursorRemover : public CElementRemover {
public:
    CCursorRemover(Score& score, ScoreAddress& cursor) : m_score(score), m_cursor(cursor) {}
    // The address is the cursor's with only the element replaced, so the voice passed in has to be
    // the one the cursor stands in.
    void RemoveElement(CVoice& voice, int index) override
    {
        ScoreAddress at = m_cursor;
        at.element = index;
        m_score.DoAction(std::make_unique<CRemoveElementAction>(m_score, &voice, at));
        // The cursor is the caller's own address and keeps naming the same element: at 5, a
        // removal at 3 makes it 4. A removal at 5 or later leaves the number as it is.
        if (index < m_cursor.element)
            --m_cursor.element;
    }

private:
    Score& m_score;
    ScoreAddress& m_cursor;
};

// A voice that is null or has no owner counts as not transposing and gives 0.
int StaveTransposition(const CVoice* voice)
{
    return voice && voice->GetOwner() ? voice->GetOwner()->GetTemplate().m_nTransposition : 0;
}

// Climbs from the voice through its staff to the system and looks for that system by address in
// the score's list. A missing link on the way gives false.
bool IsVoiceOfScore(const Score& score, const CVoice* voice)
{
    const CStaff* staff = voice ? voice->GetOwner() : nullptr;
    const CSystem* system = staff ? staff->GetOwner() : nullptr;
    if (!system)
        return false;
    const auto& systems = score.GetSystems();
    return std::find(systems.begin(), systems.end(), system) != systems.end();
}

}  // namespace

// Runs one change on one element and records it. The callback must return false before it has
// altered anything: the action is then dropped, and an alteration already made would stay without
// an undo record.
bool ScoreView::AdjustElement(CVoice* voice, int index, const std::function<bool(CVoiceItem&)>& change)
{
    Score* score = GetScore();
    CVoiceItem* item = voice ? voice->GetAt(index) : nullptr;
    if (!score || !item)
        return false;
    // Built before the change runs, because the action has to take the element and the selection
    // as they were.
    auto action = std::make_unique<CReplaceElementAction>(*score, voice, item, index, m_selection);
    if (!change(*item))
        return false;
    // The selection for the redone state can be recorded only once the change has gone through.
    action->m_after = CSelectionRecord::From(m_selection);
    return score->AddAction(std::move(action));
}

// Tries the held letters in a fixed order, and the first that claims the key decides. A claim sets
// done, so false with done set means that the letter is held but the key or the selection does not
// suit it. The function never clears done; the caller has to start it at false. The score must
// exist, as it is used without a test.
bool ScoreView::OnHeldLetterKey(unsigned key, bool& done)
{
    Score* score = GetScore();
    ScoreViewKeyState& keys = GetScoreViewKeyState();
    const ScoreAddress end = m_selection.GetEnd();
    CVoice* voice = score->GetVoice(end);
    CVoiceItem* item = voice ? voice->GetAt(end.element) : nullptr;
    auto* chord = dynamic_cast<CChord*>(item);
    auto* rest = dynamic_cast<CRest*>(item);
    const bool plain = m_selection.IsEmpty() && !m_selection.HasSingleHead();
    CSystem* system = score->GetSystem(end.system);
    // Only the first letter that changes something during a hold is kept; zero means that nothing
    // has been recorded yet.
    auto recorded = [&](char letter) {
        if (!keys.holdRecorded)
            keys.holdRecorded = uint8_t(letter);
    };
    // Callers run this only after a real change. The repaint covers the whole window even when the
    // cursor's system cannot be found.
    auto formatAndRepaint = [&] {
        if (system)
            system->Format();
        Invalidate(true);
    };
    const bool up = key == VK_UP, down = key == VK_DOWN, home = key == VK_HOME;
    const bool left = key == VK_LEFT, right = key == VK_RIGHT;

    if (IsLetterHeld('N')) {
        done = true;
        if (!(home || left || up || right || down) || !plain || !item)
            return false;
        int first = 0, last = 0;
        bool changed = false;
        // The beam's corrections are kept on the first element of its group, so the cursor may
        // stand on any note under the beam and the change still goes to that first element.
        if (voice->FindBeamGroup(end.element, first, last)) {
            changed = AdjustElement(voice, first, [&](CVoiceItem& element) {
                auto* d = dynamic_cast<CDurationItem*>(&element);
                if (!d)
                    return false;
                const int shift = d->GetBeamShift(), slope = d->GetBeamSlopeChange();
                int newShift = shift, newSlope = slope;
                // Home clears shift and slope together, while an arrow changes just one of them.
                // From shift 2 and slope 3, Up gives 3 and 3, Left gives 2 and 4, Right gives 2
                // and 2.
                if (home)
                    newShift = newSlope = 0;
                else if (up || down)
                    newShift = std::clamp(shift + (up ? 1 : -1), MinStemByte, MaxStemByte);
                else
                    newSlope = std::clamp(slope + (left ? 1 : -1), MinStemByte, MaxStemByte);
                // At a limit the clamp returns the old value, for example Up at 127. Returning
                // false here keeps an empty change out of the undo history.
                if (newShift == shift && newSlope == slope)
                    return false;
                d->SetBeamShift(newShift);
                d->SetBeamSlopeChange(newSlope);
                return true;
            });
        } else if (chord && (home || up || down)) {
            // The callback ignores its parameter and writes through chord, which is the same
            // object since both come from end.element.
            changed = AdjustElement(voice, end.element, [&](CVoiceItem&) {
                const int length = chord->GetStemLengthChange();
                // Up lengthens a stem that points down and shortens one
                // that points up.
                const int toward = chord->IsStemUp() ? -1 : 1;
                // With a stem up and a change of 2, toward is -1, so Up gives 1 and Down gives 3.
                // With the stem down the two results swap. Home goes back to 0.
                const int next = home ? 0 : std::clamp(length + (up ? toward : -toward), MinStemByte, MaxStemByte);
                if (next == length)
                    return false;
                chord->SetStemLengthChange(next);
                return true;
            });
        } else if (rest && (home || up || down)) {
            changed = AdjustElement(voice, end.element, [&](CVoiceItem&) {
                const int offset = rest->GetVerticalOffset();
                // Unlike the stem, a rest has no direction to consider: Up always adds one, until
                // 63, and Down takes one off, until -64.
                const int next = home ? 0 : std::clamp(offset + (up ? 1 : -1), -64, 63);
                if (next == offset)
                    return false;
                rest->SetVerticalOffset(next);
                return true;
            });
        }
        // A key that changed nothing, such as Left without a beam or an arrow at a limit, records
        // and redraws nothing but still counts as handled.
        if (changed) {
            recorded('N');
            formatAndRepaint();
        }
        return true;
    }
    if (IsLetterHeld('I')) {
        done = true;
        if (!(up || down || home) || !chord)
            return false;
        // Home hands the choice of direction back to the automatic rule instead of fixing a side.
        const int direction = up ? CChord::stemUp : down ? CChord::stemDown : CChord::stemAutomatic;
        if (AdjustElement(voice, end.element, [&](CVoiceItem&) {
                if (chord->GetStemDirection() == direction)
                    return false;
                chord->SetStemDirection(direction);
                return true;
            })) {
            recorded('I');
            formatAndRepaint();
        }
        return true;
    }
    if (IsLetterHeld('X')) {
        done = true;
        // Stays -1 when the key is no digit from 0 to 5 in either the main row or the number pad.
        // Zero is a valid count and takes the bars off, so it cannot serve as the mark for no
        // match.
        int bars = -1;
        if (key >= '0' && key <= '5')
            bars = int(key - '0');
        else if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 5)
            bars = int(key - VK_NUMPAD0);
        if (bars < 0 || !chord)
            return false;
        if (AdjustElement(voice, end.element, [&](CVoiceItem&) {
                if (chord->GetTremoloBars() == bars)
                    return false;
                chord->SetTremoloBars(bars);
                return true;
            })) {
            recorded('X');
            formatAndRepaint();
        }
        return true;
    }
    if (IsLetterHeld('J')) {
        done = true;
        if (!(left || right || home))
            return false;
        // The 0 for Home is not used as a step; the callbacks test home themselves and set the
        // value to 0.
        const int delta = home ? 0 : left ? -1 : 1;
        bool changed = false;
        // With a single head chosen, the key moves that head's accidental. Without one, and with
        // an empty selection, it moves the whole chord or rest.
        if (m_selection.HasSingleHead() && m_selection.GetAnchor() == end && chord) {
            // The stored head number may be larger than the chord now allows, so it is held to the
            // last head: number 3 in a chord of two heads becomes 1.
            const int head = std::min<int>(m_selection.GetSingleHead(), chord->GetHeadCount() - 1);
            changed = AdjustElement(voice, end.element, [&](CVoiceItem&) {
                CNoteHead& h = chord->GetHead(head);
                const int shift = h.GetAccidentalShift();
                const int next =
                    home ? 0 : std::clamp(shift + delta, -MaxAccidentalShift, MaxAccidentalShift);
                if (next == shift)
                    return false;
                h.SetAccidentalShift(next);
                return true;
            });
        } else if (plain && (chord || rest)) {
            changed = AdjustElement(voice, end.element, [&](CVoiceItem& element) {
                // The cast is unchecked and relies on the branch condition, which lets in chords
                // and rests alone.
                auto& d = static_cast<CDurationItem&>(element);
                const int offset = d.GetXOffset();
                const int next =
                    home ? 0 : std::clamp(offset + delta, -MaxHorizontalOffset, MaxHorizontalOffset);
                if (next == offset)
                    return false;
                d.SetXOffset(next);
                return true;
            });
        }
        if (changed) {
            recorded('J');
            formatAndRepaint();
        }
        return true;
    }
    const bool o = IsLetterHeld('O'), p = IsLetterHeld('P');
    // The movement keys are part of the condition, so with O or P held another key falls through
    // to the V test below. If both letters are held, O wins.
    if ((o || p) && (up || down || key == VK_PRIOR || key == VK_NEXT)) {
        done = true;
        int n = up ? 1 : down ? -1 : 0;
        // An octave in the unit of the held letter: seven scale steps for O, twelve semitones for
        // P.
        if (key == VK_PRIOR)
            n = o ? 7 : 12;
        else if (key == VK_NEXT)
            n = o ? -7 : -12;
        // Without a chord the key is still reported as handled, where the other letters return
        // false.
        if (!chord)
            return true;
        if (AdjustElement(voice, end.element, [&](CVoiceItem&) {
                if (o) {
                    // Asked before anything moves, since a refusal must leave the chord untouched
                    // for AdjustElement to drop the action.
                    if (!chord->CanShiftDiatonic(n))
                        return false;
                    chord->ShiftDiatonic(n);
                } else {
                    if (!chord->CanTransposeBySemitones(n))
                        return false;
                    chord->TransposeBySemitones(n);
                }
                return true;
            })) {
            recorded(o ? 'O' : 'P');
            // The heads are sounded after the change, so the new pitches are heard, and with the
            // staff's transposition applied.
            const int transposition = StaveTransposition(voice);
            for (int i = 0; i < chord->GetHeadCount(); ++i)
                SoundEnteredNote(*score, voice, chord->GetSoundingPitch(i, transposition));
            score->SetActiveSystem(end.system, end.staff);
        }
        return true;
    }
    if (IsLetterHeld('V')) {
        done = true;
        if (!(up || down || home) || !chord)
            return false;
        // A position and not a step: Up sets -1 however often it is pressed, and the second press
        // finds the same value and records nothing.
        const int shift = up ? -1 : down ? 1 : 0;
        if (AdjustElement(voice, end.element, [&](CVoiceItem&) {
                if (chord->GetStaffShift() == shift)
                    return false;
                chord->SetStaffShift(shift);
                return true;
            })) {
            recorded('V');
            score->SetActiveSystem(end.system, end.staff);
        }
        return true;
    }
    // Here done keeps the value the caller gave it, which tells this case from a held letter that
    // refused the key.
    return false;
}

// Works at the lyrics address, not at the selection's end. If no chord stands there the edits do
// nothing, but the keys that move still work.
void ScoreView::OnLyricsKey(unsigned key)
{
    Score* score = GetScore();
    m_prevSelection = m_selection;
    const bool ctrl = GetKeyModifiers() & Qt::ControlModifier;
    CVoice* voice = score->GetVoice(m_lyricsAddress);
    auto* chord = voice ? dynamic_cast<CChord*>(voice->GetAt(m_lyricsAddress.element)) : nullptr;
    // The verse field is not trusted as an index; the clamp keeps it within the verses a chord can
    // hold.
    const int verse = std::clamp(m_nLyricsVerse, 0, CChord::MaxVerses - 1);
    // Edits a copy of the syllable and writes it back between building the action and adding it.
    // Each call closes its own undo step, unlike the held letters, where a whole hold makes one
    // step.
    auto editSyllable = [&](const std::function<void(CLyricSyllable&)>& edit) {
        if (!chord)
            return;
        auto action = std::make_unique<CReplaceElementAction>(*score, voice, chord, m_lyricsAddress.element, m_selection);
        CLyricSyllable syllable;
        chord->GetSyllable(verse, syllable);
        edit(syllable);
        chord->SetSyllable(verse, syllable);
        action->m_after = CSelectionRecord::From(m_selection);
        score->AddAction(std::move(action));
        LayOutEntry(*score, m_lyricsAddress.system, m_selection, {&m_lyricsAddress});
        score->CloseUndoStep(IDS_EDIT_LYRICS);
        score->SetActiveSystem(m_lyricsAddress.system, m_lyricsAddress.staff);
    };
    switch (key) {
    case VK_TAB:
        editSyllable([](CLyricSyllable& s) { s.m_bAlignLeft = s.m_bAlignLeft ? 0 : 1; });
        break;
    case VK_DELETE:
        editSyllable([&](CLyricSyllable& s) {
            // A negative position is treated as the start. In a syllable of three characters,
            // position 1 erases the second one, while position 3 is past the end and clears the
            // alignment, extender and hyphen marks instead.
            const int position = std::max(0, m_nLyricsPosition);
            if (position < int(s.m_strSyllable.size()))
                s.m_strSyllable.erase(size_t(position), 1);
            else
                s.m_bAlignLeft = s.m_bExtender = s.m_bHyphen = 0;
        });
        break;
    case VK_ESCAPE:
        // Back to the score: its marking shows again.
        m_bLyricsEditing = 0;
        UpdateCursorShape();
        InvertSelection();
        break;
    case VK_END:
    case VK_HOME: score->MoveInLyrics(m_lyricsAddress, m_nLyricsPosition, verse, key == VK_END ? 1 : -1, 2); break;
    case VK_LEFT:
    case VK_RIGHT:
        score->MoveInLyrics(m_lyricsAddress, m_nLyricsPosition, verse, key == VK_RIGHT ? 1 : -1, ctrl ? 1 : 0);
        break;
    case VK_UP:
        if (m_nLyricsVerse >= 1)
            --m_nLyricsVerse;
        break;
    case VK_DOWN:
        if (m_nLyricsVerse <= 7)
            ++m_nLyricsVerse;
        break;
    default: break;
    }
    UpdateSelectionDisplay();
}

void ScoreView::ResetEntryState()
{
    CMainApp& app = GetMainApp();
    app.m_nNoteValue = 2;
    app.m_nAccidental = 0;
    app.m_modifier = CEntryModifier(CEntryModifier::None);
    app.InvalidateEntryPanes();
    Invalidate(true);
    // The call is a toggle, so it may run only while chord mode is on; otherwise Escape would
    // switch the mode on.
    if (app.m_bChordMode) {
        app.ToggleChordMode();
        UpdateCursorShape();
    }
}

void ScoreView::OnEditKey(unsigned key)
{
    switch (key) {
    case VK_BACK:
    case VK_DELETE: DeleteKey(key == VK_BACK); break;
    case VK_TAB: MarkNextObject((GetKeyModifiers() & Qt::ShiftModifier) != 0); break;
    case VK_ESCAPE:
        // Comes before the playback test, so marked objects lose their marking even when Escape
        // goes on to stop playback.
        ClearMarkedObjects();
        // During playback Escape only stops it; the entry state stays.
        if (!StopPlaybackForEscape())
            ResetEntryState();
        break;
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: OnArrowKey(key); break;
    case VK_INSERT:
        GetMainApp().ToggleChordMode();
        UpdateCursorShape();
        break;
    default: break;
    }
}

// Deletes the object under the last known mouse position, provided it hangs on a duration item in
// a voice of this score. In other cases it returns before changing anything.
void ScoreView::DeleteHoveredObject()
{
    Score* score = GetScore();
    ScoreViewShared& shared = GetScoreViewShared();
    if (!shared.lastMouseValid)
        return;
    // The hovered and context pointers may name objects an undo has freed:
    // the object is looked up again where the pointer was.
    CGraphicObject* object = score->GraphicFromPoint(shared.lastMousePoint, GetMapping());
    auto* owner = object ? dynamic_cast<CDurationItem*>(object->GetOwner()) : nullptr;
    CVoice* voice = owner ? owner->GetOwner() : nullptr;
    const int index = voice ? voice->IndexOf(owner) : -1;
    if (index < 0 || !IsVoiceOfScore(*score, voice))
        return;
    // The highlight is drawn by inversion, so it has to be toggled off while its saved region
    // still matches what is on the screen.
    if (shared.hoverShown && shared.hoverOwner == this)
        ToggleDragFeedback();
    // Has to be built while the object is still attached, so that the recorded state includes it.
    auto action = std::make_unique<CReplaceElementAtAction>(*score, voice, index, m_selection);
    // Copied now because the step's title needs the name after the object has been deleted.
    const std::string name = object->GetTypeName();
    // Detached before the delete, so that the owner does not keep a pointer to freed memory.
    owner->RemoveGraphic(object);
    delete object;
    score->AddAction(std::move(action));
    score->CloseUndoStepTextAndId(name, IDS_DELETE_OBJECT);
    // These shared pointers may name the object just deleted and would otherwise be used by the
    // next highlight or Delete key.
    shared.hoverObject = nullptr;
    shared.hoverWanted = false;
    shared.contextObject = nullptr;
    DropObjectStateOfViews(*score);
    Invalidate(true);
}

// The first target that applies is taken: the hovered object, then the marked objects, then the
// element at the cursor, and last the selected range.
void ScoreView::DeleteKey(bool backspace)
{
    Score* score = GetScore();
    ScoreViewShared& shared = GetScoreViewShared();
    if (shared.hoverWanted && shared.contextObject) {
        DeleteHoveredObject();
        return;
    }
    if (!m_markedObjects.empty()) {
        DeleteMarkedObjects();
        return;
    }
    // A reference into the selection, so the moves and removals below shift the selection's end
    // directly.
    ScoreAddress& end = m_selection.GetEnd();
    if (m_selection.IsEmpty()) {
        CVoice* voice = score->GetVoice(end);
        if (!voice)
            return;
        bool removed = false;
        if (!backspace) {
            // Backspace steps back first and then removes what the cursor has reached. At the
            // start of the voice the move returns 0 and nothing is deleted.
            removed = end.element < voice->GetCount() && score->RemoveElementAt(end);
        } else if (score->MoveInVoice(end, -1, 0) != 0) {
            removed = score->RemoveElementAt(end);
        }
        if (!removed)
            return;
        // The removed element's objects are the history's now.
        DropObjectStateOfViews(*score);
        CCursorRemover remover(*score, end);
        voice->RemoveRedundantSignatures(&remover);
        // Computed after the redundant signatures have gone, so that the times belong to the
        // elements that remain.
        voice->ComputeTimes();
        // What came after the note moves up, into this system too.
        m_selection.CollapseToEnd();
        LayOutEntryBehind(*score, end.system, m_selection);
        score->CloseUndoStep(IDS_STEP_DELETE);
        // The layout was given the selection as well; collapsing again makes the anchor agree with
        // the end wherever that now stands.
        m_selection.CollapseToEnd();
        m_prevSelection = m_selection;
        return;
    }
    // Takes the marking off while the selection still describes the area that was inverted.
    InvertSelection();
    // A copy, because the deletion receives the live selection by pointer and could change it
    // while the range is still being read.
    const CSelection range = m_selection;
    DropObjectStateOfViews(*score);
    score->DeleteMarkedArea(range, &m_selection);
    // Both ends may lie beyond what is left of the score, so each is brought back into range
    // before the collapse picks the start.
    score->ClampCursor(m_selection.GetEnd());
    score->ClampCursor(m_selection.GetAnchor());
    m_selection.CollapseToStart();
    score->ClampCursor(m_selection.GetEnd());
    m_selection.SetAnchor(m_selection.GetEnd());
    m_prevSelection = m_selection;
    Invalidate(true);
}

void ScoreView::OnArrowKey(unsigned key)
{
    Score* score = GetScore();
    if (!score || score->GetSystemCount() == 0)
        return;
    // Marked objects have first claim on the arrow keys; the cursor moves only when the nudge
    // declines the key.
    if (NudgeMarkedObjects(key))
        return;
    const Qt::KeyboardModifiers modifiers = GetKeyModifiers();
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    m_prevSelection = m_selection;
    int mode = ctrl ? 1 : 0;
    if ((key == VK_LEFT || key == VK_RIGHT) && shift && !ctrl && m_selection.GetKind(*score) == 6)
        mode = 3;
    ScoreAddress& end = m_selection.GetEnd();
    // With one head chosen, Up and Down walk through the chord's heads. At the last or first head
    // the number stays, yet the key is used up, so the cursor does not jump to another staff. If
    // the element is no chord, the ordinary movement below applies.
    if (m_selection.HasSingleHead() && (key == VK_UP || key == VK_DOWN)) {
        const CVoice* voice = score->GetVoice(end);
        if (const auto* chord = voice ? dynamic_cast<const CChord*>(voice->GetAt(end.element)) : nullptr) {
            const int head = m_selection.GetSingleHead();
            if (key == VK_UP && head < chord->GetHeadCount() - 1)
                m_selection.SetSingleHead(uint8_t(head + 1));
            else if (key == VK_DOWN && head > 0)
                m_selection.SetSingleHead(uint8_t(head - 1));
            UpdateCaret(false);
            UpdateCaret(true);
            UpdateSelectionDisplay();
            return;
        }
    }
    switch (key) {
    case VK_END: score->MoveInVoice(end, 1, 2); break;
    case VK_HOME: score->MoveInVoice(end, -1, 2); break;
    case VK_LEFT: score->MoveInVoice(end, -1, mode); break;
    case VK_RIGHT: score->MoveInVoice(end, 1, mode); break;
    case VK_UP: score->MoveCursor(end, -1, ctrl ? 2 : 0); break;
    case VK_DOWN: score->MoveCursor(end, 1, ctrl ? 2 : 0); break;
    default: return;
    }
    // The moves above changed the end alone. With Shift the anchor stays behind and the selection
    // grows or shrinks; without it the anchor joins the end.
    if (!shift)
        m_selection.CollapseToEnd();
    UpdateSelectionDisplay();
    // The staff's current voice follows the cursor, and the window is repainted only if the voice
    // really changed.
    if (CSystem* system = score->GetSystem(end.system))
        if (CStaff* staff = system->GetStaff(end.staff))
            if (staff->GetCurrentVoice() != end.voice) {
                staff->SetCurrentVoice(end.voice);
                Invalidate(true);
            }
    ShowCursorInfo();
}
