// The drawing primitives' rules: when beams are smoothed, how the
// anti-aliasing surface shades, how outlines are built without paths, and
// how solid rectangles reach each kind of device.
#include "model/draw/AntiAliasBitmap.h"
#include "model/draw/Brace.h"
#include "model/draw/DrawPrimitives.h"
#include "model/draw/DrawSwitches.h"
#include "model/draw/PathBuilder.h"
#include "model/draw/ViewMapping.h"
#include "platform/dc/DC.h"
#include "shell/core/MainApp.h"

#include <QImage>
#include <gtest/gtest.h>

#include <set>

namespace {

// A new QImage has undefined pixels, so it must be filled before non-white pixels can be counted.
// White is also the neutral ground for surfaces that are ANDed on.
QImage White(int w, int h, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(w, h, format);
    image.fill(Qt::white);
    return image;
}

// Any other colour means that shading took place. The mask drops the alpha byte, which would spoil
// the comparison with black.
bool OnlyBlackAndWhite(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y) & 0xFFFFFF;
            if (c != 0 && c != 0xFFFFFF)
                return false;
        }
    return true;
}

int CountNonWhite(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return n;
}

// Restores the process-wide switches a test changes.
class DrawPrimitives : public ::testing::Test {
protected:
    // The switches are saved first, then smoothing is turned on and the grey range set to 64 to
    // 255, the numbers the expected levels are worked out from. Path mode, the export flag and the
    // metafile flags are saved but left as they are.
    void SetUp() override
    {
        m_pathMode = IsGdiPathMode();
        m_export = IsRenderingForExport();
        m_smooth = GetMainApp().m_bSmoothBeams;
        m_lines = GetMainApp().m_bWmfLinesActive;
        m_metafile = GetMainApp().m_bRenderingMetafile;
        m_dark = g_nSmoothDark;
        m_light = g_nSmoothLight;
        GetMainApp().m_bSmoothBeams = true;
        g_nSmoothDark = 64;
        g_nSmoothLight = 255;
    }
    void TearDown() override
    {
        SetGdiPathMode(m_pathMode);
        SetRenderingForExport(m_export);
        GetMainApp().m_bSmoothBeams = m_smooth;
        GetMainApp().m_bWmfLinesActive = m_lines;
        GetMainApp().m_bRenderingMetafile = m_metafile;
        g_nSmoothDark = m_dark;
        g_nSmoothLight = m_light;
    }
    bool m_pathMode = true, m_export = false, m_smooth = true, m_lines = false, m_metafile = false;
    int m_dark = 64, m_light = 255;
};

TEST_F(DrawPrimitives, PathModeSwitchAnswersThePreviousMode)
{
    // The setter returns the mode it replaces, so a caller can put it back. The test ends with
    // path mode on, as it began.
    EXPECT_TRUE(IsGdiPathMode());
    EXPECT_TRUE(SetGdiPathMode(false));
    EXPECT_FALSE(IsGdiPathMode());
    EXPECT_FALSE(SetGdiPathMode(true));
    EXPECT_TRUE(IsGdiPathMode());
}

TEST_F(DrawPrimitives, HorizontalBeamIsNeverAntiAliased)
{
    QImage image = White(40, 20);
    {
        CImageDC dc(image, DeviceKind::WindowSurface);
        DrawBeam(&dc, 5, 6, 35, 6, 4, 0, 0, RGB(0, 0, 0));
    }
    EXPECT_TRUE(OnlyBlackAndWhite(image));
    // The right end is exclusive and the thickness runs downwards, so the beam covers columns 5 to
    // 34 and rows 6 to 9.
    EXPECT_EQ(CountNonWhite(image), 30 * 4);
    EXPECT_EQ(image.pixel(5, 6), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(34, 9), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(35, 6), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(5, 10), qRgb(255, 255, 255));
}

