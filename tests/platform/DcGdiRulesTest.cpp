// The Windows drawing rules the facade keeps, checked pixel by pixel on
// small images.
#include "platform/dc/DC.h"
#include "platform/dc/SysColor.h"

#include <QImage>
#include <gtest/gtest.h>

#include <string>

namespace {

// The default format stores eight bits per component, so a colour drawn can be compared with qRgb
// exactly. The format parameter is there for the 16-bit surface in PixelAccess.
QImage White(int w, int h, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(w, h, format);
    image.fill(Qt::white);
    return image;
}

// One row of the image as characters: '#' black, '.' white, '+' other.
std::string Row(const QImage& image, int y)
{
    std::string s;
    for (int x = 0; x < image.width(); ++x) {
        const QRgb c = image.pixel(x, y);
        // The comparison is exact, so an edge pixel softened by antialiasing comes out as '+' and
        // breaks the expected string. A row made of '#' and '.' alone therefore also shows that
        // nothing was smoothed.
        s += c == qRgb(0, 0, 0) ? '#' : c == qRgb(255, 255, 255) ? '.' : '+';
    }
    return s;
}

// The vertical counterpart of Row: the character index is y, counted from the top.
std::string Column(const QImage& image, int x)
{
    std::string s;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb c = image.pixel(x, y);
        s += c == qRgb(0, 0, 0) ? '#' : c == qRgb(255, 255, 255) ? '.' : '+';
    }
    return s;
}

TEST(DcGdiRules, RectangleExcludesRightAndBottomEdges)
{
    QImage image = White(10, 8);
    {
        // The inner block destroys the DC before the pixels are read. The blit tests below keep
        // theirs alive and call Flush before reading instead.
        CImageDC dc(image);
        dc.SelectObject(CBrush(RGB(128, 128, 128)));
        // Right 7 and bottom 6 lie outside, so the box covers columns 2 to 6 and rows 1 to 5. The
        // default black pen takes the outermost ring, which leaves the brush columns 3 to 5 on
        // rows 2 to 4.
        dc.Rectangle(2, 1, 7, 6);
    }
    EXPECT_EQ(Row(image, 0), "..........");
    EXPECT_EQ(Row(image, 1), "..#####...");
    EXPECT_EQ(Row(image, 2), "..#+++#...");
    EXPECT_EQ(Row(image, 4), "..#+++#...");
    EXPECT_EQ(Row(image, 5), "..#####...");
    EXPECT_EQ(Row(image, 6), "..........");
}

TEST(DcGdiRules, RectangleWithNullPenIsOnePixelSmaller)
{
    QImage image = White(10, 8);
    {
        CImageDC dc(image);
        dc.SelectStockObject(NULL_PEN);
        dc.SelectStockObject(BLACK_BRUSH);
        // With no pen the fill stops one column and one row earlier than the outlined shape:
        // columns 2 to 5 and rows 1 to 4, which is 4 by 4 pixels where a pen would give 5 by 5.
        dc.Rectangle(2, 1, 7, 6);
        // A reversed rectangle is the same rectangle.
        dc.Rectangle(9, 7, 8, 6);
    }
    EXPECT_EQ(Row(image, 1), "..####....");
    EXPECT_EQ(Row(image, 4), "..####....");
    EXPECT_EQ(Row(image, 5), "..........");
    EXPECT_EQ(Row(image, 6), "..........");  // 1x1 with a null pen leaves nothing
}

TEST(DcGdiRules, FillRectAndOpaqueEmptyTextFillExactlyTheRectangle)
{
    QImage image = White(10, 4);
    {
        CImageDC dc(image);
        dc.FillRect(CRect(1, 0, 4, 2), GetStockBrush(BLACK_BRUSH));
        dc.SetBkColor(RGB(0, 0, 0));
        const CRect r(6, 1, 9, 3);
        // ETO_OPAQUE fills the rectangle with the background colour and not with a brush, hence
        // the SetBkColor before it. Right and bottom are excluded here too: columns 6 to 8 on rows
        // 1 and 2.
        dc.ExtTextOut(r.left, r.top, ETO_OPAQUE, &r, "");
    }
    EXPECT_EQ(Row(image, 0), ".###......");
    EXPECT_EQ(Row(image, 1), ".###..###.");
    EXPECT_EQ(Row(image, 2), "......###.");
    EXPECT_EQ(Row(image, 3), "..........");
}

