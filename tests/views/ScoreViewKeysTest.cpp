// The editing keys of the score view with real key events: held-letter
// adjustments as one step per hold, deleting, Escape, chord mode, cursor
// keys, the page keys and the keys of lyrics editing.
#include "resources/StringIds.h"
#include "tests/support/FakeGraphicObject.h"
#include "tests/views/NoteEntryFixture.h"

#include "graphics/GraphicObject.h"
#include "graphics/GraphicObjectList.h"
#include "model/elements/LyricSyllable.h"
#include "model/signs/KeySig.h"
#include "platform/StringTable.h"
#include "sound/core/PlayState.h"

namespace {

// Sends key events to a score view and checks the elements, the selection, the undo steps and the
// MIDI messages that follow. A held letter gives the other keys their meaning: its press opens a
// step, the keys between adjust, and its release closes the step, so steps are compared after the
// release. A voice starts with clef and meter, which puts the first added note at index 2. Entry
// settings, play state and pointer data are shared beyond the view, so tests set them directly.
// Msg packs status, first and second data byte from the lowest byte up.
uint32_t Msg(int status, int data1, int data2 = 0) { return uint32_t(status) | uint32_t(data1) << 8 | uint32_t(data2) << 16; }

}  // namespace

class ScoreViewKeysTest : public NoteEntryTest {
protected:
    // Holds a letter, presses each key, releases the letter.
    void HoldAndPress(char letter, std::initializer_list<int> keys, int times = 1)
    {
        // Letters are passed as capitals and turned into the text of an unshifted key: 'I' is 73,
        // and 73 - 65 + 97 is 105, 'i'.
        const QString text(QChar(letter - 'A' + 'a'));
        Press(QtKeyOf(letter), Qt::NoModifier, text);
        // The whole list is repeated, not each key by itself. The letter stays down throughout, so
        // all rounds belong to one hold.
        for (int n = 0; n < times; ++n)
            for (int key : keys)
                Key(key);
        Release(QtKeyOf(letter), Qt::NoModifier, text);
    }
};

TEST_F(ScoreViewKeysTest, AHeldLetterIsOneStepClosedAtItsReleaseWithItsHint)
{
    AddNotes({0, 1, 2});
    CursorAt(3);
    std::vector<std::string> status;
    ScoreView::SetStatusTextHook([&](const std::string& text) { status.push_back(text); });
    // Pressed without a release, so that the hint and the open step can be checked while the key
    // is down.
    Press(Qt::Key_I, Qt::NoModifier, "i");
    ASSERT_FALSE(status.empty());
    EXPECT_EQ(status.back(), LoadString(IDS_HOLD_STEM_DIRECTION));
    for (int n = 0; n < 3; ++n)
        Key(Qt::Key_Up);
    EXPECT_TRUE(score->GetUndoManager().IsStepOpen());
    Release(Qt::Key_I, Qt::NoModifier, "i");
    EXPECT_EQ(status.back(), "Press F1, in order to receive assistance.");
    EXPECT_EQ(StepNames(), (std::vector<std::string>{"Stem direction"}));
    EXPECT_EQ(ChordAt(3)->GetStemDirection(), CChord::stemUp);
    HoldAndPress('I', {Qt::Key_Down});
    EXPECT_EQ(ChordAt(3)->GetStemDirection(), CChord::stemDown);
    HoldAndPress('I', {Qt::Key_Home});
    EXPECT_EQ(ChordAt(3)->GetStemDirection(), CChord::stemAutomatic);
    EXPECT_EQ(score->GetUndoManager().GetStepCount(), 3);

    // A hold that changes nothing records nothing and leaves the score
    // unmodified; so does typing a letter into lyrics.
    score->SetModifiedFlag(false);
    // The hold before has already made the stem automatic, so Home finds nothing to change.
    HoldAndPress('I', {Qt::Key_Home});
    HoldAndPress('X', {Qt::Key_Left});
    EXPECT_EQ(score->GetUndoManager().GetStepCount(), 3);
    EXPECT_FALSE(score->IsModified());
    EXPECT_FALSE(score->GetUndoManager().IsStepOpen());

    // X with a digit sets the tremolo bars; the digit is no duration key
    // meanwhile.
    Press(Qt::Key_X, Qt::NoModifier, "x");
    Key(Qt::Key_3, Qt::NoModifier, "3");
    Release(Qt::Key_X, Qt::NoModifier, "x");
    EXPECT_EQ(ChordAt(3)->GetTremoloBars(), 3);
    // Still the value that Escape also resets to, so the 3 went to the tremolo and not to the note
    // length.
    EXPECT_EQ(GetMainApp().m_nNoteValue, 2);
    EXPECT_EQ(StepNames().back(), "Tremolo");
    // V moves the chord to the stave above.
    HoldAndPress('V', {Qt::Key_Up});
    // Stave shifts count downwards, so the stave above is -1.
    EXPECT_EQ(ChordAt(3)->GetStaffShift(), -1);
    EXPECT_EQ(StepNames().back(), "Notes to next stave");
}

