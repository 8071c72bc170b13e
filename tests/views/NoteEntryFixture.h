/*
 * Drives a score view with Qt key events sent straight to the widget, while the application's
 * entry settings are pinned to known values. SetUp saves those settings, sets the defaults the
 * tests count on and points entry sound at a port whose backend records each message; TearDown
 * silences the notes, takes the port out again and puts the settings back. The typing helpers go
 * through Press and Release, and a test then reads the result from the first voice, the selection,
 * the undo steps or the recorded messages.
 */
#pragma once
// Typing into a score view with real key events: the fixture resets the
// application's entry state, hands audible entry a recording port and
// sends presses and releases as the keyboard would.
#include "document/UndoStep.h"
#include "model/font/MusicFont.h"
#include "sound/core/MidiOutPort.h"
#include "sound/core/SoundClock.h"
#include "sound/backend/RecordingMidiBackend.h"
#include "tests/views/ScoreViewFixture.h"
#include "views/framework/KeyInput.h"

#include <QKeyEvent>

#include <string>
#include <vector>

class NoteEntryTest : public ScoreViewTest {
protected:
    void SetUp() override
    {
        // The base goes first because the lines below already use its view.
        ScoreViewTest::SetUp();
        // The notes drawn with their own glyphs, as on the user's screen.
        RemoveMusicFont();
        ASSERT_TRUE(InstallMusicFont(MELVORA_PROGRAM_DIR, "Melvora3"));
        view->Invalidate(true);
        CMainApp& app = GetMainApp();
        m_saved.noteValue = app.m_nNoteValue;
        m_saved.modifier = app.m_modifier;
        m_saved.accidental = app.m_nAccidental;
        m_saved.chordMode = app.m_bChordMode;
        m_saved.mouseEntry = app.m_bMouseEntry;
        m_saved.octave = app.m_nOctave;
        m_saved.leftShift = app.m_bLeftShift;
        m_saved.hear = app.m_bEntryHear;
        m_saved.pitch = app.m_pszPitchLetters;
        m_saved.durations = app.m_pszDurationKeys;
        app.m_nNoteValue = 2;
        app.m_modifier = CEntryModifier();
        app.m_nAccidental = 0;
        app.m_bChordMode = false;
        app.m_bMouseEntry = false;
        app.m_nOctave = 0;
        // With this on, a capital typed under the left Shift goes two octaves from the plain
        // letter's place up or down: C is step -14 instead of 0.
        app.m_bLeftShift = true;
        app.m_bEntryHear = 0;
        // A lower-case letter's step is its place in this string minus 7: C gives -7, H (B
        // natural) gives -1. Q and W behind them set rhythm modifiers.
        app.m_pszPitchLetters = "CDEFGAHQWRT";
        // The note value is the key's place minus 1: '5' gives -1 and '4', at place 3, gives 2,
        // the quarter set above.
        app.m_pszDurationKeys = "512486397";
        GetScoreViewKeyState() = ScoreViewKeyState();
        backend = std::make_shared<CRecordingMidiOutBackend>(clock);
        port.SetBackend(backend, &clock);
        m_previousPort = ScoreView::SetEntryMidiPort(&port);
        Activate(view);
    }
    void TearDown() override
    {
        // Runs while the test's port is still installed, so that the note-offs reach the port that
        // sounded the notes.
        StopEntryNotes();
        // The port is a member of the fixture; left installed, it would be a dangling pointer once
        // the test object is gone.
        ScoreView::SetEntryMidiPort(m_previousPort);
        ScoreView::SetStatusTextHook({});
        CMainApp& app = GetMainApp();
        app.m_nNoteValue = m_saved.noteValue;
        app.m_modifier = m_saved.modifier;
        app.m_nAccidental = m_saved.accidental;
        app.m_bChordMode = m_saved.chordMode;
        app.m_bMouseEntry = m_saved.mouseEntry;
        app.m_nOctave = m_saved.octave;
        app.m_bLeftShift = m_saved.leftShift;
        app.m_bEntryHear = m_saved.hear;
        app.m_pszPitchLetters = m_saved.pitch;
        app.m_pszDurationKeys = m_saved.durations;
        GetScoreViewKeyState() = ScoreViewKeyState();
        ScoreViewTest::TearDown();
        RemoveMusicFont();
    }