TEST_F(DrawPrimitives, SlopedBeamIsSmoothOnlyOnScreen)
{
    QImage screen = White(40, 20);
    {
        CImageDC dc(screen, DeviceKind::WindowSurface);
        DrawBeam(&dc, 5, 4, 35, 12, 4, 0, 0, RGB(0, 0, 0));
    }
    EXPECT_FALSE(OnlyBlackAndWhite(screen));
    // Plain when smoothing is off, for export, and while a clipped metafile
    // is being rendered.
    for (int variant = 0; variant < 3; ++variant) {
        // Each pass has just one reason to draw plainly: 0 turns smoothing off, 1 sets the export
        // flag and 2 the metafile flag. The other two settings stay such that smoothing would be
        // allowed, so every condition is proved by itself.
        GetMainApp().m_bSmoothBeams = variant != 0;
        SetRenderingForExport(variant == 1);
        GetMainApp().m_bRenderingMetafile = variant == 2;
        QImage image = White(40, 20);
        {
            CImageDC dc(image, DeviceKind::WindowSurface);
            DrawBeam(&dc, 5, 4, 35, 12, 4, 0, 0, RGB(0, 0, 0));
        }
        EXPECT_TRUE(OnlyBlackAndWhite(image)) << "variant " << variant;
        // A plain beam has about 30 * 4 = 120 pixels; the count rules out an image that is black
        // and white only because it is empty.
        EXPECT_GT(CountNonWhite(image), 100);
    }
}

TEST_F(DrawPrimitives, ZeroThicknessBeamIsDrawnOnePixelThick)
{
    QImage image = White(40, 20);
    {
        CImageDC dc(image, DeviceKind::WindowSurface);
        DrawBeam(&dc, 2, 3, 32, 13, 0, 0, 0, RGB(0, 0, 0));
    }
    // The one-pixel beam is shaded between two rows: each column carries
    // about one pixel of ink, and one of its two pixels is at least half dark.
    for (int x = 2; x < 32; ++x) {
        // A fully black pixel counts as 255 of ink, so the limits 150 and 400 allow roughly 0.6 to
        // 1.6 pixels in each column.
        int ink = 0, darkest = 255;
        for (int y = 0; y < 20; ++y) {
            const int level = qBlue(image.pixel(x, y));
            ink += 255 - level;
            darkest = std::min(darkest, level);
        }
        EXPECT_LE(darkest, 160) << "column " << x;
        EXPECT_GE(ink, 150) << "column " << x;
        EXPECT_LE(ink, 400) << "column " << x;
    }
    EXPECT_EQ(qBlue(image.pixel(1, 3)), 255);
    EXPECT_EQ(qBlue(image.pixel(33, 13)), 255);
}

TEST_F(DrawPrimitives, SixteenAndTwentyFourBitScreensGiveTheSameGreys)
{
    QImage deep = White(60, 30, QImage::Format_RGB888);
    QImage shallow = White(60, 30, QImage::Format_RGB555);
    // Both formats get the same beam and slur, so any difference between the images comes from the
    // pixel depth.
    for (QImage* image : {&deep, &shallow}) {
        CImageDC dc(*image, DeviceKind::WindowSurface);
        DrawBeam(&dc, 3, 20, 55, 5, 5, 0, 0, RGB(0, 0, 0));
        DrawSlurAntiAliased(&dc, CPoint(5, 25), CPoint(20, 12), CPoint(40, 12), CPoint(55, 25), 1, 4, 0.5);
    }
    EXPECT_FALSE(OnlyBlackAndWhite(deep));
    int grey = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x) {
            const int a = qBlue(deep.pixel(x, y)), b = qBlue(shallow.pixel(x, y));
            ASSERT_LE(std::abs(a - b), 8) << x << "," << y;  // five bits of precision
            grey += a != 0 && a != 255;
        }
    // Two plain drawings would agree as well, so enough real greys must be present for the
    // comparison to mean anything.
    EXPECT_GT(grey, 20);
}

TEST_F(DrawPrimitives, SurfacePixelHelpers)
{
    QImage target = White(4, 4, QImage::Format_RGB555);
    CImageDC dc(target);
    // The requested width of 5 is rounded up to 16, which makes x = 15 the last column inside and
    // x = 16 the first that is ignored.
    CAntiAliasBitmap surface(&dc, 5, 3);
    EXPECT_EQ(surface.Width(), 16);
    EXPECT_EQ(surface.Height(), 3);
    EXPECT_EQ(surface.BitsPerPixel(), 16);
    surface.GetBits();
    surface.SetPixelColor(0, 0, RGB(0x80, 0x80, 0x80));
    surface.SetPixelColor(16, 0, RGB(0, 0, 0));   // outside: ignored
    surface.SetPixelColor(-1, 2, RGB(0, 0, 0));
    surface.DarkenPixel(1, 0, 0.0);               // level 64
    surface.DarkenPixel(1, 0, 1.0);               // 255 would lighten: kept
    surface.PlotPoint(3.0, 1.0);                  // exactly on a pixel: only it darkens
    surface.PutBits();
    const QImage& image = surface.Bitmap().Image();
    // Five bits keep 0x80 as 16, which widens to 16 * 8 + 4 = 0x84. The dark level 64 is kept as 8
    // and widens to 8 * 8 + 2 = 66.
    EXPECT_EQ(image.pixel(0, 0), qRgb(0x84, 0x84, 0x84));  // 0x80 in five bits
    EXPECT_EQ(qBlue(image.pixel(1, 0)), 66);                 // 64 in five bits
    EXPECT_EQ(qBlue(image.pixel(3, 1)), 66);
    EXPECT_EQ(image.pixel(4, 1), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(3, 2), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(15, 0), qRgb(255, 255, 255));
}

