// Graphic objects under the mouse in the score view: a click marks an
// object and shows its handles, Shift adds one of the same note, a drag
// goes through the marked object's tracker as one undo step (also when the
// grab is lost before the release), the hover highlight and the pointer
// follow what lies under the mouse.
#include "tests/views/GraphicObjectsFixture.h"

#include "model/elements/PageAnchor.h"


#include <QDir>
#include <QFocusEvent>

using objecttest::CBox;

namespace {

constexpr QRgb HandleBlue = 0xFF0000FF;  // the yellow handle brush inverted on white

}  // namespace

TEST_F(GraphicObjectsTest, AClickMarksTheObjectAndShowsItsHandles)
{
    FourNotes();
    CBox* box = AddBox(3);
    const QImage before = Surface(view);
    const CRect shown = Pixels(box->GetRect());
    Click(shown.CenterPoint());
    ASSERT_EQ(view->GetMarkedCount(), 1);
    EXPECT_EQ(view->GetMarkedObject(0), box);
    // The cursor goes where the click was.
    CPoint doc = shown.CenterPoint();
    view->GetMapping().DeviceToDocPoint(doc);
    ScoreAddress expected;
    score->CursorFromPoint(expected, doc);
    EXPECT_EQ(view->GetSelection().GetEnd(), expected);
    EXPECT_TRUE(view->GetSelection().IsEmpty());

    // The handles stand on the box's corners, drawn when marked and again by
    // every repaint.
    // (Just outside the corners, where the outline does not cover them.)
    const QImage marked = Surface(view);
    EXPECT_EQ(marked.pixel(shown.left - 3, shown.top - 3), HandleBlue);
    EXPECT_EQ(marked.pixel(shown.right + 3, shown.bottom + 3), HandleBlue);
    view->Invalidate(true);
    const QImage repainted = Surface(view);
    EXPECT_EQ(repainted.pixel(shown.left - 3, shown.top - 3), HandleBlue);
    EXPECT_EQ(repainted.pixel(shown.right + 3, shown.bottom + 3), HandleBlue);
    view->Invalidate(true);
    EXPECT_SAME_PICTURE(Surface(view), repainted);
    QDir().mkpath(MELVORA_TEST_OUTPUT_DIR);
    marked.copy(QRect(shown.left - 40, shown.top - 40, shown.Width() + 80, shown.Height() + 160))
        .scaled(4 * (shown.Width() + 80), 4 * (shown.Height() + 160))
        .save(QString(MELVORA_TEST_OUTPUT_DIR) + "/marked-object.png");

    // A click on an empty place takes the marks and their handles away.
    Click(Pixel(At(5)->GetPosition()));
    EXPECT_EQ(view->GetMarkedCount(), 0);
    EXPECT_SAME_PICTURE(Surface(view), before);
}

TEST_F(GraphicObjectsTest, ShiftAddsAnObjectOfTheSameNoteOnlyAndNeverTwice)
{
    FourNotes();
    CBox* first = AddBox(3);
    CBox* second = AddBox(3, CRect(500, -1400, 1100, -900));
    CBox* other = AddBox(5);
    Click(Centre(first));
    ASSERT_EQ(view->GetMarkedCount(), 1);

    // An object of the same note joins; clicking it again changes nothing,
    // so Delete would not take it twice.
    Click(Centre(second), Qt::ShiftModifier);
    ASSERT_EQ(view->GetMarkedCount(), 2);
    EXPECT_EQ(view->GetMarkedObject(1), second);
    Click(Centre(second), Qt::ShiftModifier);
    EXPECT_EQ(view->GetMarkedCount(), 2);

    // One of another note replaces the marks, with Shift or without.
    Click(Centre(other), Qt::ShiftModifier);
    ASSERT_EQ(view->GetMarkedCount(), 1);
    EXPECT_EQ(view->GetMarkedObject(0), other);
    Click(Centre(first));
    EXPECT_EQ(view->GetMarkedCount(), 1);
    EXPECT_EQ(view->GetMarkedObject(0), first);
}

