#include "shell/frame/Splitter.h"

#include "tests/shellframe/MainFrameTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QScrollBar>

namespace {
struct SplitterFixture : ::testing::Test {
    CIsolatedProfile profile;
    CMapDocument document;
    CSplitterWnd splitter{&document, MakeStubView};

    SplitterFixture()
    {
        splitter.resize(600, 400);
        splitter.show();
        EXPECT_TRUE(splitter.CreateFirstPane());
    }
    int ViewCount() const { return int(document.GetViews().size()); }
};

TEST_F(SplitterFixture, SplitsIntoTwoAndFourPanesOfOneDocument)
{
    EXPECT_EQ(ViewCount(), 1);
    ASSERT_TRUE(splitter.SplitColumn(300));
    EXPECT_EQ(ViewCount(), 2);
    EXPECT_FALSE(splitter.SplitColumn(200));  // split that way already
    ASSERT_TRUE(splitter.SplitRow(200));
    EXPECT_EQ(ViewCount(), 4);
    EXPECT_EQ(splitter.GetRowCount(), 2);
    EXPECT_EQ(splitter.GetColumnCount(), 2);
    EXPECT_EQ(splitter.GetPaneId(splitter.GetPane(1, 1)), CSplitterWnd::FirstPaneId + 17);
    // Dragging a split line to the edge joins the panes again.
    splitter.MoveColumnSplit(2);
    EXPECT_EQ(splitter.GetColumnCount(), 1);
    EXPECT_EQ(ViewCount(), 2);
    splitter.MoveRowSplit(10000);
    EXPECT_EQ(ViewCount(), 1);
    EXPECT_NE(splitter.GetActivePane(), nullptr);
}

TEST_F(SplitterFixture, RefusesPanesBelowTheMinimumSize)
{
    EXPECT_FALSE(splitter.SplitRow(5));
    EXPECT_FALSE(splitter.SplitColumn(splitter.width()));
    EXPECT_EQ(ViewCount(), 1);
}

TEST_F(SplitterFixture, PanesOfARowShareTheVerticalBarAndOfAColumnTheHorizontal)
{
    ASSERT_TRUE(splitter.SplitColumn(300));
    ASSERT_TRUE(splitter.SplitRow(200));
    CMapView* a = splitter.GetPane(0, 0);
    CMapView* right = splitter.GetPane(0, 1);
    CMapView* below = splitter.GetPane(1, 0);
    EXPECT_EQ(a->GetScrollBarCtrl(SB_VERT), right->GetScrollBarCtrl(SB_VERT));
    EXPECT_EQ(a->GetScrollBarCtrl(SB_HORZ), below->GetScrollBarCtrl(SB_HORZ));
    EXPECT_NE(a->GetScrollBarCtrl(SB_VERT), below->GetScrollBarCtrl(SB_VERT));

    EXPECT_TRUE(splitter.DoScrollBy(a, CSize(1000, 2000), true));
    EXPECT_EQ(a->GetScrollPosition(), CPoint(1000, 2000));
    EXPECT_EQ(right->GetScrollPosition().y, 2000);
    EXPECT_EQ(right->GetScrollPosition().x, 0);
    EXPECT_EQ(below->GetScrollPosition().x, 1000);
    EXPECT_EQ(below->GetScrollPosition().y, 0);
    EXPECT_EQ(splitter.GetPane(1, 1)->GetScrollPosition(), CPoint(0, 0));
}

TEST_F(SplitterFixture, TheFocusedPaneBecomesActive)
{
    ASSERT_TRUE(splitter.SplitColumn(300));
    CMapView* second = splitter.GetPane(0, 1);
    CMapView* told = nullptr;
    splitter.m_onActivePaneChanged = [&told](CMapView* pane) { told = pane; };
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(second, &in);
    EXPECT_EQ(splitter.GetActivePane(), second);
    EXPECT_EQ(told, second);
}
}  // namespace