    static int QtKeyOf(char c)
    {
        if (c >= 'a' && c <= 'z')
            return Qt::Key_A + (c - 'a');
        if (c >= 'A' && c <= 'Z')
            return Qt::Key_A + (c - 'A');
        // The cast keeps characters above 127 from becoming negative key codes.
        return int(static_cast<unsigned char>(c));  // Qt's codes of the ASCII keys
    }

    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {},
               bool autoRepeat = false)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text, autoRepeat);
        // sendEvent delivers before it returns, so a test can check the outcome in its next
        // statement.
        QApplication::sendEvent(view, &event);
    }
    void Release(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
    {
        QKeyEvent event(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(view, &event);
    }
    // Presses and releases a key.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
    {
        Press(key, modifiers, text);
        Release(key, modifiers, text);
    }
    // Types each character with its key; upper-case letters with Shift.
    void Type(const std::string& text)
    {
        for (char c : text) {
            // Only A to Z get the Shift modifier; signs such as ':' or '*' go without it. No event
            // of a Shift key itself is sent, so a test that needs the left or right one calls
            // PressShift first.
            const bool upper = c >= 'A' && c <= 'Z';
            Key(QtKeyOf(c), upper ? Qt::ShiftModifier : Qt::NoModifier, QString(QChar(c)));
        }
    }
    // A Shift key by its X11 key code (50 left, 62 right).
    void PressShift(bool left)
    {
        // Qt::Key_Shift is the same for both sides; only the native codes tell left from right.
        QKeyEvent event(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, left ? 50 : 62, left ? 0xFFE1 : 0xFFE2,
                        0);
        QApplication::sendEvent(view, &event);
    }
    void ReleaseShift(bool left)
    {
        QKeyEvent event(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier, left ? 50 : 62, left ? 0xFFE1 : 0xFFE2,
                        0);
        QApplication::sendEvent(view, &event);
    }

    // The names of the closed steps, oldest first.
    std::vector<std::string> StepNames() const
    {
        std::vector<std::string> names;
        const CUndoManager& undo = score->GetUndoManager();
        for (int i = 0; i < undo.GetStepCount(); ++i)
            names.push_back(undo.GetStep(i).GetName());
        return names;
    }

    // Elements of the first voice from index on.
    CVoiceItem* At(int index) const { return Voice() ? Voice()->GetAt(index) : nullptr; }
    CChord* ChordAt(int index) const { return dynamic_cast<CChord*>(At(index)); }
    CRest* RestAt(int index) const { return dynamic_cast<CRest*>(At(index)); }

    void RunIdle()
    {
        // Ends when OnIdle reports no more work; the limit keeps a score that always reports some
        // from hanging the test.
        for (int i = 0; i < 1000 && score->OnIdle(); ++i) {
        }
    }

    // The cursor straight behind the new score's signatures.
    void CursorAt(int element)
    {
        // Copied before the selection changes, or the old one would be lost.
        view->GetPrevSelection() = view->GetSelection();
        view->GetSelection().GetEnd().Set(0, 0, 0, element);
        view->GetSelection().CollapseToEnd();
        view->UpdateSelectionDisplay();
    }

    CSoundClock& clock = SteadySoundClock();
    std::shared_ptr<CRecordingMidiOutBackend> backend;
    CMidiOutPort port;

private:
    // A setting that SetUp pins needs a field here, saved there and restored in TearDown, or its
    // pinned value stays for the tests that follow.
    struct Saved {
        int noteValue = 2;
        CEntryModifier modifier;
        int accidental = 0;
        bool chordMode = false;
        bool mouseEntry = false;
        int octave = 0;
        bool leftShift = false;
        int hear = 1;
        const char* pitch = nullptr;
        const char* durations = nullptr;
    } m_saved;
    CMidiOutPort* m_previousPort = nullptr;
};
