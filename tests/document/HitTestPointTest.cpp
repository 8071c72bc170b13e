// Points to places: systems, addresses, elements, chord heads and graphic
// objects under a point.
#include "HitTestSupport.h"

#include "graphics/GraphicPageOffset.h"

using namespace hittest;

namespace {

// The strip: page 0 at (1000, 1000) with systems 0 and 1, page 1 at
// (1000, 40000) with systems 2 and 3. Systems are indented by 1500; each
// has two staves of two voices with four chords.
class HitTestStripScore : public ::testing::Test {
protected:
    void SetUp() override
    {
        AddSystem(score, 0, 0, {2, 2}, 1500);
        AddSystem(score, 0, 10000, {2, 2}, 1500);
        AddSystem(score, 1, 2000, {2, 2}, 1500);
        AddSystem(score, 1, 12000, {2, 2}, 1500);
        for (int s = 0; s < 4; ++s)
            for (int k = 0; k < 2; ++k)
                for (int v = 0; v < 2; ++v)
                    FillChords(VoiceAt(score, s, k, v), 4);
        SetPages(score, {CPoint(1000, 1000), CPoint(1000, 40000)}, {1, 3});
    }
    ContainerEnvironmentGuard environment;
    Score score;
};

}  // namespace

TEST_F(HitTestStripScore, SystemFromPointTakesThePageUnderThePoint)
{
    struct Case {
        CPoint point;
        int system;
    } cases[] = {
        {CPoint(1200, 40500), 2},   // above page 2's first system
        {CPoint(1200, 43000), 2},   // left of it
        {CPoint(5000, 53500), 3},
        {CPoint(5000, 39000), 1},   // below the last system of page 1
        {CPoint(5000, 500), 0},     // above everything
        {CPoint(5000, 11500), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(score.SystemFromPoint(c.point), c.system) << c.point.x << ", " << c.point.y;

    Score empty;
    while (empty.GetSystemCount() > 0)
        delete empty.RemoveSystemAt(0);
    EXPECT_EQ(empty.SystemFromPoint(CPoint(100, 100)), -1);
    ScoreAddress a = At(1, 2, 3, 4);
    empty.CursorFromPoint(a, CPoint(100, 100));
    EXPECT_EQ(a, At(0, 0, 0, 0));
}

TEST_F(HitTestStripScore, CursorFromPointNamesStaffVoiceAndTheElementAtOrRightOfX)
{
    // System 3: origin (2500, 52000); staff 1's reference line at 55000.
    ScoreAddress a;
    score.CursorFromPoint(a, CPoint(2500 + 1600, 55000 + 300));
    EXPECT_EQ(a, At(3, 1, 1, 2)) << "below the line: voice 1; x 1600 -> the chord at 2500";
    score.CursorFromPoint(a, CPoint(2500 + 9000, 55000 - 300));
    EXPECT_EQ(a, At(3, 1, 0, 4)) << "right of every chord: the end";
}

TEST_F(HitTestStripScore, ElementFromPointTakesTheNearestElement)
{
    const CViewMapping mapping = TenthMapping();
    const CVoice& voice = VoiceAt(score, 3, 0, 0);
    EXPECT_EQ(score.ElementFromPoint(mapping, CPoint(2500 + 1900, 53000 - 200)), voice.GetAt(1));
    EXPECT_EQ(score.ElementFromPoint(mapping, CPoint(2500 + 2100, 53000 - 200)), voice.GetAt(2));
    EXPECT_EQ(score.ElementFromPoint(mapping, CPoint(2500 + 99000, 53000 - 200)), voice.GetAt(3));
    VoiceAt(score, 3, 0, 0).DeleteElements();
    EXPECT_EQ(score.ElementFromPoint(mapping, CPoint(2500 + 1900, 53000 - 200)), nullptr) << "an empty voice";

    // In page view the marker at page 0's content origin (8 pixels, here
    // 80 units) stands for the page anchor.
    score.m_bPageView = 1;
    EXPECT_EQ(score.ElementFromPoint(mapping, CPoint(1000 + 70, 1000 + 70)), score.GetPageAnchor());
    EXPECT_NE(score.ElementFromPoint(mapping, CPoint(1000 + 90, 1000 + 90)), score.GetPageAnchor());
    score.m_bPageView = 0;
    EXPECT_NE(score.ElementFromPoint(mapping, CPoint(1000 + 70, 1000 + 70)), score.GetPageAnchor());
}

TEST_F(HitTestStripScore, ChordFromPointUsesTheCurrentVoiceAndTheNearestHead)
{
    const CViewMapping mapping = TenthMapping();
    CStaff* staff = score.GetSystem(1)->GetStaff(0);
    staff->SetCurrentVoice(1);
    auto* chord = static_cast<CChord*>(staff->GetVoice(1)->GetAt(2));
    ASSERT_EQ(chord->ToggleHead(6), 1);
    ASSERT_NE(chord->GetHeadY(0), chord->GetHeadY(1));
    // System 1: origin (2500, 11000); staff 0's line at 12000. The point
    // lies in voice 0's band, but the current voice decides.
    const int lineY = 12000;
    for (int head = 0; head < 2; ++head) {
        ScoreAddress a;
        CChord* found = nullptr;
        int line = -1;
        EXPECT_TRUE(score.ChordFromPoint(mapping, CPoint(2500 + 2600, lineY + chord->GetHeadY(head)), a, found, line));
        EXPECT_EQ(a, At(1, 0, 1, 2));
        EXPECT_EQ(found, chord);
        EXPECT_EQ(line, head);
    }

    // A rest: the address is given, but no chord.
    CVoice& current = *staff->GetVoice(1);
    delete current.SetElementAt(2, new CRest);
    current.GetAt(2)->SetX(2500);
    ScoreAddress a;
    CChord* found = chord;
    int line = 0;
    EXPECT_FALSE(score.ChordFromPoint(mapping, CPoint(2500 + 2600, lineY), a, found, line));
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(a, At(1, 0, 1, 2));
    current.DeleteElements();
    EXPECT_FALSE(score.ChordFromPoint(mapping, CPoint(2500 + 2600, lineY), a, found, line)) << "an empty voice";
}

// An object of the system above or below may reach into the system under
// the point (a slur, a text set far off): those two neighbours are asked
// too, a system further away is not.
TEST_F(HitTestStripScore, GraphicFromPointFindsTheObjectsOfTheNeighbouringSystems)
{
    const CViewMapping mapping = TenthMapping();
    // In system 1 (origin (2500, 11000)), between its two staves.
    CPoint inside(6000, 13000);
    ASSERT_EQ(score.SystemFromPoint(inside), 1);
    mapping.DocToDevicePoint(inside);
    struct Case {
        int owner;  // the system whose element carries the object
        bool found;
    };
    for (const Case c : {Case{0, true}, Case{1, true}, Case{2, true}, Case{3, false}}) {
        auto* chord = static_cast<CDurationItem*>(VoiceAt(score, c.owner, 0, 0).GetAt(1));
        auto* box = new CFakeGraphicObject(CRect(5000, 12000, 7000, 14000));
        chord->AddGraphic(box);
        EXPECT_EQ(score.GraphicFromPoint(inside, mapping), c.found ? box : nullptr) << "system " << c.owner;
        ASSERT_TRUE(chord->RemoveGraphic(box));
        delete box;
    }
}

namespace {

// Page view: three sheets side by side, content origins 22000 apart; one
// system on each page.
class HitTestPagedScore : public ::testing::Test {
protected:
    void SetUp() override
    {
        score.SetMargins(1000, 1000, 1000, 1000);
        for (int p = 0; p < 3; ++p) {
            AddSystem(score, p, 2000, {1});
            FillChords(VoiceAt(score, p, 0, 0), 4);
        }
        SetPages(score, {CPoint(1200, 1200), CPoint(23200, 1200), CPoint(45200, 1200)}, {0, 1, 2});
        score.m_bPageView = 1;
        SetGraphicPageOffset(CPoint(7, 7));
    }
    // A page-level object in page 0's geometry.
    CFakeGraphicObject* AddPageObject(uint16_t pages)
    {
        auto* object = new CFakeGraphicObject(CRect(5000, 15000, 7000, 17000), graphicLine, pages);
        score.GetPageAnchor()->AddGraphic(object);
        return object;
    }
    // The device point of a document point on page j, as page 0 geometry.
    CPoint OnPage(int j, CPoint p) const
    {
        p.x += 22000 * j;
        mapping.DocToDevicePoint(p);
        return p;
    }
    ContainerEnvironmentGuard environment;
    Score score;
    CViewMapping mapping = TenthMapping();
};

}  // namespace

TEST_F(HitTestPagedScore, GraphicOfAnElementIsFoundFirst)
{
    auto* chord = static_cast<CDurationItem*>(VoiceAt(score, 1, 0, 0).GetAt(1));
    // System 1's staff line lies at 23200 + 1500, 1200 + 2000 + 1000.
    auto* behind = new CFakeGraphicObject(CRect(24000, 3000, 26000, 5000));
    behind->SetBehindNotes(true);
    auto* front = new CFakeGraphicObject(CRect(24500, 3500, 25500, 4500));
    chord->AddGraphic(behind);
    chord->AddGraphic(front);
    AddPageObject(CGraphicObject::DefaultFlags);

    CPoint centre(25000, 4000);
    mapping.DocToDevicePoint(centre);
    EXPECT_EQ(score.GraphicFromPoint(centre, mapping), front) << "the front layer first";
    EXPECT_EQ(GetGraphicPageOffset(), CPoint(0, 0));
    CPoint frame(24010, 3010);
    mapping.DocToDevicePoint(frame);
    EXPECT_EQ(score.GraphicFromPoint(frame, mapping), behind);
    CPoint nothing(30000, 4000);
    mapping.DocToDevicePoint(nothing);
    EXPECT_EQ(score.GraphicFromPoint(nothing, mapping), nullptr);
}

TEST_F(HitTestPagedScore, PageObjectsAreFoundWhereTheirPageShowsThem)
{
    CFakeGraphicObject* even = AddPageObject(CGraphicObject::FlagEvenPages);
    const CPoint inside(6000, 16000);

    EXPECT_EQ(score.GraphicFromPoint(OnPage(1, inside), mapping), even) << "page 2 shows it";
    EXPECT_EQ(GetGraphicPageOffset(), CPoint(22000, 0));
    EXPECT_EQ(score.GraphicFromPoint(OnPage(2, inside), mapping), nullptr) << "page 3 does not";
    EXPECT_EQ(GetGraphicPageOffset(), CPoint(0, 0)) << "reset at every call";
    EXPECT_EQ(score.GraphicFromPoint(OnPage(0, inside), mapping), even) << "page 1 finds every object";
    EXPECT_EQ(GetGraphicPageOffset(), CPoint(0, 0));

    score.m_bPageView = 0;
    EXPECT_EQ(score.GraphicFromPoint(OnPage(0, inside), mapping), nullptr) << "the strip shows no page objects";
}

TEST_F(HitTestPagedScore, AnObjectHiddenOnAPageDoesNotCoverOneShownThere)
{
    CFakeGraphicObject* every = AddPageObject(CGraphicObject::DefaultFlags);
    CFakeGraphicObject* even = AddPageObject(CGraphicObject::FlagEvenPages);  // drawn over the other
    const CPoint inside(6000, 16000);
    EXPECT_EQ(score.GraphicFromPoint(OnPage(1, inside), mapping), even);
    EXPECT_EQ(score.GraphicFromPoint(OnPage(2, inside), mapping), every);
    EXPECT_EQ(GetGraphicPageOffset(), CPoint(44000, 0));
}
