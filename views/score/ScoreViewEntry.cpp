// Typing music: the character handler turns pitch letters into chords at
// the cursor, the space bar into rests, the duration keys and punctuation
// into the entry state for the following notes, and, while lyrics are
// edited on the score, characters into syllable text.
#include "views/score/ScoreView.h"

#include "document/actions/ElementActions.h"
#include "document/actions/SystemActions.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/containers/VoiceCursor.h"
#include "model/elements/Chord.h"
#include "model/elements/Rest.h"
#include "model/templates/StaveTemplate.h"
#include "resources/CommandIds.h"
#include "resources/StringIds.h"
#include "shell/core/MainApp.h"
#include "views/framework/KeyInput.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// ASCII only: the key layouts are plain letters, and a code-page letter
// must not match one of them by a locale's case rules.
char AsciiUpper(unsigned char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : char(c); }
bool IsAsciiUpper(unsigned char c) { return c >= 'A' && c <= 'Z'; }

int FindInLayout(const char* layout, unsigned char c)
{
    if (!layout || c == 0)
        return -1;
    const char upper = AsciiUpper(c);
    for (int i = 0; layout[i]; ++i)
        if (AsciiUpper(static_cast<unsigned char>(layout[i])) == upper)
            return i;
    return -1;
}

// How many values shorter the modifier makes the next note, by mode.
int ExtraShortening(int mode)
{
    constexpr int table[CEntryModifier::ModeCount] = {0, 1, 2, 1, 1, 2, 2};
    return mode >= 0 && mode < CEntryModifier::ModeCount ? table[mode] : 0;
}

int StaveTransposition(const CVoice* voice)
{
    const CStaff* staff = voice ? voice->GetOwner() : nullptr;
    return staff ? staff->GetTemplate().m_nTransposition : 0;
}

// The view's own note commands until another hook is installed.
ScoreView::CharCommandHook g_charCommandHook = [](ScoreView& view, char command, const ScoreAddress&) {
    view.OnNoteCommand(command == '/'   ? ID_REPEAT_CHORD
                       : command == '=' ? ID_TIE
                                        : ID_BREATH_MARK);
};

}  // namespace

ScoreView::CharCommandHook ScoreView::SetCharCommandHook(CharCommandHook hook)
{
    CharCommandHook previous = std::move(g_charCommandHook);
    g_charCommandHook = std::move(hook);
    return previous;
}