TEST_F(ScoreViewKeysTest, NAdjustsTheBeamOfTheGroupsFirstChordWithinItsByte)
{
    for (int i = 0; i < 4; ++i)
        Voice()->InsertElement(new CChord(3, 0, i));
    score->GetSystem(0)->Format();
    CursorAt(3);
    int first = 0, last = 0;
    // The group is asked for from its second chord at 3 and starts at 2. The cursor stays on 3,
    // yet the corrections below are expected on chord 2, which holds them for the whole group.
    ASSERT_TRUE(Voice()->FindBeamGroup(3, first, last));
    ASSERT_EQ(first, 2);
    HoldAndPress('N', {Qt::Key_Up});
    EXPECT_EQ(ChordAt(2)->GetBeamShift(), 1);
    EXPECT_EQ(ChordAt(3)->GetBeamShift(), 0);
    EXPECT_EQ(StepNames(), (std::vector<std::string>{"Beams-/stem correction"}));
    // Left raises the slope change by one for each press, so two rounds give 2; Right lowers it.
    HoldAndPress('N', {Qt::Key_Left}, 2);
    EXPECT_EQ(ChordAt(2)->GetBeamSlopeChange(), 2);
    HoldAndPress('N', {Qt::Key_Home});
    EXPECT_EQ(ChordAt(2)->GetBeamShift(), 0);
    EXPECT_EQ(ChordAt(2)->GetBeamSlopeChange(), 0);

    // The corrections are signed bytes: they stop at their ends.
    ChordAt(2)->SetBeamShift(127);
    ChordAt(2)->SetBeamSlopeChange(-128);
    // Up would raise 127 and Right would lower -128. In a signed byte either would wrap to the
    // opposite end and throw the beam far to the other side.
    HoldAndPress('N', {Qt::Key_Up, Qt::Key_Right});
    EXPECT_EQ(ChordAt(2)->GetBeamShift(), 127);
    EXPECT_EQ(ChordAt(2)->GetBeamSlopeChange(), -128);

    // A chord outside a group: its stem length.
    Voice()->InsertElement(new CChord(CDurationItem::Quarter, 0, 0));
    score->GetSystem(0)->Format();
    CursorAt(Voice()->GetCount() - 1);
    CChord* single = ChordAt(Voice()->GetCount() - 1);
    // The same key is stored with a sign that depends on the stem: -1 for a stem up, 1 for a stem
    // down. The direction is therefore read before the hold.
    const int expected = single->IsStemUp() ? -1 : 1;
    HoldAndPress('N', {Qt::Key_Up});
    EXPECT_EQ(ChordAt(Voice()->GetCount() - 1)->GetStemLengthChange(), expected);
}

TEST_F(ScoreViewKeysTest, JMovesElementsAndAccidentalsWithinTheirRanges)
{
    // In this list 99 makes a rest, so index 2 is a rest and index 3 a note.
    AddNotes({99, 0});
    CursorAt(2);
    // Ten presses are two more than the range allows: the offset stops at -8, and the hold is
    // still one step.
    HoldAndPress('J', {Qt::Key_Left}, 10);
    ASSERT_NE(RestAt(2), nullptr);
    EXPECT_EQ(RestAt(2)->GetXOffset(), -8);
    EXPECT_EQ(StepNames(), (std::vector<std::string>{"Adjust horizontally"}));
    HoldAndPress('J', {Qt::Key_Home});
    EXPECT_EQ(RestAt(2)->GetXOffset(), 0);

    CursorAt(3);
    Type("#");
    // With a single head selected, J moves that head's accidental and leaves the chord's own
    // offset alone, as the zero below shows.
    ASSERT_TRUE(view->GetSelection().HasSingleHead());
    HoldAndPress('J', {Qt::Key_Right}, 20);
    EXPECT_EQ(ChordAt(3)->GetHead(0).GetAccidentalShift(), 16);
    EXPECT_EQ(ChordAt(3)->GetXOffset(), 0);
    // The way from 16 to -16 takes 32 presses; 40 go past the end and must stop there.
    HoldAndPress('J', {Qt::Key_Left}, 40);
    EXPECT_EQ(ChordAt(3)->GetHead(0).GetAccidentalShift(), -16);
}

