// The vertical placement of a system's staves: spaces from the stave
// templates and the staves' extras, the group gaps between template
// groups, and the reach of staff lines and bar lines.
#include "model/containers/SystemLayoutHooks.h"
#include "tests/model/SystemTestSupport.h"

#include <memory>

using namespace containertest;

namespace {

class SystemPlaceTest : public ContainerTest {
protected:
    static constexpr int NL = 200;

    explicit SystemPlaceTest(int templates = 4) : m_score(templates)
    {
        m_score.templateSystem.m_nNormalLine = NL;
        m_score.templateSystem.m_nSmallLine = 120;
    }

    CStaveTemplate& Stave(int n) { return *m_score.templateSystem.GetTemplate(n); }

    // A system with one staff on each of the given stave templates.
    std::unique_ptr<CSystem> MakeSystem(std::initializer_list<int> templates)
    {
        auto system = std::make_unique<CSystem>(&m_score, CSystem::modeEmpty);
        for (int t : templates) {
            CStaff* staff = new CStaff(system.get(), true);
            staff->SetTemplateIndex(t);
            system->InsertStaffAt(-1, staff);
        }
        return system;
    }

    ScoreDouble m_score;
};

TEST_F(SystemPlaceTest, AdjacentTemplatesWithGroupSpacing)
{
    Stave(0).m_nGroupSpacing = 2;
    auto system = MakeSystem({0, 1});
    system->GetStaff(0)->SetExtraSpaces(1, 3);
    system->GetStaff(1)->SetExtraSpaces(2, 1);
    system->PlaceStaves();

    const CStaff::Metrics first = system->GetStaff(0)->GetMetrics();
    const CStaff::Metrics second = system->GetStaff(1)->GetMetrics();
    EXPECT_EQ(first.spaceAbove, NL * (4 + 1));
    EXPECT_EQ(first.y, first.spaceAbove);
    EXPECT_EQ(first.spaceBelow, NL * (4 + 3) + NL * 2);
    EXPECT_EQ(second.spaceAbove, NL * (4 + 2));
    // The second staff's y: the first's y, its space below with extra and
    // group gap, and the second's own space above with extra.
    EXPECT_EQ(second.y, first.y + NL * (4 + 3 + 2) + NL * (4 + 2));
    // The group gap belongs to the staff above it, not to the last staff.
    EXPECT_EQ(second.spaceBelow, NL * (4 + 1));
    EXPECT_EQ(system->GetHeight(), second.y + second.spaceBelow);
}

TEST_F(SystemPlaceTest, GroupGapIsTheWidestBetweenTheTwoTemplates)
{
    struct Case {
        int upper, lower;  // template indexes of the two staves
        int gap;           // NormalLine units
    };
    // Group spacings: template 0 → 1, template 1 → 3, template 2 → 2.
    const Case cases[] = {
        {0, 1, 1},  // just the first template's own
        {0, 2, 3},  // a skipped template's wider gap counts
        {0, 3, 3},
        {1, 3, 3},
        {2, 3, 2},
        {2, 2, 0},  // the next template is not further on
        {3, 0, 0},
    };
    Stave(0).m_nGroupSpacing = 1;
    Stave(1).m_nGroupSpacing = 3;
    Stave(2).m_nGroupSpacing = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.upper << " over " << c.lower);
        auto system = MakeSystem({c.upper, c.lower});
        system->PlaceStaves();
        EXPECT_EQ(system->GetStaff(0)->GetSpaceBelow(), NL * 4 + NL * c.gap);
        EXPECT_EQ(system->GetStaff(1)->GetY(), NL * 4 + NL * (4 + c.gap) + NL * 4);
    }
}

TEST_F(SystemPlaceTest, TemplateSpacesScaleWithNormalLine)
{
    Stave(0).m_nSpaceAbove = 6;
    Stave(0).m_nSpaceBelow = 3;
    m_score.templateSystem.m_nNormalLine = 250;
    auto system = MakeSystem({0});
    system->PlaceStaves();
    EXPECT_EQ(system->GetStaff(0)->GetSpaceAbove(), 1500);
    EXPECT_EQ(system->GetStaff(0)->GetY(), 1500);
    EXPECT_EQ(system->GetStaff(0)->GetSpaceBelow(), 750);
    EXPECT_EQ(system->GetHeight(), 2250);
}

