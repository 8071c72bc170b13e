/*
 * Moves and zooms the grid view through scroll codes, commands, its scroll bars and a document,
 * and checks that scroll position, mapping origin and bars agree. The scrolling tests first set
 * one document unit per pixel, so that expected positions are plain arithmetic on the client size.
 * They then set the extent and call RecalcScrollSizes, because the extent is a plain field whose
 * change the view does not notice. The client size is read after that, since bars that appear or
 * vanish change it. The later tests cover zoom, which is shared with the application, and two
 * panes joined by a host that lends them its bars.
 */
#include "MapViewFixture.h"
#include "resources/CommandIds.h"

#include <QScrollBar>
#include <QWheelEvent>

#include <climits>

namespace {

TEST_F(MapViewTest, StepsAreAQuarterOfTheClientAndTheRestOfIt)
{
    UseOneUnitPerPixel();
    struct Case {
        int width, height;
        CSize line, page;
    };
    // The line step is a quarter of the client, rounded: (401 + 2) / 4 is 100 and (1 + 2) / 4 is
    // 0. The page step is what remains, 301 and 1, so the two add up to the client even at the
    // smallest sizes.
    const Case cases[] = {
        {1000, 800, {250, 200}, {750, 600}},
        {1, 1, {0, 0}, {1, 1}},
        {2, 3, {1, 1}, {1, 2}},
        {401, 7, {100, 2}, {301, 5}},
    };
    for (const Case& c : cases) {
        view->resize(c.width, c.height);
        // Lets the resize be handled before sizes are read. The extent is still zero here, so no
        // bar takes room from the client.
        QApplication::processEvents();
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        ASSERT_EQ(view->GetClientSizeDoc(), CSize(c.width, c.height));
        EXPECT_EQ(view->GetLineStep(), c.line);
        EXPECT_EQ(view->GetPageStep(), c.page);
    }
}

TEST_F(MapViewTest, AnExtentThatFitsHidesTheBarAndNothingScrolls)
{
    UseOneUnitPerPixel();
    const QSize client = Client();
    // Exactly the client size is the edge case: the range is zero, and one unit more would need a
    // bar.
    view->extent = CSize(client.width(), client.height());
    view->RecalcScrollSizes();
    EXPECT_FALSE(view->IsScrollBarActive(SB_HORZ));
    EXPECT_FALSE(view->IsScrollBarActive(SB_VERT));
    EXPECT_EQ(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(Client(), client);  // no bar took room
    // The same code goes to both axes, so neither may report a move.
    for (int code = SB_LINEUP; code <= SB_PAGEDOWN; ++code) {
        EXPECT_FALSE(view->OnScroll(ScrollCode(code, code), 0, true)) << code;
        EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 0));
    }
    EXPECT_FALSE(view->OnScrollBy(CSize(50, 50), true));
}

TEST_F(MapViewTest, AShrinkingExtentPutsThePositionBackInRange)
{
    UseOneUnitPerPixel();
    view->extent = CSize(5000, 4000);
    view->RecalcScrollSizes();
    // Goes to the far corner first, so that both axes are out of range once the extent shrinks.
    ASSERT_TRUE(view->OnScroll(ScrollCode(SB_BOTTOM, SB_BOTTOM), 0, true));
    view->extent = CSize(Client().width() + 1000, 100);
    view->RecalcScrollSizes();
    const QSize client = Client();  // the vertical bar went away
    EXPECT_FALSE(view->IsScrollBarActive(SB_VERT));
    // Without the vertical bar the client is wider, so the limit is less than the 1000 units added
    // above: with a bar 15 pixels wide it would be 985.
    EXPECT_EQ(view->GetScrollPosition(), CPoint(view->extent.cx - client.width(), 0));
    EXPECT_EQ(view->GetMapping().GetOrigin(), view->GetScrollPosition());
}

