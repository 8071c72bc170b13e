// Groups and transposing objects: their records (nested lists, the variant
// count, damaged counts and nesting), what they draw and measure, how they
// answer for a transposing member, and their trackers, which move the
// object as a whole by the drag offset.
#include "tests/graphics/FakeTrackerHost.h"
#include "tests/graphics/GraphicTestSupport.h"

#include "graphics/GraphicFactory.h"
#include "graphics/GraphicNesting.h"
#include "graphics/GraphicPageOffset.h"
#include "graphics/GroupObject.h"
#include "graphics/TransposingObject.h"
#include "model/containers/Staff.h"
#include "model/containers/Voice.h"
#include "model/elements/PageAnchor.h"
#include "platform/dc/Region.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace graphictest;

namespace {

// The seven bytes that open each object record built here. The fifth is the step, 0 in this
// constant; the chromatic test below expects 0x02 there after SetStep(2).
const Bytes kBase = {0x00, 0x00, 0x00, 0x3E, 0x00, 0x00, 0xE0};

// Joins the parts in the order given, so a record can be spelled out field by field, with literal
// bytes and finished records mixed in one call.
Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Makes an object with a fixed rectangle that the caller hands on to a group, a variant slot or an
// element; the tests never delete it themselves. The log is kept by pointer, so it has to outlive
// the draws that write to it.
CPlainObject* Plain(CRect rect, std::vector<std::string>* log = nullptr, const char* name = "")
{
    auto* object = new CPlainObject;
    object->m_rect = rect;
    object->m_pLog = log;
    object->m_name = name;
    return object;
}

// The cause of the archive error reading a list raises, -1 when it reads.
int ListReadFailure(const Bytes& bytes, CGraphicObjectList& list, CVoiceItem* owner = nullptr)
{
    CArchive ar = CArchive::ForReading(bytes);
    try {
        // Only the archive's own exception is turned into a cause; another kind of exception
        // passes through and fails the test. Bytes left over after the list are not checked here.
        list.Serialize(ar, owner);
    } catch (const CArchiveException& e) {
        return e.GetCause();
    }
    return -1;
}

// A group with the point (3, -2) holding an empty group.
Bytes GroupOfEmptyGroup()
{
    // The point takes two signed bytes, 0x03 for 3 and 0xFE for -2. Then come the member count 1
    // and the member's type byte 0 for a group, followed by the member's record: base, point (0,
    // 0) and the count 0 that ends the nesting.
    return Cat({kBase, {0x03, 0xFE, 0x01, 0x00}, kBase, {0x00, 0x00, 0x00}});
}

TEST(GroupRecord, PointThenMemberListReadWithTheListsOwner)
{
    CGroupObject group;
    group.SetPoint(CPoint(3, -2));
    group.AddMember(new CGroupObject);
    EXPECT_EQ(Hex(WriteObject(group)), Hex(GroupOfEmptyGroup()));

    CChord chord;
    CGraphicObjectList list;
    // The two bytes in front make the group record a list: one object, of type 0. The chord goes
    // in as the list's owner and has to reach the nested member too, not just the outer group.
    ASSERT_EQ(ListReadFailure(Cat({{0x01, 0x00}, GroupOfEmptyGroup()}), list, &chord), -1);
    auto* read = dynamic_cast<CGroupObject*>(list.GetAt(0));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetPoint(), CPoint(3, -2));
    ASSERT_EQ(read->GetMembers().GetCount(), 1);
    EXPECT_EQ(read->GetOwner(), &chord);
    EXPECT_EQ(read->GetMembers().GetAt(0)->GetOwner(), &chord);
    EXPECT_EQ(Hex(WriteObject(*read)), Hex(GroupOfEmptyGroup()));

    // A copy is deep: its members are new objects with the same record.
    std::unique_ptr<CGraphicObject> copy(read->Clone());
    auto* copied = static_cast<CGroupObject*>(copy.get());
    EXPECT_NE(copied->GetMembers().GetAt(0), read->GetMembers().GetAt(0));
    // Cloning keeps the owner, so the copy answers for the same chord before it has been added
    // anywhere.
    EXPECT_EQ(copied->GetOwner(), &chord);
    EXPECT_EQ(Hex(WriteObject(*copied)), Hex(GroupOfEmptyGroup()));
}