TEST_F(GraphicObjectsTest, ADragOfTheMarkedObjectIsOneStepAndUndoBringsItBack)
{
    FourNotes();
    CBox* box = AddBox(3);
    const CRect offset = box->m_offset;
    Click(Centre(box));
    ASSERT_EQ(view->GetMarkedCount(), 1);

    // The body moves the whole box.
    const CPoint from = Centre(box);
    Drag(from, CPoint(from.x + 20, from.y + 10));
    EXPECT_EQ(StepNames(), (std::vector<std::string>{"Box Stretch/move"}));
    EXPECT_FALSE(score->GetUndoManager().IsStepOpen());
    EXPECT_NE(box->m_offset, offset);
    EXPECT_EQ(box->m_offset.Width(), offset.Width());
    EXPECT_EQ(box->m_offset.Height(), offset.Height());

    // A corner handle stretches it.
    const CRect shown = Pixels(box->GetRect());
    Drag(shown.BottomRight(), CPoint(shown.right + 12, shown.bottom + 6));
    EXPECT_EQ(StepNames(), (std::vector<std::string>{"Box Stretch/move", "Box Stretch/move"}));
    EXPECT_GT(box->m_offset.Width(), offset.Width());

    // A press and release on the same place changes nothing and records
    // nothing.
    Drag(Centre(box), Centre(box), 1);
    EXPECT_EQ(score->GetUndoManager().GetStepCount(), 2);

    view->OnEditUndo();
    view->OnEditUndo();
    EXPECT_EQ(view->GetMarkedCount(), 0) << "undo swaps the note; its marks go";
    auto* restored = static_cast<CBox*>(ChordAt(3)->GetGraphicAt(0));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->m_offset, offset);
}

TEST_F(GraphicObjectsTest, TheAnchorMarkMovesTheObjectToAnotherNoteAsOneStep)
{
    FourNotes();
    CBox* box = AddBox(2);
    Click(Centre(box));
    ASSERT_EQ(view->GetMarkedCount(), 1);
    const CRect mark = Pixels(box->GetAnchorMarkRect(view->GetMapping(), false));
    Drag(mark.CenterPoint(), Pixel(At(5)->GetPosition()), 6);
    EXPECT_EQ(ChordAt(2)->GetGraphics(), nullptr);
    ASSERT_NE(ChordAt(5)->GetGraphics(), nullptr);
    EXPECT_EQ(ChordAt(5)->GetGraphicAt(0), box);
    EXPECT_EQ(StepNames(), (std::vector<std::string>{"Move graphics anchor"}));
    view->OnEditUndo();
    EXPECT_EQ(ChordAt(5)->GetGraphics(), nullptr);
    ASSERT_NE(ChordAt(2)->GetGraphics(), nullptr);
}

TEST_F(GraphicObjectsTest, ADragWhoseGrabIsLostEndsAtTheLastPoint)
{
    FourNotes();
    CBox* box = AddBox(3);
    const CRect offset = box->m_offset;
    Click(Centre(box));
    const CPoint from = Centre(box);
    const CPoint to(from.x + 16, from.y);

    // A box takes the focus in the middle of the drag.
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, from);
    MoveTo(to, Qt::LeftButton);
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(view, &out);
    EXPECT_FALSE(score->GetUndoManager().IsStepOpen());
    EXPECT_EQ(StepNames(), (std::vector<std::string>{"Box Stretch/move"}));
    EXPECT_EQ(box->m_offset.left - offset.left, DocX(to) - DocX(from)) << "the box ends where the pointer last was";
    Focus(view);

    // A move without the button held means the release went elsewhere.
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, to);
    MoveTo(CPoint(to.x + 16, to.y), Qt::LeftButton);
    MoveTo(CPoint(to.x + 40, to.y + 30));
    EXPECT_EQ(score->GetUndoManager().GetStepCount(), 2);
    EXPECT_EQ(box->m_offset.left - offset.left, DocX(CPoint(to.x + 16, to.y)) - DocX(from));
}