TEST(DcGdiRules, LineToLeavesItsEndPointUndrawn)
{
    QImage image = White(10, 10);
    {
        CImageDC dc(image);
        dc.MoveTo(1, 1);
        dc.LineTo(7, 1);
        dc.MoveTo(8, 8);
        // Which end is left out depends on the direction and not on the larger coordinate: drawn
        // upwards from 8 to 2, the line sets rows 8 down to 3 and leaves row 2 white.
        dc.LineTo(8, 2);  // upwards
        dc.MoveTo(1, 3);
        dc.LineTo(5, 7);  // diagonal
        // The current position moves to the end point although that pixel is not set, so a
        // following LineTo would begin with it and joined lines have no gap.
        EXPECT_EQ(dc.GetCurrentPosition(), CPoint(5, 7));
    }
    EXPECT_EQ(Row(image, 1), ".######...");
    EXPECT_EQ(Column(image, 8), "...######.");
    EXPECT_EQ(image.pixel(1, 3), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(4, 6), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(5, 7), qRgb(255, 255, 255));
}

// Straight one-pixel lines in each direction, running off the surface and
// out of the clip: each pixel from the start up to the end point once (under
// XOR a pixel drawn twice would vanish), none outside the clip.
TEST(DcGdiRules, StraightLinesSetEachPixelOnceInEveryDirection)
{
    struct Line {
        CPoint from, to;
    };
    // Draws all the lines with one DC, which is gone when the lambda returns, so the caller can
    // read the image at once.
    auto draw = [](QImage& image, const CRect& clip, std::initializer_list<Line> lines) {
        CImageDC dc(image);
        // White XOR white is black, and a second pass turns it white again. A '#' in the results
        // thus means the pixel was set once, and a '.' inside a line would betray a double hit.
        dc.SetROP2(R2_XORPEN);
        dc.SelectObject(CPen(PS_SOLID, 1, RGB(255, 255, 255)));
        dc.IntersectClipRect(clip.left, clip.top, clip.right, clip.bottom);
        for (const Line& line : lines) {
            dc.MoveTo(line.from);
            dc.LineTo(line.to);
        }
    };
    QImage rows = White(10, 8);
    // Reversed lines keep their start and drop their end: from 8 to 3 sets columns 8 down to 4.
    // The lines between -5 and 20 are cut by the clip to columns 0 to 8, whichever way they run.
    draw(rows, CRect(0, 0, 9, 8),  // column 9 stays out
         {{{2, 0}, {7, 0}}, {{8, 2}, {3, 2}}, {{-5, 4}, {20, 4}}, {{20, 6}, {-5, 6}}, {{4, 7}, {4, 7}}});
    EXPECT_EQ(Row(rows, 0), "..#####...");
    EXPECT_EQ(Row(rows, 2), "....#####.");
    EXPECT_EQ(Row(rows, 4), "#########.");
    EXPECT_EQ(Row(rows, 6), "#########.");
    EXPECT_EQ(Row(rows, 7), "..........");  // no length, nothing drawn

    QImage columns = White(9, 10);
    // The same cases turned upright: from 8 up to 5 sets rows 8, 7 and 6, from 5 down to 8 sets
    // rows 5, 6 and 7.
    draw(columns, CRect(0, 0, 9, 9),  // row 9 stays out
         {{{1, 8}, {1, 5}}, {{3, 5}, {3, 8}}, {{5, -4}, {5, 30}}, {{7, 30}, {7, -4}}});
    EXPECT_EQ(Column(columns, 1), "......###.");
    EXPECT_EQ(Column(columns, 3), ".....###..");
    EXPECT_EQ(Column(columns, 5), "#########.");
    EXPECT_EQ(Column(columns, 7), "#########.");
}

TEST(DcGdiRules, PolylineDrawsEachJointOnce)
{
    // Under XOR a pixel drawn twice would vanish.
    QImage image = White(10, 10);
    {
        CImageDC dc(image);
        dc.SetROP2(R2_XORPEN);
        dc.SelectObject(CPen(PS_SOLID, 1, RGB(255, 255, 255)));
        // Each corner belongs to the segment that starts there: the first sets (1,1) to (5,1), the
        // second begins at (6,1), and the last stops at (1,2) because (1,1) is already set. If
        // segments included their ends, the corners would be white again.
        const CPoint pts[] = {{1, 1}, {6, 1}, {6, 6}, {1, 6}, {1, 1}};
        dc.Polyline(pts, 5);
    }
    EXPECT_EQ(Row(image, 1), ".######...");
    EXPECT_EQ(Row(image, 6), ".######...");
    EXPECT_EQ(Column(image, 1), ".######...");
    EXPECT_EQ(Column(image, 6), ".######...");
}

