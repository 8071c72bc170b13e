// Edit-handle trackers: what a point hits, how handles are painted, and the
// mouse protocol with its undo records: a handle drag is one step when the
// object reports a change, an anchor drag moves the object from note to
// note and closes one step at the release, an end drag counts notes of the
// owner's own voice only, and a page-level object picked on a later page is
// edited where it shows.
#include "tests/graphics/GraphicTestSupport.h"
#include "tests/graphics/FakeTrackerHost.h"

#include "graphics/GeometryHelpers.h"
#include "graphics/GraphicEditors.h"
#include "graphics/GraphicPageOffset.h"
#include "graphics/GraphicTracker.h"
#include "graphics/TrackerHost.h"
#include "model/containers/Staff.h"
#include "model/containers/Voice.h"
#include "model/elements/PageAnchor.h"
#include "model/signs/Clef.h"
#include "platform/StringTable.h"
#include "platform/dc/DC.h"
#include "platform/ui/PointerShapes.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace graphictest;

namespace {

class CTestTracker;

// A two-point object: its start hangs on the owner's anchor point, its end
// on the end anchor's, both as document offsets. The line answers a change
// for every drag; in "changes only" mode it answers whether a point moved,
// as a rectangle does.
class CTwoPointObject : public CGraphicObject {
public:
    explicit CTwoPointObject(CVoiceItem* owner = nullptr) : CGraphicObject(owner) {}

    // Only the base record is written; the two points are not saved.
    void Serialize(CArchive& ar) override { CGraphicObject::Serialize(ar); }
    // The copy takes the points, the mode and the count of applied drags along.
    CGraphicObject* Clone() const override { return new CTwoPointObject(*this); }
    int GetType() const override { return 6; }
    // Becomes part of the undo step's name, as in "Twopoint Stretch/move".
    std::string GetTypeName() const override { return "Twopoint"; }
    bool HasEndAnchor() const override { return true; }
    // The anchor point is asked for at each call, so the start follows a change of owner unless
    // m_start is changed to make up for it.
    CPoint GetStartPoint() const
    {
        const CPoint a = GetAnchorPoint(false);
        return CPoint(a.x + m_start.x, a.y + m_start.y);
    }
    CPoint GetEndPoint() const
    {
        const CPoint a = GetAnchorPoint(true);
        return CPoint(a.x + m_end.x, a.y + m_end.y);
    }
    // The position override is ignored, and the line is drawn with the pen the context has
    // selected.
    bool Draw(CDC& dc, const CViewMapping& mapping, const CPoint*) override
    {
        CPoint s = GetStartPoint(), e = GetEndPoint();
        mapping.DocToDevicePoint(s);
        mapping.DocToDevicePoint(e);
        dc.MoveTo(s);
        dc.LineTo(e);
        return true;
    }
    CGraphicTracker* CreateTracker() override;
    CRect GetRect() const override
    {
        // The size is negative where the end lies left of or above the start; normalising puts the
        // smaller values back in left and top.
        CRect r(GetStartPoint(), GetEndPoint() - GetStartPoint());
        r.NormalizeRect();
        return r;
    }
    void GetRegion(const CViewMapping& mapping, CRgn& region) const override
    {
        CPoint s = GetStartPoint(), e = GetEndPoint();
        mapping.DocToDevicePoint(s);
        mapping.DocToDevicePoint(e);
        // A bare line has hardly any area to hit, so the region is a band around it, in device
        // pixels.
        MakeThickLineRegion(region, s.x, s.y, e.x, e.y, HandleSize);
    }
    CRect GetBoundsRect(const CViewMapping& mapping) const override
    {
        CRect r = GetRect();
        mapping.DocToDeviceRect(r);
        // The margin is added in device pixels and the result turned back to document units, so
        // the room for the handles does not shrink or grow with the zoom.
        r.InflateRect(HandleSize, HandleSize);
        mapping.DeviceToDocRect(r);
        return r;
    }
    bool ApplyTracker(CGraphicTracker& tracker) override;
    void Offset(int dx, int dy) override
    {
        // Changes the stored offsets and not the anchors: both points shift by the same distance
        // while the owner stays.
        m_start.Offset(dx, dy);
        m_end.Offset(dx, dy);
    }
    int GetIconIndex() const override { return 6; }

