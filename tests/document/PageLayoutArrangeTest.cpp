// Arranging the pages for display and the page geometry.
#include "PageLayoutTestSupport.h"

#include "graphics/LineObject.h"
#include "tests/support/ContainerEnvironmentGuard.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"

namespace {

// Five systems, each too tall to share a page: five pages.
class PageArrangement : public ::testing::Test {
protected:
    void SetUp() override
    {
        score = MakePagedScore({20000, 20000, 20000, 20000, 20000});
        score->AddView(view);
        PageLayout::LayoutPages(*score, false);
        ASSERT_EQ(score->GetPageCount(), 5);
    }
    void TearDown() override { PageLayout::SetActiveViewProvider(nullptr); }

    ExtentRecordingView view;
    std::unique_ptr<Score> score;
};

TEST_F(PageArrangement, PageViewFillsRowsAsTheClientAllows)
{
    // Room for 2.5 sheets: two columns, three rows.
    const PageLayout::ArrangeView wide{true, 53015};
    EXPECT_TRUE(PageLayout::ArrangePages(*score, &wide));
    EXPECT_EQ(score->m_nPagesPerRow, 2);
    EXPECT_EQ(score->m_bPageView, 1);
    EXPECT_EQ(PageLayout::GetPagePosition(*score, 0), CPoint(2200, 2200));
    EXPECT_EQ(PageLayout::GetPagePosition(*score, 1), CPoint(23406, 2200));
    EXPECT_EQ(PageLayout::GetPagePosition(*score, 2), CPoint(2200, 2200 + 29893));
    EXPECT_EQ(PageLayout::GetPagePosition(*score, 4), CPoint(2200, 2200 + 2 * 29893));
    EXPECT_EQ(score->GetExtent(), CSize(42612, 89879));
    ASSERT_FALSE(view.extents.empty());
    EXPECT_EQ(view.extents.back(), CSize(42612, 89879));
    // The same again changes no row length.
    EXPECT_FALSE(PageLayout::ArrangePages(*score, &wide));

    // The sheet: the paper's corner lies the margins up and left.
    EXPECT_EQ(PageLayout::GetPageOrigin(*score, 1), CPoint(21406, 200));
    EXPECT_EQ(PageLayout::GetPageRect(*score, 1), CRect(21406, 200, 21406 + 21006, 200 + 29693));
    EXPECT_EQ(PageLayout::GetPageContentRect(*score, 1), CRect(23406, 2200, 23406 + 17006, 2200 + kUsable));
    EXPECT_EQ(PageLayout::GetPaperSize(*score), CSize(21006, 29693));
}

TEST_F(PageArrangement, NarrowClientOrPageViewOffGivesOneColumn)
{
    struct Case {
        PageLayout::ArrangeView view;
        int perRow;
    };
    for (const Case& c : {Case{{true, 21205}, 1}, Case{{true, 21206}, 1}, Case{{true, 42412}, 2},
                          Case{{true, 0}, 1}, Case{{true, -5}, 1}, Case{{false, 100000}, 1}}) {
        PageLayout::ArrangePages(*score, &c.view);
        EXPECT_EQ(score->m_nPagesPerRow, c.perRow) << c.view.clientWidth;
    }
}

TEST_F(PageArrangement, StripStacksThePagesTenPrintableWidthsWide)
{
    const PageLayout::ArrangeView strip{false, 53015};
    PageLayout::ArrangePages(*score, &strip);
    EXPECT_EQ(score->m_bPageView, 0);
    EXPECT_EQ(score->m_pageY, (std::vector<uint32_t>{0, 21200, 41600, 62000, 82400}));
    // The strip keeps the sheets' gap on its left.
    EXPECT_EQ(score->m_pageX, (std::vector<uint32_t>(5, PageLayout::PageGap)));
    EXPECT_EQ(score->GetExtent(), CSize(PageLayout::PageGap + 170060, 102800));
    EXPECT_EQ(view.extents.back(), CSize(PageLayout::PageGap + 170060, 102800));
    // In the strip the origin is the content origin, and a page is as tall
    // as its strip.
    EXPECT_EQ(PageLayout::GetPageOrigin(*score, 1), CPoint(PageLayout::PageGap, 21200));
    EXPECT_EQ(PageLayout::GetPageContentRect(*score, 1), CRect(PageLayout::PageGap, 21200, PageLayout::PageGap + 17006, 41600));
    EXPECT_EQ(PageLayout::GetPageContentRect(*score, 0).Height(), 21200);
}

TEST_F(PageArrangement, ObjectsAboveTheFirstPageGetRoomInBothViews)
{
    const ContainerEnvironmentGuard environment;
    // A line 24 line distances (48 mm) above a note of the first system: in
    // the strip above its start, in page view above the top margin and the
    // gap (22 mm) too.
    CVoice* voice = score->GetSystem(0)->GetStaff(0)->GetVoice(0);
    auto* chord = new CChord(CDurationItem::Quarter, 0, 0, 0);
    voice->InsertElement(chord);
    auto* line = new CLineObject(chord);
    line->SetStart(CPoint(0, -32 * 24));
    line->SetEnd(CPoint(32, -32 * 24));
    chord->AddGraphic(line);
    score->GetSystem(0)->Format();
    const int below = chord->GetPosition().y - line->GetRect().top;
    ASSERT_GT(below, 4000);
    for (const bool pageView : {false, true}) {
        SCOPED_TRACE(pageView ? "page view" : "strip");
        const PageLayout::ArrangeView arrange{pageView, 53015};
        PageLayout::ArrangePages(*score, &arrange);
        EXPECT_GE(line->GetRect().top, 0) << "within the document";
        EXPECT_LT(line->GetRect().top, 400) << "with the gap above it, no more";
        EXPECT_EQ(score->GetExtent().cy - PageLayout::GetPagePosition(*score, 4).y,
                  PageLayout::GetPageContentRect(*score, 4).Height() + (pageView ? 2000 + 200 : 0))
            << "the pages move down; the last still ends the document";
    }
    // Without the line the strip starts at its first content again, and
    // the change is noticed.
    chord->RemoveGraphic(line);
    delete line;
    EXPECT_TRUE(PageLayout::ArrangeWhenFirstPageReachChanged(*score));
    EXPECT_FALSE(PageLayout::ArrangeWhenFirstPageReachChanged(*score));
    EXPECT_EQ(PageLayout::GetPagePosition(*score, 0).y, 2200);
}

TEST_F(PageArrangement, PageFromPoint)
{
    const PageLayout::ArrangeView wide{true, 53015};
    PageLayout::ArrangePages(*score, &wide);
    struct Case {
        CPoint point;
        int page;
    };
    for (const Case& c : {Case{{0, 0}, 0}, Case{{21405, 29000}, 0}, Case{{21406, 200}, 1},
                          Case{{30000, 20000}, 1}, Case{{5000, 30093}, 2}, Case{{30000, 30093}, 3},
                          Case{{100000, 100000}, 4}, Case{{-10, 100000}, 0}}) {
        EXPECT_EQ(PageLayout::PageFromPoint(*score, c.point), c.page) << c.point.x << "," << c.point.y;
    }
}

TEST_F(PageArrangement, PageSystems)
{
    auto mixed = MakePagedScore({10000, 10000, 10000, 10000, 10000});
    PageLayout::LayoutPages(*mixed, false);
    EXPECT_EQ(PageLayout::GetPageSystems(*mixed, 0), std::make_pair(0, 1));
    EXPECT_EQ(PageLayout::GetPageSystems(*mixed, 1), std::make_pair(2, 3));
    EXPECT_EQ(PageLayout::GetPageSystems(*mixed, 2), std::make_pair(4, 4));
    EXPECT_EQ(PageLayout::GetPageSystems(*mixed, 3), std::make_pair(0, -1));
    EXPECT_EQ(PageLayout::GetPageSystems(*mixed, -1), std::make_pair(0, -1));
}

TEST_F(PageArrangement, LayoutArrangesWithTheActiveView)
{
    int asked = 0;
    PageLayout::SetActiveViewProvider([&](const Score&) {
        ++asked;
        return std::optional<PageLayout::ArrangeView>(PageLayout::ArrangeView{true, 53015});
    });
    EXPECT_TRUE(PageLayout::LayoutPages(*score, false));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(score->m_nPagesPerRow, 2);
    EXPECT_EQ(score->GetExtent(), CSize(42612, 89879));

    // No active view (a dialog has the focus): one column, the page-view
    // flag kept.
    PageLayout::SetActiveViewProvider([](const Score&) { return std::optional<PageLayout::ArrangeView>(); });
    EXPECT_TRUE(PageLayout::ArrangePages(*score));
    EXPECT_EQ(score->m_nPagesPerRow, 1);
    EXPECT_EQ(score->m_bPageView, 1);
    EXPECT_EQ(score->GetExtent(), CSize(21406, 200 + 5 * 29893));

    // A given view wins over the active one.
    const PageLayout::ArrangeView strip{false, 53015};
    PageLayout::ArrangePages(*score, &strip);
    EXPECT_EQ(score->m_bPageView, 0);
}

}  // namespace
