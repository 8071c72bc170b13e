// Direct formatting toggles of the score view: the toggle rule, the objects
// each toggle changes, its undo step and the states the menu shows.
#include "tests/views/ScoreViewFixture.h"

#include "model/elements/NoteHead.h"

namespace {

// Gives null for an element that is not a chord, such as the rest at 5. The tests use the result
// unchecked, so they may only ask for elements that hold chords.
CChord* ChordAt(Score& score, int element) { return dynamic_cast<CChord*>(score.GetVoice(0, 0, 0)->GetAt(element)); }

}  // namespace

// Prepares one voice with single chords, a rest and a two-head chord, and wraps the two things
// each test does: run a command through the view and read back the state its menu entry would
// show.
class ScoreViewToggleTest : public ScoreViewTest {
protected:
    void SetUp() override
    {
        ScoreViewTest::SetUp();
        // Elements 2, 3, 4 chords, 5 a rest, 6 a chord of two heads.
        AddNotes({0, 1, 2, 99, 3});
        // The chord starts with one head at step 3, and toggling step 5 adds a second. This
        // changes the model directly, so the system is formatted again before the view is
        // activated.
        ChordAt(*score, 6)->ToggleHead(5);
        score->GetSystem(0)->Format();
        Activate(view);
    }
    // The name stays empty if there is no step to undo, which the tests use to show that a command
    // recorded nothing.
    std::string UndoName() const
    {
        std::string name;
        score->GetUndoName(name);
        return name;
    }
    // A failed ASSERT leaves only this helper, not the test that called it; the test is marked as
    // failed but goes on.
    void Command(unsigned id) { ASSERT_TRUE(view->OnCommand(id)) << id; }
    // Folds two answers into one number: -1 for a disabled entry, otherwise 0 off, 1 on and 2
    // mixed. The check value starts at -5, so an enabled entry whose state was never filled in
    // stands out.
    int State(unsigned id)
    {
        bool enabled = false;
        int check = -5;
        EXPECT_TRUE(view->GetFormatCommandState(id, enabled, check));
        return enabled ? check : -1;
    }
};

TEST_F(ScoreViewToggleTest, StaccatoFollowsTheToggleRuleAsOneUndoStep)
{
    ChordAt(*score, 2)->SetStaccato(true);
    ChordAt(*score, 3)->SetStaccato(true);
    // Covers the chords 2, 3 and 4, of which two are staccato, hence the mixed state 2. From a
    // mixed state the toggle sets all three; only when all have it does the next one clear them.
    Select(view, 2, 5);
    EXPECT_EQ(State(ID_TOGGLE_STACCATO), 2);
    Command(ID_TOGGLE_STACCATO);
    for (int e : {2, 3, 4})
        EXPECT_EQ(ChordAt(*score, e)->GetArticulation(), CChord::artStaccato) << e;
    EXPECT_EQ(State(ID_TOGGLE_STACCATO), 1);
    EXPECT_EQ(UndoName(), "Staccato");
    Command(ID_TOGGLE_STACCATO);
    for (int e : {2, 3, 4})
        EXPECT_EQ(ChordAt(*score, e)->GetArticulation(), CChord::artNone) << e;
    EXPECT_EQ(State(ID_TOGGLE_STACCATO), 0);

    // Undo brings the staccatos back.
    Command(ID_EDIT_UNDO);
    // Only the second toggle is undone, so all three chords are staccato here, not just the two
    // that were at the start.
    for (int e : {2, 3, 4})
        EXPECT_EQ(ChordAt(*score, e)->GetArticulation(), CChord::artStaccato) << e;
}

TEST_F(ScoreViewToggleTest, TenutoJoinsAndLeavesStaccato)
{
    ChordAt(*score, 2)->SetStaccato(true);
    Select(view, 2, 3);
    Command(ID_TOGGLE_TENUTO);
    EXPECT_EQ(ChordAt(*score, 2)->GetArticulation(), CChord::artStaccatoTenuto);
    EXPECT_EQ(UndoName(), "Tenuto");
    // Stores the selection as the previous one and refreshes the display, so that the next toggle
    // decides by the articulation the chord has now.
    view->GetPrevSelection() = view->GetSelection();
    view->UpdateSelectionDisplay();
    Command(ID_TOGGLE_STACCATO);
    EXPECT_EQ(ChordAt(*score, 2)->GetArticulation(), CChord::artTenuto);
}