TEST_F(MapViewTest, ScrollCodesMoveByStepsWithinTheRange)
{
    UseOneUnitPerPixel();
    view->extent = CSize(5000, 4000);
    view->RecalcScrollSizes();
    ASSERT_TRUE(view->IsScrollBarActive(SB_HORZ));
    ASSERT_TRUE(view->IsScrollBarActive(SB_VERT));
    const QSize client = Client();  // with both bars shown
    const CSize limit(5000 - client.width(), 4000 - client.height());
    EXPECT_EQ(view->GetScrollLimit(SB_HORZ), limit.cx);
    EXPECT_EQ(view->GetScrollLimit(SB_VERT), limit.cy);
    const CSize line = view->GetLineStep(), page = view->GetPageStep();
    // The step follows the client that is left beside the bars, not the size of the widget.
    EXPECT_EQ(line.cx, (client.width() + 2) / 4);

    // To the end stops at the limit, not beyond.
    EXPECT_TRUE(view->OnScroll(ScrollCode(SB_NOMOVE, SB_BOTTOM), 0, true));
    EXPECT_EQ(view->GetScrollPosition(), CPoint(0, limit.cy));
    // The return value tells whether anything moves, so at the limit both this and a line down
    // answer false.
    EXPECT_FALSE(view->OnScroll(ScrollCode(SB_NOMOVE, SB_BOTTOM), 0, true));
    EXPECT_FALSE(view->OnScroll(ScrollCode(SB_NOMOVE, SB_LINEDOWN), 0, true));
    EXPECT_TRUE(view->OnScroll(ScrollCode(SB_NOMOVE, SB_TOP), 0, true));
    EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 0));

    // 0x02FF moves y only; 0x0200 also moves x a line back.
    EXPECT_TRUE(view->OnScroll(ScrollCode(SB_PAGEDOWN, SB_NOMOVE), 0, true));
    // The high byte is the vertical code and the low byte the horizontal one: 3 is page down, 0xFF
    // leaves x alone.
    EXPECT_TRUE(view->OnScroll(0x03FF, 0, true));
    EXPECT_EQ(view->GetScrollPosition(), CPoint(page.cx, page.cy));
    EXPECT_TRUE(view->OnScroll(0x02FF, 0, true));
    EXPECT_EQ(view->GetScrollPosition(), CPoint(page.cx, 0));
    // One line down first, so that the page up in the next call has something to move. A page is
    // longer than a line, so y stops at 0.
    view->OnScroll(0x01FF, 0, true);
    EXPECT_TRUE(view->OnScroll(0x0200, 0, true));
    EXPECT_EQ(view->GetScrollPosition(), CPoint(page.cx - line.cx, 0));

    // Thumb tracking moves to the position, limited; the final position
    // does not move.
    EXPECT_TRUE(view->OnScroll(ScrollCode(SB_THUMBTRACK, SB_NOMOVE), 123, true));
    EXPECT_EQ(view->GetScrollPosition().x, 123);
    // The largest int has to end at the limit like any other position beyond it.
    EXPECT_TRUE(view->OnScroll(ScrollCode(SB_NOMOVE, SB_THUMBTRACK), INT_MAX, true));
    EXPECT_EQ(view->GetScrollPosition().y, limit.cy);
    EXPECT_FALSE(view->OnScroll(ScrollCode(SB_THUMBPOSITION, SB_THUMBPOSITION), 0, true));

    // Without do-scroll nothing moves, but the answer says it would.
    const CPoint before = view->GetScrollPosition();
    // The position is (123, limit) here, so going to the top would move both axes.
    EXPECT_TRUE(view->OnScroll(ScrollCode(SB_TOP, SB_TOP), 0, false));
    EXPECT_EQ(view->GetScrollPosition(), before);
    EXPECT_EQ(view->GetMapping().GetOrigin(), before);
}

TEST_F(MapViewTest, KeyboardScrollCommandsMoveOneAxis)
{
    UseOneUnitPerPixel();
    view->extent = CSize(5000, 4000);
    view->RecalcScrollSizes();
    const CSize page = view->GetPageStep();
    const CSize limit(view->GetScrollLimit(SB_HORZ), view->GetScrollLimit(SB_VERT));
    struct Step {
        unsigned id;
        CPoint after;
    };
    // The steps build on each other: each starts where the one before ended. The whole position is
    // compared, so a command that also moved the other axis would fail.
    const Step steps[] = {
        {ID_SCROLL_PAGE_DOWN, {0, page.cy}},       {ID_SCROLL_PAGE_RIGHT, {page.cx, page.cy}},
        {ID_SCROLL_PAGE_UP, {page.cx, 0}},         {ID_SCROLL_BOTTOM, {page.cx, limit.cy}},
        {ID_SCROLL_PAGE_LEFT, {0, limit.cy}},      {ID_SCROLL_TOP, {0, 0}},
    };
    for (const Step& s : steps) {
        EXPECT_TRUE(view->OnCommand(s.id)) << s.id;
        EXPECT_EQ(view->GetScrollPosition(), s.after) << s.id;
    }
    // A command that does not scroll is reported as not handled.
    EXPECT_FALSE(view->OnCommand(ID_HELP_TIPS));
}