// A list of one group nested depth groups deep.
Bytes NestedGroups(int depth)
{
    // Opens the outer list with count 1 and type 0. Each pass of the loop adds a group whose
    // single member is the next group, and the last group has count 0. For depth 3 the loop runs
    // twice and the closing record is the third group.
    Bytes bytes = {0x01, 0x00};
    for (int i = 1; i < depth; ++i)
        bytes = Cat({bytes, kBase, {0x00, 0x00, 0x01, 0x00}});
    return Cat({bytes, kBase, {0x00, 0x00, 0x00}});
}

TEST(GroupRecord, DamagedCountsAndNestingAreRefusedAsDamaged)
{
    struct Case {
        const char* name;
        Bytes bytes;
        int cause;
    };
    // The first two cases stand on either side of the nesting limit: MaxDepth still reads, one
    // more is refused. A count of 0xFF is followed by the full count in four bytes, which is how
    // the third case claims nearly 2^32 members. The last case stops one byte into the member's
    // record, and is expected to report badFormat like the others, not a cause of its own for the
    // end of the stream.
    const Case cases[] = {
        {"nested as deep as the limit", NestedGroups(CGraphicNestingGuard::MaxDepth), -1},
        {"nested one deeper", NestedGroups(CGraphicNestingGuard::MaxDepth + 1), CArchiveException::badFormat},
        {"member count near 2^32", Cat({{0x01, 0x00}, kBase, {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}),
         CArchiveException::badFormat},
        {"member of an unknown kind", Cat({{0x01, 0x00}, kBase, {0x00, 0x00, 0x01, 0x10}, kBase}),
         CArchiveException::badFormat},
        {"stream ends in the member list", Cat({{0x01, 0x00}, kBase, {0x00, 0x00, 0x01, 0x00, 0x00}}),
         CArchiveException::badFormat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGraphicObjectList list;
        EXPECT_EQ(ListReadFailure(c.bytes, list), c.cause);
        // A refused list ends up empty, with no half-read group left in it.
        EXPECT_EQ(list.GetCount(), c.cause == -1 ? 1 : 0);
    }
    // A refused record leaves no nesting behind for the next one.
    CGraphicObjectList list;
    // This list needs the whole permitted depth. If the exception thrown by a case above had left
    // even one level counted, it would now be refused.
    EXPECT_EQ(ListReadFailure(NestedGroups(CGraphicNestingGuard::MaxDepth), list), -1);
}

TEST(GroupObject, DrawsEveryMemberInOrderWhateverItsLayer)
{
    std::vector<std::string> log;
    auto* group = new CGroupObject;
    group->AddMember(Plain(CRect(0, 0, 10, 10), &log, "front"));
    CPlainObject* behind = Plain(CRect(0, 0, 10, 10), &log, "behind");
    behind->SetBehindNotes(true);
    group->AddMember(behind);
    group->SetBehindNotes(true);

    // The group is flagged as behind the notes while its first member is not. The list filters by
    // the group's own flag, so the front pass draws nothing and the behind pass draws both
    // members, in the order they were added.
    CGraphicObjectList list;
    list.Add(group);
    QImage image(10, 10, QImage::Format_RGB32);
    CImageDC dc(image);
    list.Draw(dc, PixelMapping(), CGraphicObjectList::LayerFront, nullptr, CGraphicObjectList::AnyPage, 0);
    EXPECT_TRUE(log.empty());
    list.Draw(dc, PixelMapping(), CGraphicObjectList::LayerBehind, nullptr, CGraphicObjectList::AnyPage, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"front", "behind"}));
}

TEST(GroupObject, RectangleRegionAndHitsAreTheMembersTogether)
{
    CGroupObject group;
    group.AddMember(Plain(CRect(100, 100, 140, 140)));
    // A level line: no height, still part of the group's rectangle.
    group.AddMember(Plain(CRect(300, 120, 200, 120)));
    // The line runs from x 300 back to 200, so its ends have to be put in order before the union:
    // 100 to 140 joined with 200 to 300 gives 100 to 300. A union that skips empty rectangles, as
    // the Windows UnionRect does, would drop the line and stop at 140.
    EXPECT_EQ(group.GetRect(), CRect(100, 100, 300, 140));
    EXPECT_EQ(group.GetBoundsRect(PixelMapping()), group.GetRect());

    CGroupObject levels;
    levels.AddMember(Plain(CRect(10, 50, 90, 50)));
    // With nothing but a level line in the group, the result keeps its zero height and does not
    // count as having no rectangle.
    EXPECT_EQ(levels.GetRect(), CRect(10, 50, 90, 50));

    group.AddMember(Plain(CRect(250, 100, 260, 110)));
    struct Case {
        CPoint point;
        bool hit;
    };
    // The point (200, 105) lies inside the group's rectangle but on none of its members, so it
    // must miss: hits are decided member by member. (99, 120) is one unit left of the first
    // member.
    for (const Case& c : {Case{{120, 120}, true}, Case{{255, 105}, true}, Case{{200, 105}, false},
                          Case{{99, 120}, false}}) {
        EXPECT_EQ(group.HitTest(c.point, PixelMapping()), c.hit) << c.point.x << "," << c.point.y;
    }
}