TEST(DcGdiRules, EllipseStaysInsideItsBox)
{
    QImage image = White(12, 12);
    {
        CImageDC dc(image);
        dc.SelectStockObject(BLACK_BRUSH);
        dc.Ellipse(1, 2, 10, 11);
    }
    // Starting values outside the image make the test fail if nothing at all was drawn, since the
    // minima would stay at 99 and the maxima at -1.
    int minX = 99, maxX = -1, minY = 99, maxY = -1;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            if (image.pixel(x, y) == qRgb(0, 0, 0)) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    // The box from 1 to 10 and from 2 to 11 excludes its right and bottom edges, so the ink has to
    // touch columns 1 and 9 and rows 2 and 10 without passing them.
    EXPECT_EQ(minX, 1);
    EXPECT_EQ(maxX, 9);
    EXPECT_EQ(minY, 2);
    EXPECT_EQ(maxY, 10);
    EXPECT_EQ(image.pixel(1, 2), qRgb(255, 255, 255));  // corners stay free
}

TEST(DcGdiRules, PolygonFillsByTheAlternateRuleUnlessWinding)
{
    // Two overlapping squares in one outline: the overlap is outside under
    // the alternate rule and inside under the winding rule.
    const CPoint pts[] = {{0, 0}, {6, 0}, {6, 6}, {0, 6}, {0, 0}, {3, 3}, {9, 3}, {9, 9}, {3, 9}, {3, 3}};
    for (int mode : {ALTERNATE, WINDING}) {
        QImage image = White(10, 10);
        {
            CImageDC dc(image);
            dc.SelectStockObject(NULL_PEN);
            dc.SelectStockObject(BLACK_BRUSH);
            dc.SetPolyFillMode(mode);
            // The outline runs round the first square, crosses from (0,0) to (3,3), goes round the
            // second and closes along the same diagonal, which encloses no area. Pixel (4,4) is
            // circled twice: an even count, so outside for ALTERNATE, but a non-zero winding.
            dc.Polygon(pts, 10);
        }
        EXPECT_EQ(image.pixel(1, 1), qRgb(0, 0, 0));
        EXPECT_EQ(image.pixel(7, 7), qRgb(0, 0, 0));
        EXPECT_EQ(image.pixel(4, 4), mode == ALTERNATE ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        EXPECT_EQ(image.pixel(9, 5), qRgb(255, 255, 255));  // right edge excluded
    }
}

TEST(DcGdiRules, PathFillMatchesPolygonFill)
{
    QImage byPath = White(16, 16), byPolygon = White(16, 16);
    const CPoint pts[] = {{2, 1}, {13, 4}, {9, 14}, {1, 9}};
    {
        CImageDC dc(byPath);
        dc.SelectStockObject(NULL_PEN);
        dc.SelectStockObject(BLACK_BRUSH);
        dc.BeginPath();
        dc.MoveTo(pts[0]);
        for (int i = 1; i < 4; ++i)
            dc.LineTo(pts[i]);
        // Joins the last point to the first, which Polygon does by itself. The null pen leaves
        // only the two fills to compare.
        dc.CloseFigure();
        dc.EndPath();
        EXPECT_TRUE(dc.StrokeAndFillPath());
        EXPECT_FALSE(dc.FillPath());  // the path is used up
    }
    {
        CImageDC dc(byPolygon);
        dc.SelectStockObject(NULL_PEN);
        dc.SelectStockObject(BLACK_BRUSH);
        dc.Polygon(pts, 4);
    }
    EXPECT_EQ(byPath, byPolygon);
}

TEST(DcGdiRules, DottedPenHasOneFixedPattern)
{
    QImage image = White(14, 2);
    {
        CImageDC dc(image);
        dc.SelectObject(CPen(PS_DOT, 1, RGB(0, 0, 0)));
        dc.MoveTo(0, 0);
        dc.LineTo(14, 0);
    }
    // Three pixels on and three off, counted from the start of the line. The third dash begins at
    // 12 and shows two pixels because the end point 14 is not drawn.
    EXPECT_EQ(Row(image, 0), "###...###...##");
}

// A one-pixel line far longer than the surface sets the same pixels as the
// part of it that shows, its dots in the same places, and costs only that
// part.
TEST(DcGdiRules, LinesFarBeyondTheSurfaceDrawTheirVisiblePart)
{
    // The distance between -far and far is 2000000000, which still fits a 32-bit int, but a
    // product of two such numbers does not. Clipping arithmetic on these lines needs a wider type.
    const int far = 1000000000;
    QImage longLines = White(12, 12), shortLines = White(12, 12);
    {
        CImageDC dc(longLines);
        dc.MoveTo(-far, -far);
        dc.LineTo(far, far);
        dc.MoveTo(far, 9);
        dc.LineTo(-far, 3);
        dc.SelectObject(CPen(PS_DOT, 1, RGB(0, 0, 0)));
        dc.MoveTo(-1 - 6 * 166666667, 11);  // the dots six pixels a period, in phase with -1
        dc.LineTo(far, 11);
    }
    {
        CImageDC dc(shortLines);
        dc.MoveTo(-3, -3);
        dc.LineTo(15, 15);
        dc.SelectObject(CPen(PS_DOT, 1, RGB(0, 0, 0)));
        // The first dash covers -1, 0 and 1, so row 11 shows two black pixels, then three white
        // and three black in turn. A lost phase in the long line would shift this pattern.
        dc.MoveTo(-1, 11);
        dc.LineTo(20, 11);
    }
    // Row 6 cannot be compared this way, as only the long image has the shallow line there.
    for (int y : {0, 5, 11})
        EXPECT_EQ(Row(longLines, y).substr(0, 12), Row(shortLines, y).substr(0, 12)) << y;
    // The shallow line from far right to far left crosses the rows between
    // 9 and 3 only at the middle of its run: here it is level at row 6.
    EXPECT_EQ(Row(longLines, 6).find('.'), std::string::npos);
}

TEST(DcGdiRules, WidePensHaveRoundEnds)
{
    QImage image = White(30, 20);
    {
        CImageDC dc(image);
        dc.SelectObject(CPen(PS_SOLID, 5, RGB(0, 0, 0)));
        dc.MoveTo(10, 10);
        dc.LineTo(20, 10);
    }
    // Width 5 around row 10 covers rows 8 to 12, two on each side of the centre.
    EXPECT_EQ(Column(image, 15), "........#####.......");
    EXPECT_EQ(image.pixel(8, 10), qRgb(0, 0, 0));       // the cap reaches past the start
    EXPECT_EQ(image.pixel(8, 8), qRgb(255, 255, 255));  // but is round
    // The round cap covers the end point at 20 and two pixels beyond it, unlike a one-pixel line,
    // which stops before its end.
    EXPECT_EQ(image.pixel(22, 10), qRgb(0, 0, 0));
}

TEST(DcGdiRules, AnEvenWidthPenCoversTheRowsThroughAndAfterItsLine)
{
    // Width 2 and 4 through row 10: rows 10-11 and 9-12, on every row of
    // the surface the same (a picture moved by a scroll equals one drawn
    // there), with the round corners of a frame alike.
    for (const int width : {2, 4}) {
        SCOPED_TRACE(width);
        // Draws a frame at the given y and cuts out 31 rows beginning five above it. The frame
        // then sits at the same place in each cutout, and whole images can be compared. For the
        // last y, 159, the cutout ends at row 184, still inside the 200 rows.
        auto frameAt = [&](int y) {
            QImage image = White(40, 200);
            {
                CImageDC dc(image);
                dc.SelectObject(CPen(PS_SOLID, width, RGB(0, 0, 0)));
                dc.SelectObject(CBrush::Null());
                dc.Rectangle(10, y, 30, y + 21);
            }
            return image.copy(0, y - 5, 40, 31);
        };
        const QImage first = frameAt(10);
        EXPECT_EQ(Column(first, 20).substr(0, 10),
                  width == 2 ? std::string(".....##...") : std::string("....####.."));
        for (int y = 11; y < 160; ++y)
            ASSERT_EQ(frameAt(y), first) << y;
    }
}

TEST(DcGdiRules, BoundsCollectWhatIsDrawnWhateverTheClip)
{
    QImage image = White(100, 100);
    CImageDC dc(image);
    CRect bounds;
    EXPECT_EQ(dc.GetBoundsRect(bounds, 0), DCB_RESET | DCB_DISABLE);
    dc.FillSolidRect(CRect(1, 1, 5, 5), RGB(0, 0, 0));
    // DCB_SET combines DCB_RESET and DCB_ACCUMULATE, so the mask drops the enabled or disabled bit
    // and leaves only whether the bounds are empty.
    EXPECT_EQ(dc.GetBoundsRect(bounds, 0) & DCB_SET, DCB_RESET) << "nothing while off";

    dc.SetBoundsRect(nullptr, DCB_RESET | DCB_ENABLE);
    dc.IntersectClipRect(0, 0, 10, 10);
    dc.FillSolidRect(CRect(20, 30, 40, 50), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetBoundsRect(bounds, 0), DCB_SET | DCB_ENABLE);
    EXPECT_EQ(bounds, CRect(20, 30, 40, 50)) << "clipped away, still counted";
    EXPECT_EQ(image.pixel(25, 35), qRgb(255, 255, 255));

    // A wide line with its round ends, and a text: their ink lies inside.
    dc.SelectClipRgn(nullptr);
    // DCB_RESET empties the bounds after they are read. Each later reading then covers just what
    // was drawn since the one before.
    dc.GetBoundsRect(bounds, DCB_RESET);
    dc.SelectObject(CPen(PS_SOLID, 6, RGB(0, 0, 0)));
    dc.MoveTo(60, 60);
    dc.LineTo(80, 60);
    dc.GetBoundsRect(bounds, DCB_RESET);
    // Half the width of 6 is added around the line from 60 to 80: 57 to 83 across and 57 to 63
    // down. The bounds may be larger than the ink but never smaller, hence the inequalities.
    EXPECT_LE(bounds.left, 57);
    EXPECT_GE(bounds.right, 83);
    EXPECT_LE(bounds.top, 57);
    EXPECT_GE(bounds.bottom, 63);
    dc.TextOut(10, 70, "gy");
    dc.GetBoundsRect(bounds, DCB_RESET);
    dc.Flush();
    // The ink is found by looking at the pixels. The search stops at column 50 so that the wide
    // line, which begins near 57, stays out, and the grey limit also takes in the faint edges of
    // the letters.
    CRect ink;
    for (int y = 60; y < 100; ++y)
        for (int x = 0; x < 50; ++x)
            if (qGray(image.pixel(x, y)) < 250)
                ink.UnionRect(ink, CRect(x, y, x + 1, y + 1));
    CRect inside;
    inside.IntersectRect(ink, bounds);
    // Without any ink the next comparison would hold trivially, empty against empty.
    EXPECT_FALSE(ink.IsRectEmpty());
    EXPECT_EQ(inside, ink) << "the descenders too";

    // Logical pixels: the viewport origin is taken off; a given rectangle
    // adds in; off again, nothing more comes in.
    dc.SetViewportOrg(10, 20);
    // On the image this fills columns 10 to 14 and rows 20 to 24, but the bounds come back as 0 to
    // 5 both ways.
    dc.FillSolidRect(CRect(0, 0, 5, 5), RGB(0, 0, 0));
    dc.GetBoundsRect(bounds, DCB_RESET);
    EXPECT_EQ(bounds, CRect(0, 0, 5, 5));
    const CRect extra(-3, -3, 1, 1);
    // The rectangle is merged although the same call turns collecting off. The bounds were emptied
    // just before, so they end up equal to it, and the fill that follows adds nothing.
    dc.SetBoundsRect(&extra, DCB_ACCUMULATE | DCB_DISABLE);
    dc.FillSolidRect(CRect(40, 40, 45, 45), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetBoundsRect(bounds, DCB_RESET), DCB_SET | DCB_DISABLE);
    EXPECT_EQ(bounds, extra);
}

TEST(DcGdiRules, XorAndNotXorDrawnTwiceRestore)
{
    QImage before(24, 24, QImage::Format_RGB32);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            before.setPixel(x, y, qRgb(x * 10, y * 10, (x * y) % 256));
    // Each of these modes undoes itself: XOR with the same pen twice cancels, so does its inverse,
    // and R2_NOT flips the surface whatever the pen.
    for (int rop : {R2_XORPEN, R2_NOTXORPEN, R2_NOT}) {
        QImage image = before.copy();
        {
            CImageDC dc(image);
            dc.SetROP2(rop);
            dc.SelectObject(CPen(PS_SOLID, 1, RGB(128, 128, 255)));
            dc.SelectStockObject(NULL_BRUSH);
            // The shapes cross each other and the whole set is repeated, not each shape in turn.
            // This still restores the image because the order of such inversions does not matter.
            for (int pass = 0; pass < 2; ++pass) {
                dc.MoveTo(0, 3);
                dc.LineTo(23, 20);
                dc.Rectangle(2, 2, 15, 11);
                dc.MoveTo(5, 0);
                dc.LineTo(5, 24);
            }
        }
        EXPECT_EQ(image, before) << "rop " << rop;
    }
    QImage image = before.copy();
    {
        CImageDC dc(image);
        dc.SelectObject(CBrush(RGB(0, 255, 0)));
        CRgn region;
        region.CreateEllipticRgn(3, 3, 20, 15);
        for (int pass = 0; pass < 2; ++pass) {
            dc.PatBlt(1, 1, 10, 10, PATINVERT);
            dc.PatBlt(4, 4, 10, 10, DSTINVERT);
            dc.InvertRect(CRect(6, 2, 9, 20));
            dc.InvertRgn(region);
        }
        // Once is a visible change.
        dc.InvertRect(CRect(0, 0, 1, 1));
    }
    EXPECT_NE(image.pixel(0, 0), before.pixel(0, 0));
    // Only this pixel was inverted an odd number of times, so it is put back before the whole
    // image is compared.
    image.setPixel(0, 0, before.pixel(0, 0));
    EXPECT_EQ(image, before);
}

TEST(DcGdiRules, NotXorPenOnWhiteShowsThePenColour)
{
    QImage image = White(6, 2);
    {
        CImageDC dc(image);
        dc.SetROP2(R2_NOTXORPEN);
        dc.SelectObject(CPen(PS_SOLID, 1, RGB(0, 128, 0)));
        dc.MoveTo(0, 0);
        dc.LineTo(6, 0);
    }
    // For green, 255 XOR 128 is 127, and inverted that is 128; for red and blue, 255 XOR 0 is 255,
    // inverted 0. White under this mode gives the pen colour itself.
    EXPECT_EQ(image.pixel(2, 0), qRgb(0, 128, 0));
}

TEST(DcGdiRules, BlitsFromAMemoryContext)
{
    QImage target(8, 2, QImage::Format_RGB32);
    target.fill(qRgb(200, 100, 50));
    CImageDC dc(target, DeviceKind::WindowSurface);
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(&dc));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 4, 2));
    EXPECT_EQ(memory.SelectObject(&bitmap), nullptr);
    memory.FillSolidRect(0, 0, 4, 2, RGB(255, 255, 255));
    memory.SetPixel(1, 0, RGB(128, 128, 128));
    memory.SetPixel(2, 0, RGB(0, 0, 0));
    // The source row reads white, grey, black, white and lands on columns 2 to 5. AND with 128
    // keeps only the top bit of each component, so (200, 100, 50) becomes (128, 0, 0) under the
    // grey.
    dc.BitBlt(2, 0, 4, 2, &memory, 0, 0, SRCAND);
    dc.BitBlt(0, 1, 2, 1, &memory, 1, 0, SRCCOPY);
    dc.Flush();
    EXPECT_EQ(target.pixel(2, 0), qRgb(200, 100, 50));            // white leaves it
    EXPECT_EQ(target.pixel(3, 0), qRgb(200 & 128, 100 & 128, 50 & 128));
    EXPECT_EQ(target.pixel(4, 0), qRgb(0, 0, 0));
    EXPECT_EQ(target.pixel(0, 1), qRgb(128, 128, 128));
    EXPECT_EQ(target.pixel(1, 1), qRgb(0, 0, 0));
    EXPECT_EQ(target.pixel(7, 0), qRgb(200, 100, 50));
    // The bitmap is declared after the memory DC and so is destroyed first. Selecting null takes
    // it out before that and returns the one that was in.
    EXPECT_EQ(memory.SelectObject(static_cast<CBitmap*>(nullptr)), &bitmap);
}