TEST_F(GraphicObjectsTest, AnUnmarkedObjectUnderThePointerIsHighlightedAndShowsItsPointer)
{
    FourNotes();
    CBox* box = AddBox(3);
    const QImage before = Surface(view);
    const ScoreViewShared& shared = GetScoreViewShared();

    MoveTo(Centre(box));
    EXPECT_TRUE(shared.hoverWanted);
    EXPECT_TRUE(shared.hoverShown);
    EXPECT_EQ(shared.hoverObject, box);
    EXPECT_EQ(view->GetShownPointer(), pointer::Object);
    EXPECT_OTHER_PICTURE(Surface(view), before);
    // A repaint keeps the highlight.
    const QImage lit = Surface(view);
    view->Invalidate(true);
    EXPECT_SAME_PICTURE(Surface(view), lit);

    MoveTo(Pixel(At(5)->GetPosition()));
    EXPECT_FALSE(shared.hoverWanted);
    EXPECT_FALSE(shared.hoverShown);
    EXPECT_EQ(view->GetShownPointer(), pointer::Arrow);
    EXPECT_SAME_PICTURE(Surface(view), before);

    // A marked object is not highlighted: its tracker shows the move
    // pointer over its body and the cross over a handle.
    Click(Centre(box));
    MoveTo(Centre(box));
    EXPECT_FALSE(shared.hoverWanted);
    EXPECT_EQ(view->GetShownPointer(), pointer::Move);
    MoveTo(Pixels(box->GetRect()).TopLeft());
    EXPECT_EQ(view->GetShownPointer(), pointer::Cross);
    MoveTo(Pixels(box->GetAnchorMarkRect(view->GetMapping(), false)).CenterPoint());
    EXPECT_EQ(view->GetShownPointer(), pointer::Anchor);
}

TEST_F(GraphicObjectsTest, MovesBeforeTheFirstPlacementAreIgnored)
{
    AddNotes({0, 2});
    CBox* box = AddBox(3);
    auto* fresh = MakeView(QRect(0, 0, 800, 600));
    ASSERT_TRUE(fresh->IsInitialPlacementPending());
    GetScoreViewShared() = ScoreViewShared();
    fresh->OnMouseMove(0, Centre(box));
    EXPECT_FALSE(GetScoreViewShared().lastMouseValid);
    EXPECT_FALSE(GetScoreViewShared().hoverWanted);
    // A release ends the wait.
    fresh->OnLButtonUp(0, CPoint(0, 0));
    fresh->OnMouseMove(0, Centre(box));
    EXPECT_TRUE(GetScoreViewShared().lastMouseValid);
}

TEST_F(GraphicObjectsTest, ThePointerNamesTheVoiceBandUnderItOfAStaveWithSeveralVoices)
{
    FourNotes();
    CStaff* staff = score->GetSystem(0)->GetStaff(0);
    staff->AddVoice(1, false);
    score->GetSystem(0)->Format();
    score->LayoutPages(false);
    score->UpdateAllViews(nullptr);
    const CPoint origin = score->GetSystem(0)->GetOrigin();
    const int x = At(3)->GetPosition().x;
    struct Case {
        int voice;
        int current;
        int pointer;
    };
    const Case cases[] = {
        {0, 0, pointer::ForVoice(0, true)},
        {1, 0, pointer::ForVoice(1, false)},
        {0, 1, pointer::ForVoice(0, false)},
        {1, 1, pointer::ForVoice(1, true)},
    };
    for (const Case& c : cases) {
        staff->SetCurrentVoice(c.current);
        int top = 0, bottom = 0;
        staff->GetVoiceBand(c.voice, top, bottom);
        MoveTo(Pixel(CPoint(x, origin.y + staff->GetY() + (top + bottom) / 2)));
        EXPECT_EQ(view->GetShownPointer(), c.pointer) << c.voice << " " << c.current;
    }
    staff->SetCurrentVoice(0);
}

