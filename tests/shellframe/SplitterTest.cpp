#include "shell/frame/Splitter.h"

#include "tests/shellframe/MainFrameTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QScrollBar>
#include <QWheelEvent>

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

// A pane whose document extent the test sets, noting thumb tracks.
class CSizedStubView : public CStubMapView {
public:
    using CStubMapView::CStubMapView;
    CSize GetDocExtent() const override { return extent; }
    void OnVertThumbTrack(int32_t, bool final) override { unfinishedTrack = !final; }
    static inline CSize extent{200000, 300000};
    bool unfinishedTrack = false;
};

TEST(SplitterBars, ABarThePanesNoLongerNeedShowsTheirPositionAndNoThumb)
{
    CIsolatedProfile profile;
    CMapDocument document;
    CSizedStubView::extent = CSize(200000, 300000);
    CSplitterWnd splitter(&document, [](QWidget* parent) -> CMapView* { return new CSizedStubView(parent); });
    splitter.resize(600, 400);
    splitter.show();
    ASSERT_TRUE(splitter.CreateFirstPane());
    CMapView* pane = splitter.GetPane(0, 0);
    QScrollBar* bar = splitter.GetColumnScrollBar(0);
    // Far right, then the document fits the window (a small zoom).
    splitter.DoScrollBy(pane, CSize(1000000, 0), true);
    ASSERT_GT(pane->GetScrollPosition().x, 0);
    ASSERT_EQ(bar->value(), bar->maximum());
    CSizedStubView::extent = CSize(1000, 300000);
    pane->RecalcScrollSizes();
    EXPECT_EQ(pane->GetScrollPosition().x, 0);
    EXPECT_FALSE(bar->isEnabled());
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(bar->maximum(), 0) << "no thumb of the old range";
    // Needed again: the bar takes the range and the position.
    CSizedStubView::extent = CSize(200000, 300000);
    pane->RecalcScrollSizes();
    EXPECT_TRUE(bar->isEnabled());
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), 0);

    // A wheel turn over the shared vertical bar moves the pane and drags
    // no thumb: no track waits for a release.
    QScrollBar* vertical = splitter.GetRowScrollBar(0);
    const QPointF at(vertical->width() / 2.0, vertical->height() / 2.0);
    QWheelEvent wheel(at, vertical->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(vertical, &wheel);
    EXPECT_GT(pane->GetScrollPosition().y, 0);
    EXPECT_FALSE(static_cast<CSizedStubView*>(pane)->unfinishedTrack);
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