TEST_F(DrawPrimitives, PlotPointSharesCoverageAmongFourPixels)
{
    QImage target = White(4, 4);
    CImageDC dc(target);
    CAntiAliasBitmap surface(&dc, 8, 8);
    surface.GetBits();
    surface.PlotPoint(2.5, 3.25);
    surface.PutBits();
    const QImage& image = surface.Bitmap().Image();
    // t = 1 - (1 - fx)(1 - fy) etc. with fx 0.5, fy 0.25.
    auto level = [](double t) { return int(64 + (255 - 64) * t + 0.5); };
    EXPECT_EQ(qBlue(image.pixel(2, 3)), level(1 - 0.5 * 0.75));
    EXPECT_EQ(qBlue(image.pixel(2, 4)), level(1 - 0.5 * 0.25));
    EXPECT_EQ(qBlue(image.pixel(3, 3)), level(1 - 0.5 * 0.75));
    EXPECT_EQ(qBlue(image.pixel(3, 4)), level(1 - 0.5 * 0.25));
    EXPECT_EQ(qBlue(image.pixel(1, 3)), 255);
}

TEST_F(DrawPrimitives, BraceOfExactlyFourSpacingsDrawsNothing)
{
    CViewMapping mapping;
    mapping.SetZoom(nullptr, 10000);
    // With this spacing the limit is 4 * 265 = 1060: a brace of that height draws nothing, and one
    // unit more draws it in full.
    const int s = 265;
    QImage image = White(80, 120);
    {
        CImageDC dc(image);
        DrawBrace(&dc, s, 1900, 100, 100 + 4 * s, mapping, 1, 0);
    }
    EXPECT_EQ(CountNonWhite(image), 0);
    {
        CImageDC dc(image);
        DrawBrace(&dc, s, 1900, 100, 100 + 4 * s + 1, mapping, 1, 0);
    }
    EXPECT_GT(CountNonWhite(image), 60);
    CPoint points[13];
    // The outline function applies the same limit as the drawing. When it succeeds it fills 13
    // points, a start and four Bézier curves of three points each.
    EXPECT_FALSE(GetBraceOutline(s, 0, 0, 4 * s, points));
    ASSERT_TRUE(GetBraceOutline(s, 0, 0, 4 * s + 1, points));
    EXPECT_EQ(points[0], points[12]);  // the outline closes on its tip
    EXPECT_EQ(points[3].y, 0);         // the upper end at the top
    EXPECT_EQ(points[9].y, 4 * s + 1); // the lower end at the bottom
}

TEST_F(DrawPrimitives, OutlineWithoutPathModeIsAPolygonWithoutRepeatedPoints)
{
    SetGdiPathMode(false);
    QImage image = White(10, 10);
    CImageDC dc(image);
    // The first height is one above the limit of 1060, the shortest brace that has an outline; the
    // others stretch the curves.
    for (int height : {1061, 5000, 40000}) {
        CPoint points[13];
        ASSERT_TRUE(GetBraceOutline(265, 3000, 100, 100 + height, points));
        CViewMapping mapping;
        mapping.SetZoom(nullptr, 40000);
        // The points are mapped to whole device pixels before the outline is built. Neighbours may
        // fall on the same pixel there, and the builder has to drop such repeats.
        for (CPoint& p : points)
            mapping.DocToDevicePoint(p);
        CPathBuilder builder(&dc);
        EXPECT_FALSE(builder.UsesPath());
        builder.MoveTo(points[0].x, points[0].y);
        builder.PolyBezierTo(points + 1, 12);
        builder.CloseFigure();
        const std::vector<CPoint>& outline = builder.Points();
        ASSERT_GE(outline.size(), 13u);
        EXPECT_LE(outline.size(), size_t(CPathBuilder::kMaxPoints));
        for (size_t i = 1; i < outline.size(); ++i)
            EXPECT_NE(outline[i], outline[i - 1]) << "points " << i - 1 << " and " << i;
        EXPECT_EQ(outline.front(), points[0]);
    }
}

