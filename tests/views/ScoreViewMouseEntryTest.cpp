// Mouse entry and the stave-spacing drag of the score view, with real mouse
// events: a click enters a note at the clicked pitch and place or toggles a
// head of the chord clicked on, sounding while the button is held, with the
// ledger guide following the pointer; the edges of a stave's margin marker
// drag its spacing in whole line distances as one step.
#include "tests/views/GraphicObjectsFixture.h"

#include "model/templates/StaveTemplate.h"

namespace {

uint32_t Msg(int status, int data1, int data2 = 0)
{
    return uint32_t(status) | uint32_t(data1) << 8 | uint32_t(data2) << 16;
}

}  // namespace

class MouseEntryTest : public GraphicObjectsTest {
protected:
    void SetUp() override
    {
        GraphicObjectsTest::SetUp();
        GetMainApp().m_bMouseEntry = true;
    }

    CStaff* Staff() const { return score->GetSystem(0)->GetStaff(0); }
    // The window pixel at x on the stave, half spaces above its reference
    // line.
    CPoint OnStave(int x, int halfSpacesUp) const
    {
        const int y = score->GetSystem(0)->GetOrigin().y + Staff()->GetY() - halfSpacesUp * Staff()->GetSpace() / 2;
        return Pixel(CPoint(x, y));
    }
    int Between(int left, int right) const { return (At(left)->GetPosition().x + At(right)->GetPosition().x) / 2; }
};

TEST_F(MouseEntryTest, AClickBetweenTwoNotesInsertsAChordWhereItWasClickedAndSoundsIt)
{
    FourNotes();
    CMainApp& app = GetMainApp();
    app.m_bEntryHear = 2;
    app.m_nEntrySound = 0;
    app.m_nEntryVolume = 100;
    app.m_nAccidental = 1;
    port.Open();
    backend->ClearCalls();
    const int count = Voice()->GetCount();
    const CPoint at = OnStave(Between(3, 4), 3);
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at);
    ASSERT_EQ(Voice()->GetCount(), count + 1);
    CChord* entered = ChordAt(4);
    ASSERT_NE(entered, nullptr);
    EXPECT_EQ(StepNames(), (std::vector<std::string>{"Insert note"}));
    EXPECT_EQ(entered->GetHead(0).GetAlteration(), 1);
    EXPECT_EQ(app.m_nAccidental, 0) << "the accidental served one note";
    Reformat();
    EXPECT_EQ(entered->GetHeadPosition(0), -3) << "three half spaces above the middle line";
    // The note sounds while the button is held.
    const auto on = backend->GetMessages();
    ASSERT_FALSE(on.empty());
    EXPECT_EQ(on.back() & 0xF0, 0x90u);
    backend->ClearCalls();
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at);
    const auto off = backend->GetMessages();
    ASSERT_EQ(off.size(), 1u);
    EXPECT_EQ(off[0], Msg(0x80, int(on.back() >> 8 & 0x7F), 0));
}

TEST_F(MouseEntryTest, AClickOnAChordTogglesTheHeadAtThatPitch)
{
    FourNotes();
    CChord* chord = ChordAt(3);
    const int x = chord->GetPosition().x;
    const int head = chord->GetHeadPosition(0);
    struct Case {
        int halfSpacesUp;
        int heads;
        const char* step;
    };
    // A new head; the same head again; the only head is not removed, the
    // step still closes.
    const Case cases[] = {
        {-head + 4, 2, "Insert note head"},
        {-head + 4, 1, "Delete note head"},
        {-head, 1, "Delete note head"},
    };
    std::vector<std::string> steps;
    for (const Case& c : cases) {
        Click(OnStave(x, c.halfSpacesUp));
        steps.push_back(c.step);
        ASSERT_EQ(ChordAt(3), chord);
        EXPECT_EQ(chord->GetHeadCount(), c.heads) << c.step;
        EXPECT_EQ(StepNames(), steps);
    }
    EXPECT_EQ(chord->GetHeadPosition(0), head);
    view->OnEditUndo();
    view->OnEditUndo();
    EXPECT_EQ(ChordAt(3)->GetHeadCount(), 2);
}

