// Typing music into the score view with real key events: pitch letters,
// audible entry, note values and modifiers, rests, chord mode, the empty
// score, the piano and MIDI entries and lyrics.
#include "tests/views/NoteEntryFixture.h"

#include "platform/ui/ShiftKeys.h"

#include "model/elements/LyricSyllable.h"
#include "model/signs/KeySig.h"
#include "model/templates/StaveTemplate.h"
#include "model/templates/TemplateSystem.h"

namespace {

// A short message as the port packs it.
uint32_t Msg(int status, int data1, int data2 = 0) { return uint32_t(status) | uint32_t(data1) << 8 | uint32_t(data2) << 16; }

}  // namespace

TEST_F(NoteEntryTest, TypingCDEInsertsThreeNotesAsThreeStepsAndDrawsThem)
{
    ASSERT_EQ(view->GetSelection().GetEnd(), (ScoreAddress{0, 0, 0, 2}));
    const QImage before = Surface(view);
    Type("cde");
    ASSERT_EQ(Voice()->GetCount(), 5);
    for (int i = 0; i < 3; ++i) {
        CChord* chord = ChordAt(2 + i);
        ASSERT_NE(chord, nullptr) << i;
        EXPECT_EQ(chord->GetHeadCount(), 1);
        EXPECT_EQ(chord->GetHead(0).GetStep(), -7 + i);
        EXPECT_EQ(chord->GetNoteValue(), CDurationItem::Quarter);
        EXPECT_EQ(chord->GetDots(), 0);
    }
    EXPECT_EQ(StepNames(), (std::vector<std::string>{"Insert note", "Insert note", "Insert note"}));
    EXPECT_FALSE(score->GetUndoManager().IsStepOpen());
    EXPECT_EQ(view->GetSelection().GetEnd(), (ScoreAddress{0, 0, 0, 5}));
    EXPECT_TRUE(view->GetSelection().IsEmpty());

    // The idle work reformats and repaints the touched stave: the notes
    // show where they stand, exactly as a full repaint draws them.
    RunIdle();
    const QImage typed = Surface(view);
    for (int i = 0; i < 3; ++i) {
        CRect r = At(2 + i)->GetBoundingRect();
        view->GetMapping().DocToDeviceRect(r);
        r.NormalizeRect();
        const QRect area(r.left, r.top, r.Width(), r.Height());
        ASSERT_FALSE(area.isEmpty()) << i;
        EXPECT_NE(before.copy(area), typed.copy(area)) << "note " << i;
    }
    // Every pixel a full repaint inks is inked by the idle repaint as well.
    view->Invalidate(true);
    const QImage full = Surface(view);
    ASSERT_EQ(full.size(), typed.size());
    int inked = 0, missing = 0;
    for (int y = 0; y < full.height(); ++y)
        for (int x = 0; x < full.width(); ++x)
            if (qGray(full.pixel(x, y)) < 96) {
                ++inked;
                missing += qGray(typed.pixel(x, y)) >= 96;
            }
    EXPECT_GT(inked, 0);
    EXPECT_EQ(missing, 0);
}