TEST_F(ScoreViewToggleTest, ForcedAndSuppressedAccidentalsExcludeEachOther)
{
    Select(view, 2, 4);
    Command(ID_TOGGLE_FORCED_ACCIDENTAL);
    Command(ID_TOGGLE_SUPPRESS_ACCIDENTAL);
    // A head has a single accidental mode, so suppressing replaces the forced mode set just before
    // instead of adding to it.
    for (int e : {2, 3})
        EXPECT_EQ(ChordAt(*score, e)->GetHead(0).GetAccidentalMode(), CNoteHead::accSuppressed) << e;
    EXPECT_EQ(State(ID_TOGGLE_FORCED_ACCIDENTAL), 0);
    EXPECT_EQ(State(ID_TOGGLE_SUPPRESS_ACCIDENTAL), 1);
    EXPECT_EQ(UndoName(), "Forced accidental");
}

TEST_F(ScoreViewToggleTest, RestsAloneDisableTheChordToggles)
{
    Select(view, 5, 6);
    EXPECT_EQ(State(ID_TOGGLE_STACCATO), -1);
    EXPECT_EQ(State(ID_TOGGLE_MUTE), -1);
    // Invisibility applies to anything with a duration, so it stays available for a rest while the
    // chord properties are disabled.
    EXPECT_EQ(State(ID_TOGGLE_INVISIBLE), 0);
    // A disabled toggle records nothing.
    Command(ID_TOGGLE_STACCATO);
    EXPECT_EQ(UndoName(), "");
    Command(ID_TOGGLE_INVISIBLE);
    EXPECT_TRUE(dynamic_cast<CDurationItem*>(Voice()->GetAt(5))->IsInvisible());
    EXPECT_EQ(UndoName(), "Invisible notes");
}

TEST_F(ScoreViewToggleTest, ASingleHeadActsOnItsChordAndOnlyThatHead)
{
    Select(view, 6, 6);
    view->GetPrevSelection() = view->GetSelection();
    // Picks the second head of the chord at 6. Muting belongs to the head, so head 0 keeps
    // sounding; staccato belongs to the chord and is set on the whole of it.
    view->GetSelection().SetSingleHead(1);
    view->UpdateSelectionDisplay();
    Command(ID_TOGGLE_MUTE);
    const CChord* chord = ChordAt(*score, 6);
    ASSERT_EQ(chord->GetHeadCount(), 2);
    EXPECT_FALSE(chord->GetHead(0).IsSilent());
    EXPECT_TRUE(chord->GetHead(1).IsSilent());
    Command(ID_TOGGLE_STACCATO);
    EXPECT_EQ(ChordAt(*score, 6)->GetArticulation(), CChord::artStaccato);
}

TEST_F(ScoreViewToggleTest, JoiningBeamsTakesTheNoteBeforeTheRange)
{
    // The range holds the chords 3 and 4. Joining also sets the mode on chord 2, because the beam
    // has to reach back to the note before; the rest at 5 lies outside and keeps mode 0.
    Select(view, 3, 5);
    Command(ID_BEAM_JOIN);
    for (int e : {2, 3, 4})
        EXPECT_EQ(dynamic_cast<CDurationItem*>(Voice()->GetAt(e))->GetBeamMode(), 1) << e;
    EXPECT_EQ(dynamic_cast<CDurationItem*>(Voice()->GetAt(5))->GetBeamMode(), 0);
    EXPECT_EQ(UndoName(), "Beams Join");
    EXPECT_EQ(State(ID_BEAM_JOIN), 1);
    EXPECT_EQ(State(ID_BEAM_AUTOMATIC), 0);
}

TEST_F(ScoreViewToggleTest, ACursorJustifiesItsSystem)
{
    Select(view, 3, 3);
    // The starting state is read and not assumed, so the test holds whether or not the fixture's
    // system is justified: the command has to flip it and undo has to flip it back.
    const bool before = (score->GetSystem(0)->GetFlags() & CSystem::FlagJustify) != 0;
    EXPECT_EQ(State(ID_TOGGLE_JUSTIFICATION), before ? 1 : 0);
    Command(ID_TOGGLE_JUSTIFICATION);
    EXPECT_EQ((score->GetSystem(0)->GetFlags() & CSystem::FlagJustify) != 0, !before);
    EXPECT_EQ(UndoName(), "Adjust ");
    Command(ID_EDIT_UNDO);
    EXPECT_EQ((score->GetSystem(0)->GetFlags() & CSystem::FlagJustify) != 0, before);
}

TEST_F(ScoreViewToggleTest, ColourInformationFlipsTheViewAndTheSetting)
{
    // The command also writes the application's setting, which outlives this view, so the old
    // value is kept and put back.
    const int saved = GetMainApp().m_nColorView;
    const bool before = view->IsColorInfo();
    Command(ID_VIEW_COLOR_INFO);
    EXPECT_EQ(view->IsColorInfo(), !before);
    EXPECT_EQ(GetMainApp().m_nColorView != 0, !before);
    // The command changes how the view shows the score and not the music, so there is nothing to
    // undo.
    EXPECT_EQ(UndoName(), "");
    GetMainApp().m_nColorView = saved;
}