TEST(DcGdiRules, AMonochromeBitmapTakesTheTextAndBackgroundColours)
{
    QImage target(4, 1, QImage::Format_RGB32);
    target.fill(qRgb(9, 9, 9));
    CImageDC dc(target, DeviceKind::WindowSurface);
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(&dc));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(3, 1, QImage::Format_Mono));
    QImage& bits = bitmap.Image();
    // This palette gives black for 0 and white for 1, while the text colour below is white and the
    // background dark blue. Had the blit used the palette, all three pixels would come out
    // differently.
    bits.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    bits.setPixel(0, 0, 0);
    bits.setPixel(1, 0, 1);
    bits.setPixel(2, 0, 0);
    memory.SelectObject(&bitmap);
    // Whatever the bitmap's own palette says: 0 bits take the text colour,
    // 1 bits the background colour.
    dc.SetTextColor(RGB(255, 255, 255));
    dc.SetBkColor(RGB(0, 0, 128));
    dc.BitBlt(1, 0, 3, 1, &memory, 0, 0, SRCCOPY);
    dc.Flush();
    EXPECT_EQ(target.pixel(0, 0), qRgb(9, 9, 9));
    EXPECT_EQ(target.pixel(1, 0), qRgb(255, 255, 255));
    EXPECT_EQ(target.pixel(2, 0), qRgb(0, 0, 128));
    EXPECT_EQ(target.pixel(3, 0), qRgb(255, 255, 255));
    memory.SelectObject(static_cast<CBitmap*>(nullptr));
}