TEST_F(DrawPrimitives, OutlineBuilderKeepsAtMostTwoThousandPoints)
{
    SetGdiPathMode(false);
    QImage image = White(10, 10);
    CImageDC dc(image);
    CPathBuilder builder(&dc);
    ASSERT_EQ(builder.Points().size(), 1u);  // starts at (0, 0)
    EXPECT_EQ(builder.Points()[0], CPoint(0, 0));
    builder.MoveTo(5, 5);
    // Each point differs from the one before because y is i, so it is the limit and not the
    // dropping of repeats that holds the count down.
    for (int i = 0; i < 2500; ++i)
        builder.LineTo(i % 7, i);
    builder.CloseFigure();
    EXPECT_EQ(builder.Points().size(), size_t(CPathBuilder::kMaxPoints));
    // MoveTo starts the outline anew, so a full builder can be used again.
    builder.MoveTo(1, 1);
    EXPECT_EQ(builder.Points().size(), 1u);
    // A long curve is split into two-pixel pieces at most five levels deep.
    const CPoint curve[] = {{1000, 1}, {1000, 1000}, {1, 1000}};
    builder.PolyBezierTo(curve, 3);
    // Three points make one curve from (1, 1). Five levels of halving give 2^5 = 32 pieces, each
    // adding three points, and the start makes 97.
    EXPECT_EQ(builder.Points().size(), 1u + 3 * 32);
    EXPECT_EQ(builder.Points().back(), CPoint(1, 1000));
}

TEST_F(DrawPrimitives, PathModeAndPolygonFillAlike)
{
    CViewMapping mapping;
    mapping.SetZoom(nullptr, 20000);
    QImage withPath = White(120, 200), withPolygon = White(120, 200);
    // The same two braces are drawn in both modes, one through a path and one through the
    // flattened polygon.
    for (bool pathMode : {true, false}) {
        SetGdiPathMode(pathMode);
        CImageDC dc(pathMode ? withPath : withPolygon);
        DrawBrace(&dc, 265, 1500, 100, 2500, mapping, 1, 0);
        DrawBrace(&dc, 265, 3000, 100, 2500, mapping, 0, 0);
    }
    const int a = CountNonWhite(withPath), b = CountNonWhite(withPolygon);
    EXPECT_GT(a, 500);
    // The two ways of filling may differ along the edges, so the counts are allowed to be about 7
    // percent apart.
    EXPECT_NEAR(a, b, a / 15);
}

// A provider that records what reaches it, standing for a printer.
class CRecordingProvider : public CDcProvider {
public:
    explicit CRecordingProvider(DeviceKind kind) : m_kind(kind) {}
    DcDeviceFacts Facts() const override
    {
        DcDeviceFacts f;
        f.kind = m_kind;
        f.raster = false;
        f.width = f.height = 1000;
        f.dpiX = f.dpiY = 600;
        return f;
    }
    void SetClip(const QRegion*) override {}
    // Pixels go into a set, so rectangles that overlap or repeat count once. QRect's right and
    // bottom are inclusive, hence the <= in both loops.
    void FillRect(const QRect& rect, const QColor& color, DcMix mix) override
    {
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                pixels.insert({x, y});
        colors.insert(color.rgb());
        mixes.insert(int(mix));
    }
    void FillPath(const QPainterPath&, const QColor& color, DcMix, bool) override { colors.insert(color.rgb()); ++paths; }
    void StrokePath(const QPainterPath&, const QPen& pen, DcMix, bool) override { colors.insert(pen.color().rgb()); ++paths; }
    void DrawText(const QPointF&, const QString&, const QFont&, const QColor&, double) override { ++texts; }
    void DrawImage(const QPoint&, const QImage&, const QRect&, DcMix) override { ++images; }
    // There is no image to draw on directly, in keeping with raster = false in the facts, so
    // output has to come through the calls above.
    QImage* Raster() override { return nullptr; }
    void Suspend() override {}

    std::set<std::pair<int, int>> pixels;
    std::set<QRgb> colors;
    std::set<int> mixes;
    int paths = 0, texts = 0, images = 0;

private:
    DeviceKind m_kind;
};