    // Offsets from two different anchor points: the start lies 10 left of and 40 above its own,
    // the end 30 right of and 20 above its own.
    CPoint m_start{-10, -40};
    CPoint m_end{30, -20};
    bool m_bChangesOnly = false;
    // Counts the calls of ApplyTracker, so a test can tell one call at the release from one call
    // per move.
    int m_nApplied = 0;

private:
    CTwoPointObject(const CTwoPointObject&) = default;
};

// The working copy holds both points where they show (document units).
class CTestTracker : public CGraphicTracker {
public:
    void Attach(CGraphicObject* object) override
    {
        // Shown turns a stored point into the place where it appears on the page it was picked on,
        // and Stored turns it back. A handle drag changes only these copies until ApplyTracker
        // takes them over.
        TakeObject(object);
        auto* line = static_cast<CTwoPointObject*>(object);
        m_startPoint = Shown(line->GetStartPoint());
        m_endPoint = Shown(line->GetEndPoint());
    }
    int GetHandleCount() const override { return 2; }
    // Handles count from 1, and a number other than 1 answers the end point.
    CPoint GetHandlePoint(int n) const override { return n == 1 ? m_startPoint : m_endPoint; }
    bool IsHandleHollow(int n) const override { return n == 2; }
    int GetHandleCursor(int) const override { return pointer::Cross; }
    void MoveHandle(int n, CPoint devicePoint, CTrackerHost& view) override
    {
        CPoint p = devicePoint;
        view.TrackerMapping().DeviceToDocPoint(p);
        const CSize d = p - m_current;
        // 1 moves the start and 2 the end. Another number, such as the code of a body hit, passes
        // both tests and moves the two points together.
        if (n != 2)
            m_startPoint = m_startPoint + d;
        if (n != 1)
            m_endPoint = m_endPoint + d;
        // Each call adds the distance since the one before. Without this line, moves to 5 and then
        // to 20 would end at 25, because the first distance would count twice.
        m_current = p;
    }
    // Shifts the square that is painted and hit, while the point it stands for stays where it is.
    CSize GetHandleOffset(int) const override { return m_handleOffset; }
    void DrawOutline(CDC& dc, const CViewMapping& mapping) override
    {
        // Draws the working copy and not the object, so the feedback shows the drag before it is
        // applied.
        CPoint s = m_startPoint, e = m_endPoint;
        mapping.DocToDevicePoint(s);
        mapping.DocToDevicePoint(e);
        dc.MoveTo(s);
        dc.LineTo(e);
    }

    CPoint StoredStart() const { return Stored(m_startPoint); }
    CPoint StoredEnd() const { return Stored(m_endPoint); }

    CPoint m_startPoint;
    CPoint m_endPoint;
    CSize m_handleOffset;
};

CGraphicTracker* CTwoPointObject::CreateTracker()
{
    // The working copy is filled before the tracker is handed out. The caller owns it; the tests
    // keep it in a unique_ptr.
    auto* tracker = new CTestTracker;
    tracker->Attach(this);
    return tracker;
}

bool CTwoPointObject::ApplyTracker(CGraphicTracker& tracker)
{
    ++m_nApplied;
    const auto& t = static_cast<const CTestTracker&>(tracker);
    // The tracker holds places and the object holds offsets, so each point has its own anchor
    // subtracted.
    const CPoint a = GetAnchorPoint(false), e = GetAnchorPoint(true);
    const CPoint start(t.StoredStart().x - a.x, t.StoredStart().y - a.y);
    const CPoint end(t.StoredEnd().x - e.x, t.StoredEnd().y - e.y);
    // Must be compared before the new offsets are stored, as afterwards both sides would be equal.
    const bool changed = start != m_start || end != m_end;
    m_start = start;
    m_end = end;
    return !m_bChangesOnly || changed;
}

// A staff of two voices: voice 0 holds chords A, B, C, D (x 100 ... 400)
// with a clef between A and B; voice 1 holds chord V at x 250. One
// document unit is one pixel, the view's origin placed so the staff shows.
class GraphicTrackerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The staff has voice 0 from the start; this adds the one for V.
        m_staff.InsertVoiceAt(1, new CVoice(&m_staff));
        CVoice& voice = *m_staff.GetVoice(0);
        for (int i = 0; i < 4; ++i) {
            m_notes[i] = new CChord;
            m_notes[i]->SetX(100 * (i + 1));
            voice.InsertElement(m_notes[i]);
            // Placed right after A, the clef takes voice index 1 and pushes B, C and D to 2, 3 and
            // 4. Counts of notes skip it, while the voice indexes in undo records include it.
            if (i == 0) {
                m_clef = new CClef;
                m_clef->SetX(150);
                voice.InsertElement(m_clef);
            }
        }
        m_other = new CChord;
        m_other->SetX(250);
        m_staff.GetVoice(1)->InsertElement(m_other);

        m_object = new CTwoPointObject;
        m_notes[0]->AddGraphic(m_object);
        m_object->SetAnchorOffset(1);  // the end hangs on B

        const CPoint a = m_object->GetAnchorPoint(false);
        const int k = CViewMapping::kUnitsPerInchAtFullZoom;
        // The origin lies 100 units above the anchor point, so the anchors show at pixel row 100
        // with room above them for the object.
        m_host = std::make_unique<FakeHost>(CViewMapping(k, k, 0, a.y - 100), 500, 200);
        for (int i = 0; i < 4; ++i)
            m_host->Target(AnchorOf(m_notes[i]), m_notes[i]);
        // A target at the height of the notes' anchors, so that a drag can pass over an element
        // that is no note.
        m_host->Target(CPoint(150, a.y), m_clef);
        m_host->Target(AnchorOf(m_other), m_other);
        // Made last, because Attach copies the points: before the end was hung on B, the copy
        // would have held it at A.
        m_tracker.reset(static_cast<CTestTracker*>(m_object->CreateTracker()));
    }
    // The page offset outlives the fixture, and the page test ends with it set.
    void TearDown() override { SetGraphicPageOffset(CPoint(0, 0)); }

    static CPoint AnchorOf(CVoiceItem* element)
    {
        // An object that only names the element as its owner, without being in its list, is enough
        // to ask for the anchor point.
        CTwoPointObject probe(element);
        return probe.GetAnchorPoint(false);
    }
    CPoint Dev(CPoint doc) const { return m_host->Device(doc); }
    // Asked for afresh at each call, since the marks move with the owner and the end note.
    CPoint MarkCentre(bool end) const { return m_object->GetAnchorMarkRect(m_host->m_mapping, end).CenterPoint(); }
    // Press at a document point, move through the others, release at the
    // last; answers the release's result.
    bool Drag(CPoint from, std::initializer_list<CPoint> through)
    {
        // The moves carry the left button flag and the release carries none. With no points to
        // move through, the release falls on the press point.
        EXPECT_TRUE(m_tracker->OnMouseDown(*m_host, MK_LBUTTON, Dev(from)));
        CPoint last = from;
        for (CPoint p : through) {
            EXPECT_TRUE(m_tracker->OnMouseMove(*m_host, MK_LBUTTON, Dev(p)));
            last = p;
        }
        return m_tracker->OnMouseUp(*m_host, 0, Dev(last));
    }

    static constexpr unsigned MK_LBUTTON = 1;
    // Declared before the staff, so the environment is in place before the elements are made and
    // is taken away after they are gone.
    CSpaceEnvironment m_environment{160};
    CStaff m_staff{nullptr, false};
    CChord* m_notes[4] = {};
    CClef* m_clef = nullptr;
    CChord* m_other = nullptr;
    CTwoPointObject* m_object = nullptr;
    std::unique_ptr<FakeHost> m_host;
    // Declared last and so destroyed first, while the host and the object are still there.
    std::unique_ptr<CTestTracker> m_tracker;
};