TEST_F(ScoreViewKeysTest, OAndPShiftTheChordSoundItAndMoveOnAtTheRelease)
{
    CMainApp& app = GetMainApp();
    app.m_bEntryHear = 2;
    // Step -7 sounds as pitch 60. One step up with O gives 62, and Page Up with P lifts the next
    // note by an octave to 72.
    AddNotes({-7, -7, -7});
    CursorAt(2);
    port.Open();
    // Forgets the calls made so far, so that a note found below was sent by the key.
    backend->ClearCalls();
    Press(Qt::Key_O, Qt::NoModifier, "o");
    Key(Qt::Key_Up);
    EXPECT_EQ(ChordAt(2)->GetHead(0).GetStep(), -6);
    bool sounded = false;
    // Other messages may be sent as well, so the note-on is searched for and not compared with the
    // whole list.
    for (uint32_t m : backend->GetMessages())
        sounded |= m == Msg(0x90, 62, app.m_nEntryVolume);
    EXPECT_TRUE(sounded) << "the shifted chord sounds";
    Release(Qt::Key_O, Qt::NoModifier, "o");
    EXPECT_EQ(view->GetSelection().GetEnd().element, 3);
    EXPECT_EQ(StepNames(), (std::vector<std::string>{"Shift note/chord diatonically"}));

    // No cursor is set here: P works on the note at 3 because releasing O moved the cursor there.
    Press(Qt::Key_P, Qt::NoModifier, "p");
    Key(Qt::Key_PageUp);
    Release(Qt::Key_P, Qt::NoModifier, "p");
    EXPECT_EQ(ChordAt(3)->GetSoundingPitch(0, 0), 72);
    EXPECT_EQ(StepNames().back(), "Shift note/chord chromatically");
    EXPECT_EQ(view->GetSelection().GetEnd().element, 4);
    EXPECT_EQ(view->GetScrollPosition().y, 0) << "Page Up with P held does not scroll";

    // O and P while lyrics are edited leave the score cursor alone.
    view->m_bLyricsEditing = 1;
    view->m_lyricsAddress.Set(0, 0, 0, 2);
    Type("o");
    EXPECT_EQ(view->GetSelection().GetEnd().element, 4);
    view->m_bLyricsEditing = 0;
}

TEST_F(ScoreViewKeysTest, DeleteAndBackspaceRemoveElementsWithTheSignaturesTheyMadeRedundant)
{
    AddNotes({0});
    // Delete at the end and Backspace at the start remove nothing.
    CursorAt(Voice()->GetCount());
    Key(Qt::Key_Delete);
    CursorAt(0);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Voice()->GetCount(), 3);
    EXPECT_EQ(score->GetUndoManager().GetStepCount(), 0);

    // clef, meter, G major, note, G major, note: taking the first note out
    // leaves two like keys side by side, and the first goes too.
    Voice()->InsertElement(new CKeySig(8), 2);
    // The first key has pushed the note from 2 to 3, so 4 is the place behind it.
    Voice()->InsertElement(new CKeySig(8), 4);
    Voice()->InsertElement(new CChord(CDurationItem::Quarter, 0, 1));
    score->GetSystem(0)->Format();
    ASSERT_EQ(Voice()->GetCount(), 6);
    // Backspace takes the element in front of the cursor, here the note at 3. The keys then stand
    // at 2 and 3 and the first is dropped, so the count falls from 6 to 4 and the cursor from 4 to
    // 2.
    CursorAt(4);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Voice()->GetCount(), 4);
    EXPECT_EQ(At(2)->GetType(), CVoiceItem::typeKeySig);
    EXPECT_EQ(At(3)->GetType(), CVoiceItem::typeChord);
    EXPECT_EQ(view->GetSelection().GetEnd().element, 2) << "still in front of the key that followed";
    EXPECT_EQ(StepNames(), (std::vector<std::string>{"Delete"}));
    // One undo must bring back both the note and the dropped key, since the two removals form one
    // step.
    view->OnEditUndo();
    ASSERT_EQ(Voice()->GetCount(), 6);
    EXPECT_EQ(At(2)->GetType(), CVoiceItem::typeKeySig);
    EXPECT_EQ(At(3)->GetType(), CVoiceItem::typeChord);
    EXPECT_EQ(At(4)->GetType(), CVoiceItem::typeKeySig);

    // Delete removes the element at the cursor.
    CursorAt(3);
    // Delete takes the element at the cursor's own index, so 3 reaches the same note that
    // Backspace reached from 4.
    Key(Qt::Key_Delete);
    EXPECT_EQ(Voice()->GetCount(), 4) << "the note and the key it left redundant";
}

