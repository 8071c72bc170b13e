#include "platform/StringTable.h"
#include "shell/frame/MessagePane.h"
#include "shell/frame/ProgressIndicator.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QProgressBar>

namespace {

constexpr unsigned IdleText = IDS_IDLE_PROMPT;
constexpr unsigned NoText = 1;  // an id without a string

TEST(ProgressScaling, PositionsAreScaledIntoTheShownRange)
{
    struct Case {
        int position, range, shown, expected;
    };
    const Case cases[] = {
        {500, 1000, 1000, 500},
        {1000, 1000, 1000, 1000},
        {50000, 100000, 0x4000, 8192},
        {100000, 100000, 0x4000, 0x4000},
        {1, 100000, 0x4000, 0},       // rounds like MulDiv
        {4, 100000, 0x4000, 1},
        {200000, 100000, 0x4000, 0x4000},  // past the end: full
        {5, 0, 0, 0},                 // no range yet
    };
    for (const Case& c : cases)
        EXPECT_EQ(CProgressIndicator::ScaledPosition(c.position, c.range, c.shown), c.expected)
            << c.position << " of " << c.range;
}

TEST(ProgressPlacement, BarStartsAfterTheTextAndNeedsTwentyPixels)
{
    EXPECT_EQ(CProgressIndicator::BarLeft(300, 100, 6, true), 112);
    EXPECT_EQ(CProgressIndicator::BarLeft(300, 0, 6, false), 0);
    EXPECT_EQ(CProgressIndicator::BarLeft(132, 100, 6, true), 112);  // exactly 20 left
    EXPECT_EQ(CProgressIndicator::BarLeft(131, 100, 6, true), -1);
    EXPECT_EQ(CProgressIndicator::BarLeft(10, 0, 6, false), -1);
}

// A registered message pane, as the main frame's status bar provides it.
struct ProgressFixture : ::testing::Test {
    CMessagePane pane;

    ProgressFixture()
    {
        pane.resize(400, 20);
        pane.show();
        SetMessagePane(&pane);
    }
    ~ProgressFixture() override { SetMessagePane(nullptr); }
    QProgressBar* Bar() const { return pane.findChild<QProgressBar*>(); }
};

TEST_F(ProgressFixture, ShowsMessageBarAndWaitCursorUntilDestroyed)
{
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        CProgressIndicator progress(IdleText);
        EXPECT_EQ(pane.MessageText(), LoadString(IdleText));
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        EXPECT_EQ(Bar(), nullptr);  // made by the first range or position

        progress.SetRange(1000);
        ASSERT_NE(Bar(), nullptr);
        EXPECT_EQ(Bar(), progress.ProgressBar());
        const QFontMetrics metrics(pane.font());
        const int left = metrics.horizontalAdvance(QString::fromLatin1(LoadString(IdleText).c_str())) +
                         2 * metrics.averageCharWidth();
        EXPECT_EQ(Bar()->geometry(), QRect(left, 0, 400 - left, 20));
        EXPECT_EQ(Bar()->maximum(), 1000);
        progress.SetPos(500);
        EXPECT_EQ(Bar()->value(), 500);

        progress.SetRange(100000);
        EXPECT_EQ(Bar()->maximum(), 16384);
        progress.SetPos(50000);
        EXPECT_EQ(Bar()->value(), 8192);
        progress.SetPos(100000);
        EXPECT_EQ(Bar()->value(), Bar()->maximum());
        progress.SetPos(-3);
        EXPECT_EQ(Bar()->value(), Bar()->maximum());
    }
    EXPECT_EQ(Bar(), nullptr);
    EXPECT_EQ(pane.MessageText(), LoadString(IdleText));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ProgressFixture, TwoIndicatorsInARowAndShowAgainKeepTheCursorBalanced)
{
    for (int run = 0; run < 2; ++run) {
        CProgressIndicator progress(NoText);
        progress.SetRange(10);
        ASSERT_NE(Bar(), nullptr) << run;
        EXPECT_EQ(Bar()->geometry().left(), 0);  // no message: from the left edge
        EXPECT_EQ(pane.findChildren<QProgressBar*>().size(), 1);
        progress.Show();  // hides first: still one cursor, no bar
        EXPECT_EQ(Bar(), nullptr);
        progress.SetPos(5);
        ASSERT_NE(Bar(), nullptr);
        EXPECT_EQ(Bar()->value(), 5);
        progress.Hide();
        progress.Hide();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        progress.SetPos(7);  // shows again
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Bar(), nullptr);
}

TEST_F(ProgressFixture, NoRoomOrNoPaneRunsWithoutABar)
{
    pane.resize(20, 20);
    {
        CProgressIndicator progress(IdleText);
        EXPECT_EQ(progress.SetRange(100), 0);
        progress.SetPos(50);
        EXPECT_EQ(Bar(), nullptr);
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    SetMessagePane(nullptr);
    {
        CProgressIndicator progress(IdleText);
        EXPECT_EQ(progress.SetRange(100), 0);
        progress.SetPos(50);
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ProgressFixture, PositionsBeforeAnyRangeMakeNoBar)
{
    CProgressIndicator progress(NoText);
    progress.SetPos(10);
    EXPECT_EQ(Bar(), nullptr);
    progress.SetRange(-5);
    EXPECT_EQ(progress.Range(), 0);
    progress.SetPos(3);
    EXPECT_EQ(Bar()->value(), 0);
}

TEST_F(ProgressFixture, BarGoesWithThePaneBeforeTheIndicator)
{
    auto* pane2 = new CMessagePane;
    pane2->resize(300, 20);
    SetMessagePane(pane2);
    CProgressIndicator progress(NoText);
    progress.SetRange(10);
    ASSERT_NE(progress.ProgressBar(), nullptr);
    delete pane2;  // unregisters itself; the bar went with it
    EXPECT_EQ(GetMessagePane(), nullptr);
    EXPECT_EQ(progress.ProgressBar(), nullptr);
    progress.SetPos(5);
    progress.Hide();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