TEST_F(DrawPrimitives, FillRectColorFillsBlackOnScreenAndPrinter)
{
    QImage image = White(12, 8);
    {
        CImageDC dc(image, DeviceKind::WindowSurface);
        FillRectColor(&dc, CRect(2, 1, 9, 6), 0);
        EXPECT_EQ(dc.GetBkColor(), RGB(255, 255, 255));  // restored
    }
    EXPECT_EQ(CountNonWhite(image), 7 * 5);
    EXPECT_EQ(image.pixel(2, 1), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(8, 5), qRgb(0, 0, 0));

    for (COLORREF color : {RGB(0, 0, 0), RGB(0, 0, 255)}) {
        auto provider = std::make_unique<CRecordingProvider>(DeviceKind::Printer);
        // The device context takes over the provider, so this plain pointer is kept for looking at
        // the record. It is valid only while printer exists.
        CRecordingProvider* record = provider.get();
        CDC printer(std::move(provider));
        ASSERT_TRUE(printer.IsPrinting());
        const CPen pen = printer.GetCurrentPen();
        FillRectColor(&printer, CRect(2, 1, 9, 6), color);
        // The rectangle is 7 wide and 5 high with right and bottom exclusive, so (8, 5) is its
        // last pixel.
        EXPECT_EQ(record->pixels.size(), 35u);
        EXPECT_TRUE(record->pixels.count({2, 1}) && record->pixels.count({8, 5}));
        EXPECT_FALSE(record->pixels.count({9, 5}));
        // Both colours differ from black only in blue, so the blue part alone is enough to build
        // the expected colour.
        EXPECT_EQ(record->colors, std::set<QRgb>{QColor(0, 0, GetBValue(color)).rgb()});
        // The fill must not reach a printer as text output, and the pen and brush in use have to
        // be as before.
        EXPECT_EQ(record->texts, 0);
        EXPECT_EQ(printer.GetCurrentPen(), pen);
        EXPECT_EQ(printer.GetCurrentBrush(), CBrush());
    }
}

TEST_F(DrawPrimitives, VerticalLinesAsPenLinesForMetafiles)
{
    QImage bars = White(20, 20), lines = White(20, 20);
    {
        CImageDC dc(bars);
        DrawVerticalLine(&dc, 5, 4, 3, 10, RGB(0, 0, 0));
    }
    // With this switch on, the line is drawn with a pen and not as a filled bar. TearDown puts the
    // old value back.
    GetMainApp().m_bWmfLinesActive = true;
    {
        CImageDC dc(lines);
        DrawVerticalLine(&dc, 5, 4, 3, 10, RGB(0, 0, 0));
        EXPECT_EQ(dc.GetCurrentPen(), CPen());
    }
    // The bar covers columns 5 to 7 and rows 4 to 13, 3 * 10 pixels. The pen line is checked only
    // at chosen pixels, as its round ends change the count.
    EXPECT_EQ(CountNonWhite(bars), 30);
    EXPECT_EQ(bars.pixel(5, 4), qRgb(0, 0, 0));
    EXPECT_EQ(bars.pixel(7, 13), qRgb(0, 0, 0));
    // The pen line is centred on x + width / 2 and has round ends.
    EXPECT_EQ(lines.pixel(6, 9), qRgb(0, 0, 0));
    EXPECT_EQ(lines.pixel(5, 9), qRgb(0, 0, 0));
    EXPECT_EQ(lines.pixel(7, 9), qRgb(0, 0, 0));
    EXPECT_EQ(lines.pixel(6, 15), qRgb(0, 0, 0));
}