TEST_F(ScoreViewKeysTest, ShiftArrowsMarkARangeThatDeleteRemovesAsOneStep)
{
    AddNotes({0, 1, 2, 3});
    CursorAt(2);
    for (int n = 0; n < 3; ++n)
        Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(view->GetSelection().GetAnchor().element, 2);
    // The end is exclusive: anchor 2 and end 5 cover elements 2, 3 and 4, and removing them leaves
    // three of six.
    EXPECT_EQ(view->GetSelection().GetEnd().element, 5);
    EXPECT_EQ(view->GetSelection().GetKind(*score), CSelection::kindVoiceRange);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Voice()->GetCount(), 3);
    EXPECT_EQ(score->GetUndoManager().GetStepCount(), 1);
    EXPECT_TRUE(view->GetSelection().IsEmpty());
    EXPECT_EQ(view->GetSelection().GetEnd().element, 2);
    (void)Surface(view);

    // Plain arrows move and collapse; End and Home go to the voice's ends.
    Key(Qt::Key_End);
    // End stops behind the last element, at the index equal to the count, where new notes would be
    // appended.
    EXPECT_EQ(view->GetSelection().GetEnd().element, 3);
    Key(Qt::Key_Home);
    EXPECT_EQ(view->GetSelection().GetEnd().element, 0);
    Key(Qt::Key_Right);
    EXPECT_EQ(view->GetSelection().GetEnd().element, 1);
    EXPECT_TRUE(view->GetSelection().IsEmpty());
}

TEST_F(ScoreViewKeysTest, EscapeStopsPlaybackFirstAndThenResetsTheEntryState)
{
    CMainApp& app = GetMainApp();
    // Values that differ from the reset state, so that the first Escape can be seen to leave them
    // alone and the second to clear them.
    app.m_nNoteValue = 4;
    app.m_nAccidental = 1;
    app.m_modifier = CEntryModifier(CEntryModifier::Dotted);
    Key(Qt::Key_Insert);
    ASSERT_TRUE(app.m_bChordMode);
    port.NoteOn(0, 60, 100);
    backend->ClearCalls();
    // Playback is only pretended by setting the state; the note sounding on the port is what
    // Escape has to silence.
    g_PlayState = PlayStateVoice;
    Key(Qt::Key_Escape);
    EXPECT_EQ(g_PlayState.load(), PlayStateIdle);
    // The exact list is compared: one note-off for pitch 60 and nothing besides.
    EXPECT_EQ(backend->GetMessages(), (std::vector<uint32_t>{Msg(0x80, 60, 0)}));
    EXPECT_EQ(app.m_nNoteValue, 4);
    EXPECT_EQ(app.m_nAccidental, 1);
    EXPECT_TRUE(app.m_bChordMode);

    // The play state is idle now, so the same key reaches the entry settings.
    Key(Qt::Key_Escape);
    EXPECT_EQ(app.m_nNoteValue, 2);
    EXPECT_EQ(app.m_nAccidental, 0);
    EXPECT_EQ(app.m_modifier.GetMode(), CEntryModifier::None);
    EXPECT_FALSE(app.m_bChordMode);
}

TEST_F(ScoreViewKeysTest, PageKeysScrollAndOnlyPlaceTheCursor)
{
    AddNotes({0, 1, 2});
    // Lower than the system's strip, so that there is a page to scroll.
    view->resize(400, 60);
    QApplication::processEvents();
    CursorAt(3);
    // Mouse entry is on so that a page key which placed a note instead of the cursor would show in
    // the count.
    GetMainApp().m_bMouseEntry = true;
    const int count = Voice()->GetCount();
    const CPoint before = view->GetScrollPosition();
    Key(Qt::Key_PageDown);
    EXPECT_GT(view->GetScrollPosition().y, before.y);
    EXPECT_EQ(Voice()->GetCount(), count) << "a page key never enters a note";
    EXPECT_EQ(score->GetUndoManager().GetStepCount(), 0);
    EXPECT_TRUE(view->GetSelection().IsEmpty());
    Key(Qt::Key_PageUp);
    EXPECT_EQ(view->GetScrollPosition().y, before.y);
    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Voice()->GetCount(), count);
    EXPECT_EQ(score->GetUndoManager().GetStepCount(), 0);
    GetMainApp().m_bMouseEntry = false;
}

