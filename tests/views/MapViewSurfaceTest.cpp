#include "MapViewFixture.h"

#include "platform/dc/SysColor.h"
#include "views/framework/Caret.h"
#include "views/framework/SurfaceDC.h"

#include <QPixmap>

#include <functional>

namespace {

QImage Rgb(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

// The screen inverts the caret's pixels and copies every other one.
void ExpectCaretOverlay(const QImage& screen, const QImage& surface, const QRect& caret)
{
    ASSERT_EQ(screen.size(), surface.size());
    int wrong = 0;
    for (int y = 0; y < surface.height(); ++y)
        for (int x = 0; x < surface.width(); ++x) {
            const QRgb want = caret.contains(x, y) ? (~surface.pixel(x, y) | 0xFF000000) : surface.pixel(x, y);
            wrong += screen.pixel(x, y) != want;
        }
    EXPECT_EQ(wrong, 0);
}

class MapViewSurfaceTest : public MapViewTest {
protected:
    void SetUp() override
    {
        MapViewTest::SetUp();
        view->extent = CSize(200000, 200000);
        view->SetZoom(10000);
        view->UpdateWindow();
    }
    QImage Surface() { return view->GetSurface().copy(); }
    // The surface as a full repaint at the current place draws it.
    QImage Redrawn()
    {
        view->Invalidate(true);
        view->UpdateWindow();
        return Surface();
    }
};

TEST_F(MapViewSurfaceTest, ScrollingShiftsThePictureByWholePixelsAtEveryZoom)
{
    const int32_t zooms[] = {10000, 15000, 3333, 7777, 25000};
    const CSize moves[] = {{1234, 567}, {-300, 1}, {1, 0}, {0, 2777}, {-1, -1}, {9999, -4321}};
    for (int32_t zoom : zooms) {
        view->SetZoom(zoom);
        view->OnScrollBy(CSize(20000, 20000), true);
        view->UpdateWindow();
        for (const CSize& d : moves) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << " move " << d.cx << "," << d.cy);
            const QImage before = Redrawn();
            const CPoint from = view->GetScrollPosition();
            const int drawsBefore = view->draws;
            ASSERT_TRUE(view->OnScrollBy(d, true));
            const CPoint to = view->GetScrollPosition();
            EXPECT_EQ(to, from + d);
            EXPECT_EQ(view->GetMapping().GetOrigin(), to);
            // The kept pixels moved by the difference of the rounded
            // positions, nothing was drawn yet.
            const int dx = view->GetMapping().ScaleX(from.x) - view->GetMapping().ScaleX(to.x);
            const int dy = view->GetMapping().ScaleY(from.y) - view->GetMapping().ScaleY(to.y);
            EXPECT_EQ(view->draws, drawsBefore);
            const QImage shifted = Surface();
            const QRect kept = shifted.rect().translated(dx, dy) & shifted.rect();
            EXPECT_EQ(shifted.copy(kept), before.copy(kept.translated(-dx, -dy)));
            // Drawing the uncovered strip gives exactly a full repaint.
            view->UpdateWindow();
            EXPECT_EQ(view->draws, drawsBefore + (dx != 0 || dy != 0 ? 1 : 0));
            const QImage scrolled = Surface();
            EXPECT_EQ(scrolled, Redrawn());
        }
    }
}

TEST_F(MapViewSurfaceTest, TheMappingPlacesTheGridWhereTheSurfaceHasIt)
{
    view->SetZoom(12500);
    view->OnScrollBy(CSize(1777, 2333), true);
    const QImage surface = Redrawn();
    // Square (5, 6) in document units, through the mapping.
    CRect r(5 * GridView::kPitch, 6 * GridView::kPitch, 5 * GridView::kPitch + GridView::kSquare,
            6 * GridView::kPitch + GridView::kSquare);
    view->GetMapping().DocToDeviceRect(r);
    const QRgb inside = qRgb(200, 164, 30);  // the colour of square (5, 6)
    EXPECT_EQ(surface.pixel(r.left, r.top), inside);
    EXPECT_EQ(surface.pixel(r.right - 1, r.bottom - 1), inside);
    EXPECT_EQ(surface.pixel(r.right, r.top), qRgb(255, 255, 255));
    EXPECT_EQ(surface.pixel(r.left - 1, r.top), qRgb(255, 255, 255));
}

TEST_F(MapViewSurfaceTest, ThePaintEventCopiesTheSurfaceAndLaysTheCaretOver)
{
    const QImage surface = Surface();
    const int draws = view->draws;
    QImage shown = Rgb(view->viewport()->grab().toImage());
    EXPECT_EQ(view->draws, draws);  // nothing was invalid: only a copy
    EXPECT_EQ(shown, surface);

    view->CreateSolidCaret(3, 25);
    view->SetCaretPos(CPoint(40, 30));
    view->ShowCaret();
    shown = Rgb(view->viewport()->grab().toImage());
    ExpectCaretOverlay(shown, surface, QRect(40, 30, 3, 25));
    EXPECT_EQ(Surface(), surface);  // the caret never enters the surface
}