TEST_F(GraphicTrackerTest, MarksComeFirstThenHandlesFromTheHighestThenTheBody)
{
    const CViewMapping& mapping = m_host->m_mapping;
    const CPoint mark = MarkCentre(false);
    const CPoint endMark = MarkCentre(true);
    // Handle 1 reaching into the anchor mark, handle 2 three units right of
    // handle 1.
    m_tracker->m_startPoint = CPoint(mark.x, mark.y + 3);
    m_tracker->m_endPoint = CPoint(mark.x + 3, mark.y + 3);
    // The square of handle 1 reaches 4 units each way, from mark.y - 1 to mark.y + 7. The point
    // therefore lies in the handle and in the mark, and the mark wins.
    EXPECT_EQ(m_tracker->HitTest(CPoint(mark.x, mark.y + 1), mapping), CGraphicTracker::HitAnchorMark);
    EXPECT_EQ(m_tracker->HitTest(endMark, mapping), CGraphicTracker::HitEndMark);
    EXPECT_EQ(m_tracker->HitTest(CPoint(mark.x + 2, mark.y + 5), mapping), 2);  // in both handles
    // Handle 2 begins at mark.x - 1, so this point lies in handle 1 alone.
    EXPECT_EQ(m_tracker->HitTest(CPoint(mark.x - 3, mark.y + 5), mapping), 1);

    // Back to the object's own geometry: its body and empty space.
    m_tracker->Attach(m_object);
    const CPoint s = m_object->GetStartPoint(), e = m_object->GetEndPoint();
    EXPECT_EQ(m_tracker->HitTest(CPoint((s.x + e.x) / 2, (s.y + e.y) / 2), mapping), CGraphicTracker::HitBody);
    EXPECT_EQ(m_tracker->HitTest(CPoint(s.x, s.y + 30), mapping), CGraphicTracker::HitNothing);

    // Without an end anchor the end mark is not there to hit.
    struct NoEnd : CTwoPointObject {
        using CTwoPointObject::CTwoPointObject;
        // The rectangle of the end mark can still be asked for, but a hit inside it must count for
        // nothing.
        bool HasEndAnchor() const override { return false; }
    } plain(m_notes[0]);
    CTestTracker tracker;
    tracker.Attach(&plain);
    EXPECT_EQ(tracker.HitTest(plain.GetAnchorMarkRect(mapping, true).CenterPoint(), mapping), CGraphicTracker::HitNothing);
}

TEST_F(GraphicTrackerTest, HandleSquaresMoveByTheirOffsetAndTheGrabKeepsIt)
{
    const CViewMapping& mapping = m_host->m_mapping;
    const CPoint s = m_tracker->GetHandlePoint(1);
    // One document unit is one pixel here, so the 4 pixels each way can be written as document
    // units.
    EXPECT_EQ(m_tracker->GetHandleRect(1, mapping), CRect(s.x - 4, s.y - 4, s.x + 4, s.y + 4));
    m_tracker->m_handleOffset = CSize(0, 20);
    EXPECT_EQ(m_tracker->GetHandleRect(1, mapping), CRect(s.x - 4, s.y + 16, s.x + 4, s.y + 24));
    ASSERT_TRUE(m_tracker->OnMouseDown(*m_host, 1, Dev(CPoint(s.x + 2, s.y + 21))));
    EXPECT_EQ(m_tracker->GetActiveHandle(), 1);
    // The press lies 2 right of and 21 below the handle point, and the offset adds another 20
    // downwards, which gives 41.
    EXPECT_EQ(m_tracker->GetGrabOffset(), CSize(2, 41));  // point + offset - handle point
}