TEST_F(GraphicObjectsTest, ADoubleClickActsAsAClick)
{
    FourNotes();
    CBox* box = AddBox(3);
    Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, Centre(box));
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, Centre(box));
    ASSERT_EQ(view->GetMarkedCount(), 1);
    EXPECT_EQ(view->GetMarkedObject(0), box);
    EXPECT_EQ(score->GetUndoManager().GetStepCount(), 0);
}

TEST_F(GraphicObjectsTest, APageLevelObjectOnALaterPageIsHighlightedAndEditedWhereItShows)
{
    CMainApp& app = GetMainApp();
    const int savedPageView = app.m_nPageView;
    app.m_nPageView = 1;
    // Enough systems for two pages.
    AddNotes({0, 1, 2, 3, 4, 5, 6, 0, 1, 2, 3, 4, 5, 6, 0, 1, 2, 3, 4, 5, 6, 0, 1, 2});
    for (int s = 0; s < 20; ++s) {
        ScoreAddress at;
        at.Set(s, 0, 0, s == 0 ? 3 : 1);
        score->SplitSystem(at);
    }
    auto* paged = MakeView(QRect(0, 0, 800, 600));
    ASSERT_TRUE(paged->IsPageLayout());
    std::swap(view, paged);
    paged->OnActivateView(false, view, paged);
    Activate(view);
    score->LayoutPages(false);
    score->UpdateAllViews(nullptr);
    view->OnLButtonUp(0, CPoint(0, 0));
    ASSERT_GE(score->GetPageCount(), 2);

    const CSize page = score->GetPagePosition(1) - score->GetPagePosition(0);
    const CPoint shift(page.cx, page.cy);
    auto* box = new CBox(CRect(8000, 12000, 10000, 13500));
    box->m_bAbsolute = true;
    score->GetPageAnchor()->AddGraphic(box);
    CRect onSecond = box->GetRect();
    onSecond.OffsetRect(shift);
    view->ScrollIntoView(onSecond, true);
    view->Invalidate(true);
    const QImage before = Surface(view);

    // Hovered on the second page, the highlight is drawn there.
    const CPoint centre = Pixels(onSecond).CenterPoint();
    MoveTo(centre);
    const ScoreViewShared& shared = GetScoreViewShared();
    ASSERT_EQ(shared.hoverObject, box);
    EXPECT_TRUE(shared.hoverRect.PtInRect(centre));
    EXPECT_EQ(shared.hoverRect.Width(), Pixels(box->GetRect()).Width());
    const QImage lit = Surface(view);
    EXPECT_NE(lit.pixel(centre.x, centre.y), before.pixel(centre.x, centre.y));

    // Marked there, it is dragged there; its stored geometry stays the
    // first page's, and Undo finds the page anchor it restored.
    Click(centre);
    ASSERT_EQ(view->GetMarkedCount(), 1);
    Drag(centre, CPoint(centre.x + 10, centre.y));
    EXPECT_EQ(box->m_offset.left, 8000 + DocX(CPoint(centre.x + 10, 0)) - DocX(CPoint(centre.x, 0)));
    EXPECT_EQ(StepNames(), (std::vector<std::string>{"Box Stretch/move"}));
    view->OnEditUndo();
    ASSERT_NE(score->GetPageAnchor(), nullptr);
    auto* restored = static_cast<CBox*>(score->GetPageAnchor()->GetGraphicAt(0));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->m_offset.left, 8000);
    (void)Surface(view);  // draws the restored anchor's objects
    view->OnEditRedo();
    EXPECT_EQ(static_cast<CBox*>(score->GetPageAnchor()->GetGraphicAt(0))->m_offset.left, box->m_offset.left);
    app.m_nPageView = savedPageView;
}