TEST_F(NoteEntryTest, LettersCountStepsFromTheTonicAndShiftMovesAnOctave)
{
    struct Case {
        const char* name;
        int key;       // key signature before the cursor, -1 none
        bool leftShift;
        bool setting;
        char letter;
        int step;
    };
    const Case cases[] = {
        {"lower case", -1, false, true, 'c', -7},
        {"upper case", -1, false, true, 'C', 0},
        {"left Shift", -1, true, true, 'C', -14},
        {"left Shift, setting off", -1, true, false, 'C', 0},
        {"G major", 8, false, true, 'g', -7},
        {"B natural is H", -1, false, true, 'h', -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        while (Voice()->GetCount() > 2)
            delete Voice()->RemoveElementAt(2);
        if (c.key >= 0)
            Voice()->InsertElement(new CKeySig(uint8_t(c.key)));
        score->GetSystem(0)->Format();
        CursorAt(Voice()->GetCount());
        GetMainApp().m_bLeftShift = c.setting;
        if (c.leftShift)
            PressShift(true);
        Type(std::string(1, c.letter));
        if (c.leftShift)
            ReleaseShift(true);
        CChord* chord = ChordAt(Voice()->GetCount() - 1);
        ASSERT_NE(chord, nullptr);
        EXPECT_EQ(chord->GetHead(0).GetStep(), c.step);
    }
}

// A Shift key's release that the view does not see (the dialog Shift+F5
// opens takes it) leaves no Shift held there: the view takes both keys
// afresh when it gets the focus back, and from the Shift state each key
// brings, so a capital goes where the help says.
TEST_F(NoteEntryTest, AShiftReleaseTheViewMissedLeavesNoShiftHeld)
{
    CShiftKeyState now;
    SetShiftKeyReader([&] { return now; });
    const auto focusOut = [&] {
        QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(view, &out);
    };
    const auto focusIn = [&] {
        QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(view, &in);
    };
    struct Case {
        const char* name;
        std::function<void()> before;  // what happens before the capital
        int shift;                     // the Shift key pressed for it: 0 none, 1 left, 2 right
        int step;
    };
    const auto lostRelease = [&] {
        PressShift(true);
        focusOut();
        now = {true, false, false};
        focusIn();
    };
    const Case cases[] = {
        {"back from a dialog, the right Shift", lostRelease, 2, 0},
        {"back from a dialog, the left Shift", lostRelease, 1, -14},
        {"back from a dialog with the left Shift held there",
         [&] {
             focusOut();
             now = {true, true, false};
             focusIn();
         },
         0, -14},
        {"a key without Shift after the lost release",
         [&] {
             PressShift(true);
             Key(Qt::Key_0, Qt::NoModifier, "0");
         },
         2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GetScoreViewKeyState() = ScoreViewKeyState();
        now = {};
        CursorAt(Voice()->GetCount());
        c.before();
        if (c.shift)
            PressShift(c.shift == 1);
        Type("C");
        if (c.shift)
            ReleaseShift(c.shift == 1);
        CChord* chord = ChordAt(Voice()->GetCount() - 1);
        ASSERT_NE(chord, nullptr);
        EXPECT_EQ(chord->GetHead(0).GetStep(), c.step);
    }
    SetShiftKeyReader({});
}

// Alt with a letter, digit or sign is a menu or command key: one that no
// menu or command takes enters nothing, changes no entry state and leaves
// the score unmarked; the same keys without Alt still type.
TEST_F(NoteEntryTest, AltWithALetterEntersNoNote)
{
    CursorAt(Voice()->GetCount());
    const int count = Voice()->GetCount();
    for (const auto& [key, text] : {std::pair{Qt::Key_C, "c"}, std::pair{Qt::Key_D, "d"},
                                    std::pair{Qt::Key_A, "a"}, std::pair{Qt::Key_8, "8"},
                                    std::pair{Qt::Key_Space, " "}, std::pair{Qt::Key_Period, "."}}) {
        Key(key, Qt::AltModifier, text);
        Key(key, Qt::AltModifier | Qt::ShiftModifier, QString(text).toUpper());
    }
    EXPECT_EQ(Voice()->GetCount(), count);
    EXPECT_EQ(GetMainApp().m_nNoteValue, 2);
    EXPECT_EQ(GetMainApp().m_modifier.GetMode(), 0);
    EXPECT_TRUE(StepNames().empty());
    EXPECT_FALSE(score->IsModified());
    // Alt with a held-letter key holds no letter.
    Key(Qt::Key_I, Qt::AltModifier, "i");
    EXPECT_FALSE(IsLetterHeld('I'));
    Press(Qt::Key_I, Qt::AltModifier, "i");
    EXPECT_FALSE(IsLetterHeld('I'));
    Release(Qt::Key_I, Qt::NoModifier, "i");
    Type("cd");
    EXPECT_EQ(Voice()->GetCount(), count + 2);
    // The release of an O or P whose press was Alt's moves no cursor, also
    // when Alt went up first.
    CursorAt(count);
    for (Qt::KeyboardModifiers release : {Qt::KeyboardModifiers(Qt::AltModifier), Qt::KeyboardModifiers()}) {
        Press(Qt::Key_O, Qt::AltModifier, "o");
        Release(Qt::Key_O, release, "o");
        EXPECT_EQ(view->GetSelection().GetEnd().element, count);
    }
}

TEST_F(NoteEntryTest, AudibleEntrySoundsWhileTheKeyIsHeld)
{
    CMainApp& app = GetMainApp();
    app.m_bEntryHear = 2;
    app.m_nEntrySound = 5;
    app.m_nEntryVolume = 100;
    port.Open();
    backend->ClearCalls();
    Press(Qt::Key_C, Qt::NoModifier, "c");
    EXPECT_EQ(backend->GetMessages(), (std::vector<uint32_t>{Msg(0xC0, 5), Msg(0xB0, 7, 80), Msg(0x90, 60, 100)}));
    backend->ClearCalls();
    Release(Qt::Key_C, Qt::NoModifier, "c");
    EXPECT_EQ(backend->GetMessages(), (std::vector<uint32_t>{Msg(0x80, 60, 0)}));

    backend->ClearCalls();
    Key(Qt::Key_C, Qt::ShiftModifier, "C");
    const auto messages = backend->GetMessages();
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[2], Msg(0x90, 72, 100));

    // Mode 1: the stave's program and volume on the melodic channel.
    app.m_bEntryHear = 1;
    app.m_nMelodicChannel = 3;
    CStaveTemplate& stave = *score->GetTemplate().GetTemplate(score->GetStaff(0, 0)->GetTemplateIndex());
    stave.m_nProgram = 40;
    stave.m_nVolume = 90;
    backend->ClearCalls();
    Press(Qt::Key_D, Qt::NoModifier, "d");
    EXPECT_EQ(backend->GetMessages(), (std::vector<uint32_t>{Msg(0xC3, 40), Msg(0xB3, 7, 80), Msg(0x93, 62, 90)}));
    Release(Qt::Key_D, Qt::NoModifier, "d");

    // At most fifteen notes sound between two key events; out of range
    // pitches sound none.
    app.m_bEntryHear = 2;
    backend->ClearCalls();
    for (int n = 0; n < 16; ++n)
        SoundEnteredNote(*score, Voice(), 40 + n);
    SoundEnteredNote(*score, Voice(), 128);
    int noteOns = 0;
    for (uint32_t m : backend->GetMessages())
        noteOns += (m & 0xF0) == 0x90;
    EXPECT_EQ(noteOns, 15);
    StopEntryNotes();
    backend->ClearCalls();
    SoundEnteredNote(*score, Voice(), -1);
    SoundEnteredNote(*score, Voice(), 200);
    EXPECT_TRUE(backend->GetMessages().empty());

    // Off: nothing.
    app.m_bEntryHear = 0;
    backend->ClearCalls();
    Key(Qt::Key_E, Qt::NoModifier, "e");
    EXPECT_TRUE(backend->GetMessages().empty());
}

TEST_F(NoteEntryTest, DurationKeysAndModifiersShapeTheNextNotes)
{
    CMainApp& app = GetMainApp();
    const std::pair<char, int> values[] = {{'5', -1}, {'1', 0}, {'2', 1}, {'4', 2}, {'8', 3},
                                           {'6', 4},  {'3', 5}, {'9', 6}, {'7', 7}};
    for (auto [key, value] : values) {
        Type(std::string(1, key));
        EXPECT_EQ(app.m_nNoteValue, value) << key;
    }
    EXPECT_EQ(Voice()->GetCount(), 2) << "duration keys enter nothing";

    struct Expect {
        int value, dots;
    };
    auto check = [&](int first, std::initializer_list<Expect> expected) {
        int i = first;
        for (const Expect& e : expected) {
            CChord* chord = ChordAt(i);
            ASSERT_NE(chord, nullptr) << i;
            EXPECT_EQ(chord->GetNoteValue(), e.value) << i;
            EXPECT_EQ(chord->GetDots(), e.dots) << i;
            ++i;
        }
    };
    Type("4;cde");
    check(2, {{2, 2}, {4, 0}, {2, 0}});
    Type(",cd");
    check(5, {{2, 1}, {3, 0}});
    Type(".c:c");
    check(7, {{2, 1}, {2, 2}});

    // A modifier that would shorten past 1/128 goes with the new value.
    Type(";");
    EXPECT_EQ(app.m_modifier.GetMode(), CEntryModifier::DoubleDottedPair);
    Type("7");
    EXPECT_EQ(app.m_modifier.GetMode(), CEntryModifier::None);

    // An accidental holds for the next note only.
    Type("4+fg");
    const int n = Voice()->GetCount();
    EXPECT_EQ(ChordAt(n - 2)->GetHead(0).GetAlteration(), 1);
    EXPECT_EQ(ChordAt(n - 1)->GetHead(0).GetAlteration(), 0);
    Type("*c-c_c");
    EXPECT_EQ(ChordAt(n)->GetHead(0).GetAlteration(), 2);
    EXPECT_EQ(ChordAt(n + 1)->GetHead(0).GetAlteration(), -1);
    EXPECT_EQ(ChordAt(n + 2)->GetHead(0).GetAlteration(), -2);
    // The rhythm letters of the pitch-letter string.
    Type("q");
    EXPECT_EQ(app.m_modifier.GetMode(), CEntryModifier::DottedPair);
    Type("w");
    EXPECT_EQ(app.m_modifier.GetMode(), CEntryModifier::DoubleDottedPair);
    Type("0");
    EXPECT_EQ(app.m_modifier.GetMode(), CEntryModifier::None);
}

TEST_F(NoteEntryTest, SpaceEntersRestsAndAWholeBarRestAtTheWholeValue)
{
    Type("1 ");
    CRest* rest = RestAt(2);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->GetBarCount(), 1);
    EXPECT_EQ(rest->GetNumberPlacement(), 0);
    EXPECT_EQ(StepNames().back(), "Insert rest");

    Key(Qt::Key_Space, Qt::ShiftModifier, " ");
    rest = RestAt(3);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->GetBarCount(), 0);
    EXPECT_EQ(rest->GetNoteValue(), CDurationItem::Whole);

    Type("5 4, ");
    ASSERT_NE(RestAt(4), nullptr);
    EXPECT_EQ(RestAt(4)->GetBarCount(), 2);
    ASSERT_NE(RestAt(5), nullptr);
    EXPECT_EQ(RestAt(5)->GetNoteValue(), CDurationItem::Quarter);
    EXPECT_EQ(RestAt(5)->GetDots(), 1);
    EXPECT_EQ(GetMainApp().m_modifier.GetMode(), CEntryModifier::ShorterOne);
    EXPECT_EQ(view->GetSelection().GetEnd().element, 6);
}