void ScoreView::OnChar(unsigned nChar, unsigned nRepCnt, unsigned nFlags)
{
    const StepSelections stepSelections(*this);
    Score* score = GetScore();
    if (!score) {
        CMapView::OnChar(nChar, nRepCnt, nFlags);
        return;
    }
    CMainApp& app = GetMainApp();
    const auto c = static_cast<unsigned char>(nChar);
    ForgetShiftWithout(GetKeyModifiers());
    const ScoreAddress end = m_selection.GetEnd();
    const CVoice* voice = score->GetVoice(end);
    const CVoiceItem* atCursor = voice ? voice->GetAt(end.element) : nullptr;
    const bool plainCursor = m_selection.IsEmpty() && !m_selection.HasSingleHead();

    if (m_bLyricsEditing) {
        TypeLyrics(c);
    } else if (c == '!' || c == '=' || c == '/') {
        const CVoiceItem* left = voice && end.element > 0 ? voice->GetAt(end.element - 1) : nullptr;
        const bool fits = left && (c == '=' ? left->IsChord() : left->HasDuration());
        if (fits && g_charCommandHook) {
            ScoreAddress at = end;
            at.element = end.element - 1;
            g_charCommandHook(*this, char(c), at);
        }
    } else if (c == '#') {
        if (plainCursor && atCursor && atCursor->IsChord()) {
            UpdateCaret(false);
            m_prevSelection = m_selection;
            m_selection.SetBlock(false);
            m_selection.SetSingleHead(0);
            UpdateSelectionDisplay();
            UpdateCaret(true);
        }
    } else if (c == '<' || c == '>') {
        if ((plainCursor && atCursor && atCursor->HasDuration()) || Facts().duration)
            OnCommand(c == '<' ? ID_HALVE_NOTE : ID_DOUBLE_NOTE);
    } else {
        const int letter = FindInLayout(app.m_pszPitchLetters, c);
        const char* durations = app.m_pszDurationKeys;
        const char* position = (durations && c) ? std::strchr(durations, char(c)) : nullptr;
        if (letter >= 0 && letter <= 6) {
            UpdateCaret(false);
            EnterLetter(letter, IsAsciiUpper(c));
            KeepCursorInView();
        } else if (letter >= 7 && letter <= 10) {
            switch (letter) {
            case 7: app.m_modifier.SetDottedPair(); break;
            case 8: app.m_modifier.SetDoubleDottedPair(); break;
            case 9: app.m_modifier.SetDotted(); break;
            default: app.m_modifier.SetDoubleDotted(); break;
            }
            app.InvalidateEntryPanes();
        } else if (position && !IsLetterHeld('X')) {
            app.m_nNoteValue = int(position - durations) - 1;
            // A modifier that would shorten past the shortest value goes.
            if (ExtraShortening(app.m_modifier.GetMode()) + app.m_nNoteValue > 7)
                app.m_modifier = CEntryModifier(CEntryModifier::None);
            app.InvalidateEntryPanes();
        } else {
            switch (c) {
            case ' ':
                UpdateCaret(false);
                EnterRest((GetKeyModifiers() & Qt::ShiftModifier) != 0);
                KeepCursorInView();
                break;
            case '*': app.SetEntryAccidental(2); break;
            case '+': app.SetEntryAccidental(1); break;
            case '-': app.SetEntryAccidental(-1); break;
            case '_': app.SetEntryAccidental(-2); break;
            case '0':
                app.m_modifier = CEntryModifier(CEntryModifier::None);
                app.SetEntryAccidental(0);
                break;
            case ',': app.m_modifier.SetMode(CEntryModifier::DottedPair); app.InvalidateEntryPanes(); break;
            case '.': app.m_modifier.SetMode(CEntryModifier::Dotted); app.InvalidateEntryPanes(); break;
            case ':': app.m_modifier.SetMode(CEntryModifier::DoubleDotted); app.InvalidateEntryPanes(); break;
            case ';': app.m_modifier.SetMode(CEntryModifier::DoubleDottedPair); app.InvalidateEntryPanes(); break;
            default: break;
            }
        }
    }
    ShowCursorInfo();
    CMapView::OnChar(nChar, nRepCnt, nFlags);
}

// Typing on past the right edge of the window takes the view along, as the
// cursor keys do. The entry laid its system out before its step closed
// (LayOutEntry), so the cursor's element stands where it will be drawn; the
// caret, hidden by the caller, comes back there.
void ScoreView::KeepCursorInView()
{
    UpdateCaret(true);
    ScrollCursorIntoView();
}

// The idle work would lay the system out only after this key; laid out now,
// its width shows whether the entry made it run past the paper.
void ScoreView::LayOutEntry(Score& score, int system, CSelection& selection,
                            std::initializer_list<ScoreAddress*> also, Score::CaretSide side)
{
    if (score.BreakGrownSystem(system, selection, also, side) > 0)
        DropObjectStateOfViews(score);
}

void ScoreView::LayOutRange(Score& score, const CSelection& range, CSelection& selection)
{
    const int first = std::max(0, range.GetFirst().system);
    for (int n = std::min(score.GetSystemCount() - 1, range.GetLast().system); n >= first; --n)
        LayOutEntry(score, n, selection);
}

// The first entry into a score without systems creates system 0 as part of
// the same step. Only entries do this: a duration key or an accidental
// typed into an empty score would otherwise leave a step open that blocks
// Undo until the next note.
void ScoreView::CreateFirstSystem()
{
    Score* score = GetScore();
    if (!score || score->GetSystemCount() > 0)
        return;
    auto action = std::make_unique<CFirstSystemAction>(*score);
    ScoreAddress& end = m_selection.GetEnd();
    end = ScoreAddress();
    if (!score->SplitSystem(end))
        return;
    score->MoveInVoice(end, 1, 2);
    score->AddAction(std::move(action));
    m_selection.SetAnchor(end);
    m_prevSelection = m_selection;
    Invalidate(true);
}

