// The editing keys with graphic objects marked, as real key events: Tab and
// Shift+Tab cycle through the objects of the cursor's voice, the arrow keys
// nudge the marked objects, Delete removes each as its own step.
#include "tests/views/GraphicObjectsFixture.h"

using objecttest::CBox;

// Each test hangs boxes on chords of one voice, sends real key events to the view and then reads
// the marks, the box offsets or the undo step names. The pointers a, b and c only refer to boxes
// placed on chords. A test that takes a box off its chord has to delete it itself.
class ObjectKeysTest : public GraphicObjectsTest {
protected:
    // Objects on notes 2 (two), 3 (none) and 4 (one), the cursor on note 5.
    void Objects()
    {
        FourNotes();
        a = AddBox(2);
        b = AddBox(2, CRect(400, -1400, 900, -900));
        c = AddBox(4);
        // The cursor stands past the last object, so the first Tab has to come round to note 2 to
        // find one.
        CursorAt(5);
    }
    void ExpectMarked(const CGraphicObject* object, const char* when)
    {
        // A fatal failure leaves only this helper, which keeps GetMarkedObject(0) from being asked
        // when the count is wrong; the calling test runs on.
        ASSERT_EQ(view->GetMarkedCount(), 1) << when;
        EXPECT_EQ(view->GetMarkedObject(0), object) << when;
    }

    CBox* a = nullptr;
    CBox* b = nullptr;
    CBox* c = nullptr;
};

TEST_F(ObjectKeysTest, TabCyclesThroughTheObjectsOfTheVoice)
{
    Objects();
    Key(Qt::Key_Tab);
    ExpectMarked(a, "the first object of the first note with objects");
    Key(Qt::Key_Tab);
    ExpectMarked(b, "the next object of the same note");
    Key(Qt::Key_Tab);
    ExpectMarked(c, "the first object of the next note with objects");
    Key(Qt::Key_Tab);
    ExpectMarked(a, "round again");
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    ExpectMarked(c, "Shift goes back to the previous note's last");

    // With c still marked, Shift+Tab would step to b; clearing the marks makes the search start
    // from the end of the voice instead.
    view->RemoveMarks();
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    ExpectMarked(c, "with nothing marked, the last object of the last note with objects");
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    ExpectMarked(b, "the last object of the previous one");
    // Moving the mark is not an edit, so no undo step may appear.
    EXPECT_EQ(score->GetUndoManager().GetStepCount(), 0);
}

TEST_F(ObjectKeysTest, TabRoundsOnTheOnlyNoteWithObjects)
{
    FourNotes();
    a = AddBox(3);
    b = AddBox(3, CRect(400, -1400, 900, -900));
    CursorAt(2);
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab);
    ExpectMarked(b, "second");
    Key(Qt::Key_Tab);
    ExpectMarked(a, "round again on the same note");
    // A voice without objects marks nothing.
    ChordAt(3)->RemoveGraphic(a);
    ChordAt(3)->RemoveGraphic(b);
    delete a;
    delete b;
    // The last Tab left a marked and it is now deleted, so the view must let go of it before the
    // next key arrives.
    view->DropObjectState();
    Key(Qt::Key_Tab);
    EXPECT_EQ(view->GetMarkedCount(), 0);
}