TEST_F(GraphicTrackerTest, PressOnNothingStartsNoDrag)
{
    const CPoint s = m_object->GetStartPoint();
    EXPECT_FALSE(m_tracker->OnMouseDown(*m_host, 1, Dev(CPoint(s.x, s.y + 30))));
    EXPECT_FALSE(m_tracker->IsDragging());
    EXPECT_FALSE(m_tracker->OnMouseMove(*m_host, 1, Dev(CPoint(s.x + 20, s.y + 30))));
    EXPECT_FALSE(m_tracker->OnMouseUp(*m_host, 0, Dev(CPoint(s.x + 20, s.y + 30))));
    // A press that missed must leave the undo history and the object as they were, even though a
    // move and a release followed.
    EXPECT_EQ(m_host->m_nSnapshots, 0);
    EXPECT_TRUE(m_host->m_steps.empty());
    EXPECT_EQ(m_object->m_nApplied, 0);
}

struct HandleDragCase {
    const char* what;
    bool changesOnly;
    // The distance from the end point to the place of the release; (0, 0) is a drag that comes
    // back.
    CSize drag;
    // Expected both as the answer of the release and as the one undo step left behind.
    bool step;
};

class GraphicTrackerHandleDrag : public GraphicTrackerTest, public ::testing::WithParamInterface<HandleDragCase> {};

TEST_P(GraphicTrackerHandleDrag, IsOneStepWhenTheObjectReportsAChange)
{
    const HandleDragCase& c = GetParam();
    m_object->m_bChangesOnly = c.changesOnly;
    const CPoint end = m_object->GetEndPoint();
    const CPoint start = m_object->GetStartPoint();
    // Taken before the drag changes the object, because the old place has to be repainted too.
    const CRect oldBounds = m_object->GetBoundsRect(m_host->m_mapping);
    // Out and on to the target (which may be the start again).
    const CPoint target = end + c.drag;
    // The detour by (40, 25) makes a real drag of the cases that end where they began.
    EXPECT_EQ(Drag(end, {CPoint(end.x + 40, end.y + 25), target}), c.step);
    // The object is changed once, at the release, and not with each move.
    EXPECT_EQ(m_object->m_nApplied, 1);
    EXPECT_EQ(m_object->GetEndPoint(), target);
    EXPECT_EQ(m_object->GetStartPoint(), start);
    // No record may stay open, also where the step is dropped because nothing changed.
    EXPECT_TRUE(m_host->m_open.empty());
    if (c.step) {
        ASSERT_EQ(m_host->m_steps.size(), 1u);
        EXPECT_EQ(m_host->m_steps[0].name, "Twopoint Stretch/move");
        EXPECT_EQ(m_host->m_steps[0].records, (std::vector<Record>{{m_notes[0], 0, true}}));
    } else {
        EXPECT_TRUE(m_host->m_steps.empty());
    }
    // Old and new bounds are repainted; the window stays.
    CRect oldPixels = oldBounds, newPixels = m_object->GetBoundsRect(m_host->m_mapping);
    m_host->m_mapping.DocToDeviceRect(oldPixels);
    m_host->m_mapping.DocToDeviceRect(newPixels);
    CRect expected;
    // One rectangle around both places is expected. For a drag that came back, old and new bounds
    // are equal, so the old place is repainted even without an undo step.
    expected.UnionRect(oldPixels, newPixels);
    EXPECT_EQ(m_host->m_invalidated, std::vector<CRect>{expected});
    EXPECT_EQ(m_host->m_nWholeWindow, 0);
    EXPECT_EQ(m_tracker->GetActiveHandle(), 0);
    EXPECT_FALSE(m_tracker->IsDragging());
}

// The first two cases make the same drag. Only the object's answer differs: the line reports a
// change and gets a step, the rectangle reports none and gets no step.
INSTANTIATE_TEST_SUITE_P(Cases, GraphicTrackerHandleDrag,
                         ::testing::Values(HandleDragCase{"line dragged back", false, CSize(0, 0), true},
                                           HandleDragCase{"rectangle dragged back", true, CSize(0, 0), false},
                                           HandleDragCase{"rectangle dragged", true, CSize(12, -7), true}));

TEST_F(GraphicTrackerTest, BodyDragMovesBothPointsAndItsFeedbackErasesItself)
{
    const QImage blank = m_host->m_surface.copy();
    {
        // The view shows the marked object's handles between paints.
        CImageDC dc(m_host->m_surface, DeviceKind::WindowSurface);
        // In exclusive-or mode this call shows the handles, and the same call at the same place
        // removes them again.
        m_tracker->Draw(dc, m_host->m_mapping, true);
    }
    // The inner scope has closed the context, so the painting is finished before the surface is
    // copied.
    const QImage shown = m_host->m_surface.copy();
    EXPECT_NE(shown, blank);
    const CPoint s = m_object->GetStartPoint(), e = m_object->GetEndPoint();
    const CPoint middle((s.x + e.x) / 2, (s.y + e.y) / 2);
    EXPECT_TRUE(Drag(middle, {CPoint(middle.x + 5, middle.y), CPoint(middle.x + 20, middle.y + 10)}));
    // Both points move by the distance from press to release, (20, 10); the stop at 5 on the way
    // adds nothing.
    EXPECT_EQ(m_object->GetStartPoint(), CPoint(s.x + 20, s.y + 10));
    EXPECT_EQ(m_object->GetEndPoint(), CPoint(e.x + 20, e.y + 10));
    EXPECT_EQ(m_host->m_pointers.back(), pointer::Move);
    // The feedback of the moves was erased each time: taking the tracker
    // away at its last place leaves the surface as it was.
    {
        CImageDC dc(m_host->m_surface, DeviceKind::WindowSurface);
        m_tracker->Draw(dc, m_host->m_mapping, true);
    }
    // Feedback left standing at a stop on the way, or drawn once too often, would show up here as
    // leftover pixels.
    EXPECT_EQ(m_host->m_surface, blank);
}

