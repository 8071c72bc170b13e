// Keyboard input of the score view: the key-down and key-up handlers, the
// held letters whose hold is one undo step, and the keyboard scroll
// commands. The editing keys themselves are in ScoreViewEditKeys.cpp, the
// characters in ScoreViewEntry.cpp.
#include "views/score/ScoreView.h"

#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "platform/StringTable.h"
#include "platform/ui/ShiftKeys.h"
#include "resources/CommandIds.h"
#include "resources/StringIds.h"
#include "shell/core/MainApp.h"
#include "views/MapViewCommands.h"
#include "views/framework/KeyInput.h"

#include <QGuiApplication>

#include <cstring>

namespace {

// The letters that adjust the note at the cursor while held: the hint
// shown meanwhile and the name of the step their hold makes.
struct HeldLetterMode {
    char letter;
    unsigned hintId;
    unsigned stepId;
};
constexpr HeldLetterMode kHeldLetterModes[] = {
    {'I', IDS_HOLD_STEM_DIRECTION, IDS_STEM_DIRECTION_STEP},
    {'J', IDS_HOLD_MOVE_HORIZONTALLY, IDS_ADJUST_HORIZONTALLY},
    {'N', IDS_HOLD_STEM_LENGTH, IDS_BEAM_STEM_CORRECTION},
    {'V', IDS_HOLD_NEXT_STAVE, IDS_NOTES_TO_NEXT_STAVE},
    {'X', IDS_HOLD_TREMOLO, IDS_TREMOLO_STEP},
    {'O', IDS_HOLD_DIATONIC, IDS_SHIFT_DIATONICALLY},
    {'P', IDS_HOLD_CHROMATIC, IDS_SHIFT_CHROMATICALLY},
};

const HeldLetterMode* FindHeldLetterMode(unsigned key)
{
    for (const HeldLetterMode& mode : kHeldLetterModes)
        if (unsigned(mode.letter) == key)
            return &mode;
    return nullptr;
}

ScoreView::StatusTextHook g_statusTextHook;

}  // namespace

ScoreViewKeyState& GetScoreViewKeyState()
{
    static ScoreViewKeyState state;
    return state;
}

namespace {

void SetShiftFlags(bool left, bool right)
{
    ScoreViewKeyState& keys = GetScoreViewKeyState();
    if ((keys.leftShift != 0) == left && (keys.rightShift != 0) == right)
        return;
    keys.leftShift = left ? 1 : 0;
    keys.rightShift = right ? 1 : 0;
    // The octave the entry panes show depends on the Shift keys.
    GetMainApp().InvalidateEntryPanes();
}

}  // namespace

void TakeShiftKeysAfresh()
{
    const CShiftKeyState now = ShiftKeys();
    // A Shift key is held, but which one is not known: the flags stand.
    if (now.known)
        SetShiftFlags(now.left, now.right);
}

void ForgetShiftWithout(Qt::KeyboardModifiers modifiers)
{
    if (!(modifiers & Qt::ShiftModifier))
        SetShiftFlags(false, false);
}

ScoreView::StatusTextHook ScoreView::SetStatusTextHook(StatusTextHook hook)
{
    StatusTextHook previous = std::move(g_statusTextHook);
    g_statusTextHook = std::move(hook);
    return previous;
}

const ScoreView::StatusTextHook& ScoreView::StatusTextHookRef() { return g_statusTextHook; }

bool IsLetterHeld(char letter) { return GetScoreViewKeyState().IsHeld(letter); }

void ShowHeldLetterHint(unsigned key, bool down)
{
    if (key < 'A' || key > 'Z')
        return;
    GetScoreViewKeyState().heldLetters[key - 'A'] = down ? 1 : 0;
    if (const HeldLetterMode* mode = FindHeldLetterMode(key))
        if (g_statusTextHook)
            g_statusTextHook(LoadString(down ? mode->hintId : IDS_IDLE_PROMPT));
}