// A sloped beam on screen is the surface CAntiAliasBitmap builds for it,
// ANDed on: drawn again, in either direction, at every thickness, on other
// pixel formats and after the grey levels change.
TEST_F(DrawPrimitives, SmoothBeamsDrawTheirSurfaceEveryTime)
{
    struct Beam {
        int x1, y1, x2, y2, thickness;
    };
    // Some beams come again later in the list and one comes with its ends swapped, so a surface
    // kept from an earlier drawing must still give the right picture.
    const Beam beams[] = {{5, 4, 35, 12, 4}, {35, 12, 5, 4, 4}, {3, 20, 55, 5, 5}, {2, 3, 32, 13, 0},
                          {10, 9, 12, 2, 3}, {3, 20, 55, 5, 5}, {5, 4, 35, 12, 4}};
    auto expected = [](QImage::Format format, const Beam& b) {
        QImage image = White(60, 40, format);
        CImageDC dc(image, DeviceKind::WindowSurface);
        // The ends are put in order from left to right, each keeping its own y, so a beam given
        // backwards expects the same picture.
        const int x1 = std::min(b.x1, b.x2), x2 = std::max(b.x1, b.x2);
        const int y1 = b.x1 <= b.x2 ? b.y1 : b.y2, y2 = b.x1 <= b.x2 ? b.y2 : b.y1;
        CAntiAliasBitmap surface(&dc, x2 - x1 + 1, std::abs(y2 - y1) + b.thickness + 1);
        // The surface starts at the beam's top. A rising beam therefore begins y1 - y2 rows down
        // and ends at row 0, while a falling one begins at row 0.
        if (y2 < y1)
            surface.DrawBeam(0, y1 - y2, x2 - x1, 0, b.thickness);
        else
            surface.DrawBeam(0, 0, x2 - x1, y2 - y1, b.thickness);
        // With SRCAND the white parts of the surface leave the target as it was, and only the
        // shaded pixels darken it.
        dc.BitBlt(x1, std::min(y1, y2), x2 - x1 + 1, surface.Height(), &surface.GetDC(), 0, 0, SRCAND);
        return image;
    };
    // The beams stay the same while the dark level changes, so a surface shaded for an earlier
    // level would show up as a difference.
    for (const int dark : {64, 0, 128}) {
        g_nSmoothDark = dark;
        for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGB888, QImage::Format_RGB555})
            for (const Beam& b : beams) {
                QImage drawn = White(60, 40, format);
                {
                    CImageDC dc(drawn, DeviceKind::WindowSurface);
                    DrawBeam(&dc, b.x1, b.y1, b.x2, b.y2, b.thickness, 0, 0, RGB(0, 0, 0));
                }
                EXPECT_TRUE(drawn == expected(format, b))
                    << dark << " " << int(format) << ": " << b.x1 << "," << b.y1 << " " << b.x2 << "," << b.y2;
            }
    }
}

TEST_F(DrawPrimitives, ClippedBeamKeepsTheCallersClip)
{
    QImage image = White(60, 30);
    {
        CImageDC dc(image, DeviceKind::ExportImage);
        // This clip belongs to the caller. DrawBeam narrows it to the columns 15 to 24 for its own
        // use and has to bring it back, with the export flag off and on.
        dc.IntersectClipRect(0, 0, 50, 30);
        for (bool export_ : {false, true}) {
            SetRenderingForExport(export_);
            DrawBeam(&dc, 5, 5, 45, 15, 4, 15, 25, RGB(0, 0, 0));
        }
        CRect box;
        dc.GetClipBox(box);
        EXPECT_EQ(box, CRect(0, 0, 50, 30));
        // The fill asks for 60 columns but must stop at column 50, which shows that the caller's
        // clip is in force again and not merely reported.
        dc.FillSolidRect(0, 25, 60, 5, RGB(0, 0, 0));
    }
    EXPECT_EQ(image.pixel(14, 9), qRgb(255, 255, 255));
    // At column 15 the beam's top is at 5 + 10 / 4 = 7.5, so with a thickness of 4 row 9 lies
    // inside it. Column 14 would be covered too without the range.
    EXPECT_EQ(image.pixel(15, 9), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(24, 11), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(25, 11), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(49, 27), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(50, 27), qRgb(255, 255, 255));
}

TEST_F(DrawPrimitives, ClippedSmoothBeamCopiesOnlyTheRange)
{
    QImage image = White(60, 30);
    {
        CImageDC dc(image, DeviceKind::WindowSurface);
        DrawBeam(&dc, 5, 15, 45, 5, 4, 15, 25, RGB(0, 0, 0));
        // A clip range wider than the beam stays within the beam.
        DrawBeam(&dc, 30, 22, 50, 26, 2, 0, 60, RGB(0, 0, 0));
    }
    // Columns 14 and 25 lie just outside the range of the first beam, and 29 and 51 just outside
    // the ends of the second one, which runs from 30 to 50.
    for (int y = 0; y < 30; ++y) {
        EXPECT_EQ(image.pixel(14, y), qRgb(255, 255, 255));
        EXPECT_EQ(image.pixel(25, y), qRgb(255, 255, 255));
        EXPECT_EQ(image.pixel(29, y), qRgb(255, 255, 255));
        EXPECT_EQ(image.pixel(51, y), qRgb(255, 255, 255));
    }
    // At column 20 the rising beam's top is at 15 - 15 / 4 = 11.25, so row 14 is fully covered and
    // black.
    EXPECT_EQ(image.pixel(20, 14), qRgb(0, 0, 0));
}

}  // namespace