TEST_F(GraphicTrackerTest, AnchorDragAcrossThreeNotesIsOneStepOfTwoRecordsPerNote)
{
    const CPoint start = m_object->GetStartPoint();
    const int offsetBefore = m_object->GetAnchorOffset();
    const CPoint a = AnchorOf(m_notes[0]);
    // The clef changes nothing, and the second stop on C finds the object already there, so five
    // moves make three changes of owner: A to B, B to C and C to D. The release answers false
    // although a step is recorded.
    EXPECT_FALSE(Drag(MarkCentre(false), {AnchorOf(m_notes[1]), CPoint(150, a.y) /* the clef */,
                                          AnchorOf(m_notes[2]), AnchorOf(m_notes[2]), AnchorOf(m_notes[3])}));
    ASSERT_EQ(m_host->m_steps.size(), 1u);
    EXPECT_EQ(m_host->m_steps[0].name, "Move graphics anchor");
    // Voice indexes: A 0, clef 1, B 2, C 3, D 4.
    const std::vector<Record> expected = {{m_notes[0], 0, false}, {m_notes[1], 2, false},
                                          {m_notes[1], 2, false}, {m_notes[2], 3, false},
                                          {m_notes[2], 3, false}, {m_notes[3], 4, false}};
    EXPECT_EQ(m_host->m_steps[0].records, expected);
    EXPECT_EQ(m_object->GetOwner(), m_notes[3]);
    EXPECT_EQ(m_tracker->GetNewAnchor(), m_notes[3]);
    // A note whose last object has left answers null and not an empty list.
    EXPECT_EQ(m_notes[0]->GetGraphics(), nullptr);
    for (int i = 1; i < 3; ++i)
        EXPECT_EQ(m_notes[i]->GetGraphics(), nullptr) << i;
    ASSERT_NE(m_notes[3]->GetGraphics(), nullptr);
    EXPECT_EQ(m_notes[3]->FindGraphic(m_object), 0);
    // The number of notes to the end goes along unchanged and is now counted from D.
    EXPECT_EQ(m_object->GetAnchorOffset(), offsetBefore);
    // The object kept its place on the page and hangs on D now; the tracker
    // was attached again.
    EXPECT_EQ(m_object->GetStartPoint(), start);
    EXPECT_EQ(m_tracker->GetHandlePoint(1), start);
    EXPECT_EQ(m_host->m_pointers.back(), pointer::Anchor);
    // The whole window is repainted once, and no single rectangles are asked for.
    EXPECT_EQ(m_host->m_nWholeWindow, 1);
    EXPECT_EQ(GetPendingAnchorChange(), nullptr);
    EXPECT_TRUE(m_host->m_invalidated.empty());
}

TEST_F(GraphicTrackerTest, AnchorDragThatReachesNoOtherNoteRecordsNothing)
{
    const CPoint a = AnchorOf(m_notes[0]);
    // The stops are the clef, a spot beside the object's own note and a point beyond the last
    // note.
    EXPECT_FALSE(Drag(MarkCentre(false), {CPoint(150, a.y), CPoint(a.x + 2, a.y), CPoint(600, a.y)}));
    // Not even a snapshot is taken, so a drag without a new note leaves no empty undo step.
    EXPECT_EQ(m_host->m_nSnapshots, 0);
    EXPECT_TRUE(m_host->m_steps.empty());
    EXPECT_EQ(m_object->GetOwner(), m_notes[0]);
}

TEST_F(GraphicTrackerTest, EndDragCountsNotesOfTheOwnersVoiceOnly)
{
    // This sets bit 0x1000, so all four high bits are on, and a new offset that cleared one of
    // them would show.
    m_object->SetBehindNotes(true);
    const uint16_t highBits = m_object->GetFlags() & 0xF000;
    // Onto the note of the other voice: nothing.
    EXPECT_FALSE(Drag(MarkCentre(true), {AnchorOf(m_other)}));
    EXPECT_EQ(m_host->m_nSnapshots, 0);
    EXPECT_TRUE(m_host->m_steps.empty());
    EXPECT_EQ(m_object->GetAnchorOffset(), 1);

    // Onto D, three notes on (the clef does not count), then onto the clef
    // and onto B's place again in one drag.
    EXPECT_FALSE(Drag(MarkCentre(true), {AnchorOf(m_notes[3])}));
    // B, C and D count 1, 2 and 3. Counting voice elements instead would give 4 because of the
    // clef.
    EXPECT_EQ(m_object->GetAnchorOffset(), 3);
    EXPECT_EQ(m_object->GetFlags() & 0xF000, highBits);
    ASSERT_EQ(m_host->m_steps.size(), 1u);
    EXPECT_EQ(m_host->m_steps[0].name, "Move graphics anchor");
    // One record is enough here, as the object changes but stays on A.
    EXPECT_EQ(m_host->m_steps[0].records, (std::vector<Record>{{m_notes[0], 0, true}}));
    EXPECT_EQ(m_object->GetOwner(), m_notes[0]);

    // Onto the owner itself: the end comes back to the owner.
    EXPECT_FALSE(Drag(MarkCentre(true), {CPoint(150, AnchorOf(m_notes[0]).y), AnchorOf(m_notes[0])}));
    EXPECT_EQ(m_object->GetAnchorOffset(), 0);
    EXPECT_EQ(m_host->m_steps.size(), 2u);

    // An end at its owner dragged onto an earlier note still counts 0:
    // nothing changes.
    auto* onC = new CTwoPointObject;
    m_notes[2]->AddGraphic(onC);
    std::unique_ptr<CGraphicTracker> tracker(onC->CreateTracker());
    const CPoint endMark = onC->GetAnchorMarkRect(m_host->m_mapping, true).CenterPoint();
    ASSERT_TRUE(tracker->OnMouseDown(*m_host, 1, Dev(endMark)));
    EXPECT_EQ(tracker->GetActiveHandle(), CGraphicTracker::HitEndMark);
    EXPECT_TRUE(tracker->OnMouseMove(*m_host, 1, Dev(AnchorOf(m_notes[0]))));
    EXPECT_FALSE(tracker->OnMouseUp(*m_host, 0, Dev(AnchorOf(m_notes[0]))));
    EXPECT_EQ(onC->GetAnchorOffset(), 0);
    // Still the two steps of the earlier drags: an unchanged offset leaves no record.
    EXPECT_EQ(m_host->m_steps.size(), 2u);
}