TEST(DcGdiRules, ClippingSaveAndRestore)
{
    QImage image = White(10, 4);
    {
        CImageDC dc(image);
        const int level = dc.SaveDC();
        EXPECT_EQ(level, 1);
        EXPECT_EQ(dc.IntersectClipRect(2, 0, 8, 4), SIMPLEREGION);
        // Taking column 4 out of the clip leaves two separate rectangles, which is why the result
        // is no longer a simple region.
        EXPECT_EQ(dc.ExcludeClipRect(4, 0, 5, 4), COMPLEXREGION);
        dc.SelectObject(CPen(PS_SOLID, 1, RGB(255, 0, 0)));
        dc.SaveDC();
        dc.SelectObject(CPen(PS_SOLID, 1, RGB(0, 0, 255)));
        dc.SelectClipRgn(nullptr);
        // -1 goes back to the latest save, which brings back both the red pen and the clip that
        // SelectClipRgn had removed.
        EXPECT_TRUE(dc.RestoreDC(-1));
        EXPECT_EQ(dc.GetCurrentPen().GetColor(), RGB(255, 0, 0));
        CRect box;
        dc.GetClipBox(box);
        // The clip box is the smallest rectangle around the clip, so the hole at column 4 does not
        // show in it, only in the fill below.
        EXPECT_EQ(box, CRect(2, 0, 8, 4));
        dc.FillRect(CRect(0, 0, 10, 1), GetStockBrush(BLACK_BRUSH));
        // Restoring by level returns to the state before any clipping, so the second fill reaches
        // the full width.
        EXPECT_TRUE(dc.RestoreDC(level));
        EXPECT_FALSE(dc.RestoreDC(-1));  // nothing left to restore
        dc.FillRect(CRect(0, 2, 10, 3), GetStockBrush(BLACK_BRUSH));
    }
    EXPECT_EQ(Row(image, 0), "..##.###..");
    EXPECT_EQ(Row(image, 2), "##########");
}