TEST(GroupObject, WithoutMembersNothingIsHitAndTheRectangleIsEmptyAtTheAnchor)
{
    CStaff staff(nullptr, true);
    auto* chord = new CChord;
    chord->SetX(500);
    staff.GetVoice(0)->InsertElement(chord);
    auto* group = new CGroupObject;
    chord->AddGraphic(group);
    // The anchor is asked for only after the group hangs on a chord in a staff, so the empty
    // rectangle is checked against a real position and not just against (0, 0).
    const CPoint a = group->GetAnchorPoint(false);
    EXPECT_EQ(group->GetRect(), CRect(a.x, a.y, a.x, a.y));
    EXPECT_FALSE(group->HitTest(a, PixelMapping()));
    CRgn region;
    group->GetRegion(PixelMapping(), region);
    EXPECT_FALSE(region.PtInRegion(a));
    QImage image(10, 10, QImage::Format_RGB32);
    CImageDC dc(image);
    // Drawing nothing still counts as success.
    EXPECT_TRUE(group->Draw(dc, PixelMapping(), nullptr));
}

// Transposing objects: variants identified by the point of an empty group.
CGroupObject* Marker(int id)
{
    // The id travels in the point's x, which is part of the group's record, so a variant can still
    // be recognised after writing, reading or copying.
    auto* g = new CGroupObject;
    g->SetPoint(CPoint(id, 0));
    return g;
}

int MarkerIn(const CTransposingObject& object, int slot)
{
    const auto* g = dynamic_cast<const CGroupObject*>(object.GetVariant(slot));
    // An empty slot gives a null pointer, which the cast passes on, and so yields -1 just like a
    // variant that is not a group. Ids start at 0, so -1 cannot be mistaken for one.
    return g ? g->GetPoint().x : -1;
}

TEST(TransposingRecord, ChromaticStoresTwelveVariantsFromSlotFourAndReadsThemBackThere)
{
    CTransposingObject object;
    object.SetChromatic(true);
    // Only slots 4 to 15 are filled, the twelve that a chromatic object stores. The record holds
    // no slot numbers, so reading has to put the first variant back into slot 4 by itself.
    for (int slot = 4; slot < 16; ++slot)
        object.SetVariant(slot, Marker(slot));
    object.SetStep(2);
    const Bytes bytes = WriteObject(object);
    // Base record with step 2, the point, count byte 12, list count 12, the
    // first variant (type 0, base record, its point 4, no members) ...
    const Bytes head = {0x00, 0x00, 0x00, 0x3E, 0x02, 0x00, 0xE0, 0x00, 0x00, 0x0C, 0x0C, 0x00};
    // Guards the index used below. The head ends with the first variant's type byte; seven bytes
    // of base record follow, so the x of its point is at head.size() + 7, that is 12 + 7 = 19.
    ASSERT_GT(bytes.size(), head.size() + 7);
    EXPECT_EQ(Hex(Bytes(bytes.begin(), bytes.begin() + long(head.size()))), Hex(head));
    EXPECT_EQ(bytes[head.size() + 7], 0x04);
    EXPECT_EQ(bytes.back(), 0x02);  // ... and the step again

    CTransposingObject read;
    CArchive ar = CArchive::ForReading(bytes);
    read.Serialize(ar);
    // The object is read directly, without a list around it, and must use up its record to the
    // last byte, including the second copy of the step.
    EXPECT_EQ(ar.BytesLeft(), 0u);
    EXPECT_TRUE(read.IsChromatic());
    EXPECT_EQ(read.GetTransposeMode(), 1);
    for (int slot = 0; slot < CTransposingObject::SlotCount; ++slot)
        EXPECT_EQ(MarkerIn(read, slot), slot >= 4 && slot < 16 ? slot : -1) << slot;
    EXPECT_EQ(Hex(WriteObject(read)), Hex(bytes));
}