CChord* ScoreView::InsertEnteredChord(int noteValue, int step, int alteration, bool backOnto)
{
    Score* score = GetScore();
    CMainApp& app = GetMainApp();
    ScoreAddress& end = m_selection.GetEnd();
    CVoice* voice = score ? score->GetVoice(end) : nullptr;
    if (!voice)
        return nullptr;
    auto* chord = new CChord(noteValue, app.m_modifier.GetDots(), step, alteration);
    // The document owns the chord from here on, also when it refuses it.
    if (!score->InsertElementAt(end, chord))
        return nullptr;
    voice->ComputeTimes();
    if (backOnto)
        score->MoveInVoice(end, -1, 0);
    m_selection.CollapseToEnd();
    LayOutEntry(*score, end.system, m_selection, {},
                backOnto ? Score::CaretSide::onElement : Score::CaretSide::behindPrevious);
    score->CloseUndoStep(IDS_INSERT_NOTE);
    app.m_modifier.AfterEntry();
    m_prevSelection = m_selection;
    return chord;
}

void ScoreView::EnterLetter(int letter, bool upper)
{
    Score* score = GetScore();
    CMainApp& app = GetMainApp();
    int raw = app.m_nOctave * 7 + letter;
    if (upper)
        raw += (GetScoreViewKeyState().leftShift && app.m_bLeftShift) ? -7 : 7;

    const bool hadMarking = !m_selection.IsEmpty();
    InvertSelection();
    CreateFirstSystem();
    ScoreAddress& end = m_selection.GetEnd();
    CVoice* voice = score->GetVoice(end);
    if (!voice) {
        if (hadMarking)
            InvertSelection();
        return;
    }
    CVoiceCursor cursor;
    cursor.Attach(voice);
    cursor.SeekIndex(end.element);
    const int step = raw - cursor.GetKey().GetTonicStep() - 7;

    int sound = -1;
    if (app.m_bChordMode && end.element < voice->GetCount()) {
        auto* chord = dynamic_cast<CChord*>(voice->GetAt(end.element));
        if (!chord) {
            // A letter on a rest or a sign only uses up the accidental.
            if (hadMarking)
                InvertSelection();
            app.SetEntryAccidental(0);
            return;
        }
        auto action = std::make_unique<CReplaceElementAction>(*score, voice, chord, end.element, m_selection);
        const int head = chord->ToggleHead(step);
        if (head >= 0) {
            chord->GetHead(head).SetAlteration(app.m_nAccidental);
            sound = chord->GetSoundingPitch(head, StaveTransposition(voice));
        }
        action->m_after = CSelectionRecord::From(m_selection);
        score->AddAction(std::move(action));
        LayOutEntry(*score, end.system, m_selection);
        score->CloseUndoStep(head >= 0 ? IDS_INSERT_NOTE_HEAD : IDS_DELETE_NOTE_HEAD);
        score->SetActiveSystem(end.system, end.staff);
        if (hadMarking)
            InvertSelection();
    } else if (CChord* chord = InsertEnteredChord(app.GetEntryNoteValue(), step, app.m_nAccidental, app.m_bChordMode)) {
        sound = chord->GetSoundingPitch(0, StaveTransposition(voice));
    }
    if (sound >= 0)
        SoundEnteredNote(*score, voice, sound);
    app.SetEntryAccidental(0);
}

void ScoreView::EnterRest(bool shift)
{
    Score* score = GetScore();
    CMainApp& app = GetMainApp();
    InvertSelection();
    CreateFirstSystem();
    ScoreAddress& end = m_selection.GetEnd();
    CVoice* voice = score->GetVoice(end);
    if (!voice)
        return;
    CRest* rest = nullptr;
    if (!shift && (app.m_nNoteValue == 0 || app.m_nNoteValue == -1)) {
        // A whole-bar rest: one bar at the whole value, two at the breve.
        rest = new CRest(CDurationItem::Quarter, 0);
        rest->SetBarCount(app.m_nNoteValue == 0 ? 1 : 2);
        rest->SetNumberPlacement(0);
    } else {
        rest = new CRest(app.GetEntryNoteValue(), app.m_modifier.GetDots());
    }
    if (!score->InsertElementAt(end, rest))
        return;
    voice->ComputeTimes();
    m_selection.CollapseToEnd();
    LayOutEntryBehind(*score, end.system, m_selection);
    score->CloseUndoStep(IDS_INSERT_REST);
    app.m_modifier.AfterEntry();
    app.InvalidateEntryPanes();
    m_prevSelection = m_selection;
}

