// The fitted zooms: all pages at once and n pages across, on an A4 sheet at
// 96 dpi.
#include "platform/MulDiv.h"
#include "views/score/ZoomFits.h"

#include <gtest/gtest.h>

namespace {

CZoomFitInput A4(int32_t w, int32_t h, int pages, bool pageLayout)
{
    CZoomFitInput in;
    in.paperWidth = 21000;
    in.paperHeight = 29700;
    in.leftMargin = 2000;
    in.rightMargin = 2000;
    in.topMargin = 2000;
    in.bottomMargin = 2000;
    in.pageCount = pages;
    in.pageLayout = pageLayout;
    in.clientWidth = w;
    in.clientHeight = h;
    in.currentZoom = 7777;
    return in;
}

}  // namespace

TEST(ScoreViewZoomFits, OnePageInATallWindowFitsLikeTheWholePage)
{
    const CZoomFitInput in = A4(800, 1200, 1, true);
    EXPECT_EQ(ZoomFits::AllPages(in), 9890);
    EXPECT_EQ(ZoomFits::PagesAcross(in, 0), 9890);
}

TEST(ScoreViewZoomFits, TwelvePagesInAWideWindowTakeTheLargerLayout)
{
    // Eight columns led by the width give 2492, two rows led by the height
    // 2645: both hold every page and the larger shows them bigger.
    EXPECT_EQ(ZoomFits::AllPages(A4(1600, 600, 12, true)), 2645);
}

TEST(ScoreViewZoomFits, OnePageAcrossTheStripFillsTheClientWidth)
{
    CZoomFitInput in = A4(800, 600, 1, false);
    in.leftMargin = 2000;
    in.rightMargin = 2000;  // printable width 17000
    const int32_t zoom = ZoomFits::PagesAcross(in, 1);
    EXPECT_EQ(zoom, 12450);
    EXPECT_EQ(MulDiv(17000, zoom * 96, 25400000), 800);
}

TEST(ScoreViewZoomFits, AWindowWithoutAreaKeepsTheCurrentZoom)
{
    struct Case {
        int32_t w, h;
    };
    for (const Case c : {Case{0, 600}, Case{800, 0}, Case{-5, -5}}) {
        const CZoomFitInput in = A4(c.w, c.h, 3, true);
        EXPECT_EQ(ZoomFits::AllPages(in), 7777) << c.w << "x" << c.h;
        for (int n = 0; n <= 4; ++n)
            EXPECT_EQ(ZoomFits::PagesAcross(in, n), 7777) << c.w << "x" << c.h << " n " << n;
    }
}

TEST(ScoreViewZoomFits, MorePagesAcrossGiveSmallerZooms)
{
    const CZoomFitInput in = A4(1600, 900, 4, true);
    int32_t previous = ZoomFits::PagesAcross(in, 1);
    for (int n = 2; n <= 4; ++n) {
        const int32_t zoom = ZoomFits::PagesAcross(in, n);
        EXPECT_LT(zoom, previous) << n;
        // n sheets and their gaps fit the width at that zoom.
        EXPECT_LE(MulDiv(200 + n * (200 + 21000), zoom * 96, 25400000), 1600) << n;
        previous = zoom;
    }
}
