// The position tip: background, 3-D frame and the two lines of text.
#include "views/score/PositionTip.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <gtest/gtest.h>

TEST(PositionTip, EmptyLinesPaintOnlyTheBackgroundAndTheFrame)
{
    CToolTipWnd tip;
    tip.resize(60, 30);
    const QImage image = tip.Render();
    const QPalette pal = QApplication::palette();
    const QRgb back = pal.color(QPalette::ToolTipBase).rgb();
    const QRgb light = pal.color(QPalette::Button).rgb();
    const QRgb shadow = pal.color(QPalette::Dark).rgb();
    // At 60 by 30 the frame takes columns 0 and 59 and rows 0 and 29, so x from 1 to 58 and y from
    // 1 to 28 is the whole inside; a single stray text pixel there fails the test.
    for (int y = 1; y < 29; ++y)
        for (int x = 1; x < 59; ++x)
            ASSERT_EQ(image.pixel(x, y), back) << x << "," << y;
    EXPECT_EQ(image.pixel(10, 0), light);
    EXPECT_EQ(image.pixel(0, 10), light);
    EXPECT_EQ(image.pixel(59, 10), shadow);
    EXPECT_EQ(image.pixel(10, 29), shadow);
    EXPECT_EQ(image.pixel(59, 29), shadow);
}

TEST(PositionTip, TheTwoLinesStandOneTextLineApart)
{
    CToolTipWnd tip;
    tip.resize(120, 60);
    const QRgb back = QApplication::palette().color(QPalette::ToolTipBase).rgb();
    // Gives, in ascending order, the rows that hold at least one pixel unlike the background. The
    // outermost pixels are left out because the frame would otherwise count as ink in every row.
    auto inkRows = [&](const QImage& image) {
        std::vector<int> rows;
        for (int y = 1; y < image.height() - 1; ++y)
            for (int x = 1; x < image.width() - 1; ++x)
                if (image.pixel(x, y) != back) {
                    rows.push_back(y);
                    break;
                }
        return rows;
    };
    // The same string is drawn once as each line, so both pictures have ink of equal height and
    // their first rows differ by the line offset alone.
    tip.m_strLine1 = "Page 3";
    const std::vector<int> first = inkRows(tip.Render());
    tip.m_strLine1.clear();
    tip.m_strLine2 = "Page 3";
    const std::vector<int> second = inkRows(tip.Render());
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(first.size(), second.size());
    const int cy = QFontMetrics(tip.font()).height();
    EXPECT_EQ(second.front() - first.front(), cy);
    EXPECT_GE(first.front(), 4);
}

TEST(PositionTip, TheProgramHasOneTipUntilAFrameInstallsItsOwn)
{
    CToolTipWnd* made = CToolTipWnd::Get();
    EXPECT_EQ(CToolTipWnd::Get(), made);
    CToolTipWnd own;
    CToolTipWnd* previous = CToolTipWnd::Install(&own);
    EXPECT_EQ(CToolTipWnd::Get(), &own);
    // The earlier tip has to go back before the local one is destroyed, or Get() would keep
    // handing out a pointer to a dead object.
    CToolTipWnd::Install(previous);
    EXPECT_EQ(CToolTipWnd::Get(), made);
}