TEST_F(NoteEntryTest, ChordModeTogglesHeadsOfTheChordAtTheCursor)
{
    CMainApp& app = GetMainApp();
    app.m_bEntryHear = 2;
    Key(Qt::Key_Insert);
    ASSERT_TRUE(app.m_bChordMode);
    Type("c");
    EXPECT_EQ(view->GetSelection().GetEnd().element, 2) << "the cursor stays on the new chord";
    port.Open();
    backend->ClearCalls();
    Type("eg");
    ASSERT_NE(ChordAt(2), nullptr);
    EXPECT_EQ(ChordAt(2)->GetHeadCount(), 3);
    EXPECT_EQ(backend->GetMessages().size(), 2u * 4) << "each head sounds (program, volume, on, off)";
    backend->ClearCalls();
    Type("e");
    EXPECT_EQ(ChordAt(2)->GetHeadCount(), 2);
    for (uint32_t m : backend->GetMessages())
        EXPECT_NE(m & 0xF0, 0x90u) << "a removed head is silent";
    EXPECT_EQ(StepNames(), (std::vector<std::string>{"Insert note", "Insert note head", "Insert note head",
                                                     "Delete note head"}));
    Type("g");
    Type("c");
    ASSERT_EQ(ChordAt(2)->GetHeadCount(), 1);
    // The only head is refused, and the step is still closed.
    Type("c");
    EXPECT_EQ(ChordAt(2)->GetHeadCount(), 1);
    EXPECT_EQ(StepNames().back(), "Delete note head");
    EXPECT_EQ(score->GetUndoManager().GetStepCount(), 7);

    // On a rest a letter only uses up the accidental.
    Voice()->InsertElement(new CRest(CDurationItem::Quarter), 2);
    score->GetSystem(0)->Format();
    CursorAt(2);
    Type("+");
    EXPECT_EQ(app.m_nAccidental, 1);
    Type("d");
    EXPECT_EQ(app.m_nAccidental, 0);
    EXPECT_EQ(score->GetUndoManager().GetStepCount(), 7);
    Key(Qt::Key_Insert);
    EXPECT_FALSE(app.m_bChordMode);
}