void ScoreView::TypeLyrics(unsigned ch)
{
    Score* score = GetScore();
    UpdateCaret(false);
    CVoice* voice = score->GetVoice(m_lyricsAddress);
    auto* chord = voice ? dynamic_cast<CChord*>(voice->GetAt(m_lyricsAddress.element)) : nullptr;
    if (!chord) {
        UpdateCaret(true);
        return;
    }
    const int verse = std::clamp(m_nLyricsVerse, 0, CChord::MaxVerses - 1);
    CLyricSyllable syllable;
    chord->GetSyllable(verse, syllable);
    std::string& text = syllable.m_strSyllable;
    const int length = int(text.size());
    int position = std::clamp(m_nLyricsPosition, 0, length);
    const bool atEnd = position == length;

    // The chord whose record the step keeps: the one whose text changes.
    ScoreAddress changedAt = m_lyricsAddress;
    auto record = [&](CChord* target, const ScoreAddress& at) {
        return std::make_unique<CReplaceElementAction>(*score, score->GetVoice(at), target, at.element, m_selection);
    };
    std::unique_ptr<CReplaceElementAction> action;

    if (ch == VK_BACK) {
        if (position == 0) {
            if (m_lyricsAddress.element == 0) {
                UpdateCaret(true);
                return;
            }
            ScoreAddress back = m_lyricsAddress;
            int backPosition = position;
            score->MoveInLyrics(back, backPosition, verse, -1, 0);
            CVoice* backVoice = score->GetVoice(back);
            auto* other = backVoice ? dynamic_cast<CChord*>(backVoice->GetAt(back.element)) : nullptr;
            if (other && other != chord) {
                action = record(other, back);
                CLyricSyllable previous;
                other->GetSyllable(verse, previous);
                previous.m_bAlignLeft = previous.m_bExtender = previous.m_bHyphen = 0;
                other->SetSyllable(verse, previous);
                changedAt = back;
            } else {
                // Nothing to unjoin: only the caret moves.
                m_lyricsAddress = back;
                m_nLyricsPosition = backPosition;
                UpdateCaret(true);
                return;
            }
            m_lyricsAddress = back;
            position = backPosition;
        } else {
            action = record(chord, m_lyricsAddress);
            text.erase(size_t(position - 1), 1);
            --position;
            chord->SetSyllable(verse, syllable);
        }
    } else if (ch == VK_TAB) {
        // The key-down handler has toggled the alignment already.
        UpdateCaret(true);
        return;
    } else if (ch == ' ' && atEnd) {
        score->MoveInLyrics(m_lyricsAddress, position, verse, 1, 0);
        m_nLyricsPosition = position;
        UpdateCaret(true);
        return;
    } else if (ch == '-' && atEnd) {
        action = record(chord, m_lyricsAddress);
        syllable.m_bHyphen = syllable.m_bHyphen ? 0 : 1;
        chord->SetSyllable(verse, syllable);
        score->MoveInLyrics(m_lyricsAddress, position, verse, 1, 0);
    } else if (ch == '_' && atEnd) {
        action = record(chord, m_lyricsAddress);
        syllable.m_bExtender = syllable.m_bExtender ? 0 : 1;
        syllable.m_bAlignLeft = syllable.m_bExtender;
        chord->SetSyllable(verse, syllable);
        score->MoveInLyrics(m_lyricsAddress, position, verse, 1, 0);
    } else if (ch < 0x20 || ch == 0x7F) {
        // Enter, Escape and the other control characters type nothing.
        UpdateCaret(true);
        return;
    } else {
        action = record(chord, m_lyricsAddress);
        CDC* dc = GetWindowDC();
        chord->DrawLyrics(*dc, GetMapping(), true);
        text.insert(size_t(position), 1, char(ch));
        chord->SetSyllable(verse, syllable);
        chord->DrawLyrics(*dc, GetMapping(), false);
        ReleaseWindowDC(dc);
        ++position;
    }
    m_nLyricsPosition = position;
    action->m_after = CSelectionRecord::From(m_selection);
    score->AddAction(std::move(action));
    // A longer syllable widens its system as a note does.
    LayOutEntry(*score, changedAt.system, m_selection, {&m_lyricsAddress, &changedAt});
    score->CloseUndoStep(IDS_EDIT_LYRICS);
    score->SetActiveSystem(changedAt.system, changedAt.staff);
    UpdateCaret(true);
}