TEST_F(MapViewTest, TheScrollBarDoesNotMoveItself)
{
    UseOneUnitPerPixel();
    view->extent = CSize(5000, 4000);
    view->RecalcScrollSizes();
    QScrollBar* bar = view->verticalScrollBar();
    const CSize page = view->GetPageStep();
    // Qt would step by its page (the client); the view steps by its own.
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(view->GetScrollPosition().y, page.cy);
    EXPECT_EQ(bar->value(), page.cy);
    // The bar's own page step stays the client height, which gives the thumb its size, though a
    // page of the view is shorter.
    EXPECT_EQ(bar->pageStep(), Client().height());
    EXPECT_EQ(bar->maximum(), view->GetScrollLimit(SB_VERT));

    // Dragging the thumb tracks and tells the view; releasing is final.
    bar->setSliderDown(true);
    // While the slider is down, a change of its position counts as dragging.
    bar->setSliderPosition(1000);
    EXPECT_EQ(view->GetScrollPosition().y, 1000);
    bar->setSliderDown(false);
    ASSERT_GE(view->thumbTracks.size(), 2u);
    // That the first entry is the drag to 1000 also shows that the page step above was not
    // reported as tracking.
    EXPECT_EQ(view->thumbTracks.front(), std::make_pair(int32_t(1000), false));
    EXPECT_EQ(view->thumbTracks.back(), std::make_pair(int32_t(1000), true));
    EXPECT_EQ(view->GetMapping().GetOrigin(), CPoint(0, 1000));
}

TEST_F(MapViewTest, TheWheelOverTheBarMovesTheViewWithoutTrackingTheThumb)
{
    // Qt's bars move their slider for a wheel turn: no thumb is dragged,
    // so nothing (the position tip) waits for a release that never comes.
    UseOneUnitPerPixel();
    view->extent = CSize(5000, 4000);
    view->RecalcScrollSizes();
    QScrollBar* bar = view->verticalScrollBar();
    const QPointF at(bar->width() / 2.0, bar->height() / 2.0);
    // One wheel notch downwards, sent to the bar itself and not to the view.
    QWheelEvent wheel(at, bar->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(bar, &wheel);
    // Only the direction is checked; how far a notch goes is left open.
    EXPECT_GT(view->GetScrollPosition().y, 0);
    EXPECT_EQ(bar->value(), view->GetScrollPosition().y);
    // Passes with no entries at all; what may not appear is a tracking entry without its end.
    for (const auto& [position, final] : view->thumbTracks)
        EXPECT_TRUE(final) << position;
}

TEST_F(MapViewTest, ScrollIntoViewLeavesAQuarterOfTheClient)
{
    UseOneUnitPerPixel();
    view->extent = CSize(20000, 20000);
    view->RecalcScrollSizes();
    const QSize client = Client();
    const int cw = client.width(), ch = client.height();
    // Inside: nothing to do.
    EXPECT_FALSE(view->ScrollIntoView(CRect(10, 10, 20, 20), false));
    // Beyond the right and bottom edges: it ends a quarter inside.
    EXPECT_TRUE(view->ScrollIntoView(CRect(cw + 100, ch + 50, cw + 110, ch + 60), false));
    // The right edge ends a quarter of the client before the client's right edge. With a client of
    // 400 by 300 this is 510 - 400 + 100 = 210 across and 360 - 300 + 75 = 135 down.
    EXPECT_EQ(view->GetScrollPosition(), CPoint(cw + 110 - cw + cw / 4, ch + 60 - ch + ch / 4));
    // Left of the client: a quarter of the client before it.
    const CPoint at = view->GetScrollPosition();
    EXPECT_TRUE(view->ScrollIntoView(CRect(at.x - 10, at.y, at.x - 5, at.y + 5), false));
    // From 210 the left edge is at 200, and a quarter of 400 before it gives 100.
    EXPECT_EQ(view->GetScrollPosition().x, at.x - 10 - cw / 4);
    // Wider than the client: its left edge, or its centre with centring.
    view->OnScroll(ScrollCode(SB_TOP, SB_TOP), 0, true);
    EXPECT_TRUE(view->ScrollIntoView(CRect(5000, 0, 5000 + 3 * cw, 10), false));
    EXPECT_EQ(view->GetScrollPosition().x, 5000);
    view->OnScroll(ScrollCode(SB_TOP, SB_TOP), 0, true);
    EXPECT_TRUE(view->ScrollIntoView(CRect(5000, 0, 5000 + 3 * cw, 10), true));
    // With a client 400 wide the rectangle runs from 5000 to 6200. Its centre 5600 less half the
    // client gives 5400.
    EXPECT_EQ(view->GetScrollPosition().x, (5000 + 5000 + 3 * cw) / 2 - cw / 2);
}

TEST_F(MapViewTest, ZoomKeepsTheTopLeftPointAndIsShared)
{
    view->extent = CSize(100000, 100000);
    // The view counts zoom in hundredths of a percent, so this is 100 percent; the application's
    // zoom is in whole percent.
    view->SetZoom(10000);
    ASSERT_TRUE(view->OnScrollBy(CSize(5000, 7000), true));
    const int dpi = view->GetScreenDpiX();
    view->SetZoom(15000);
    EXPECT_EQ(view->GetZoom(), 15000);
    EXPECT_EQ(GetMainApp().m_nZoom, 150);
    // The scale is the zoom times the screen's resolution, which is why it is compared with the
    // view's own dpi.
    EXPECT_EQ(view->GetMapping().GetScaleX(), 15000 * dpi);
    EXPECT_EQ(view->GetScrollPosition(), CPoint(5000, 7000));
    EXPECT_EQ(view->GetMapping().GetOrigin(), CPoint(5000, 7000));
    EXPECT_EQ(view->GetMapping().DocToDeviceX(5000), 0);
    // The application's zoom is stored in whole percent, rounded.
    view->SetZoom(12345);
    // 123.45 percent becomes 123, and 123.55 below becomes 124.
    EXPECT_EQ(GetMainApp().m_nZoom, 123);
    view->SetZoom(12355);
    EXPECT_EQ(GetMainApp().m_nZoom, 124);
    // Zooming out far enough that the range shrinks below the position.
    view->extent = CSize(8000, 8000);
    // At one percent the whole extent fits and the limit is 0. No RecalcScrollSizes is called
    // here, so SetZoom itself must bring the position back.
    view->SetZoom(100);
    EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 0));
}