// A clip selected again after one was removed while drawing goes on clips
// like the first (a dashed slur drawn twice on one surface).
TEST(DcGdiRules, ClipSelectedAgainAfterRemovalStillClips)
{
    QImage image = White(10, 3);
    {
        CImageDC dc(image);
        CRgn gap;
        gap.CreateRectRgn(4, 0, 6, 3);
        for (int row = 0; row < 3; ++row) {
            // Saving and restoring around each row drops the clip again, so the gap is taken from
            // the unclipped surface each time and the middle row is filled across.
            const int saved = dc.SaveDC();
            if (row != 1)
                dc.SelectClipRgn(&gap, RGN_DIFF);
            dc.FillRect(CRect(0, row, 10, row + 1), GetStockBrush(BLACK_BRUSH));
            dc.RestoreDC(saved);
        }
    }
    EXPECT_EQ(Row(image, 0), "####..####");
    EXPECT_EQ(Row(image, 1), "##########");
    EXPECT_EQ(Row(image, 2), "####..####");
}

TEST(DcGdiRules, ViewportOriginMovesEverything)
{
    QImage image = White(10, 10);
    {
        CImageDC dc(image);
        dc.SetViewportOrg(5, 4);
        dc.FillSolidRect(0, 0, 2, 2, RGB(0, 0, 0));
        // Clip rectangles are moved by the origin as well: 0 to 3 becomes columns 5 to 7 and rows
        // 4 to 6 of the image.
        dc.IntersectClipRect(0, 0, 3, 3);
        CRect box;
        dc.GetClipBox(box);
        EXPECT_EQ(box, CRect(0, 0, 3, 3));
        dc.MoveTo(-5, 2);
        dc.LineTo(5, 2);  // clipped to x 5..7 on the image
        EXPECT_EQ(dc.GetPixel(0, 0), RGB(0, 0, 0));
    }
    EXPECT_EQ(Row(image, 4), ".....##...");
    EXPECT_EQ(Row(image, 6), ".....###..");
}