TEST_F(SystemPlaceTest, LinesAndBarlineReach)
{
    // Staff 0: barline across and through; staff 1: small, through only,
    // lines up to position 4 (end 9) and down to -1 (end 4); staff 2: no
    // barline at all.
    Stave(0).m_nBarlineMode = CStaveTemplate::BarlineAcross | CStaveTemplate::BarlineThrough;
    Stave(1).m_nBarlineMode = CStaveTemplate::BarlineThrough;
    Stave(1).m_bSmall = true;
    Stave(1).m_nUpperBarlineEnd = 9;
    Stave(1).m_nLowerBarlineEnd = 4;
    Stave(2).m_nBarlineMode = 0;
    auto system = MakeSystem({0, 1, 2});
    system->PlaceStaves();

    const CStaff::Metrics a = system->GetStaff(0)->GetMetrics();
    const CStaff::Metrics b = system->GetStaff(1)->GetMetrics();
    const CStaff::Metrics c = system->GetStaff(2)->GetMetrics();
    ASSERT_EQ(a.y, 800);
    ASSERT_EQ(b.y, 800 + 800 + 800);
    ASSERT_EQ(c.y, b.y + 1600);

    EXPECT_EQ(a.topLine, a.y - 2 * NL);
    EXPECT_EQ(a.bottomLine, a.y + 2 * NL);
    EXPECT_EQ(a.nextTopLine, b.topLine);
    EXPECT_EQ(a.barlineTop, a.topLine);
    EXPECT_EQ(a.barlineBottom, a.nextTopLine);

    // The small staff measures its lines with SmallLine.
    EXPECT_EQ(b.topLine, b.y - 4 * 120);
    EXPECT_EQ(b.bottomLine, b.y + 1 * 120);
    EXPECT_EQ(b.barlineTop, b.bottomLine);
    EXPECT_EQ(b.barlineBottom, c.topLine);

    // The last staff: its next top line is its own bottom line.
    EXPECT_EQ(c.nextTopLine, c.bottomLine);
    EXPECT_EQ(c.barlineTop, c.bottomLine);
    EXPECT_EQ(c.barlineBottom, c.bottomLine);
}

TEST_F(SystemPlaceTest, ConstructorsAndInsertStaffPlace)
{
    CSystem one(&m_score, CSystem::modeOneStaff);
    EXPECT_EQ(one.GetStaff(0)->GetY(), 4 * NL);
    EXPECT_EQ(one.GetStaff(0)->GetMetrics().topLine, 2 * NL);

    // A staff inserted above moves the first one down.
    CSystem system(&m_score, CSystem::modeEmpty);
    ASSERT_NE(system.InsertStaff(2, false), nullptr);
    EXPECT_EQ(system.GetStaff(0)->GetY(), 800);
    ASSERT_NE(system.InsertStaff(0, false), nullptr);
    EXPECT_EQ(system.GetStaff(0)->GetY(), 800);
    EXPECT_EQ(system.GetStaff(1)->GetY(), 800 + 1600);
    EXPECT_EQ(system.GetStaff(1)->GetTemplateIndex(), 2);

    // The structural copy after a split is placed like the original.
    Stave(0).m_nGroupSpacing = 5;
    system.PlaceStaves();
    CSystem copy(system);
    EXPECT_EQ(copy.GetStaff(1)->GetY(), system.GetStaff(1)->GetY());
}

TEST_F(SystemPlaceTest, StaleTemplateIndexUsesTheLastTemplate)
{
    Stave(3).m_nSpaceAbove = 7;
    auto system = MakeSystem({0, 200});
    system->PlaceStaves();
    EXPECT_EQ(system->GetStaff(1)->GetSpaceAbove(), 7 * NL);
}

TEST_F(SystemPlaceTest, DamagedTemplateValuesStayBounded)
{
    // Values from a damaged file: huge spaces and line distances must not
    // wrap around into negative positions.
    m_score.templateSystem.m_nNormalLine = 1 << 20;
    Stave(0).m_nSpaceAbove = 1 << 30;
    Stave(0).m_nSpaceBelow = 1 << 30;
    Stave(0).m_nGroupSpacing = 1 << 30;
    auto system = MakeSystem({0, 1});
    system->PlaceStaves();
    const CStaff::Metrics a = system->GetStaff(0)->GetMetrics();
    const CStaff::Metrics b = system->GetStaff(1)->GetMetrics();
    EXPECT_GT(a.y, 0);
    EXPECT_GE(b.y, a.y);
    EXPECT_GT(system->GetHeight(), 0);
}

TEST_F(SystemPlaceTest, EmptySystemHasNoHeight)
{
    auto system = MakeSystem({});
    system->PlaceStaves();
    EXPECT_EQ(system->GetHeight(), 0);
}

TEST_F(SystemPlaceTest, InstalledHookReplacesThePlacement)
{
    static int calls;
    calls = 0;
    SetSystemPlacementHook([](CSystem&) { ++calls; });
    auto system = MakeSystem({0});
    system->GetStaff(0)->SetExtraSpaces(3, 0);
    system->PlaceStaves();
    SetSystemPlacementHook(nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(system->GetStaff(0)->GetY(), 0);
    system->PlaceStaves();
    EXPECT_EQ(system->GetStaff(0)->GetY(), 7 * NL);
}

}  // namespace