TEST_F(MouseEntryTest, AClickTooFarFromTheStaveEntersNothingButUsesUpTheAccidental)
{
    FourNotes();
    CMainApp& app = GetMainApp();
    const int count = Voice()->GetCount();
    for (int halfSpaces : {140, -140}) {
        app.m_nAccidental = -1;
        view->OnLButtonDown(MK_LBUTTON, OnStave(Between(3, 4), halfSpaces));
        view->OnLButtonUp(0, OnStave(Between(3, 4), halfSpaces));
        EXPECT_EQ(Voice()->GetCount(), count) << halfSpaces;
        EXPECT_EQ(app.m_nAccidental, 0) << halfSpaces;
    }
    EXPECT_EQ(score->GetUndoManager().GetStepCount(), 0);
    // On a sign that is not a chord nothing is entered either.
    Click(Pixel(At(0)->GetPosition()));
    EXPECT_EQ(Voice()->GetCount(), count);
    EXPECT_EQ(score->GetUndoManager().GetStepCount(), 0);
}

TEST_F(MouseEntryTest, TheLedgerGuideFollowsThePointerWithItsPointerShape)
{
    FourNotes();
    const ScoreViewShared& shared = GetScoreViewShared();
    const QImage plain = Surface(view);
    const int space = Staff()->GetSpace();
    struct Case {
        int x;
        int guideX;
        int pointer;
    };
    const int first = At(0)->GetPosition().x, last = At(5)->GetPosition().x;
    const Case cases[] = {
        {Between(3, 4), Between(3, 4), pointer::EntryBetween},
        {At(3)->GetPosition().x, At(3)->GetPosition().x, pointer::EntryOnChord},
        {first, first, pointer::EntryOtherElement},
        {last + 4 * space, last + 3 * space, pointer::EntryBetween},
    };
    for (const Case& c : cases) {
        MoveTo(OnStave(c.x, 0));
        EXPECT_EQ(shared.guideSpacing, space);
        EXPECT_EQ(shared.guidePoint.x, c.guideX) << c.x;
        EXPECT_EQ(shared.guidePoint.y, At(3)->GetPosition().y);
        EXPECT_EQ(view->GetShownPointer(), c.pointer) << c.x;
    }
    // Drawn twice it is gone; a repaint keeps it.
    const QImage guided = Surface(view);
    EXPECT_OTHER_PICTURE(guided, plain);
    view->Invalidate(true);
    EXPECT_SAME_PICTURE(Surface(view), guided);
    // Out of mouse entry the next move takes it away.
    GetMainApp().m_bMouseEntry = false;
    MoveTo(OnStave(Between(3, 4), 0));
    EXPECT_EQ(shared.guideSpacing, 0);
    EXPECT_SAME_PICTURE(Surface(view), plain);
}

class StaveGripTest : public MouseEntryTest {
protected:
    void SetUp() override
    {
        MouseEntryTest::SetUp();
        GetMainApp().m_bMouseEntry = false;
        m_savedColorView = GetMainApp().m_nColorView;
        if (!view->IsColorInfo())
            view->OnCommand(ID_VIEW_COLOR_INFO);
        ASSERT_TRUE(view->IsColorInfo());
    }
    void TearDown() override
    {
        GetMainApp().m_nColorView = m_savedColorView;
        MouseEntryTest::TearDown();
    }
    // The margin marker in pixels: left, right, top, bottom.
    CRect Marker() const
    {
        int x0 = 0, x1 = 0, top = 0, templateTop = 0, templateBottom = 0, bottom = 0;
        Staff()->GetMarginMetrics(view->GetMapping(), view->GetStaffViewFlags(), x0, x1, top, templateTop,
                                  templateBottom, bottom);
        return CRect(x0, top, x1, bottom);
    }
    int Line() const { return score->GetTemplate().m_nNormalLine; }

private:
    int m_savedColorView = 0;
};