TEST(DcGdiRules, PixelAccess)
{
    QImage image = White(4, 4);
    CImageDC dc(image);
    EXPECT_EQ(dc.SetPixel(1, 2, RGB(10, 20, 30)), RGB(10, 20, 30));
    EXPECT_EQ(dc.GetPixel(1, 2), RGB(10, 20, 30));
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(4, 0), CLR_INVALID);
    EXPECT_EQ(dc.GetPixel(-1, 0), CLR_INVALID);
    dc.IntersectClipRect(0, 0, 1, 1);
    EXPECT_EQ(dc.GetPixel(1, 2), CLR_INVALID);  // outside the clip

    // A 16-bit surface keeps five bits per component.
    QImage deep = White(2, 2, QImage::Format_RGB555);
    CImageDC dc16(deep);
    // 100 keeps its upper five bits, 12, and widening them again gives 12 * 8 + 12 / 4 = 99.
    // SetPixel returns the colour the surface holds, not the one asked for.
    EXPECT_EQ(dc16.SetPixel(0, 0, RGB(100, 100, 100)), RGB(99, 99, 99));
}

TEST(DcGdiRules, SelectObjectHandsBackThePrevious)
{
    QImage image = White(2, 2);
    CImageDC dc(image);
    const CPen red(PS_SOLID, 2, RGB(255, 0, 0));
    const CPen first = dc.SelectObject(red);
    EXPECT_EQ(first, GetStockPen(BLACK_PEN));
    EXPECT_EQ(dc.SelectObject(first), red);
    // The stock call can replace a pen or a brush, so its result is a variant that holds the
    // previous object of the same kind. It can be passed to SelectObject as it is.
    const CGdiObject old = dc.SelectStockObject(NULL_BRUSH);
    EXPECT_EQ(std::get<CBrush>(old), GetStockBrush(WHITE_BRUSH));
    EXPECT_TRUE(dc.GetCurrentBrush().IsNull());
    dc.SelectObject(old);
    EXPECT_EQ(dc.GetCurrentBrush(), GetStockBrush(WHITE_BRUSH));
    EXPECT_TRUE(std::get<CPen>(dc.SelectStockObject(NULL_PEN)) == GetStockPen(BLACK_PEN));
    EXPECT_TRUE(dc.GetCurrentPen().IsNull());
    // Each setter returns the value it replaces, so these lines check the defaults of a new DC.
    EXPECT_EQ(dc.SetBkMode(TRANSPARENT), OPAQUE);
    EXPECT_EQ(dc.SetTextAlign(TA_BASELINE | TA_CENTER), TA_LEFT | TA_TOP);
    EXPECT_EQ(dc.SetROP2(R2_XORPEN), R2_COPYPEN);
    EXPECT_EQ(dc.SetBkColor(0), RGB(255, 255, 255));
    EXPECT_EQ(dc.SetTextColor(RGB(1, 2, 3)), RGB(0, 0, 0));
}