TEST_F(MapViewSurfaceTest, TheCaretBlinksByInversionAndHidingRestoresExactly)
{
    const QImage surface = Surface();
    view->CreateSolidCaret(2, 20);
    view->SetCaretPos(CPoint(17, 9));
    EXPECT_FALSE(CCaret::IsShown());  // created hidden
    EXPECT_EQ(view->GrabScreen(), surface);
    view->ShowCaret();
    const QRect caret(17, 9, 2, 20);
    ExpectCaretOverlay(view->GrabScreen(), surface, caret);
    CCaret::Blink();
    EXPECT_EQ(view->GrabScreen(), surface);
    CCaret::Blink();
    ExpectCaretOverlay(view->GrabScreen(), surface, caret);

    // Hiding counts: two hides need two shows.
    view->HideCaret();
    view->HideCaret();
    EXPECT_EQ(view->GrabScreen(), surface);
    view->ShowCaret();
    EXPECT_EQ(view->GrabScreen(), surface);
    view->ShowCaret();
    ExpectCaretOverlay(view->GrabScreen(), surface, caret);
    view->ShowCaret();  // more shows than hides do nothing
    view->HideCaret();
    EXPECT_EQ(view->GrabScreen(), surface);

    // Destroying resets the count; a new caret starts hidden once more.
    CView::DestroyCaret();
    EXPECT_EQ(CCaret::Owner(), nullptr);
    view->CreateSolidCaret(0, 0);  // a zero size is one pixel
    EXPECT_EQ(CCaret::GetSize(), CSize(1, 1));
    view->SetCaretPos(CPoint(5, 5));
    view->ShowCaret();
    ExpectCaretOverlay(view->GrabScreen(), surface, QRect(5, 5, 1, 1));
}

TEST_F(MapViewSurfaceTest, TheCaretBlinksByItself)
{
    if (QApplication::cursorFlashTime() <= 0)
        GTEST_SKIP() << "the desktop asks for a steady caret";
    view->CreateSolidCaret(2, 20);
    view->ShowCaret();
    ASSERT_TRUE(CCaret::IsOn());
    // However long the blink takes on a busy machine.
    while (CCaret::IsOn())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(CCaret::IsOn());
    EXPECT_TRUE(CCaret::IsShown());
    // Moving it makes it visible at once.
    view->SetCaretPos(CPoint(3, 3));
    EXPECT_TRUE(CCaret::IsOn());
}

TEST_F(MapViewSurfaceTest, TheCaretBelongsToOneViewAtATime)
{
    GridView other(top.get());
    other.setGeometry(500, 0, 200, 200);
    other.show();
    QApplication::processEvents();
    view->CreateSolidCaret(2, 10);
    other.ShowCaret();  // not its caret
    EXPECT_FALSE(CCaret::IsShown());
    other.CreateSolidCaret(2, 10);  // takes it over
    view->ShowCaret();
    EXPECT_FALSE(CCaret::IsShown());
    other.ShowCaret();
    EXPECT_TRUE(CCaret::IsShown());
    EXPECT_EQ(view->GrabScreen(), Surface());
}

TEST_F(MapViewSurfaceTest, TheCaretMovesWithScrolledContents)
{
    view->CreateSolidCaret(2, 20);
    view->SetCaretPos(CPoint(200, 150));
    view->ShowCaret();
    const CPoint from = view->GetScrollPosition();
    view->OnScrollBy(CSize(1000, 500), true);
    const CPoint to = view->GetScrollPosition();
    const int dx = view->GetMapping().ScaleX(from.x) - view->GetMapping().ScaleX(to.x);
    const int dy = view->GetMapping().ScaleY(from.y) - view->GetMapping().ScaleY(to.y);
    ASSERT_NE(dx, 0);
    EXPECT_EQ(view->GetCaretPos(), CPoint(200 + dx, 150 + dy));
    const QImage shown = view->GrabScreen();
    ExpectCaretOverlay(shown, Surface(), QRect(200 + dx, 150 + dy, 2, 20));
}