TEST(TransposingRecord, SpelledObjectStoresEverySlotAnEmptyOneAsAnEmptyGroup)
{
    CTransposingObject object;
    object.SetVariant(8, Marker(8));
    EXPECT_EQ(object.GetTransposeMode(), 2);
    const Bytes bytes = WriteObject(object);
    // Seven base bytes and two for the point put the count byte at index 9 and the variant list's
    // own count at 10. Both are 21, although a single slot was filled.
    EXPECT_EQ(bytes[9], 21);
    EXPECT_EQ(bytes[10], 21);

    CTransposingObject read;
    CArchive ar = CArchive::ForReading(bytes);
    read.Serialize(ar);
    EXPECT_EQ(MarkerIn(read, 8), 8);
    EXPECT_EQ(MarkerIn(read, 0), 0);  // the placeholder: an empty group at (0, 0)
    // After reading, the slots that were empty hold real empty groups, yet writing them gives the
    // same bytes, so repeated saving does not change the record.
    EXPECT_EQ(Hex(WriteObject(read)), Hex(bytes));
}

TEST(TransposingRecord, AListOfAnotherLengthOrAStrayStepIsHandledSafely)
{
    // Builds a list of one transposing object (type byte 1) whose count byte and list count can be
    // set apart. Each variant is an empty group, and the step bytes close the record. The list
    // count is written as one byte, which suits the small counts used here.
    auto record = [](uint8_t countByte, int variants, Bytes step) {
        Bytes bytes = Cat({kBase, {0x00, 0x00, countByte, uint8_t(variants)}});
        for (int i = 0; i < variants; ++i)
            bytes = Cat({bytes, {0x00}, kBase, {0x00, 0x00, 0x00}});
        return Cat({{0x01, 0x01}, bytes, step});
    };
    struct Case {
        const char* name;
        Bytes bytes;
        int cause;
    };
    // The count byte and the list's length have to agree: 12 goes with twelve variants, and 21, or
    // the odd value 7, with twenty-one. A step is not refused for its size; the longest one is an
    // escape byte 0x7F followed by four bytes, low byte first.
    const Case cases[] = {
        {"count byte 12, list of 11", record(12, 11, {0x00}), CArchiveException::badFormat},
        {"count byte 21, list of 12", record(21, 12, {0x00}), CArchiveException::badFormat},
        {"count byte 7 means 21", record(7, 21, {0x00}), -1},
        {"step 100", record(12, 12, {0x64}), -1},
        {"step near 2^31", record(12, 12, {0x7F, 0xFF, 0xFF, 0xFF, 0x7F}), -1},
        {"list count near 2^32", Cat({{0x01, 0x01}, kBase, {0x00, 0x00, 0x0C, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}),
         CArchiveException::badFormat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGraphicObjectList list;
        EXPECT_EQ(ListReadFailure(c.bytes, list), c.cause);
        // A refused record leaves no object in the list to draw.
        if (c.cause != -1)
            continue;
        // Whatever the step, the object draws and measures without a variant.
        auto& object = static_cast<CTransposingObject&>(*list.GetAt(0));
        QImage image(4, 4, QImage::Format_RGB32);
        CImageDC dc(image);
        EXPECT_TRUE(object.Draw(dc, PixelMapping(), nullptr));
        (void)object.GetRect();
    }
}

TEST(TransposingObject, TheStepChoosesTheVariantShown)
{
    std::vector<std::string> log;
    CTransposingObject object;
    object.SetVariant(10, Plain(CRect(0, 0, 50, 20), &log, "D"));
    object.SetVariant(7, Plain(CRect(0, 0, 30, 20), &log, "F"));
    object.SetStep(2);
    // In this mode step 0 belongs to slot 8, and the step is added to it: 2 gives slot 10, and -1
    // gives slot 7.
    EXPECT_EQ(object.GetCurrentSlot(), 10);
    EXPECT_EQ(object.GetRect(), CRect(0, 0, 50, 20));
    QImage image(4, 4, QImage::Format_RGB32);
    CImageDC dc(image);
    object.Draw(dc, PixelMapping(), nullptr);
    EXPECT_TRUE(object.SetStep(-1));
    EXPECT_EQ(object.GetCurrentSlot(), 7);
    EXPECT_EQ(object.GetRect(), CRect(0, 0, 30, 20));
    object.Draw(dc, PixelMapping(), nullptr);
    object.SetStep(0);  // C: an empty slot shows nothing
    object.Draw(dc, PixelMapping(), nullptr);
    EXPECT_EQ(object.GetRect(), CRect(0, 0, 0, 0));
    // Three draws leave two entries, because the draw at step 0 found slot 8 empty.
    EXPECT_EQ(log, (std::vector<std::string>{"D", "F"}));

    // Moving moves every variant; a copy holds copies of them all.
    object.Offset(5, 7);
    std::unique_ptr<CGraphicObject> copy(object.Clone());
    auto& c = static_cast<CTransposingObject&>(*copy);
    // The object was moved while step 0 showed no variant, and slots 10 and 7 both moved all the
    // same. Otherwise a later change of step would show a variant at the old place.
    EXPECT_EQ(c.GetVariant(10)->GetRect(), CRect(5, 7, 55, 27));
    EXPECT_EQ(c.GetVariant(7)->GetRect(), CRect(5, 7, 35, 27));
    EXPECT_NE(c.GetVariant(10), object.GetVariant(10));
    EXPECT_EQ(c.GetStep(), 0);
}

TEST(TransposingObject, AGroupAnswersAndStepsForItsTransposingMember)
{
    CGroupObject group;
    group.AddMember(Plain(CRect(0, 0, 5, 5)));
    EXPECT_EQ(group.GetTransposeMode(), 0);
    EXPECT_EQ(group.GetStep(), 0);
    // The return value tells whether anything took the step; a group of plain members has nothing
    // to pass it to.
    EXPECT_FALSE(group.SetStep(3));

    auto* chordName = new CTransposingObject;
    chordName->SetChromatic(true);
    chordName->SetStep(4);
    group.AddMember(chordName);
    EXPECT_EQ(group.GetTransposeMode(), 1);
    EXPECT_EQ(group.GetStep(), 4);
    EXPECT_TRUE(group.SetStep(-3));
    // The group hands the step to the member itself, so the change is seen through the member's
    // own pointer as well.
    EXPECT_EQ(chordName->GetStep(), -3);
}

// Trackers. A staff whose chord at x 1000 carries the object; one document
// unit is one pixel.
class MovingTrackerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_chord = new CChord;
        m_chord->SetX(1000);
        m_staff.GetVoice(0)->InsertElement(m_chord);
        const CPoint a = m_chord->GetPosition();
        const int k = CViewMapping::kUnitsPerInchAtFullZoom;
        // Equal scales of kUnitsPerInchAtFullZoom make a unit a pixel. The origin is set back from
        // the chord by 500 and 200, which puts the chord in the middle of the 1000 by 400 window
        // and leaves room to drag either way.
        m_host = std::make_unique<FakeHost>(CViewMapping(k, k, a.x - 500, a.y - 200), 1000, 400);
    }
    // The page offset is set through a free function and outlives the fixture, so it goes back to
    // zero here; otherwise one test's page would shift the objects of the next.
    void TearDown() override { SetGraphicPageOffset(CPoint(0, 0)); }

    CPoint Device(CPoint doc) const { return m_host->Device(doc); }
    // Plays a whole drag, with a stop halfway, so a tracker that added up the offset of each move
    // from the start would overshoot: for a drag of 30 it would move by 15 + 30 = 45. A failed
    // ASSERT_TRUE leaves only this helper, and the calling test goes on with its own checks.
    void Drag(CGraphicTracker& tracker, CPoint from, CPoint to)
    {
        ASSERT_TRUE(tracker.OnMouseDown(*m_host, 0, Device(from)));
        tracker.OnMouseMove(*m_host, 0, Device(CPoint((from.x + to.x) / 2, (from.y + to.y) / 2)));
        tracker.OnMouseMove(*m_host, 0, Device(to));
        tracker.OnMouseUp(*m_host, 0, Device(to));
    }

    CStaff m_staff{nullptr, true};
    CChord* m_chord = nullptr;
    std::unique_ptr<FakeHost> m_host;
};