TEST_F(NoteEntryTest, TheFirstEntryIntoAnEmptyScoreMakesItsFirstSystemInTheSameStep)
{
    score->DeleteSystems();
    score->LayoutPages(false);
    score->UpdateAllViews(nullptr);
    view->GetSelection() = CSelection();
    view->GetPrevSelection() = CSelection();
    // Keys that enter nothing leave the score empty and no step open.
    Type("4+");
    Key(Qt::Key_Right);
    EXPECT_EQ(score->GetSystemCount(), 0);
    EXPECT_FALSE(score->GetUndoManager().IsStepOpen());

    Type("c");
    ASSERT_EQ(score->GetSystemCount(), 1);
    EXPECT_EQ(StepNames(), (std::vector<std::string>{"Insert note"}));
    EXPECT_EQ(score->GetUndoManager().GetStep(0).GetActionCount(), 2);
    ASSERT_NE(ChordAt(Voice()->GetCount() - 1), nullptr);
    view->OnEditUndo();
    EXPECT_EQ(score->GetSystemCount(), 0);
    (void)Surface(view);

    // The piano and a new MIDI chord do the same; adding to a chord or
    // stepping on does nothing without one.
    view->EnterMidiNote(60, 1);
    view->EnterMidiNote(60, 2);
    EXPECT_EQ(score->GetSystemCount(), 0);
    view->EnterPianoNote(60, 0);
    ASSERT_EQ(score->GetSystemCount(), 1);
    EXPECT_EQ(StepNames().back(), "Insert note");
    view->OnEditUndo();
    EXPECT_EQ(score->GetSystemCount(), 0);
    view->EnterMidiNote(62, 0);
    EXPECT_EQ(score->GetSystemCount(), 1);
    EXPECT_FALSE(score->GetUndoManager().IsStepOpen());
}