// Mixed drawing done twice leaves the surface as it was.
TEST_F(MapViewSurfaceTest, MixedDrawingTwiceErases)
{
    CRgn region;
    const CPoint triangle[] = {{30, 30}, {180, 60}, {60, 170}};
    region.CreatePolygonRgn(triangle, 3, ALTERNATE);
    struct Case {
        const char* name;
        std::function<void(CDC&)> draw;
    };
    const std::vector<Case> cases = {
        {"not-xor pen",
         [](CDC& dc) {
             dc.SetROP2(R2_NOTXORPEN);
             dc.SelectObject(CPen(PS_SOLID, 1, RGB(0, 128, 0)));
             dc.MoveTo(10, 10);
             dc.LineTo(300, 200);
             dc.LineTo(20, 250);
         }},
        {"xor pen", [](CDC& dc) {
             dc.SetROP2(R2_XORPEN);
             dc.SelectObject(CPen(PS_SOLID, 1, RGB(128, 128, 255)));
             dc.MoveTo(0, 100);
             dc.LineTo(399, 100);
         }},
        {"not-xor region fill and frame",
         [&region](CDC& dc) {
             dc.SetROP2(R2_NOTXORPEN);
             dc.FillRgn(region, CBrush(GetSysColor(COLOR_INFOBK)));
             dc.FrameRgn(region, CBrush(GetSysColor(COLOR_BTNSHADOW)), 1, 1);
         }},
        {"region inversion", [&region](CDC& dc) { dc.InvertRgn(region); }},
        {"rectangle inversion", [](CDC& dc) { dc.InvertRect(CRect(50, 50, 250, 120)); }},
        {"pattern inversion",
         [](CDC& dc) {
             dc.SelectObject(CBrush(RGB(0, 255, 255)));
             dc.PatBlt(20, 40, 200, 90, PATINVERT);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage before = Surface();
        {
            CClientDC dc(view);
            c.draw(dc);
            dc.Flush();
            EXPECT_FALSE(dc.TouchedRect().isEmpty());
        }
        EXPECT_NE(Surface(), before);
        {
            CClientDC dc(view);
            c.draw(dc);
        }
        EXPECT_EQ(Surface(), before);
    }
}

TEST_F(MapViewSurfaceTest, TwoContextsOnTheSurfaceTakeTurns)
{
    const QImage before = Surface();
    CClientDC first(view);
    CClientDC second(view);
    first.InvertRect(CRect(0, 0, 100, 100));
    second.InvertRect(CRect(50, 50, 150, 150));
    first.InvertRect(CRect(0, 0, 100, 100));
    second.InvertRect(CRect(50, 50, 150, 150));
    const QRgb was = before.pixel(60, 60);
    EXPECT_EQ(second.GetPixel(60, 60), RGB(uint8_t(qRed(was)), uint8_t(qGreen(was)), uint8_t(qBlue(was))));
    EXPECT_EQ(Surface(), before);
}

TEST_F(MapViewSurfaceTest, TheSurfaceFollowsTheClientSize)
{
    const QSize sizes[] = {{500, 350}, {120, 80}, {640, 480}};
    for (const QSize& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        view->resize(size);
        QApplication::processEvents();
        const CRect client = view->GetClientRect();
        const QImage shown = view->GrabScreen();
        EXPECT_EQ(shown.size(), QSize(client.Width(), client.Height()));
        EXPECT_EQ(view->viewport()->size() * view->GetDevicePixelRatio(), shown.size());
        EXPECT_EQ(shown, Redrawn());
        EXPECT_EQ(view->GetClientSizeDoc(), [&] {
            CSize s(client.Width(), client.Height());
            view->GetMapping().UnscaleSize(s);
            return s;
        }());
    }
}

TEST_F(MapViewSurfaceTest, InvalidAreasAreDrawnClippedAndErasedOnlyWhenAsked)
{
    const QImage clean = Surface();
    // A black block across a gap of the grid and a square.
    const CRect block(0, 0, 60, 60);
    {
        CClientDC dc(view);
        dc.FillSolidRect(block, RGB(0, 0, 0));
    }
    view->InvalidateRect(&block, false);
    CRect pending;
    ASSERT_TRUE(view->GetUpdateRect(pending));
    EXPECT_EQ(pending, block);
    view->UpdateWindow();
    EXPECT_FALSE(view->GetUpdateRect(pending));
    QImage s = Surface();
    // Not erased: the gaps stay black where the grid draws nothing.
    int black = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            black += s.pixel(x, y) == qRgb(0, 0, 0) && clean.pixel(x, y) == qRgb(255, 255, 255);
    EXPECT_GT(black, 0);
    view->InvalidateRect(&block, true);
    view->UpdateWindow();
    EXPECT_EQ(Surface(), clean);
    // Outside the invalid area nothing is drawn.
    {
        CClientDC dc(view);
        dc.FillSolidRect(CRect(100, 100, 120, 120), RGB(0, 0, 0));
    }
    const QImage marked = Surface();
    view->InvalidateRect(&block, true);
    view->UpdateWindow();
    EXPECT_EQ(Surface(), marked);
}

}  // namespace