TEST_F(GraphicTrackerTest, PointerFollowsWhatAnIdleMoveHits)
{
    const CPoint s = m_object->GetStartPoint(), e = m_object->GetEndPoint();
    struct Case {
        CPoint at;
        std::vector<int> pointers;
    };
    const Case cases[] = {
        {s, {pointer::Cross}},
        {CPoint((s.x + e.x) / 2, (s.y + e.y) / 2), {pointer::Move}},
        {MarkCentre(false), {pointer::Anchor}},
        {CPoint(s.x, s.y + 30), {}},  // nothing: no change
    };
    for (const Case& c : cases) {
        // The host keeps the pointers it was given, so the list is emptied for each case.
        m_host->m_pointers.clear();
        // With flags 0 no button is down: the move may set the pointer but answers false and
        // starts no drag.
        EXPECT_FALSE(m_tracker->OnMouseMove(*m_host, 0, Dev(c.at)));
        EXPECT_EQ(m_host->m_pointers, c.pointers);
    }
}

TEST_F(GraphicTrackerTest, MovesAreIgnoredWhileAGroupIsUngrouped)
{
    const CPoint end = m_object->GetEndPoint();
    // The press comes first, so a drag under way is tested. Should it fail, the test ends before
    // the flag below is switched on.
    ASSERT_TRUE(m_tracker->OnMouseDown(*m_host, 1, Dev(end)));
    SetGraphicUngroupActive(true);
    EXPECT_FALSE(m_tracker->OnMouseMove(*m_host, 1, Dev(CPoint(end.x + 30, end.y))));
    // Switched off before the checks, because the flag would otherwise stay on for later tests.
    SetGraphicUngroupActive(false);
    EXPECT_EQ(m_tracker->GetHandlePoint(2), end);
    EXPECT_TRUE(m_host->m_pointers.empty());
}

TEST_F(GraphicTrackerTest, WithoutAWindowContextTheDragStillWorks)
{
    // The feedback has nothing to paint on now, but the working copy must still follow the mouse.
    m_host->m_bHasSurface = false;
    const CPoint end = m_object->GetEndPoint();
    EXPECT_TRUE(Drag(end, {CPoint(end.x + 9, end.y)}));
    EXPECT_EQ(m_object->GetEndPoint(), CPoint(end.x + 9, end.y));
    const CPoint b = AnchorOf(m_notes[1]);
    // An anchor drag changes the owner and not the working copy alone, so it is tried without a
    // context as well.
    EXPECT_FALSE(Drag(MarkCentre(false), {b}));
    EXPECT_EQ(m_object->GetOwner(), m_notes[1]);
}