TEST_F(NoteEntryTest, PianoAndMidiEntryRecordTheirHeadsAndRefusePitchesOutsideMidi)
{
    CMainApp& app = GetMainApp();
    app.m_bEntryHear = 2;
    port.Open();
    backend->ClearCalls();
    view->EnterPianoNote(60, 0);
    ASSERT_NE(ChordAt(2), nullptr);
    EXPECT_EQ(ChordAt(2)->GetHead(0).GetStep(), -7);
    view->EnterPianoNote(62, 1);
    ASSERT_NE(ChordAt(3), nullptr);
    EXPECT_EQ(ChordAt(3)->GetNoteValue(), 1) << "one value longer";
    EXPECT_EQ(StepNames(), (std::vector<std::string>{"Insert note", "Insert note"}));

    // Chord mode on a chord: the head is toggled as one recorded step.
    app.m_bChordMode = true;
    CursorAt(2);
    score->SetModifiedFlag(false);
    view->EnterPianoNote(64, 0);
    EXPECT_EQ(ChordAt(2)->GetHeadCount(), 2);
    EXPECT_EQ(StepNames().back(), "Insert note head");
    EXPECT_TRUE(score->IsModified());
    view->OnEditUndo();
    EXPECT_EQ(ChordAt(2)->GetHeadCount(), 1);
    app.m_bChordMode = false;

    // MIDI: kind 0 stays on the new chord for kind 1, kind 2 steps on.
    CursorAt(Voice()->GetCount());
    view->EnterMidiNote(65, 0);
    const int at = Voice()->GetCount() - 1;
    EXPECT_EQ(view->GetSelection().GetEnd().element, at);
    view->EnterMidiNote(69, 1);
    EXPECT_EQ(ChordAt(at)->GetHeadCount(), 2);
    EXPECT_EQ(StepNames().back(), "Insert note head");
    view->EnterMidiNote(0, 2);
    EXPECT_EQ(view->GetSelection().GetEnd().element, at + 1);
    // A black key with an entry accidental takes its side, then clears it.
    app.m_nAccidental = -1;
    view->EnterMidiNote(61, 0);
    EXPECT_EQ(ChordAt(at + 1)->GetHead(0).GetAlteration(), -1);
    EXPECT_EQ(ChordAt(at + 1)->GetHead(0).GetStep(), -6);
    EXPECT_EQ(app.m_nAccidental, 0);

    const int count = Voice()->GetCount();
    const int steps = score->GetUndoManager().GetStepCount();
    backend->ClearCalls();
    for (int semitone : {-12, -1, 128, 131, 151})
        view->EnterPianoNote(semitone, 0);
    for (int semitone : {-24, -1, 128, 151})
        view->EnterMidiNote(semitone, 0);
    EXPECT_EQ(Voice()->GetCount(), count);
    EXPECT_EQ(score->GetUndoManager().GetStepCount(), steps);
    EXPECT_TRUE(backend->GetMessages().empty());
}