TEST_F(ObjectKeysTest, TheArrowKeysNudgeTheMarkedObjectsByTheNudgeDistance)
{
    Objects();
    // With a line distance of 160 and m_nDraw at 16, one key press moves an object by 80, half a
    // line distance.
    score->GetTemplate().m_nNormalLine = 160;
    Reformat();
    GetMainApp().m_nDraw = 16;
    Click(Centre(a));
    Click(Centre(b), Qt::ShiftModifier);
    ASSERT_EQ(view->GetMarkedCount(), 2);
    const CRect startA = a->m_offset, startB = b->m_offset;
    struct Case {
        int key;
        int dx, dy;
    };
    // The offsets are totals since the start, not single moves: Right gives 80,0, Down adds 80
    // below, Left takes the 80 across back, and Up ends at 0,0.
    const Case cases[] = {{Qt::Key_Right, 80, 0}, {Qt::Key_Down, 80, 80}, {Qt::Key_Left, 0, 80}, {Qt::Key_Up, 0, 0}};
    size_t steps = 0;
    for (const Case& k : cases) {
        Key(k.key);
        // Each key records one step per marked box, so the count runs 2, 4, 6, 8.
        steps += 2;
        EXPECT_EQ(a->m_offset.left - startA.left, k.dx) << k.key;
        EXPECT_EQ(a->m_offset.top - startA.top, k.dy) << k.key;
        EXPECT_EQ(b->m_offset.left - startB.left, k.dx) << k.key;
        ASSERT_EQ(StepNames().size(), steps);
        EXPECT_EQ(StepNames().back(), "Box Stretch/move");
    }
    // The cursor does not move while objects are marked; Home and End do
    // not nudge.
    const ScoreAddress cursor = view->GetSelection().GetEnd();
    Key(Qt::Key_Home);
    EXPECT_EQ(StepNames().size(), steps);
    EXPECT_EQ(view->GetSelection().GetEnd(), cursor);
    // The two steps of Up undone: back where Left left them.
    view->OnEditUndo();
    view->OnEditUndo();
    // The box is fetched from its chord again, so the check holds even if undo put another object
    // in its place.
    auto* back = static_cast<CBox*>(ChordAt(2)->GetGraphicAt(0));
    EXPECT_EQ(back->m_offset.left - startA.left, 0);
    EXPECT_EQ(back->m_offset.top - startA.top, 80);

    // The handles follow the nudged object.
    Click(Centre(c));
    Key(Qt::Key_Right);
    // The corner is read after the nudge; handles left behind would lie 80 units further left.
    MoveTo(Pixels(c->GetRect()).TopLeft());
    EXPECT_EQ(view->GetShownPointer(), pointer::Cross);
}

TEST_F(ObjectKeysTest, DeleteRemovesEachMarkedObjectAsItsOwnStep)
{
    Objects();
    Click(Centre(a));
    Click(Centre(b), Qt::ShiftModifier);
    ASSERT_EQ(view->GetMarkedCount(), 2);
    const int count = Voice()->GetCount();
    // The pointer away from every object, so the marks decide.
    MoveTo(Pixel(At(3)->GetPosition()));
    Key(Qt::Key_Delete);
    EXPECT_EQ(view->GetMarkedCount(), 0);
    // Removing the last object leaves the chord with no list at all, not an empty one.
    EXPECT_EQ(ChordAt(2)->GetGraphics(), nullptr);
    EXPECT_EQ(Voice()->GetCount(), count) << "no note goes";
    EXPECT_EQ(StepNames(), (std::vector<std::string>{"Box Delete", "Box Delete"}));
    view->OnEditUndo();
    ASSERT_NE(ChordAt(2)->GetGraphics(), nullptr);
    // One undo brings back one box, which shows that the two deletions were separate steps.
    EXPECT_EQ(ChordAt(2)->GetGraphics()->GetCount(), 1);
    view->OnEditUndo();
    EXPECT_EQ(ChordAt(2)->GetGraphics()->GetCount(), 2);
    ASSERT_NE(ChordAt(4)->GetGraphics(), nullptr);
    EXPECT_EQ(ChordAt(4)->GetGraphics()->GetCount(), 1);
}

TEST(AdjacentGraphicTest, NeighboursInTheElementsList)
{
    CChord chord;
    EXPECT_EQ(chord.GetAdjacentGraphic(nullptr, true), nullptr);
    auto* first = new CBox(CRect(0, 0, 1, 1));
    auto* second = new CBox(CRect(0, 0, 1, 1));
    chord.AddGraphic(first);
    chord.AddGraphic(second);
    CBox stranger(CRect(0, 0, 1, 1));
    struct Case {
        const CGraphicObject* from;
        bool forward;
        const CGraphicObject* neighbour;
    };
    // A null start means entering from outside: forward gives the first object, backward the last.
    // Past either end the answer is null, not a wrap, and so it is for a box that was never added
    // to the chord.
    const Case cases[] = {
        {nullptr, true, first},   {nullptr, false, second}, {first, true, second}, {second, true, nullptr},
        {second, false, first},   {first, false, nullptr},  {&stranger, true, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chord.GetAdjacentGraphic(c.from, c.forward), c.neighbour);
}