TEST_F(GraphicTrackerTest, PageObjectPickedOnALaterPageIsEditedThere)
{
    CPageAnchor anchor;
    auto* onPage = new CTwoPointObject;
    onPage->m_start = CPoint(50, 20);
    onPage->m_end = CPoint(130, 40);
    anchor.AddGraphic(onPage);
    const CPoint a = onPage->GetAnchorPoint(false);
    const int k = CViewMapping::kUnitsPerInchAtFullZoom;
    // With the origin at the page anchor's point, the object's offsets are its pixels on the first
    // page: the start shows at (50, 20), and at (50, 140) once the page offset is added.
    FakeHost host(CViewMapping(k, k, a.x, a.y), 300, 300);
    const CViewMapping& mapping = host.m_mapping;

    const CPoint pageOffset(0, 120);
    // Must be set before the tracker is made, which takes the offset over and keeps it.
    SetGraphicPageOffset(pageOffset);
    std::unique_ptr<CTestTracker> tracker(static_cast<CTestTracker*>(onPage->CreateTracker()));
    EXPECT_EQ(tracker->PageOffset(), pageOffset);
    const CPoint s = onPage->GetStartPoint(), e = onPage->GetEndPoint();
    const CPoint shownStart(s.x, s.y + 120), shownEnd(e.x, e.y + 120);
    EXPECT_EQ(tracker->GetHandlePoint(1), shownStart);

    // Hit where it shows: the body on the later page, not on the first.
    const CPoint middle((shownStart.x + shownEnd.x) / 2, (shownStart.y + shownEnd.y) / 2);
    EXPECT_EQ(tracker->HitTest(middle, mapping), CGraphicTracker::HitBody);
    // The same spot 120 higher, where the stored points lie, must not react.
    EXPECT_EQ(tracker->HitTest(CPoint(middle.x, middle.y - 120), mapping), CGraphicTracker::HitNothing);

    // The handles are drawn there too.
    QImage image(300, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        CImageDC dc(image);
        tracker->Draw(dc, mapping, false);
    }
    const CPoint handle = host.Device(shownStart);
    // The lower left part of the square, where the outline, which runs off to the right, cannot
    // colour the pixel.
    EXPECT_EQ(image.pixel(handle.x - 3, handle.y + 3), qRgb(0, 0, 255));
    const CPoint firstPage = host.Device(s);
    EXPECT_EQ(image.pixel(firstPage.x - 3, firstPage.y + 3), qRgb(255, 255, 255));

    // A later hit test elsewhere does not move the object's page.
    SetGraphicPageOffset(CPoint(0, 0));
    CRect oldShown = onPage->GetBoundsRect(mapping);
    // The page offset is a distance in document units, so it is added before the change to pixels.
    oldShown.OffsetRect(pageOffset);
    mapping.DocToDeviceRect(oldShown);
    const CPoint to(middle.x + 10, middle.y);
    ASSERT_TRUE(tracker->OnMouseDown(host, 1, host.Device(middle)));
    EXPECT_TRUE(tracker->OnMouseMove(host, 1, host.Device(to)));
    EXPECT_TRUE(tracker->OnMouseUp(host, 0, host.Device(to)));
    // Stored for the first page, moved only sideways.
    EXPECT_EQ(onPage->GetStartPoint(), CPoint(s.x + 10, s.y));
    EXPECT_EQ(onPage->GetEndPoint(), CPoint(e.x + 10, e.y));
    // The shared offset is (0, 0) by now, yet attaching the same object again still shows it on
    // its later page.
    tracker->Attach(onPage);
    EXPECT_EQ(tracker->GetHandlePoint(1), CPoint(shownStart.x + 10, shownStart.y));
    // Where it showed and shows now is repainted, and the whole window.
    CRect newShown = onPage->GetBoundsRect(mapping);
    newShown.OffsetRect(pageOffset);
    mapping.DocToDeviceRect(newShown);
    CRect update;
    update.UnionRect(oldShown, newShown);
    EXPECT_EQ(host.m_invalidated, std::vector<CRect>{update});
    EXPECT_EQ(host.m_nWholeWindow, 1);
    ASSERT_EQ(host.m_steps.size(), 1u);
    // The page anchor lies in no voice, hence the index -1.
    EXPECT_EQ(host.m_steps[0].records, (std::vector<Record>{{&anchor, -1, true}}));

    // An object on a note takes no page offset.
    SetGraphicPageOffset(pageOffset);
    std::unique_ptr<CGraphicTracker> noteTracker(m_object->CreateTracker());
    EXPECT_EQ(noteTracker->PageOffset(), CPoint(0, 0));
    // Taken out of the anchor before it is deleted, so the anchor keeps no pointer to it.
    anchor.RemoveGraphic(onPage);
    delete onPage;
}

// ---------------------------------------------------------------- painting

// One row of an image as characters: '.' white, 'B' blue, '+' other.
std::string Row(const QImage& image, int y, int from, int to)
{
    std::string s;
    // The pixel at column "to" is not part of the row.
    for (int x = from; x < to; ++x) {
        const QRgb c = image.pixel(x, y);
        s += c == qRgb(255, 255, 255) ? '.' : c == qRgb(0, 0, 255) ? 'B' : '+';
    }
    return s;
}

TEST(GraphicTrackerPaint, FilledAndHollowHandlesInBothModes)
{
    // On white both modes must give the same blue. In exclusive-or mode a pixel painted twice
    // would turn white again, so the full rows of the hollow square also show that its bars do not
    // overlap at the corners.
    for (bool xorMode : {false, true}) {
        QImage image(12, 12, QImage::Format_RGB32);
        image.fill(Qt::white);
        QImage hollow = image.copy();
        {
            CImageDC dc(image);
            dc.SelectObject(CBrush(CGraphicTracker::HandleColor));
            CGraphicTracker::PaintHandle(dc, CRect(2, 2, 10, 10), false, xorMode);
            CImageDC hollowDc(hollow);
            hollowDc.SelectObject(CBrush(CGraphicTracker::HandleColor));
            CGraphicTracker::PaintHandle(hollowDc, CRect(2, 2, 10, 10), true, xorMode);
        }
        const char* mode = xorMode ? "xor" : "copy";
        EXPECT_EQ(Row(image, 1, 0, 12), "............") << mode;
        // Right and bottom edges are exclusive: a rectangle from 2 to 10 fills the pixels 2 to 9.
        for (int y = 2; y < 10; ++y)
            EXPECT_EQ(Row(image, y, 0, 12), "..BBBBBBBB..") << mode << " row " << y;
        // Bars (4 + 1) / 2 = 2 pixels thick around an untouched middle.
        for (int y : {2, 3, 8, 9})
            EXPECT_EQ(Row(hollow, y, 0, 12), "..BBBBBBBB..") << mode << " row " << y;
        for (int y : {4, 5, 6, 7})
            EXPECT_EQ(Row(hollow, y, 0, 12), "..BB....BB..") << mode << " row " << y;
    }
}