TEST_F(MovingTrackerTest, GroupMovesAllMembersByTheDragInOneStep)
{
    const CPoint a = m_chord->GetPosition();
    auto* group = new CGroupObject;
    CPlainObject* first = Plain(CRect(a.x, a.y - 100, a.x + 60, a.y - 60));
    CPlainObject* second = Plain(CRect(a.x + 100, a.y - 100, a.x + 200, a.y - 80));
    group->AddMember(first);
    group->AddMember(second);
    m_chord->AddGraphic(group);

    std::unique_ptr<CGraphicTracker> tracker(group->CreateTracker());
    EXPECT_EQ(tracker->GetHandleCount(), 0);
    // Pressed inside the first member and released 30 to the right and 20 down. Both members have
    // to move by that same (30, 20), the second one too, though the mouse never touched it.
    Drag(*tracker, CPoint(a.x + 30, a.y - 80), CPoint(a.x + 60, a.y - 60));
    EXPECT_EQ(first->GetRect(), CRect(a.x + 30, a.y - 80, a.x + 90, a.y - 40));
    EXPECT_EQ(second->GetRect(), CRect(a.x + 130, a.y - 80, a.x + 230, a.y - 60));
    // Two mouse moves and a drop make a single step, with one record for the chord that carries
    // the group.
    ASSERT_EQ(m_host->m_steps.size(), 1u);
    EXPECT_EQ(m_host->m_steps[0].name, "Group Stretch/move");
    EXPECT_EQ(m_host->m_steps[0].records,
              (std::vector<Record>{{m_chord, m_staff.GetVoice(0)->IndexOf(m_chord), true}}));
    // The outline follows the group again after the drop.
    tracker->Attach(group);
    EXPECT_EQ(static_cast<CGroupTracker&>(*tracker).GetWorkingRect(), group->GetRect());
}

