// Where objects hang and how they are hit: unit conversions with the owner
// staff's line distance, the end anchor of spanning objects, the anchor
// marks of several voices, the hit region of objects behind the notes, and
// the gallery preview.
#include "tests/graphics/GraphicTestSupport.h"

#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/PageAnchor.h"
#include "model/elements/Rest.h"
#include "model/signs/Clef.h"
#include "platform/dc/DC.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace graphictest;

namespace {

TEST(GraphicUnits, LineDistanceOfTheOwnerStaffOrTheUnownedOne)
{
    CPlainObject unowned;
    int value = 32;
    unowned.UnitsToDoc(value);
    EXPECT_EQ(value, 160);
    EXPECT_EQ(unowned.DocToUnits(value), 32);

    CChord chord;  // in no voice: the standard staff of line distance 200
    CPlainObject owned(6, &chord);
    CRect rect(32, -64, 16, 1);
    owned.UnitsToDoc(rect);
    EXPECT_EQ(rect, CRect(200, -400, 100, 6));
    owned.DocToUnits(rect);
    EXPECT_EQ(rect, CRect(32, -64, 16, 1));

    CSpaceEnvironment small(120);
    CPoint p(32, 16);
    owned.UnitsToDoc(p);
    EXPECT_EQ(p, CPoint(120, 60));
}

TEST(GraphicUnits, ThicknessInTenthsOfTheLineDistanceIsAtLeastOnePixel)
{
    CPlainObject object;  // line distance 160
    const CViewMapping pixels = PixelMapping();
    int thickness = 10;
    EXPECT_EQ(object.ThicknessToDevice(thickness, pixels), 160);
    EXPECT_EQ(thickness, 160);
    thickness = 0;
    EXPECT_EQ(object.ThicknessToDevice(thickness, pixels), 1);
    const CViewMapping screen(10000 * 96, 10000 * 96, 0, 0);  // 100 % on 96 dpi
    thickness = 1;  // 16 units, 0.6 pixel
    EXPECT_EQ(object.ThicknessToDevice(thickness, screen), 1);
}

TEST(GraphicHitTest, BehindTheNotesOnlyTheFrameIsHit)
{
    const CViewMapping pixels = PixelMapping();
    CPlainObject object;
    object.m_rect = CRect(100, 100, 140, 140);
    struct Case {
        bool behind;
        CPoint point;
        bool hit;
    };
    const Case cases[] = {
        {true, {102, 120}, true},    // 2 pixels inside the left edge
        {true, {137, 137}, true},    // 2 pixels inside the bottom right corner
        {true, {120, 120}, false},   // centre
        {true, {104, 104}, false},   // just inside the frame
        {false, {120, 120}, true},
        {false, {140, 120}, false},  // right edge lies outside
        {false, {99, 120}, false},
    };
    for (const Case& c : cases) {
        object.SetBehindNotes(c.behind);
        EXPECT_EQ(object.HitTest(c.point, pixels), c.hit)
            << (c.behind ? "behind " : "front ") << c.point.x << "," << c.point.y;
    }
    // Too small for a frame: behind the notes it is hit everywhere.
    object.m_rect = CRect(0, 0, 8, 8);
    object.SetBehindNotes(true);
    EXPECT_TRUE(object.HitTest(CPoint(4, 4), pixels));
}

// A voice of chord (x 100), clef, chord (x 200), rest (x 300).
class GraphicEndAnchorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CVoice& voice = *m_staff.GetVoice(0);
        m_owner = new CChord;
        m_owner->SetX(100);
        voice.InsertElement(m_owner);
        auto* clef = new CClef;
        clef->SetX(150);
        voice.InsertElement(clef);
        auto* chord = new CChord;
        chord->SetX(200);
        voice.InsertElement(chord);
        auto* rest = new CRest;
        rest->SetX(300);
        voice.InsertElement(rest);
    }
    int EndX(int offset)
    {
        CPlainObject object(6, m_owner);
        object.SetAnchorOffset(offset);
        const int x = object.GetAnchorPoint(true).x - object.GetAnchorPoint(false).x;
        return x;
    }

    CSpaceEnvironment m_environment;
    CStaff m_staff{nullptr, false};
    CChord* m_owner = nullptr;
};

TEST_F(GraphicEndAnchorTest, CountsNotesAndRestsAndStopsAtTheLast)
{
    EXPECT_EQ(EndX(0), 0);
    EXPECT_EQ(EndX(1), 100);
    EXPECT_EQ(EndX(2), 200);
    EXPECT_EQ(EndX(3), 200);  // only two notes follow: the last one
    EXPECT_EQ(EndX(4095), 200);
}

TEST(GraphicAnchor, UnownedObjectHangsAtTheOrigin)
{
    CPlainObject object;
    object.SetAnchorOffset(2);
    EXPECT_EQ(object.GetAnchorPoint(false), CPoint(0, 0));
    EXPECT_EQ(object.GetAnchorPoint(true), CPoint(0, 0));
}