TEST(GraphicTrackerPaint, HandlesInExclusiveOrModeEraseThemselvesOnAnyBackground)
{
    QImage before(12, 12, QImage::Format_RGB32);
    // The colour changes from pixel to pixel, so painting that restores only a white ground would
    // leave traces.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            before.setPixel(x, y, qRgb(x * 20, y * 20, (x * y) % 256));
    QImage image = before.copy();
    {
        CImageDC dc(image);
        dc.SelectObject(CBrush(CGraphicTracker::MarkColor));
        // The two squares overlap. Exclusive-or does not depend on the order, so painting both
        // twice cancels out in the shared part too.
        for (int pass = 0; pass < 2; ++pass) {
            CGraphicTracker::PaintHandle(dc, CRect(1, 1, 9, 9), true, true);
            CGraphicTracker::PaintHandle(dc, CRect(4, 4, 12, 12), false, true);
        }
    }
    EXPECT_EQ(image, before);
}

TEST_F(GraphicTrackerTest, DrawRestoresTheContextAndShowsHandlesMarksAndOutline)
{
    QImage image = m_host->m_surface.copy();
    {
        CImageDC dc(image);
        const CPen pen(PS_DOT, 1, RGB(1, 2, 3));
        const CBrush brush(RGB(4, 5, 6));
        dc.SelectObject(pen);
        dc.SelectObject(brush);
        // A different mode from the one asked of Draw below, which must paint plainly and then put
        // this one back.
        dc.SetROP2(R2_XORPEN);
        m_tracker->Draw(dc, m_host->m_mapping, false);
        EXPECT_EQ(dc.GetCurrentPen(), pen);
        EXPECT_EQ(dc.GetCurrentBrush(), brush);
        EXPECT_EQ(dc.GetROP2(), R2_XORPEN);
    }
    // Handles in the inverted yellow, marks in the inverted cyan, the outline
    // in its own colour; the end handle and end mark hollow.
    const CPoint start = Dev(m_tracker->GetHandlePoint(1));
    const CPoint end = Dev(m_tracker->GetHandlePoint(2));
    const CPoint middle((start.x + end.x) / 2, (start.y + end.y) / 2);
    EXPECT_EQ(image.pixel(start.x - 3, start.y + 3), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(end.x - 4, end.y - 4), qRgb(0, 0, 255));
    // The hollow square spans end - 4 to end + 3 with bars 2 thick, so its open middle runs from
    // end - 2 to end + 1.
    EXPECT_EQ(image.pixel(end.x + 1, end.y + 1), qRgb(255, 255, 255));  // inside the hollow end handle
    // Half way between the handles, where only the outline has painted.
    EXPECT_EQ(image.pixel(middle.x, middle.y), qRgb(128, 128, 255));
    CRect mark = m_object->GetAnchorMarkRect(m_host->m_mapping, false);
    m_host->m_mapping.DocToDeviceRect(mark);
    EXPECT_EQ(image.pixel(mark.CenterPoint().x, mark.CenterPoint().y), qRgb(255, 0, 0));
    CRect endMark = m_object->GetAnchorMarkRect(m_host->m_mapping, true);
    m_host->m_mapping.DocToDeviceRect(endMark);
    EXPECT_EQ(image.pixel(endMark.left, endMark.top), qRgb(255, 0, 0));
    // Only the border of the end mark is red, while the start mark above is red in its centre too.
    EXPECT_EQ(image.pixel(endMark.CenterPoint().x, endMark.CenterPoint().y), qRgb(255, 255, 255));
    QDir().mkpath(MELVORA_TEST_OUTPUT_DIR);
    // Enlarged three times for looking at; whether the file was saved is not checked.
    image.scaled(image.width() * 3, image.height() * 3).save(QString(MELVORA_TEST_OUTPUT_DIR) + "/tracker_handles.png");
}

// ---------------------------------------------------------------- editors

TEST(GraphicEditors, EditPropertiesRunsTheEditorOfItsType)
{
    CPlainObject line(6), slur(9);
    int runs = 0;
    // The function holds a reference to the local counter, so it must be out of the table before
    // the test returns; the later calls replace it and then remove the entry.
    SetGraphicEditor(6, [&runs](CGraphicObject& object) {
        ++runs;
        EXPECT_EQ(object.GetType(), 6);
        return true;
    });
    SetGraphicEditor(99, [](CGraphicObject&) { return true; });  // not a type code: ignored
    EXPECT_TRUE(HasGraphicEditor(6));
    EXPECT_FALSE(HasGraphicEditor(9));
    EXPECT_FALSE(HasGraphicEditor(99));
    EXPECT_FALSE(HasGraphicEditor(-1));
    EXPECT_TRUE(line.EditProperties());
    // A type without an editor answers false, just as a cancelled editor does.
    EXPECT_FALSE(slur.EditProperties());
    EXPECT_EQ(runs, 1);
    // Cancel answers false; an empty editor removes it.
    SetGraphicEditor(6, [](CGraphicObject&) { return false; });
    EXPECT_FALSE(line.EditProperties());
    // Also leaves no editor behind for the tests that follow.
    SetGraphicEditor(6, {});
    EXPECT_FALSE(HasGraphicEditor(6));
    EXPECT_FALSE(line.EditProperties());
}

}  // namespace
