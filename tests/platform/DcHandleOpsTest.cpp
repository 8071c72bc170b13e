// The raster operations and region conversion edit handles and object hit
// areas rely on: the inverted-brush fill, the pattern inversion that erases
// itself, and a path turned into a polygon region by the fill mode.
#include "platform/dc/DC.h"

#include <QImage>
#include <QPainterPath>
#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

QImage Filled(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

TEST(DcHandleOps, InvertedBrushFillIgnoresWhatLiesBelow)
{
    // Half white, half a colour: the fill is the inverted brush on both.
    QImage image = Filled(12, 4, qRgb(255, 255, 255));
    for (int y = 0; y < 4; ++y)
        for (int x = 6; x < 12; ++x)
            image.setPixel(x, y, qRgb(10, 200, 30));
    {
        CImageDC dc(image);
        dc.SelectObject(CBrush(RGB(255, 255, 0)));  // yellow
        EXPECT_TRUE(dc.PatBlt(2, 1, 8, 2, NOTPATCOPY));
    }
    EXPECT_EQ(image.pixel(2, 1), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(9, 2), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(10, 2), qRgb(10, 200, 30));  // right edge excluded
    EXPECT_EQ(image.pixel(5, 0), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(1, 1), qRgb(255, 255, 255));
}

TEST(DcHandleOps, PatternInversionOnWhiteMatchesTheInvertedFillAndErasesItself)
{
    QImage before = Filled(10, 10, qRgb(255, 255, 255));
    before.setPixel(4, 4, qRgb(1, 2, 3));
    QImage inverted = before.copy();
    QImage copied = Filled(10, 10, qRgb(255, 255, 255));
    {
        CImageDC xorDc(inverted);
        CImageDC copyDc(copied);
        for (CDC* dc : {static_cast<CDC*>(&xorDc), static_cast<CDC*>(&copyDc)})
            dc->SelectObject(CBrush(RGB(0, 255, 255)));
        xorDc.PatBlt(0, 0, 8, 8, PATINVERT);
        copyDc.PatBlt(0, 0, 8, 8, NOTPATCOPY);
    }
    EXPECT_EQ(inverted.pixel(0, 0), copied.pixel(0, 0));
    EXPECT_EQ(inverted.pixel(0, 0), qRgb(255, 0, 0));
    {
        CImageDC dc(inverted);
        dc.SelectObject(CBrush(RGB(0, 255, 255)));
        dc.PatBlt(0, 0, 8, 8, PATINVERT);
    }
    EXPECT_EQ(inverted, before);
}

TEST(DcHandleOps, NullBrushPaintsNothingAndUnknownOperationsAreRefused)
{
    QImage image = Filled(4, 4, qRgb(255, 255, 255));
    const QImage before = image.copy();
    {
        CImageDC dc(image);
        dc.SelectObject(CBrush::Null());
        EXPECT_TRUE(dc.PatBlt(0, 0, 4, 4, NOTPATCOPY));
        EXPECT_TRUE(dc.PatBlt(0, 0, 4, 4, PATINVERT));
        dc.SelectObject(CBrush(RGB(0, 0, 0)));
        EXPECT_FALSE(dc.PatBlt(0, 0, 4, 4, 0x00AA0029));
    }
    EXPECT_EQ(image, before);
}

// A rectangle region of device pixels, for comparisons.
CRgn RectRegion(int l, int t, int r, int b)
{
    CRgn region;
    region.CreateRectRgn(l, t, r, b);
    return region;
}

TEST(DcPathToRegion, RectangleBecomesItsPixelsAndThePathIsUsedUp)
{
    CDC dc;  // no surface is needed to build a path
    dc.BeginPath();
    dc.Rectangle(2, 3, 12, 9);
    dc.EndPath();
    CRgn region;
    ASSERT_TRUE(dc.PathToRegion(region));
    EXPECT_TRUE(region.EqualRgn(RectRegion(2, 3, 12, 9)));
    // Consumed: a second conversion has no path.
    CRgn again = RectRegion(0, 0, 1, 1);
    EXPECT_FALSE(dc.PathToRegion(again));
    EXPECT_TRUE(again.EqualRgn(RectRegion(0, 0, 1, 1)));
    // A path still open is refused too.
    dc.BeginPath();
    dc.Rectangle(0, 0, 5, 5);
    EXPECT_FALSE(dc.PathToRegion(again));
}

TEST(DcPathToRegion, RegionIsInDevicePixels)
{
    CDC dc;
    dc.SetViewportOrg(100, 50);
    dc.BeginPath();
    dc.MoveTo(0, 0);
    dc.LineTo(10, 0);
    dc.LineTo(10, 10);
    dc.LineTo(0, 10);
    dc.CloseFigure();
    dc.EndPath();
    CRgn region;
    ASSERT_TRUE(dc.PathToRegion(region));
    EXPECT_TRUE(region.EqualRgn(RectRegion(100, 50, 110, 60)));
}

TEST(DcPathToRegion, OverlappingFiguresFollowTheFillMode)
{
    struct Case {
        int fillMode;
        bool overlapInside;
    };
    for (const Case c : {Case{ALTERNATE, false}, Case{WINDING, true}}) {
        CDC dc;
        dc.SetPolyFillMode(c.fillMode);
        dc.BeginPath();
        // Two squares drawn the same way round, overlapping in (5..10, 5..10).
        for (const CPoint o : {CPoint(0, 0), CPoint(5, 5)}) {
            const CPoint square[] = {o, CPoint(o.x + 10, o.y), CPoint(o.x + 10, o.y + 10), CPoint(o.x, o.y + 10)};
            dc.Polyline(square, 4);
            dc.CloseFigure();
        }
        dc.EndPath();
        CRgn region;
        ASSERT_TRUE(dc.PathToRegion(region));
        EXPECT_EQ(region.PtInRegion(7, 7), c.overlapInside) << "fill mode " << c.fillMode;
        EXPECT_TRUE(region.PtInRegion(2, 2));
        EXPECT_TRUE(region.PtInRegion(13, 13));
        EXPECT_FALSE(region.PtInRegion(13, 2));
    }
}

TEST(DcPathToRegion, CurvesAreFlattenedIntoTheRegion)
{
    // A crescent of two Bézier arcs, the shape of a slur.
    CDC dc;
    dc.BeginPath();
    const CPoint upper[] = {CPoint(0, 40), CPoint(30, 0), CPoint(70, 0), CPoint(100, 40)};
    dc.PolyBezier(upper, 4);
    const CPoint lower[] = {CPoint(70, 10), CPoint(30, 10), CPoint(0, 40)};
    dc.PolyBezierTo(lower, 3);
    dc.CloseFigure();
    dc.EndPath();
    CRgn region;
    ASSERT_TRUE(dc.PathToRegion(region));
    EXPECT_TRUE(region.PtInRegion(50, 15));   // between the arcs
    EXPECT_FALSE(region.PtInRegion(50, 25));  // below the lower arc
    EXPECT_FALSE(region.PtInRegion(50, 2));   // above the upper arc
    CRect box;
    region.GetRgnBox(box);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 100);
    EXPECT_EQ(box.bottom, 40);
}