TEST(GraphicAnchor, MarksOfThreeVoicesAreSpreadByTheLineDistance)
{
    CSpaceEnvironment environment(160);
    CStaff staff(nullptr, false);
    staff.InsertVoiceAt(1, new CVoice(&staff));
    staff.InsertVoiceAt(2, new CVoice(&staff));
    const CViewMapping pixels = PixelMapping();
    const int expected[3] = {-159, 0, 160};
    for (int i = 0; i < 3; ++i) {
        auto* chord = new CChord;
        staff.GetVoice(i)->InsertElement(chord);
        CPlainObject object(6, chord);
        const CRect mark = object.GetAnchorMarkRect(pixels, false);
        EXPECT_EQ(mark.CenterPoint().y - object.GetAnchorPoint(false).y, expected[i]) << "voice " << i;
    }
    // With one voice nothing moves.
    CStaff single(nullptr, false);
    auto* chord = new CChord;
    single.GetVoice(0)->InsertElement(chord);
    CPlainObject object(6, chord);
    EXPECT_EQ(object.GetAnchorMarkRect(pixels, false).CenterPoint().y, object.GetAnchorPoint(false).y);
}

TEST(GraphicAnchor, MarkSquaresSitRightOfTheAnchorOrBelowRightOnAPage)
{
    const CViewMapping pixels = PixelMapping();
    CSpaceEnvironment environment;
    CStaff staff(nullptr, false);
    auto* chord = new CChord;
    chord->SetX(1000);
    staff.GetVoice(0)->InsertElement(chord);
    auto* next = new CChord;
    next->SetX(2000);
    staff.GetVoice(0)->InsertElement(next);

    CPlainObject object(6, chord);
    object.SetAnchorOffset(1);
    const CPoint a = object.GetAnchorPoint(false);
    const CPoint e = object.GetAnchorPoint(true);
    EXPECT_EQ(object.GetAnchorMarkRect(pixels, false), CRect(a.x, a.y - 4, a.x + 8, a.y + 4));
    EXPECT_EQ(object.GetAnchorMarkRect(pixels, true), CRect(e.x + 8, e.y - 4, e.x + 16, e.y + 4));
    // Without an anchor offset the end mark stays at the start.
    object.SetAnchorOffset(0);
    EXPECT_EQ(object.GetAnchorMarkRect(pixels, true), CRect(a.x + 8, a.y - 4, a.x + 16, a.y + 4));

    CPageAnchor anchor;
    CPlainObject onPage(6, &anchor);
    EXPECT_TRUE(onPage.IsPageLevel());
    EXPECT_FALSE(object.IsPageLevel());
    const CPoint p = onPage.GetAnchorPoint(false);
    EXPECT_EQ(onPage.GetAnchorMarkRect(pixels, false), CRect(p.x, p.y, p.x + 8, p.y + 8));

    // The update area holds the bounds and the start mark.
    object.m_rect = CRect(0, 0, 10, 10);
    CRect update = object.GetUpdateRect(pixels);
    EXPECT_EQ(update, CRect(0, std::min(0, a.y - 4), a.x + 8, std::max(10, a.y + 4)));
}

TEST(GraphicAnchor, ChordOnTheNeighbouringStaffTakesThatStaffsHeight)
{
    CSpaceEnvironment environment;
    CSystem system(nullptr);
    system.InsertStaffAt(0, new CStaff(&system, false));
    system.InsertStaffAt(1, new CStaff(&system, false));
    CStaff::Metrics metrics;
    metrics.y = 1000;
    system.GetStaff(0)->SetMetrics(metrics);
    metrics.y = 3500;
    system.GetStaff(1)->SetMetrics(metrics);

    auto* chord = new CChord;
    system.GetStaff(0)->GetVoice(0)->InsertElement(chord);
    CPlainObject object(6, chord);
    const int y = object.GetAnchorPoint(false).y;
    chord->SetStaffShift(1);
    EXPECT_EQ(object.GetAnchorPoint(false).y - y, 2500);
    chord->SetStaffShift(-1);  // no staff above the first
    EXPECT_EQ(object.GetAnchorPoint(false).y, y);
}

TEST(GraphicPreview, FitsTheObjectIntoTheRectangleWithTheUnownedLineDistance)
{
    CChord chord;  // line distance 200
    CPlainObject object(6, &chord);
    object.m_rect = CRect(0, 0, 320, 160);  // twice as wide as high
    CDC dc;
    dc.SetViewportOrg(3, 4);
    EXPECT_TRUE(object.DrawPreview(dc, CRect(10, 10, 110, 110)));
    EXPECT_EQ(object.m_lineDistanceAtDraw, 160);
    EXPECT_EQ(object.GetOwner(), &chord);
    EXPECT_EQ(object.m_lastMapping.GetScaleX(), MulDiv(25400000, 100, 320));
    EXPECT_EQ(object.m_lastMapping.GetScaleY(), object.m_lastMapping.GetScaleX());
    EXPECT_EQ(object.m_lastViewport, CPoint(10, 10 + 25));  // centred vertically
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(3, 4));

    object.m_rect = CRect(50, 50, 90, 210);  // four times as high as wide
    object.DrawPreview(dc, CRect(0, 0, 100, 100));
    EXPECT_EQ(object.m_lastMapping.GetScaleX(), MulDiv(25400000, 100, 160));
    EXPECT_EQ(object.m_lastMapping.GetOrigin(), CPoint(50, 50));
    EXPECT_EQ(object.m_lastViewport, CPoint((100 - 25) / 2, 0));

    object.m_rect = CRect();  // nothing to scale: drawn one unit a pixel
    EXPECT_TRUE(object.DrawPreview(dc, CRect(0, 0, 100, 100)));
    EXPECT_EQ(object.m_lastMapping.GetScaleX(), CViewMapping::kUnitsPerInchAtFullZoom);
}

}  // namespace