TEST_F(ScoreViewKeysTest, LyricsKeysEditTheSyllableAndMoveTheTextCaret)
{
    AddNotes({0, 1});
    CLyricSyllable syllable;
    syllable.m_strSyllable = "ab";
    ChordAt(2)->SetSyllable(0, syllable);
    score->GetSystem(0)->Format();
    view->m_bLyricsEditing = 1;
    view->m_lyricsAddress.Set(0, 0, 0, 2);
    view->m_nLyricsVerse = 0;
    view->m_nLyricsPosition = 0;
    // The text caret stands in front of "a", so Delete takes that letter and leaves "b".
    Key(Qt::Key_Delete);
    ASSERT_TRUE(ChordAt(2)->GetSyllable(0, syllable));
    EXPECT_EQ(syllable.m_strSyllable, "b");
    Key(Qt::Key_Tab, Qt::NoModifier);
    // The result is asserted because syllable is reused: after a failed call the checks below
    // could read the values of the earlier one.
    ASSERT_TRUE(ChordAt(2)->GetSyllable(0, syllable));
    EXPECT_EQ(syllable.m_bAlignLeft, 1);
    EXPECT_EQ(syllable.m_strSyllable, "b") << "Tab types nothing";
    EXPECT_EQ(StepNames(), (std::vector<std::string>{"Edit lyrics", "Edit lyrics"}));
    Key(Qt::Key_Down);
    EXPECT_EQ(view->m_nLyricsVerse, 1);
    Key(Qt::Key_Up);
    // The second Up has no verse above to go to and must stay at 0.
    Key(Qt::Key_Up);
    EXPECT_EQ(view->m_nLyricsVerse, 0);
    // Backspace behind the first syllable's start takes nothing.
    Key(Qt::Key_Backspace);
    EXPECT_EQ(score->GetUndoManager().GetStepCount(), 2);
    Key(Qt::Key_Escape);
    EXPECT_FALSE(view->m_bLyricsEditing);
    EXPECT_EQ(GetMainApp().m_nNoteValue, 2);
}

TEST_F(ScoreViewKeysTest, DeleteTakesTheObjectUnderThePointerNotAStaleContextObject)
{
    AddNotes({0, 1});
    auto* chord = ChordAt(3);
    CRect r = chord->GetBoundingRect();
    // The sides are put in order first, since widening a rectangle with swapped sides would shrink
    // it.
    r.NormalizeRect();
    r.InflateRect(200, 200);
    chord->AddGraphic(new CFakeGraphicObject(r, graphicLine, CGraphicObject::DefaultFlags, "Box"));
    CPoint centre = r.CenterPoint();
    view->GetMapping().DocToDevicePoint(centre);
    // Makes sure the point really hits an object; otherwise the deletion below would prove
    // nothing.
    ASSERT_NE(score->GraphicFromPoint(centre, view->GetMapping()), nullptr);

    // The context pointer names an object that is no longer anywhere; the
    // one under the pointer goes.
    CFakeGraphicObject stale(CRect(0, 0, 1, 1), graphicLine, CGraphicObject::DefaultFlags, "Box");
    ScoreViewShared& shared = GetScoreViewShared();
    shared.hoverWanted = true;
    shared.contextObject = &stale;
    shared.lastMousePoint = centre;
    shared.lastMouseValid = true;
    // The cursor stands on another note than the one carrying the box, so a deletion at the cursor
    // would lower the element count.
    CursorAt(2);
    Key(Qt::Key_Delete);
    EXPECT_EQ(ChordAt(3)->GetGraphics(), nullptr);
    EXPECT_EQ(Voice()->GetCount(), 4) << "no element is deleted";
    EXPECT_EQ(StepNames(), (std::vector<std::string>{"Box Delete"}));
    EXPECT_EQ(shared.contextObject, nullptr);
    view->OnEditUndo();
    ASSERT_NE(ChordAt(3)->GetGraphics(), nullptr);
    EXPECT_EQ(ChordAt(3)->GetGraphics()->GetCount(), 1);

    // Nothing under the pointer: nothing is deleted, and neither is the
    // element at the cursor.
    shared.hoverWanted = true;
    // Set again because the deletion before cleared it.
    shared.contextObject = &stale;
    shared.lastMousePoint = CPoint(1, 1);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Voice()->GetCount(), 4);
    // The undone deletion still counts as a step, so 1 means that nothing was added.
    EXPECT_EQ(score->GetUndoManager().GetStepCount(), 1);
    // The shared data still holds the address of stale, a local of this test, and must not keep it
    // once the test returns.
    shared = ScoreViewShared();
}