TEST_F(MapViewTest, ZoomIsLimited)
{
    struct Case {
        int32_t asked, zoom, appZoom;
    };
    // The zoom is held between 100 and 500000, or 1 and 5000 percent. Zero and negative values end
    // at the lower limit, and the application gets the limited value, not the one asked for.
    const Case cases[] = {{0, 100, 1}, {-5, 100, 1}, {99, 100, 1}, {10000000, 500000, 5000}, {500000, 500000, 5000}};
    for (const Case& c : cases) {
        view->SetZoom(c.asked);
        EXPECT_EQ(view->GetZoom(), c.zoom) << c.asked;
        EXPECT_EQ(GetMainApp().m_nZoom, c.appZoom) << c.asked;
        // At the highest zoom few units fit into the client, but the size must not round down to
        // nothing.
        EXPECT_GT(view->GetClientSizeDoc().cx, 0) << c.asked;
    }
}

TEST_F(MapViewTest, NewViewsStartAtTheApplicationsZoom)
{
    // Has to be set before the view is made, because the view takes its zoom from here: 75 percent
    // becomes 7500. TearDown restores the application's value.
    GetMainApp().m_nZoom = 75;
    GridView other(nullptr);
    EXPECT_EQ(other.GetZoom(), 7500);
    EXPECT_EQ(other.GetMapping().GetScaleX(), 7500 * other.GetScreenDpiX());
}

TEST_F(MapViewTest, PreparingAPrinterUsesFullSizeAtItsResolution)
{
    view->SetZoom(5000);
    QImage page(10, 10, QImage::Format_RGB32);
    // Device kind and resolution are given to the DC; the image is only something to draw on.
    CImageDC printer(page, DeviceKind::Printer, 600, 600);
    view->OnPrepareDC(&printer, nullptr);
    // The view's 50 percent does not count for a printer: full size is 10000, times 600 dots per
    // inch.
    EXPECT_EQ(view->GetMapping().GetScaleX(), 10000 * 600);
    CImageDC screen(page, DeviceKind::WindowSurface, 96, 96);
    view->OnPrepareDC(&screen, nullptr);
    // The mapping belongs to the view and keeps the scale of the last device prepared. Preparing
    // the window surface must bring back the zoom's scale, 5000 * 96.
    EXPECT_EQ(view->GetMapping().GetScaleX(), 5000 * 96);
}

TEST_F(MapViewTest, FocusAndActivationFlags)
{
    view->OnActivateView(true, view, nullptr);
    EXPECT_TRUE(view->IsActive());
    view->OnActivateView(false, nullptr, view);
    EXPECT_FALSE(view->IsActive());
    view->setFocus();
    QApplication::processEvents();
    // Whether the window gets the focus depends on the platform, so the flag is checked only where
    // Qt did give it.
    if (view->hasFocus()) {
        EXPECT_TRUE(view->HasFocus());
    }
    view->clearFocus();
    QApplication::processEvents();
    EXPECT_FALSE(view->HasFocus());
}