TEST(DcGdiRules, ClassicSystemColours)
{
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), RGB(0, 0, 0));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), RGB(0x80, 0x80, 0x80));
    EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), RGB(255, 255, 255));
}

TEST(DcGdiRules, FrameRectAndFrameRgn)
{
    QImage image = White(10, 6);
    {
        CImageDC dc(image);
        dc.FrameRect(CRect(1, 1, 5, 5), GetStockBrush(BLACK_BRUSH));
        CRgn region;
        region.CreateRectRgn(6, 1, 10, 5);
        // The frame lies inside the region, one pixel wide and high: columns 6 to 9 on rows 1 to
        // 4, just as FrameRect stays inside its rectangle.
        dc.FrameRgn(region, GetStockBrush(BLACK_BRUSH), 1, 1);
    }
    EXPECT_EQ(Row(image, 1), ".####.####");
    EXPECT_EQ(Row(image, 2), ".#..#.#..#");
    EXPECT_EQ(Row(image, 4), ".####.####");
    EXPECT_EQ(Row(image, 5), "..........");
}

TEST(DcGdiRules, RegionsCombine)
{
    CRgn a, b, c;
    a.CreateRectRgn(0, 0, 10, 10);
    b.CreateRectRgn(2, 2, 8, 8);
    // The large square without the inner one is a ring, which no single rectangle can describe.
    EXPECT_EQ(c.CombineRgn(a, &b, RGN_DIFF), COMPLEXREGION);
    EXPECT_TRUE(c.PtInRegion(1, 1));
    EXPECT_FALSE(c.PtInRegion(5, 5));
    EXPECT_FALSE(c.PtInRegion(10, 5));  // right edge is outside
    CRect box;
    EXPECT_EQ(b.GetRgnBox(box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(2, 2, 8, 8));
    EXPECT_EQ(c.CombineRgn(b, &b, RGN_XOR), NULLREGION);
    const CPoint tri[] = {{0, 0}, {10, 0}, {0, 10}};
    // Creating a region in an object already used replaces what it held. The long side of the
    // triangle runs along x + y = 10, so (8,8) lies beyond it.
    c.CreatePolygonRgn(tri, 3, ALTERNATE);
    EXPECT_TRUE(c.PtInRegion(1, 1));
    EXPECT_FALSE(c.PtInRegion(8, 8));
}

}  // namespace