TEST_F(MovingTrackerTest, GroupTrackerUngroupsItsGroup)
{
    auto* group = new CGroupObject;
    group->AddMember(Plain(CRect(0, 0, 5, 5)));
    group->AddMember(Plain(CRect(0, 0, 6, 6)));
    m_chord->AddGraphic(group);
    std::unique_ptr<CGraphicTracker> tracker(group->CreateTracker());
    EXPECT_TRUE(tracker->UngroupInstead());
    ASSERT_NE(m_chord->GetGraphics(), nullptr);
    // The two members take the group's place on the chord; had the group stayed beside them the
    // count would be 3.
    EXPECT_EQ(m_chord->GetGraphics()->GetCount(), 2);

    auto* transposing = new CTransposingObject;
    m_chord->AddGraphic(transposing);
    std::unique_ptr<CGraphicTracker> other(transposing->CreateTracker());
    // A transposing object's tracker turns the request down, since its variants are alternatives
    // for one place and not members to be set free.
    EXPECT_FALSE(other->UngroupInstead());
}

TEST_F(MovingTrackerTest, PageLevelObjectsShowAtTheirPageAndMoveOnlyByTheDrag)
{
    CPageAnchor anchor;
    auto* transposing = new CTransposingObject;
    CPlainObject* variant = Plain(CRect(100, 100, 200, 150));
    transposing->SetVariant(8, variant);
    anchor.AddGraphic(transposing);
    const CPoint page(0, 30000);
    // Set before the tracker is made, so that its working rectangle already includes the page: 100
    // + 30000 = 30100 at the top, while the variant itself stays at 100.
    SetGraphicPageOffset(page);
    std::unique_ptr<CGraphicTracker> tracker(transposing->CreateTracker());
    auto& moving = static_cast<CTransposingTracker&>(*tracker);
    EXPECT_EQ(moving.GetWorkingRect(), CRect(100, 30100, 200, 30150));

    const int k = CViewMapping::kUnitsPerInchAtFullZoom;
    // Replaces the fixture's host, which looks at the chord, with one whose origin is the top of
    // the later page. The document point (150, 30120) is then pixel (150, 120).
    m_host = std::make_unique<FakeHost>(CViewMapping(k, k, 0, 30000), 1000, 400);
    // Picked where it shows, on the later page; only the drag moves it.
    Drag(moving, CPoint(150, 30120), CPoint(170, 30130));
    // The drag is (20, 10), so the top goes from 100 to 110. Had the page offset found its way
    // into the move, it would end near 30110.
    EXPECT_EQ(variant->GetRect(), CRect(120, 110, 220, 160));
    ASSERT_EQ(m_host->m_steps.size(), 1u);
    EXPECT_EQ(m_host->m_steps[0].name, "Transposing object Stretch/move");
}

}  // namespace