// Two panes of one splitter sharing both bars.
class SharedBars : public CViewPaneHost {
public:
    // The bars are members and also children of the frame. They must be destroyed before the
    // frame, as a QObject then leaves its parent's list; otherwise the frame would delete objects
    // that were not allocated on their own.
    explicit SharedBars(QWidget* frame) : horizontal(Qt::Horizontal, frame), vertical(Qt::Vertical, frame)
    {
        horizontal.show();
        vertical.show();
    }
    QScrollBar horizontal;
    QScrollBar vertical;
    // The panes that scroll together; not owned. A pane missing from the list can still scroll
    // itself but is not taken along.
    std::vector<CMapView*> panes;

    QScrollBar* GetPaneScrollBar(const CMapView*, int bar) override
    {
        return bar == SB_HORZ ? &horizontal : &vertical;
    }
    // Moves the pane that asked, then the others by the same amount. Only the asking pane's answer
    // is returned, and a trial without do-scroll is passed on as a trial.
    bool DoScrollBy(CMapView* pane, CSize size, bool doScroll) override
    {
        const bool moved = pane->OnScrollBy(size, doScroll);
        for (CMapView* other : panes)
            if (other != pane)
                other->OnScrollBy(size, doScroll);
        return moved;
    }
};

TEST_F(MapViewTest, ASecondPaneStartsAtTheZoomAndPositionOfTheFirst)
{
    CMapDocument doc;
    doc.SetExtent(60000, 80000);
    SharedBars splitter(top.get());
    auto* second = new GridView(top.get());
    second->setGeometry(420, 0, 400, 300);
    second->show();
    QApplication::processEvents();
    view->SetPaneHost(&splitter);
    doc.AddView(*view);
    view->OnInitialUpdate();
    EXPECT_EQ(view->updates, 1);
    // Gives the first pane a zoom and position that a new view would not have by itself, so the
    // second can only have taken them over.
    view->SetZoom(20000);
    ASSERT_TRUE(view->OnScrollBy(CSize(3000, 4000), true));

    second->SetPaneHost(&splitter);
    doc.AddView(*second);
    // Both panes are listed before the second one's initial update, so any scrolling from here on
    // reaches both.
    splitter.panes = {view, second};
    second->OnInitialUpdate();
    EXPECT_EQ(second->GetZoom(), 20000);
    EXPECT_EQ(second->GetScrollPosition(), CPoint(3000, 4000));
    EXPECT_EQ(second->GetMapping(), view->GetMapping());

    // Zooming one zooms both; each keeps its place.
    second->SetZoom(5000);
    EXPECT_EQ(view->GetZoom(), 5000);
    EXPECT_EQ(view->GetMapping().GetScaleY(), second->GetMapping().GetScaleY());
    EXPECT_EQ(view->GetScrollPosition(), CPoint(3000, 4000));

    // Scrolling into view moves the panes together.
    EXPECT_TRUE(view->ScrollIntoView(CRect(40000, 50000, 40010, 50010), false));
    EXPECT_EQ(second->GetScrollPosition(), view->GetScrollPosition());

    // A disabled shared bar blocks its axis.
    splitter.horizontal.setEnabled(false);
    const CPoint at = view->GetScrollPosition();
    ASSERT_FALSE(view->IsScrollBarActive(SB_HORZ));
    // Asks both axes to go to the start: x stays because its bar is disabled, y goes to 0.
    view->OnScroll(ScrollCode(SB_TOP, SB_TOP), 0, true);
    EXPECT_EQ(view->GetScrollPosition(), CPoint(at.x, 0));
    // The document is local and dies before the views, which TearDown deletes. They are detached
    // first, because GetDocExtent asks the document for as long as a view has one.
    doc.RemoveView(*view);
    doc.RemoveView(*second);
}

TEST_F(MapViewTest, TheDocumentsExtentReachesItsViews)
{
    CMapDocument doc;
    // From here on the view's extent comes from the document and no longer from the extent field.
    doc.AddView(*view);
    UseOneUnitPerPixel();
    // No RecalcScrollSizes follows: the document's call alone must update stored extent and bars.
    // 9000 is wider than the client and 100 lower than it, so only the horizontal bar is needed.
    doc.SetExtent(9000, 100);
    EXPECT_EQ(view->GetStoredDocExtent(), CSize(9000, 100));
    EXPECT_TRUE(view->IsScrollBarActive(SB_HORZ));
    EXPECT_FALSE(view->IsScrollBarActive(SB_VERT));
    doc.RemoveView(*view);
}

}  // namespace