// What the mouse piano and the MIDI keyboard enter is written as the key
// that was played: a white key that is no tone of the scale gets its
// natural (C natural in D major, not B sharp), a black one the key's side.
TEST_F(NoteEntryTest, PlayedKeysAreWrittenAsThePitchThatSounds)
{
    struct Case {
        const char* name;
        int key;        // key signature code
        int semitone;
        int accidental; // the accidental drawn: 0 natural, +1 sharp, -1 flat, none
    };
    constexpr int none = CNoteHead::NoAccidental;
    const Case cases[] = {
        {"C natural in D major", 9, 60, 0},
        {"F natural in D major", 9, 65, 0},
        {"C sharp in D major", 9, 61, none},
        {"G sharp in D major", 9, 68, 1},
        {"B natural in F major", 6, 71, 0},
        {"F sharp in F major", 6, 66, -1},  // G flat: the flat key's side
        {"E natural in E flat major", 4, 64, 0},
        {"B natural in G flat major", 1, 71, none},  // C flat is a tone of the scale
    };
    for (bool midi : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (midi ? ", MIDI" : ", piano"));
            while (Voice()->GetCount() > 2)
                delete Voice()->RemoveElementAt(2);
            Voice()->InsertElement(new CKeySig(uint8_t(c.key)));
            score->GetSystem(0)->Format();
            CursorAt(Voice()->GetCount());
            if (midi) {
                view->EnterMidiNote(c.semitone, 0);
            } else {
                view->EnterPianoNote(c.semitone, 0);
            }
            score->GetSystem(0)->Format();
            const CChord* chord = ChordAt(Voice()->GetCount() - 1);
            ASSERT_NE(chord, nullptr);
            EXPECT_EQ(chord->GetSoundingPitch(0, 0), c.semitone) << "what sounds";
            EXPECT_EQ(chord->GetHead(0).GetShownAccidental(), c.accidental) << "what is drawn";
        }
}

TEST_F(NoteEntryTest, LyricsTypingEditsTheSyllableAndBackspaceAtItsStartRecordsTheChordBefore)
{
    AddNotes({0, 1});
    CLyricSyllable first;
    first.m_strSyllable = "la";
    first.m_bHyphen = 1;
    ChordAt(2)->SetSyllable(0, first);
    score->GetSystem(0)->Format();
    view->m_bLyricsEditing = 1;
    view->m_lyricsAddress.Set(0, 0, 0, 3);
    view->m_nLyricsVerse = 0;
    view->m_nLyricsPosition = 0;

    Type("mi");
    CLyricSyllable syllable;
    ASSERT_TRUE(ChordAt(3)->GetSyllable(0, syllable));
    EXPECT_EQ(syllable.m_strSyllable, "mi");
    EXPECT_EQ(view->m_nLyricsPosition, 2);
    EXPECT_EQ(StepNames(), (std::vector<std::string>{"Edit lyrics", "Edit lyrics"}));
    EXPECT_EQ(Voice()->GetCount(), 4) << "letters enter no notes while lyrics are edited";

    Key(Qt::Key_Backspace);
    ASSERT_TRUE(ChordAt(3)->GetSyllable(0, syllable));
    EXPECT_EQ(syllable.m_strSyllable, "m");

    // At position 0 the caret goes back to the chord before, whose joining
    // marks go; Undo gives them back to that chord.
    view->m_nLyricsPosition = 0;
    Key(Qt::Key_Backspace);
    ASSERT_TRUE(ChordAt(2)->GetSyllable(0, syllable));
    EXPECT_EQ(syllable.m_bHyphen, 0);
    EXPECT_EQ(view->m_lyricsAddress.element, 2);
    view->OnEditUndo();
    ASSERT_TRUE(ChordAt(2)->GetSyllable(0, syllable));
    EXPECT_EQ(syllable.m_bHyphen, 1);
    EXPECT_EQ(syllable.m_strSyllable, "la");

    // Space at the end moves on without a step.
    const int steps = score->GetUndoManager().GetStepCount();
    view->m_lyricsAddress.Set(0, 0, 0, 3);
    view->m_nLyricsPosition = Score::LyricEndPosition;
    Key(Qt::Key_Space, Qt::NoModifier, " ");
    EXPECT_EQ(score->GetUndoManager().GetStepCount(), steps);
    view->m_bLyricsEditing = 0;
}
