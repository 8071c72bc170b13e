// The edit handles of the line-like kinds: what each drag does to the
// working copy, what the object takes from it and whether a step is
// recorded; the Alt variants; and page-level objects picked on a later page
// edited where they show.
#include "tests/graphics/LineKindTestSupport.h"

#include "graphics/HairpinObject.h"
#include "graphics/LineObject.h"
#include "graphics/PolygonObject.h"
#include "graphics/RectangleObject.h"
#include "graphics/RepeatBoxObject.h"
#include "graphics/SlurObject.h"
#include "graphics/StaveLinesObject.h"
#include "graphics/TrillLineObject.h"
#include "graphics/TupletBracketObject.h"
#include "graphics/WavyLineObject.h"
#include "model/elements/PageAnchor.h"
#include "platform/ui/PointerShapes.h"

#include <cmath>
#include <functional>

using namespace graphictest;

namespace {

// The step counts below rely on each test getting its own stage, since the host's list of steps
// then starts empty. The Alt source and the page offset are set through free functions outside the
// stage, so a test may end with Alt still held and leave it to the stage's TearDown to clear it.
class LineKindTracker : public LineKindStage {};

TEST_F(LineKindTracker, LineEndDraggedBackToItsStartIsStillAStep)
{
    CLineObject* line = Hang(new CLineObject, 2);
    const CPoint start = line->GetStart(), end = line->GetEnd();
    std::unique_ptr<CGraphicTracker> tracker(line->CreateTracker());
    const CPoint grab = HandleCentre(*tracker, 2);
    // The first move takes the end 300 right and 200 down, the second brings it back to the grab
    // point, so press and release coincide. A line still answers true and records a step; the
    // rectangle test further down expects the opposite for the same gesture.
    EXPECT_TRUE(Drag(*tracker, grab, {CPoint(grab.x + 300, grab.y + 200), grab}));
    ASSERT_EQ(m_host->m_steps.size(), 1u);
    EXPECT_EQ(m_host->m_steps[0].name, "Line Stretch/move");
    EXPECT_EQ(m_host->m_steps[0].records.size(), 1u);
    // GetStart and GetEnd give the stored coordinates, not document points, so equality here shows
    // that the round trip left no rounding behind in the object itself.
    EXPECT_EQ(line->GetStart(), start);
    EXPECT_EQ(line->GetEnd(), end);
    EXPECT_EQ(tracker->GetHandleCursor(1), pointer::Cross);
}

TEST_F(LineKindTracker, HandlesMoveTheirEndAndTheBodyBoth)
{
    CLineObject* line = Hang(new CLineObject, 1);
    std::unique_ptr<CGraphicTracker> tracker(line->CreateTracker());
    const CPoint s = line->GetStartPoint(), e = line->GetEndPoint();
    // The end alone, by 200 to the right (40 units of 5 document units).
    Drag(*tracker, HandleCentre(*tracker, 2), {CPoint(HandleCentre(*tracker, 2).x + 200, HandleCentre(*tracker, 2).y)});
    EXPECT_EQ(line->GetStartPoint(), s);
    EXPECT_EQ(line->GetEndPoint(), CPoint(e.x + 200, e.y));
    // The body moves both ends.
    tracker->Attach(line);
    // The end already lies 200 further right, which the midpoint must include for the press to
    // land on the line. That is also why the end is expected at e.x + 100 afterwards: 200 from the
    // first drag less 100 from this one.
    const CPoint middle((s.x + e.x + 200) / 2, (s.y + e.y) / 2);
    Drag(*tracker, middle, {CPoint(middle.x - 100, middle.y + 50)});
    EXPECT_EQ(line->GetStartPoint(), CPoint(s.x - 100, s.y + 50));
    EXPECT_EQ(line->GetEndPoint(), CPoint(e.x + 100, e.y + 50));
    EXPECT_EQ(m_host->m_steps.size(), 2u);
}

TEST_F(LineKindTracker, AltSnapsTheDraggedEndToTheNearerAxis)
{
    // The larger component of the movement decides the axis: (2000, 60) is mostly sideways, so the
    // end takes the start's y, while (-40, -1500) is mostly vertical, so it takes the start's x.
    struct Case {
        const char* what;
        CSize to;  // from the start point
        bool horizontal;
    };
    const Case cases[] = {
        {"nearly level", CSize(2000, 60), true},
        {"nearly upright", CSize(-40, -1500), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* line = Hang(new CLineObject, 0);
        std::unique_ptr<CGraphicTracker> tracker(line->CreateTracker());
        const CPoint s = line->GetStartPoint();
        HoldAlt(true);
        const CPoint grab = HandleCentre(*tracker, 2);
        const CPoint target = s + c.to;
        // The handle follows the mouse by its movement from the grab.
        const CSize offset = tracker->GetHandlePoint(2) - grab;
        // The square is drawn beside the point it stands for. Releasing at target - offset makes
        // the movement target - GetHandlePoint(2), so the end itself, and not the centre of its
        // square, arrives at the target before snapping.
        Drag(*tracker, grab, {target - offset});
        const CPoint e = line->GetEndPoint();
        if (c.horizontal)
            EXPECT_EQ(e.y, s.y);
        else
            EXPECT_EQ(e.x, s.x);
        HoldAlt(false);
        // The line is taken off the note before it is deleted, so the note keeps no pointer to it
        // and the next case starts with a note that carries no line.
        m_notes[0]->RemoveGraphic(line);
        delete line;
    }
}

TEST_F(LineKindTracker, TwoPointTrackerServesTheWavyLineBracketAndHairpin)
{
    const std::function<CLineObject*()> makers[] = {
        [] { return new CWavyLineObject; },
        [] { return new CTupletBracketObject; },
        [] { return new CHairpinObject(nullptr, true); },
    };
    for (const auto& make : makers) {
        CLineObject* object = Hang(make(), 2);
        SCOPED_TRACE(object->GetTypeName());
        // Clear of the anchor marks.
        object->SetStart(CPoint(-16, -128));
        // With a line distance of 160 one unit is 5 document units, so start and end lie 64 units,
        // or 320 document units, apart in both directions. That keeps the two handles well clear
        // of each other.
        object->SetEnd(CPoint(48, -64));
        std::unique_ptr<CGraphicTracker> tracker(object->CreateTracker());
        // An ASSERT, because the numbering checked next (1 the start, 2 the end) is that of the
        // two-point tracker; a kind with another tracker should stop the test here.
        ASSERT_NE(dynamic_cast<CTwoPointTracker*>(tracker.get()), nullptr);
        EXPECT_EQ(tracker->GetHandlePoint(1), object->GetStartPoint());
        EXPECT_EQ(tracker->GetHandlePoint(2), object->GetEndPoint());
        EXPECT_TRUE(tracker->IsHandleHollow(2));
        EXPECT_FALSE(tracker->IsHandleHollow(1));
        const CPoint e = object->GetEndPoint();
        const CPoint grab = HandleCentre(*tracker, 2);
        EXPECT_TRUE(Drag(*tracker, grab, {CPoint(grab.x + 50, grab.y - 100)}));
        // The drag of 50 and -100 is 5 and 10 pixels and also 10 and 20 units, so neither the view
        // mapping nor the storage in units rounds it and exact equality can be asked for.
        EXPECT_EQ(object->GetEndPoint(), CPoint(e.x + 50, e.y - 100));
        // The host is shared by all three kinds and its steps add up, so the newest one is looked
        // at rather than a count.
        EXPECT_EQ(m_host->m_steps.back().name, object->GetTypeName() + " Stretch/move");
    }
}

TEST_F(LineKindTracker, RectangleUnchangedIsNoStepAndItsCornersComeBackOrdered)
{
    CRectangleObject* rect = Hang(new CRectangleObject(nullptr, 0), 1);
    std::unique_ptr<CGraphicTracker> tracker(rect->CreateTracker());
    // Handles 1-4 at the corners, their squares diagonally outside.
    const CPoint s = rect->GetStartPoint(), e = rect->GetEndPoint();
    // Handles 1 and 4 are the start and end corners; 2 mixes the first x with the second y, and 3
    // the second x with the first y. The drags below depend on this numbering.
    EXPECT_EQ(tracker->GetHandlePoint(2), CPoint(s.x, e.y));
    EXPECT_EQ(tracker->GetHandlePoint(3), CPoint(e.x, s.y));
    EXPECT_EQ(tracker->GetHandleOffset(1), CSize(-4, -4));
    EXPECT_EQ(tracker->GetHandleOffset(4), CSize(4, 4));
    EXPECT_TRUE(tracker->IsHandleHollow(3));

    const CPoint grab = HandleCentre(*tracker, 1);
    // The release is back at the grab point, so the rectangle equals what it was and the tracker
    // answers false. The empty list of steps matters later too, as the single step counted at the
    // end must come from the second drag.
    EXPECT_FALSE(Drag(*tracker, grab, {CPoint(grab.x + 400, grab.y), grab}));
    EXPECT_TRUE(m_host->m_steps.empty());

    // Handle 2 (first x, second y) dragged above handle 1: the corners are
    // normalised, the start holds the smaller y.
    tracker->Attach(rect);
    const CPoint grab2 = HandleCentre(*tracker, 2);
    const int above = s.y - 300;
    // Handle 2 starts at e.y, so a movement of -(e.y - above) puts it at s.y - 300. The old first
    // y is then the larger one and becomes the end's y, while both x values stay.
    EXPECT_TRUE(Drag(*tracker, grab2, {CPoint(grab2.x, grab2.y - (e.y - above))}));
    EXPECT_EQ(rect->GetStartPoint(), CPoint(s.x, above));
    EXPECT_EQ(rect->GetEndPoint(), CPoint(e.x, s.y));
    ASSERT_EQ(m_host->m_steps.size(), 1u);
    EXPECT_EQ(m_host->m_steps[0].name, "Rectangle Stretch/move");
}

TEST_F(LineKindTracker, RectangleWithAltBecomesASquareAboutTheOppositeCorner)
{
    CRectangleObject* rect = Hang(new CRectangleObject(nullptr, -1), 1);
    auto tracker = std::unique_ptr<CRectangleTracker>(static_cast<CRectangleTracker*>(rect->CreateTracker()));
    const CPoint s = tracker->GetStartPoint();
    HoldAlt(true);
    const CPoint grab = HandleCentre(*tracker, 4);
    ASSERT_TRUE(tracker->OnMouseDown(*m_host, 1, Dev(grab)));
    tracker->OnMouseMove(*m_host, 1, Dev(CPoint(s.x + 1000, s.y + 600)));
    const CPoint e = tracker->GetEndPoint();
    EXPECT_EQ(e.x - s.x, e.y - s.y);
    // The side is the mean of the two distances from the fixed corner: (1000 + 600) / 2 = 800. The
    // tolerance of 10 is one pixel of the stage's mapping. The values are read from the tracker
    // before the release, so this checks the working copy and not the object.
    EXPECT_NEAR(e.x - s.x, 800, 10);
    EXPECT_EQ(tracker->GetStartPoint(), s);
    tracker->OnMouseUp(*m_host, 0, Dev(CPoint(s.x + 1000, s.y + 600)));
}

TEST_F(LineKindTracker, SpanEndsHoldTheMinimumWidthAndTheBodyMovesByWholeLineDistances)
{
    const std::function<CSpanObject*()> makers[] = {
        [] { return new CTrillLineObject; },
        [] { return new CStaveLinesObject; },
        [] { return new CRepeatBoxObject; },
    };
    for (const auto& make : makers) {
        CSpanObject* span = Hang(make(), 2);
        SCOPED_TRACE(span->GetTypeName());
        std::unique_ptr<CSpanTracker> tracker(static_cast<CSpanTracker*>(span->CreateTracker()));
        // A trill line, stave lines and a repeat box must all come with the same settings: a
        // vertical step of 160 and a minimum width of 80. The rest of the loop is calculated from
        // these two.
        EXPECT_EQ(tracker->GetVerticalStep(), Space);
        EXPECT_EQ(tracker->GetMinimumWidth(), Space / 2);
        EXPECT_EQ(tracker->GetHandleOffset(1), CSize(-4, 0));
        EXPECT_EQ(tracker->GetHandleOffset(2), CSize(4, 0));
        const int left = tracker->GetLeftX();
        const int y = tracker->GetY();

        // The right end dragged far past the left end stops half a line
        // distance right of it; its height never changes.
        const CPoint grab = tracker->GetHandlePoint(2);
        ASSERT_TRUE(tracker->OnMouseDown(*m_host, 1, Dev(grab)));
        tracker->OnMouseMove(*m_host, 1, Dev(CPoint(left - 3000, y + 500)));
        EXPECT_EQ(tracker->GetRightX() - tracker->GetLeftX(), Space / 2);
        EXPECT_EQ(tracker->GetY(), y);
        tracker->OnMouseUp(*m_host, 0, Dev(CPoint(left - 3000, y + 500)));
        tracker->Attach(span);
        // After the release, Attach reloads the working copy from the object, so this shows that
        // the object took the limited width of 80 and that its left end stayed put.
        EXPECT_EQ(tracker->GetRightX(), left + Space / 2);

        // The body, pressed between the ends: 1.25 line distances down
        // moves it one, 1.6 two, 0.4 up none.
        for (const auto& [dy, moved] : {std::pair{200, Space}, std::pair{260, 2 * Space}, std::pair{-60, 0}}) {
            // The previous pass may have moved the object, so the tracker is loaded again and the
            // height before the drag is read anew; each expected movement is then relative to its
            // own start.
            tracker->Attach(span);
            const int before = tracker->GetY();
            // The span is only 80 wide by now, 8 pixels. Its middle is 4 pixels from either end,
            // and 20 document units above the line is 2 pixels, which must hit the body and not a
            // handle; the ASSERT on the active handle guards that.
            const CPoint body((tracker->GetLeftX() + tracker->GetRightX()) / 2, before - 20);
            ASSERT_TRUE(tracker->OnMouseDown(*m_host, 1, Dev(body)));
            ASSERT_EQ(tracker->GetActiveHandle(), CGraphicTracker::HitBody);
            tracker->OnMouseMove(*m_host, 1, Dev(CPoint(body.x + 100, body.y + dy)));
            EXPECT_EQ(tracker->GetY() - before, moved) << dy;
            tracker->OnMouseUp(*m_host, 0, Dev(CPoint(body.x + 100, body.y + dy)));
        }
    }

    // Half a step rounds away from zero (one document unit to the pixel).
    const int k = CViewMapping::kUnitsPerInchAtFullZoom;
    // The stage's ten document units to the pixel could not tell 79 from 80. Here one pixel is one
    // unit and the origin is zero, so document points serve as device points without conversion.
    FakeHost fine(CViewMapping(k, k, 0, 0), 10, 10);
    CTrillLineObject trill(m_notes[0]);
    for (const auto& [dy, moved] : {std::pair{80, Space}, std::pair{79, 0}, std::pair{-80, -Space}, std::pair{-79, 0}}) {
        CTrillLineTracker tracker;
        tracker.Attach(&trill);
        // This tracker is built by hand and not by CreateTracker, so it is given the vertical step
        // and the minimum width explicitly, with the same 160 and 80 as above.
        tracker.SetSteps(Space, Space / 2);
        const CPoint body((tracker.GetLeftX() + tracker.GetRightX()) / 2, tracker.GetY() - 20);
        ASSERT_TRUE(tracker.OnMouseDown(fine, 1, body));
        tracker.OnMouseMove(fine, 1, CPoint(body.x, body.y + dy));
        // 80 / 160 is exactly half a step and gives a whole one, in either direction, while 79 /
        // 160 falls short and gives none. The trill's own origin is the reference, read while the
        // drag is still open.
        EXPECT_EQ(tracker.GetY() - trill.GetOrigin().y, moved) << dy;
        tracker.OnMouseUp(fine, 0, body);
    }
}

TEST_F(LineKindTracker, SlurControlPointsFollowTheChordAndMirrorWithAlt)
{
    CSlurObject* slur = Hang(new CSlurObject, 2);
    // The ends a line distance below the anchors, clear of their marks.
    slur->SetPoint(0, CPoint(-16, 32));
    slur->SetPoint(3, CPoint(16, 32));
    std::unique_ptr<CSlurTracker> tracker(static_cast<CSlurTracker*>(slur->CreateTracker()));
    CPoint doc[4];
    slur->GetDocPoints(nullptr, doc);
    for (int n = 1; n <= 4; ++n)
        EXPECT_NEAR(tracker->GetHandlePoint(n).x, doc[n - 1].x, 1) << n;
    EXPECT_TRUE(tracker->IsHandleHollow(3));
    EXPECT_FALSE(tracker->IsHandleHollow(2));

    // The end moves right to double the chord: the first control point
    // keeps its angle to the chord and doubles its distance.
    const CPoint p0 = doc[0], p3 = doc[3];
    const CPoint grab = tracker->GetHandlePoint(4);
    ASSERT_TRUE(tracker->OnMouseDown(*m_host, 1, Dev(grab)));
    const CPoint newEnd(p3.x + (p3.x - p0.x), p3.y);
    tracker->OnMouseMove(*m_host, 1, Dev(newEnd));
    const CPoint c1 = tracker->GetHandlePoint(2);
    // Keeping the angle while doubling the distance doubles both components: a control point at
    // (100, -50) from the start would go to (200, -100). The tolerance of 12 leaves room for a
    // pixel of 10 and a little rounding.
    EXPECT_NEAR(c1.x - p0.x, 2 * (doc[1].x - p0.x), 12);
    EXPECT_NEAR(c1.y - p0.y, 2 * (doc[1].y - p0.y), 12);
    tracker->OnMouseUp(*m_host, 0, Dev(newEnd));
    EXPECT_EQ(m_host->m_steps.back().name, "Slur Stretch/move");
    CPoint after[4];
    slur->GetDocPoints(nullptr, after);
    EXPECT_NEAR(after[3].x, newEnd.x, 10);
    // The object must store the control point the tracker showed during the drag and not work out
    // another one on release; 5 document units is one stored unit.
    EXPECT_NEAR(after[1].x, c1.x, 5);

    // With Alt, the second control point mirrors the first one dragged.
    tracker->Attach(slur);
    HoldAlt(true);
    const CPoint c1Grab = tracker->GetHandlePoint(2);
    ASSERT_TRUE(tracker->OnMouseDown(*m_host, 1, Dev(c1Grab)));
    tracker->OnMouseMove(*m_host, 1, Dev(CPoint(c1Grab.x + 300, c1Grab.y - 400)));
    // Mirroring means the opposite angle to the chord and the same distance relative to it, so the
    // curve becomes symmetrical. Only handle 2 is dragged; the values of point 2 follow from it.
    EXPECT_NEAR(tracker->GetAngle(2), -tracker->GetAngle(1), 1e-9);
    EXPECT_DOUBLE_EQ(tracker->GetRatio(2), tracker->GetRatio(1));
    tracker->OnMouseUp(*m_host, 0, Dev(CPoint(c1Grab.x + 300, c1Grab.y - 400)));
}

TEST_F(LineKindTracker, PolygonHandlesSitOutsideAndMoveTheirCorner)
{
    auto* triangle = new CPolygonObject(m_notes[0], 3);
    m_notes[0]->AddGraphic(triangle);
    std::unique_ptr<CGraphicTracker> tracker(triangle->CreateTracker());
    ASSERT_EQ(tracker->GetHandleCount(), 3);
    // Corner 1 on top (right of the centroid's x counts as not left), 2
    // lower right, 3 lower left.
    EXPECT_EQ(tracker->GetHandleOffset(1), CSize(4, -4));
    EXPECT_EQ(tracker->GetHandleOffset(2), CSize(4, 4));
    EXPECT_EQ(tracker->GetHandleOffset(3), CSize(-4, 4));
    const CPoint grab = HandleCentre(*tracker, 2);
    EXPECT_TRUE(Drag(*tracker, grab, {CPoint(grab.x + 160, grab.y + 320)}));
    const std::vector<CPoint> corners = triangle->GetCorners();
    // The corners are stored in units about the centre at radius 64: the top one at (0, -64), the
    // lower ones at 64 * cos 30 = 55 and 64 * sin 30 = 32. The two corners that were not dragged
    // must stay exactly there.
    EXPECT_EQ(corners[0], CPoint(0, -64));
    // 160 and 320 document units, give or take a pixel's rounding.
    EXPECT_NEAR(corners[1].x, 55 + 32, 1);
    // At 5 document units to the unit, the drag of 160 and 320 adds 32 and 64, which takes this
    // corner from (55, 32) to about (87, 96).
    EXPECT_NEAR(corners[1].y, 32 + 64, 1);
    EXPECT_EQ(corners[2], CPoint(-55, 32));
    EXPECT_EQ(m_host->m_steps.back().name, "Polygon Stretch/move");
}

// A page-level object picked on a later page shows its handles moved by the
// page offset, and a drag changes its stored geometry by the drag alone.
TEST_F(LineKindTracker, PageLevelObjectsAreEditedWhereTheyShow)
{
    const std::function<CGraphicObject*()> makers[] = {
        [] { return new CLineObject; },
        [] { return new CRectangleObject(nullptr, 0); },
        [] { return new CWavyLineObject; },
        [] { return new CTupletBracketObject; },
        [] { return new CHairpinObject(nullptr, false); },
        [] { return new CSlurObject; },
        [] { return new CTrillLineObject; },
        [] { return new CStaveLinesObject; },
        [] { return new CRepeatBoxObject; },
        [] { return new CPolygonObject(nullptr, 3); },
    };
    CPageAnchor anchor;
    anchor.SetAnchorPoint(CPoint(2000, 3000));
    const CPoint pageOffset(0, 30000);
    for (const auto& make : makers) {
        std::unique_ptr<CGraphicObject> object(make());
        SCOPED_TRACE(object->GetTypeName());
        // Only the owner is set and the object is not added to the anchor, so the unique_ptr
        // remains its sole owner and frees it at the end of each pass.
        object->SetOwner(&anchor);
        if (auto* polygon = dynamic_cast<CPolygonObject*>(object.get()))
            polygon->MakeRegular(3);
        std::unique_ptr<CGraphicTracker> stored(object->CreateTracker());
        SetGraphicPageOffset(pageOffset);
        std::unique_ptr<CGraphicTracker> tracker(object->CreateTracker());
        // The offset is back at zero before any handle is read or dragged. The tracker must
        // therefore keep the offset that held when it was created, while the one made earlier
        // works without any.
        SetGraphicPageOffset(CPoint(0, 0));
        const CPoint before = stored->GetHandlePoint(1);
        EXPECT_EQ(tracker->GetHandlePoint(1), before + CSize(pageOffset.x, pageOffset.y));
        // Handle 1 dragged 40 to the left where it shows.
        CViewMapping mapping(2540000, 2540000, 0, before.y + pageOffset.y - 2000);
        FakeHost host(mapping, 600, 400);
        CPoint grab = tracker->GetHandleRect(1, mapping).CenterPoint();
        // The 40 are document units, so the target is worked out before both points are converted
        // in place. They make 4 pixels and 8 units, so the result can be compared exactly, and
        // moving handle 1 to the left widens a span, which keeps clear of its minimum width.
        CPoint to(grab.x - 40, grab.y);
        mapping.DocToDevicePoint(grab);
        mapping.DocToDevicePoint(to);
        ASSERT_TRUE(tracker->OnMouseDown(host, 1, grab));
        ASSERT_EQ(tracker->GetActiveHandle(), 1);
        tracker->OnMouseMove(host, 1, to);
        EXPECT_TRUE(tracker->OnMouseUp(host, 0, to));
        stored->Attach(object.get());
        // Read through the tracker without an offset, the stored point has moved by -40 in x
        // alone. Had the page offset got into the object, y would be 30000 off.
        EXPECT_EQ(stored->GetHandlePoint(1), CPoint(before.x - 40, before.y));
        EXPECT_EQ(host.m_nWholeWindow, 1);
    }
}

}  // namespace