void ScoreView::OnKeyDown(unsigned nChar, unsigned nRepCnt, unsigned nFlags)
{
    const StepSelections stepSelections(*this);
    ScoreViewKeyState& keys = GetScoreViewKeyState();
    CMainApp& app = GetMainApp();
    const Qt::KeyboardModifiers modifiers = GetKeyModifiers();
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    // A Shift key's own press may come without the Shift state on.
    if (nChar != VK_SHIFT)
        ForgetShiftWithout(modifiers);

    // Ctrl with Home, End, Page Up and Page Down are the scroll commands;
    // where the shell binds no shortcut to them they arrive here.
    if (ctrl && (nChar == VK_HOME || nChar == VK_END || nChar == VK_PRIOR || nChar == VK_NEXT)) {
        unsigned id = 0;
        switch (nChar) {
        case VK_HOME: id = shift ? ID_SCROLL_TOP_EXTEND : ID_SCROLL_TOP; break;
        case VK_END: id = shift ? ID_SCROLL_BOTTOM_EXTEND : ID_SCROLL_BOTTOM; break;
        case VK_PRIOR: id = shift ? ID_SCROLL_PAGE_LEFT_EXTEND : ID_SCROLL_PAGE_LEFT; break;
        default: id = shift ? ID_SCROLL_PAGE_RIGHT_EXTEND : ID_SCROLL_PAGE_RIGHT; break;
        }
        OnKeyScrollCommand(id);
        return;
    }
    if ((nChar == VK_PRIOR || nChar == VK_NEXT) && !IsLetterHeld('O') && !IsLetterHeld('P')) {
        OnKeyScrollCommand(nChar == VK_PRIOR ? ID_SCROLL_PAGE_UP : ID_SCROLL_PAGE_DOWN);
        return;
    }
    StopEntryNotes();
    if (nChar == VK_SCROLL) {
        app.ToggleMouseEntryMode(true);
        return;
    }
    if (nChar == VK_SHIFT) {
        if ((nFlags & 0xFF) == SCAN_LEFT_SHIFT)
            keys.leftShift = 1;
        else if ((nFlags & 0xFF) == SCAN_RIGHT_SHIFT)
            keys.rightShift = 1;
        // The octave the entry panes show depends on the Shift keys.
        app.InvalidateEntryPanes();
    }
    Score* score = GetScore();
    if (!score || score->GetSystemCount() == 0) {
        CMapView::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    if ((nChar == 'O' || nChar == 'P') && !IsLetterHeld(char(nChar)) && !m_bLyricsEditing) {
        if (keys.firstPress) {
            const ScoreAddress& end = m_selection.GetEnd();
            const CVoice* voice = score->GetVoice(end);
            if (const auto* chord = voice ? dynamic_cast<const CChord*>(voice->GetAt(end.element)) : nullptr) {
                const int transposition = voice->GetOwner() ? voice->GetOwner()->GetTemplate().m_nTransposition : 0;
                for (int i = 0; i < chord->GetHeadCount(); ++i)
                    SoundEnteredNote(*score, voice, chord->GetSoundingPitch(i, transposition));
            }
        }
        keys.firstPress = 0;
    }
    if (!(nFlags & KF_EXTENDED))
        ShowHeldLetterHint(nChar, true);

    UpdateCaret(false);
    bool done = false;
    bool scroll = OnHeldLetterKey(nChar, done);
    if (!done) {
        if (m_bLyricsEditing) {
            OnLyricsKey(nChar);
            scroll = nChar == VK_TAB || nChar == VK_DELETE || nChar == VK_END || nChar == VK_HOME
                     || nChar == VK_LEFT || nChar == VK_RIGHT || nChar == VK_UP || nChar == VK_DOWN;
        } else {
            OnEditKey(nChar);
            scroll = nChar == VK_BACK || nChar == VK_DELETE || nChar == VK_TAB || nChar == VK_END
                     || nChar == VK_HOME || nChar == VK_LEFT || nChar == VK_RIGHT || nChar == VK_UP
                     || nChar == VK_DOWN;
        }
    }
    UpdateCaret(true);
    if (scroll)
        ScrollCursorIntoView();
    CMapView::OnKeyDown(nChar, nRepCnt, nFlags);
}

void ScoreView::OnKeyUp(unsigned nChar, unsigned nRepCnt, unsigned nFlags)
{
    const StepSelections stepSelections(*this);
    ScoreViewKeyState& keys = GetScoreViewKeyState();
    keys.firstPress = 1;
    StopEntryNotes();
    if (nChar == VK_SHIFT) {
        keys.leftShift = keys.rightShift = 0;
        GetMainApp().InvalidateEntryPanes();
    }
    if (!(nFlags & KF_EXTENDED))
        ShowHeldLetterHint(nChar, false);
    Score* score = GetScore();
    // The hold is one step, but only when it recorded something: an
    // unchanged score must not become modified, and another command's open
    // step must not be closed under the letter's name.
    if (const HeldLetterMode* mode = FindHeldLetterMode(nChar)) {
        if (keys.holdRecorded == uint8_t(mode->letter)) {
            keys.holdRecorded = 0;
            // Another command may have closed the step meanwhile.
            if (score && score->GetUndoManager().IsStepOpen())
                score->CloseUndoStep(mode->stepId);
        }
    }
    CMapView::OnKeyUp(nChar, nRepCnt, nFlags);
    if ((nChar == 'O' || nChar == 'P') && !m_bLyricsEditing && score && score->GetSystemCount() > 0) {
        UpdateCaret(false);
        OnArrowKey(VK_RIGHT);
        UpdateCaret(true);
    }
}

bool ScoreView::OnKeyScrollCommand(unsigned id)
{
    Score* score = GetScore();
    const bool shift = (GetKeyModifiers() & Qt::ShiftModifier)
                       || (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier);
    unsigned scroll = id;
    bool extend = false;
    switch (id) {
    case ID_SCROLL_TOP_EXTEND: scroll = ID_SCROLL_TOP; extend = true; break;
    case ID_SCROLL_BOTTOM_EXTEND: scroll = ID_SCROLL_BOTTOM; extend = true; break;
    case ID_SCROLL_PAGE_LEFT_EXTEND: scroll = ID_SCROLL_PAGE_LEFT; extend = true; break;
    case ID_SCROLL_PAGE_RIGHT_EXTEND: scroll = ID_SCROLL_PAGE_RIGHT; extend = true; break;
    case ID_SCROLL_PAGE_UP:
    case ID_SCROLL_PAGE_DOWN: extend = shift; break;
    case ID_SCROLL_TOP:
    case ID_SCROLL_BOTTOM:
    case ID_SCROLL_PAGE_LEFT:
    case ID_SCROLL_PAGE_RIGHT: break;
    default: return false;
    }
    // Where the click lands: a corner, or where the cursor is on the
    // screen before the page moves, so that it keeps its screen place.
    const CRect client = GetClientRect();
    CPoint point(0, 0);
    if (scroll == ID_SCROLL_BOTTOM) {
        point = CPoint(client.right - 1, client.bottom - 1);
    } else if (scroll != ID_SCROLL_TOP && score && score->GetSystemCount() > 0) {
        point = score->GetCursorPoint(m_selection.GetEnd(), -1);
        GetMapping().DocToDevicePoint(point);
    }
    CMapView::OnCommand(scroll);
    PlaceCursorAtPixel(point, extend);
    return true;
}

// A left click's placing of the cursor, and nothing else a click may do:
// no note entry, no object, no stave-spacing drag.
void ScoreView::PlaceCursorAtPixel(CPoint point, bool extend)
{
    Score* score = GetScore();
    if (!score || score->GetSystemCount() == 0)
        return;
    CPoint doc = point;
    GetMapping().DeviceToDocPoint(doc);
    PlaceCursorAtDocPoint(doc, false, extend);
}
