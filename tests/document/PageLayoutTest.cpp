// Distributing the systems onto pages and justifying them.
#include "PageLayoutTestSupport.h"

#include "model/containers/SystemLayoutHooks.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/elements/Rest.h"
#include "model/signs/Barline.h"
#include "model/signs/TimeSig.h"

namespace {

TEST(PageLayout, FixtureHasTheExpectedPage)
{
    auto score = MakePagedScore({});
    EXPECT_EQ(score->GetPaperHeight() - score->GetTopMargin() - score->GetBottomMargin(), kUsable);
    EXPECT_EQ(score->GetTemplate().GetSystemDistance(), kDistance);
    EXPECT_EQ(score->GetTemplate().GetTopSystemSpace(), kTopSpace);
}

struct DistributionCase {
    const char* name;
    std::vector<int> heights;
    int justify;
    std::vector<int> pages;
    std::vector<int> ys;
    std::vector<uint32_t> lastSystems;
    std::vector<uint32_t> stripHeights;
};

class PageDistribution : public ::testing::TestWithParam<DistributionCase> {};

TEST_P(PageDistribution, PlacesEverySystem)
{
    const DistributionCase& c = GetParam();
    auto score = MakePagedScore(c.heights, c.justify);
    PageLayout::LayoutPages(*score, false);
    EXPECT_EQ(PagesOf(*score), c.pages);
    EXPECT_EQ(YsOf(*score), c.ys);
    EXPECT_EQ(score->m_lastSystemOfPage, c.lastSystems);
    EXPECT_EQ(score->m_pageHeights, c.stripHeights);
    EXPECT_EQ(score->GetPageCount(), int(c.lastSystems.size()));
    EXPECT_EQ(score->m_pageX.size(), c.lastSystems.size());
    EXPECT_EQ(score->m_pageY.size(), c.lastSystems.size());
}

// 800 + 12000 + 400 + 12493 reaches the usable height exactly: that system
// no longer fits; one unit less and it does.
constexpr int kExactFit = kUsable - kTopSpace - 12000 - kDistance;

INSTANTIATE_TEST_SUITE_P(
    Cases, PageDistribution,
    ::testing::Values(
        DistributionCase{"natural", {10000, 10000, 10000, 10000, 10000}, 0,
                         {0, 0, 1, 1, 2}, {800, 11200, 0, 10400, 0},
                         {1, 3, 4}, {21600, 20800, 10400}},
        DistributionCase{"reachingTheBottomMoves", {12000, kExactFit}, 0,
                         {0, 1}, {800, 0}, {0, 1},
                         {12800 + kDistance, uint32_t(kExactFit + kDistance)}},
        DistributionCase{"oneUnitLessFits", {12000, kExactFit - 1}, 0,
                         {0, 0}, {800, 13200}, {1},
                         {uint32_t(13200 + kExactFit - 1 + kDistance)}},
        // Justify mode 1: the last page keeps its natural height.
        DistributionCase{"justifyAllButLast", {10000, 10000, 10000}, 1,
                         {0, 0, 1}, {800, 11200 + (kUsable - 21200), 0}, {1, 2},
                         {kUsable + kDistance, 10400}},
        // Justify mode 1 on the last page of two systems: left alone.
        DistributionCase{"justifyOneLeavesLastPage", {10000, 10000, 10000, 10000}, 1,
                         {0, 0, 1, 1}, {800, 11200 + (kUsable - 21200), 0, 10400}, {1, 3},
                         {kUsable + kDistance, 20800}},
        // Justify mode 2 stretches the last page too, with three systems
        // sharing the room by MulDiv (893 / 2 rounds to 447).
        DistributionCase{"justifyAllPages", {10000, 10000, 10000, 7000, 7000, 7000}, 2,
                         {0, 0, 1, 1, 1, 2}, {800, 15693, 0, 10400 + 447, 17800 + 893, 0}, {1, 4, 5},
                         {kUsable + kDistance, kUsable + kDistance, 7000 + kDistance}},
        // A single system is never stretched, even with mode 2.
        DistributionCase{"singleSystemNotStretched", {10000}, 2, {0}, {800}, {0}, {10800 + kDistance}},
        // Taller than the usable height: a page of its own, then on.
        DistributionCase{"oversizeInTheMiddle", {5000, 40000, 5000}, 2,
                         {0, 1, 2}, {800, 0, 0}, {0, 1, 2},
                         {5800 + kDistance, 40000 + kDistance, 5000 + kDistance}},
        DistributionCase{"oversizeFirst", {40000, 5000}, 0,
                         {0, 1}, {800, 0}, {0, 1}, {40800 + kDistance, 5000 + kDistance}},
        DistributionCase{"empty", {}, 2, {}, {}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PageLayout, PageBreakEndsThePageThoughTheNextWouldFit)
{
    auto score = MakePagedScore({5000, 5000, 5000, 5000});
    score->GetSystem(1)->SetFlags(score->GetSystem(1)->GetFlags() | CSystem::FlagNewPage);
    PageLayout::LayoutPages(*score, false);
    EXPECT_EQ(PagesOf(*score), (std::vector<int>{0, 0, 1, 1}));
    EXPECT_EQ(YsOf(*score), (std::vector<int>{800, 6200, 0, 5400}));
    // A break on the last system opens no further page.
    score->GetSystem(3)->SetFlags(score->GetSystem(3)->GetFlags() | CSystem::FlagNewPage);
    PageLayout::LayoutPages(*score, false);
    EXPECT_EQ(score->GetPageCount(), 2);
}

TEST(PageLayout, LandscapeFitsFewerSystemsOnAPage)
{
    // The fallback sheet turned: 3507 x 2481 pixels at 300 dpi.
    const CFixedPrinterSource landscape(CPrinterPage{3507, 2481, 3407, 2358, 50, 65, 300, 300});
    auto portrait = MakePagedScore({8000, 8000, 8000, 8000});
    auto turned = MakePagedScore({8000, 8000, 8000, 8000}, 0, &landscape);
    ASSERT_GT(turned->GetPaperWidth(), turned->GetPaperHeight());
    PageLayout::LayoutPages(*portrait, false);
    PageLayout::LayoutPages(*turned, false);
    EXPECT_EQ(PagesOf(*portrait), (std::vector<int>{0, 0, 0, 1}));
    EXPECT_EQ(PagesOf(*turned), (std::vector<int>{0, 1, 1, 2}));
    // The strip follows the wider paper.
    EXPECT_EQ(turned->GetExtent().cx, PageLayout::PageGap + 10 * (turned->GetPaperWidth() - 4000));
    EXPECT_EQ(PageLayout::GetPrintableWidth(*turned), turned->GetPaperWidth() - 4000);
}

int g_placements = 0;
void CountPlacement(CSystem&) { ++g_placements; }

TEST(PageLayout, ScoreLayoutPlacesStavesOnlyWhenAsked)
{
    auto score = MakePagedScore({10000, 10000, 10000});
    g_placements = 0;
    SetSystemPlacementHook(&CountPlacement);
    score->LayoutPages(false);
    EXPECT_EQ(g_placements, 0);
    score->LayoutPages(true);
    EXPECT_EQ(g_placements, 3);
    SetSystemPlacementHook(nullptr);
    EXPECT_EQ(PagesOf(*score), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(score->GetPageCount(), 2);
}

TEST(PageLayout, EmptyScoreHasNoPages)
{
    auto score = MakePagedScore({});
    score->m_pageX = {1, 2};
    score->m_pageY = {1, 2};
    score->m_pageHeights = {1, 2};
    score->m_lastSystemOfPage = {0, 1};
    PageLayout::LayoutPages(*score, false);
    EXPECT_EQ(score->GetPageCount(), 0);
    EXPECT_TRUE(score->m_pageX.empty());
    EXPECT_TRUE(score->m_pageHeights.empty());
    EXPECT_TRUE(score->m_lastSystemOfPage.empty());
    EXPECT_EQ(score->GetExtent(), CSize(PageLayout::PageGap + 170060, 0));
    // Page questions stay answerable.
    EXPECT_EQ(PageLayout::GetPageSystems(*score, 0), std::make_pair(0, -1));
    EXPECT_EQ(PageLayout::PageFromPoint(*score, CPoint(5000, 5000)), 0);
    EXPECT_EQ(PageLayout::GetPagePosition(*score, 0), CPoint(0, 0));
    EXPECT_EQ(PageLayout::GetPageContentRect(*score, 0).Height(), 0);
}

TEST(PageLayout, NewScoreIsOnePage)
{
    ScopedScoreFolder folder;
    Score score;
    // The constructor's extent stands until the first layout replaces it.
    EXPECT_EQ(score.GetExtent(), CSize(Score::DefaultWidth, Score::DefaultHeight));
    ASSERT_TRUE(score.OnNewDocument());
    EXPECT_EQ(score.GetPageCount(), 1);
    EXPECT_EQ(score.GetExtent(),
              CSize(PageLayout::PageGap + 10 * PageLayout::GetPrintableWidth(score), int(score.m_pageHeights.at(0))));
    EXPECT_EQ(score.GetSystem(0)->GetPage(), 0);
    EXPECT_EQ(score.GetSystem(0)->GetYOffset(), score.GetTemplate().GetTopSystemSpace());
    EXPECT_EQ(score.m_pageHeights.at(0),
              uint32_t(score.GetTemplate().GetTopSystemSpace() + score.GetSystem(0)->GetHeight() +
                       score.GetTemplate().GetSystemDistance()));
}

TEST(PageLayout, ReopenedScoreShowsTheSamePages)
{
    ScopedScoreFolder folder;
    Score score;
    for (int i = 0; i < 24; ++i)
        score.InsertSystemAt(i, MakeSystem(score, 4));
    score.LayoutPages(true);
    ASSERT_GT(score.GetPageCount(), 1);
    Score reopened;
    ASSERT_TRUE(LoadBytes(reopened, ScoreBytes(score)));
    EXPECT_EQ(reopened.GetPageCount(), score.GetPageCount());
    EXPECT_EQ(PagesOf(reopened), PagesOf(score));
    EXPECT_EQ(YsOf(reopened), YsOf(score));
    EXPECT_EQ(reopened.m_pageHeights, score.m_pageHeights);
    EXPECT_EQ(reopened.m_pageY, score.m_pageY);
}

std::unique_ptr<Score> MakeNumberedScore()
{
    auto score = MakePagedScore({1000, 1000, 1000, 1000});
    for (CSystem* system : score->GetSystems())
        system->SetFirstBarNumber(99);
    score->GetSystem(0)->SetBarNumberCorrection(2);
    score->GetSystem(2)->SetNumberingReset(true);
    score->GetSystem(3)->SetBarNumberCorrection(-1);
    // Whole bars of rests, so the systems hold different bar counts.
    for (int n : {0, 2})
        for (int bar = 0; bar < 3 - n / 2; ++bar) {
            CVoice* voice = score->GetSystem(n)->GetStaff(0)->GetVoice(0);
            voice->InsertElement(new CRest(0, 0));
            voice->InsertElement(new CBarline);
        }
    return score;
}

class BarNumbers : public ::testing::Test {
protected:
    void SetUp() override { score = MakeNumberedScore(); }
    std::unique_ptr<Score> score;
};

TEST_F(BarNumbers, CountOnAndRestart)
{
    score->m_bShowBarNumbers = 1;
    score->RenumberBars();
    std::vector<int> bars;
    for (CSystem* system : score->GetSystems()) {
        bars.push_back(system->GetBarCount());
        EXPECT_EQ(system->GetStoredBarCount(), system->GetBarCount());
    }
    ASSERT_GT(bars[0], bars[1]);
    ASSERT_GT(bars[2], bars[1]);
    EXPECT_EQ(score->GetSystem(0)->GetFirstBarNumber(), 3);
    EXPECT_EQ(score->GetSystem(1)->GetFirstBarNumber(), 3 + bars[0]);
    // Reset with correction 0 starts again at bar 1.
    EXPECT_EQ(score->GetSystem(2)->GetFirstBarNumber(), 1);
    EXPECT_EQ(score->GetSystem(3)->GetFirstBarNumber(), 1 + bars[2] - 1);
}

TEST_F(BarNumbers, SystemsFormattedTogetherAreCountedOnceAndAlike)
{
    // Crotchets without barlines: the format finds the bars, so every
    // system's count changes and each asks for the numbers again.
    score->m_bShowBarNumbers = 1;
    auto fill = [](Score& s) {
        for (CSystem* system : s.GetSystems())
            for (int q = 0; q < 12; ++q)
                system->GetStaff(0)->GetVoice(0)->InsertElement(new CChord(CDurationItem::Quarter, 0, q % 5, 0));
        s.GetSystem(0)->GetStaff(0)->GetVoice(0)->InsertElement(new CTimeSig(Score::NewScoreMeter), 0);
    };
    fill(*score);
    auto each = MakeNumberedScore();
    each->m_bShowBarNumbers = 1;
    fill(*each);

    int renumbered = 0;
    auto previous = Score::SetRenumberHook([&](Score& s) {
        ++renumbered;
        PageLayout::RenumberBars(s);
    });
    for (CSystem* system : each->GetSystems())
        system->Format();
    const int separately = renumbered;
    renumbered = 0;
    score->FormatSystems(0, score->GetSystemCount() - 1);
    Score::SetRenumberHook(previous);

    EXPECT_GE(separately, 2);
    EXPECT_EQ(renumbered, 1);
    for (int n = 0; n < score->GetSystemCount(); ++n) {
        EXPECT_EQ(score->GetSystem(n)->GetFirstBarNumber(), each->GetSystem(n)->GetFirstBarNumber()) << n;
        EXPECT_EQ(score->GetSystem(n)->GetStoredBarCount(), each->GetSystem(n)->GetStoredBarCount()) << n;
    }
}

TEST_F(BarNumbers, OffChangesNothing)
{
    score->m_bShowBarNumbers = 0;
    PageLayout::RenumberBars(*score);
    for (CSystem* system : score->GetSystems())
        EXPECT_EQ(system->GetFirstBarNumber(), 99);
}

}  // namespace