TEST(DcRegions, PolyPolygonSkipsFiguresOfFewerThanThreePoints)
{
    const CPoint points[] = {CPoint(0, 0), CPoint(50, 50),                               // a segment
                             CPoint(0, 0), CPoint(4, 0), CPoint(4, 4), CPoint(0, 4)};  // a square
    const int counts[] = {2, 4};
    CRgn region;
    ASSERT_TRUE(region.CreatePolyPolygonRgn(points, counts, 2, ALTERNATE));
    EXPECT_TRUE(region.EqualRgn(RectRegion(0, 0, 4, 4)));
    CRgn empty;
    const int none[] = {2};
    empty.CreatePolyPolygonRgn(points, none, 1, WINDING);
    EXPECT_EQ(empty.Kind(), NULLREGION);
}

// A polygon region holds exactly the pixels whose centres the polygon
// contains, by either fill mode, also where edges pass through pixel
// centres (45-degree edges from whole-pixel corners) and where figures
// overlap.
TEST(DcRegions, PolygonRegionsHoldThePixelsWhoseCentresThePolygonContains)
{
    std::mt19937 random(17);
    std::uniform_int_distribution<int> coordinate(-5, 40);
    for (int round = 0; round < 60; ++round) {
        const int count = 3 + round % 7;
        std::vector<CPoint> points;
        for (int i = 0; i < count; ++i)
            points.emplace_back(coordinate(random), coordinate(random));
        if (round % 5 == 0)
            points = {{0, 0}, {20, 20}, {0, 40}, {30, 10}};  // diagonals through centres
        for (int mode : {ALTERNATE, WINDING}) {
            CRgn region;
            region.CreatePolygonRgn(points.data(), int(points.size()), mode);
            QPainterPath path;
            path.setFillRule(mode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
            QPolygonF polygon;
            for (const CPoint& p : points)
                polygon << QPointF(p.x, p.y);
            path.addPolygon(polygon);
            path.closeSubpath();
            for (int y = -6; y <= 41; ++y)
                for (int x = -6; x <= 41; ++x)
                    ASSERT_EQ(region.PtInRegion(x, y), path.contains(QPointF(x + 0.5, y + 0.5)))
                        << "round " << round << " mode " << mode << " at " << x << "," << y;
        }
    }
    // Rounded corners left of and above the origin keep their pixels too.
    CRgn rounded;
    rounded.CreateRoundRectRgn(-20, -20, 4, 4, 6, 6);
    EXPECT_TRUE(rounded.PtInRegion(-18, -8));
    EXPECT_TRUE(rounded.PtInRegion(-8, -18));
    EXPECT_FALSE(rounded.PtInRegion(-20, -20));
}

// Outlines from damaged coordinates reach far beyond any device: their
// region holds the pixels near the origin and is cut far outside.
TEST(DcRegions, HugeOutlinesAreCutFarBeyondAnyDevice)
{
    const int far = 1 << 29;
    const CPoint triangle[] = {{-far, -far}, {far, 0}, {0, far}};
    CRgn region;
    region.CreatePolygonRgn(triangle, 3, ALTERNATE);
    EXPECT_TRUE(region.PtInRegion(0, 0));
    EXPECT_TRUE(region.PtInRegion(100000, 1000));
    CRect box;
    region.GetRgnBox(box);
    EXPECT_LE(box.bottom, (1 << 18) + 2);
    EXPECT_GE(box.top, -(1 << 18) - 2);
    CRgn rounded;
    rounded.CreateRoundRectRgn(-far, -far, far, far, 1000, 1000);
    EXPECT_TRUE(rounded.PtInRegion(0, 0));
}

}  // namespace

// Ellipses taller than Qt's scan conversion takes (only damaged files and
// extreme zooms make them) are still ellipses: filled in the middle, empty
// in the corners, and usable like any other region.
TEST(EllipticRegion, TallerThanQtsScanConversionStaysAnEllipse)
{
    for (const int height : {1000, 150000, 2000000}) {
        CRgn region;
        region.CreateEllipticRgn(0, 0, 4000, height);
        SCOPED_TRACE(height);
        EXPECT_TRUE(region.PtInRegion(2000, std::min(height / 2, 200000)));
        EXPECT_FALSE(region.PtInRegion(3, 3));
        EXPECT_FALSE(region.PtInRegion(3999, 1));
        CRect box;
        EXPECT_NE(region.GetRgnBox(box), NULLREGION);
        if (height <= 200000) {
            EXPECT_EQ(box.left, 0);
            EXPECT_EQ(box.right, 4000);
        } else {
            // Cut where every region ends, well inside the shape.
            EXPECT_GT(box.left, 0);
            EXPECT_LT(box.bottom, height / 2);
        }
        CRgn frame;
        frame.CreateRectRgn(0, 0, 10, 10);
        EXPECT_NE(frame.CombineRgn(frame, &region, RGN_OR), ERROR);
    }
}