TEST_F(StaveGripTest, TheTopGripDraggedUpAddsWholeLineDistancesAboveAsOneStep)
{
    FourNotes();
    const int above = Staff()->GetExtraAbove();
    const CRect marker = Marker();
    const CPoint grip((marker.left + marker.right) / 2, marker.top + 2);
    MoveTo(grip);
    EXPECT_EQ(view->GetShownPointer(), pointer::GripTop);
    MoveTo(CPoint(grip.x, marker.bottom - 2));
    EXPECT_EQ(view->GetShownPointer(), pointer::GripBottom);

    const QImage before = Surface(view);
    const int up = view->GetMapping().ScaleY(Line() * 24 / 10);
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, grip);
    EXPECT_TRUE(view->IsStaveSpacingDrag());
    MoveTo(CPoint(grip.x, grip.y - up), Qt::LeftButton);
    // The band shows two line distances.
    const CRect band = GetScoreViewShared().rubberBand;
    EXPECT_EQ(band.bottom, marker.top);
    EXPECT_EQ(band.top, marker.top - view->GetMapping().ScaleY(2 * Line()));
    EXPECT_OTHER_PICTURE(Surface(view), before);
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, CPoint(grip.x, grip.y - up));
    EXPECT_FALSE(view->IsStaveSpacingDrag());
    EXPECT_EQ(Staff()->GetExtraAbove(), above + 2);
    EXPECT_EQ(StepNames(), (std::vector<std::string>{"Format stave"}));
    EXPECT_FALSE(GetScoreViewShared().rubberBandShown);
    view->OnEditUndo();
    EXPECT_EQ(Staff()->GetExtraAbove(), above);
}

TEST_F(StaveGripTest, AnEdgeStopsAtTheStaffLinesAndAReturnRecordsNothing)
{
    FourNotes();
    Staff()->SetExtraSpaces(3, 3);
    Reformat();
    // The staff lines in pixels, as the staff lies now.
    auto lineY = [&](bool first) {
        const CStaff::Metrics m = Staff()->GetMetrics();
        return view->GetMapping().DocToDeviceY(score->GetSystem(0)->GetOrigin().y + (first ? m.topLine : m.bottomLine));
    };
    const CRect marker = Marker();
    const int x = (marker.left + marker.right) / 2;
    const int firstLine = lineY(true);

    // Far down with the top edge: the band ends at the first line, the
    // space above goes to nothing.
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, CPoint(x, marker.top + 1));
    MoveTo(CPoint(x, marker.bottom + 400), Qt::LeftButton);
    EXPECT_EQ(GetScoreViewShared().rubberBand.bottom, firstLine);
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, CPoint(x, marker.bottom + 400));
    EXPECT_EQ(Staff()->GetExtraAbove(), 0);
    EXPECT_EQ(Staff()->GetExtraBelow(), 3);

    // Far up with the bottom edge: it stops at the last line.
    const CRect now = Marker();
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, CPoint(x, now.bottom - 1));
    MoveTo(CPoint(x, now.top - 400), Qt::LeftButton);
    EXPECT_EQ(GetScoreViewShared().rubberBand.top, lineY(false));
    // Back where it began: nothing changes, nothing is recorded.
    MoveTo(CPoint(x, now.bottom - 1), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, CPoint(x, now.bottom - 1));
    EXPECT_EQ(Staff()->GetExtraBelow(), 3);
    EXPECT_EQ(StepNames(), (std::vector<std::string>{"Format stave"}));
}

TEST(RoundingTest, HalvesGoAwayFromZero)
{
    struct Case {
        int value, unit, quotient;
    };
    const Case cases[] = {{0, 200, 0},     {99, 200, 0},   {100, 200, 1},   {480, 200, 2},   {-99, 200, 0},
                          {-100, 200, -1}, {-480, 200, -2}, {-500, 200, -3}, {7, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(RoundedQuotient(c.value, c.unit), c.quotient) << c.value << "/" << c.unit;
        EXPECT_EQ(RoundToMultiple(c.value, c.unit), c.quotient * c.unit) << c.value << "/" << c.unit;
    }
}

TEST_F(MouseEntryTest, AnyLeftPressOrReleaseStopsTheNotesAudibleEntrySounds)
{
    FourNotes();
    GetMainApp().m_bMouseEntry = false;
    CMainApp& app = GetMainApp();
    app.m_bEntryHear = 2;
    port.Open();
    CursorAt(6);
    // A typed note sounds while its key is held; the mouse stops it.
    Press(Qt::Key_C, Qt::NoModifier, "c");
    backend->ClearCalls();
    const CPoint empty = Pixel(At(3)->GetPosition());
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, empty);
    const auto messages = backend->GetMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0] & 0xF0, 0x80u);
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, empty);
    Release(Qt::Key_C, Qt::NoModifier, "c");
}
