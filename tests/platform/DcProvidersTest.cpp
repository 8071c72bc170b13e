// The same facade over each provider: memory surfaces, printers (PDF) and
// SVG pictures, and one rendering reference for a sampler of primitives.
#include "platform/dc/DC.h"
#include "tests/support/RenderCompare.h"

#include <QFile>
#include <QPrinter>
#include <QSvgGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A little of everything the score drawing uses, at integer positions.
void DrawSampler(CDC& dc)
{
    // The white ground covers 240 x 140 pixels, so a memory surface or picture has to be at least
    // that large to show the whole sampler. It also hides whatever the target held before.
    dc.FillSolidRect(0, 0, 240, 140, RGB(255, 255, 255));
    // Staff lines and a bar line.
    for (int i = 0; i < 5; ++i) {
        // The rows are y = 20, 28, 36, 44 and 52. No pen is selected first, so the lines take the
        // one the context holds on entry.
        dc.MoveTo(10, 20 + 8 * i);
        dc.LineTo(230, 20 + 8 * i);
    }
    // The height of 33 makes the bar cover rows 20 to 52, from the first staff line to the last
    // inclusive.
    dc.FillSolidRect(120, 20, 2, 33, RGB(0, 0, 0));
    // Shapes with pens and brushes.
    dc.SelectObject(CPen(PS_SOLID, 1, RGB(200, 0, 0)));
    // Pen and brush are temporaries that are gone before Rectangle runs, so the drawing relies on
    // the context keeping their values.
    dc.SelectObject(CBrush(RGB(255, 220, 120)));
    dc.Rectangle(10, 70, 50, 100);
    dc.Ellipse(60, 70, 100, 100);
    dc.RoundRect(110, 70, 150, 100, 12, 12);
    const CPoint triangle[] = {{160, 100}, {180, 70}, {200, 100}};
    dc.SelectObject(CPen(PS_SOLID, 3, RGB(0, 0, 160)));
    // Only the pen has changed since the round rectangle; the fill is still the brush selected for
    // the shapes above.
    dc.Polygon(triangle, 3);
    // A dotted line and a curve.
    dc.SelectObject(CPen(PS_DOT, 1, RGB(0, 0, 0)));
    dc.MoveTo(10, 110);
    dc.LineTo(110, 110);
    dc.SelectObject(CPen(PS_SOLID, 2, RGB(0, 120, 0)));
    const CPoint curve[] = {{120, 130}, {150, 100}, {190, 100}, {230, 130}};
    // PolyBezier starts at its own first point, so one curve takes four points. PolyBezierTo below
    // starts at the current position and takes three per curve.
    dc.PolyBezier(curve, 4);
    // A filled path.
    dc.SelectStockObject(NULL_PEN);
    // With the null pen selected, StrokeAndFillPath leaves just the fill, and the slur's thickness
    // comes from the path alone.
    dc.SelectStockObject(BLACK_BRUSH);
    dc.BeginPath();
    dc.MoveTo(20, 130);
    const CPoint slur[] = {{40, 115}, {70, 115}, {90, 130}};
    // The upper edge runs from (20, 130) to (90, 130), LineTo steps down two pixels, and the
    // second curve returns to (20, 132). Halfway along, the edges lie at y = 118.75 and 123, so
    // the slur is about four pixels thick there and two at its ends.
    dc.PolyBezierTo(slur, 3);
    dc.LineTo(90, 132);
    const CPoint back[] = {{70, 120}, {40, 120}, {20, 132}};
    dc.PolyBezierTo(back, 3);
    dc.CloseFigure();
    dc.EndPath();
    dc.StrokeAndFillPath();
    // Text in two alignments.
    CFont font;
    font.CreateFont(-14, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    dc.SelectObject(font);
    dc.SetBkMode(TRANSPARENT);
    // The point (10, 14) is the left end of the baseline, so the title stands above the staff. The
    // second text hangs below its point and ends at x = 230, where the staff lines end.
    dc.SetTextAlign(TA_LEFT | TA_BASELINE);
    dc.TextOut(10, 14, "Allegro");
    dc.SetTextAlign(TA_RIGHT | TA_TOP);
    dc.TextOut(230, 56, "Fine");
}

TEST(DcProviders, SamplerRendersOnAMemorySurface)
{
    QImage image = testsupport::WhiteImage(240, 140);
    {
        // The inner scope ends the context before the comparison, so drawing it may still hold
        // back has reached the image.
        CImageDC dc(image, DeviceKind::WindowSurface);
        DrawSampler(dc);
    }
    EXPECT_IMAGE_MATCHES(image, "dc_sampler");
}

TEST(DcProviders, MemorySurfaceFacts)
{
    QImage image(320, 200, QImage::Format_RGB32);
    CImageDC window(image, DeviceKind::WindowSurface);
    // No resolution is passed to the constructor, so 96 dpi is the default being checked. The
    // pixel size and depth below follow the image.
    EXPECT_EQ(window.GetDeviceCaps(LOGPIXELSX), 96);
    EXPECT_EQ(window.GetDeviceCaps(LOGPIXELSY), 96);
    EXPECT_EQ(window.GetDeviceCaps(HORZRES), 320);
    EXPECT_EQ(window.GetDeviceCaps(VERTRES), 200);
    EXPECT_EQ(window.GetDeviceCaps(BITSPIXEL), 32);
    EXPECT_EQ(window.GetDeviceCaps(TECHNOLOGY), DT_RASDISPLAY);
    EXPECT_EQ(window.GetDeviceKind(), DeviceKind::WindowSurface);
    EXPECT_FALSE(window.IsPrinting());
    EXPECT_TRUE(window.IsRaster());

    QImage deep(10, 10, QImage::Format_RGB555);
    CImageDC screen16(deep);
    // RGB555 uses 15 bits for colour but occupies 16 per pixel, and the storage size is what
    // counts here.
    EXPECT_EQ(screen16.GetDeviceCaps(BITSPIXEL), 16);
    CDC memory;
    memory.CreateCompatibleDC(&screen16);
    CBitmap bitmap;
    // The bitmap takes its depth from the screen context, not from the memory context, which has
    // no bitmap selected yet. Once selected, it decides the depth and width that the memory
    // context reports.
    bitmap.CreateCompatibleBitmap(&screen16, 5, 5);
    EXPECT_EQ(bitmap.BitsPixel(), 16);
    memory.SelectObject(&bitmap);
    EXPECT_EQ(memory.GetDeviceCaps(BITSPIXEL), 16);
    EXPECT_EQ(memory.GetDeviceKind(), DeviceKind::Memory);
    EXPECT_EQ(memory.GetDeviceCaps(HORZRES), 5);

    QImage page(100, 100, QImage::Format_RGB888);
    // The resolution is passed in separately from the image, so a 100-pixel page can claim 300
    // dpi.
    CImageDC exportDc(page, DeviceKind::ExportImage, 300, 300);
    EXPECT_EQ(exportDc.GetDeviceCaps(LOGPIXELSX), 300);
    EXPECT_EQ(exportDc.GetDeviceCaps(BITSPIXEL), 24);
    EXPECT_EQ(exportDc.GetDeviceKind(), DeviceKind::ExportImage);
}

TEST(DcProviders, PrinterWritesPdfPages)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("out.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // The resolution has to be set before the context starts painting on the printer; the 600
    // expected below depends on it.
    printer.setResolution(600);
    {
        CPrinterDC dc(printer);
        EXPECT_TRUE(dc.IsPrinting());
        EXPECT_FALSE(dc.IsRaster());
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 600);
        EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
        // At 600 dpi, 4000 pixels are about 6.7 inches. An A4 sheet is some 4960 pixels wide and a
        // Letter sheet 5100, which leaves room for margins with either default paper.
        EXPECT_GT(dc.GetDeviceCaps(HORZRES), 4000);
        EXPECT_GE(dc.GetDeviceCaps(PHYSICALWIDTH), dc.GetDeviceCaps(HORZRES));
        // Paper cannot be read back, so asking for a pixel gives the invalid colour instead of a
        // guess.
        EXPECT_EQ(dc.GetPixel(0, 0), CLR_INVALID);
        ASSERT_TRUE(dc.StartDoc("Test"));
        for (int page = 0; page < 2; ++page) {
            ASSERT_TRUE(dc.StartPage());
            // Mixes fall back to plain drawing on paper.
            dc.SetROP2(R2_NOTXORPEN);
            // DrawSampler does not touch the raster operation, so the mix set above applies to its
            // pens and brushes as well.
            DrawSampler(dc);
            dc.PatBlt(0, 0, 50, 50, DSTINVERT);
            ASSERT_TRUE(dc.EndPage());
        }
        ASSERT_TRUE(dc.EndDoc());
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // The page tree's "/Type /Pages" begins with the same letters, so the count asks for a
    // newline, return, space or slash after "Page". Which one follows depends on the writer, hence
    // the sum.
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page ") +
                  pdf.count("/Type /Page/"),
              2)
        << "two pages expected";
}

TEST(DcProviders, SvgIsAVectorPicture)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("out.svg");
    QSvgGenerator generator;
    generator.setFileName(path);
    generator.setSize(QSize(240, 140));
    generator.setResolution(96);
    {
        CSvgDC dc(generator);
        EXPECT_EQ(dc.GetDeviceKind(), DeviceKind::Metafile);
        EXPECT_TRUE(dc.IsMetafile());
        EXPECT_FALSE(dc.IsRaster());
        EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_METAFILE);
        EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 240);
        DrawSampler(dc);
        // QSvgGenerator completes its file when painting ends, so the document is closed and the
        // context destroyed before the file is read.
        dc.EndDoc();
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray svg = file.readAll();
    EXPECT_TRUE(svg.contains("<svg"));
    EXPECT_TRUE(svg.contains("Allegro") || svg.contains("<path"));
}

TEST(DcProviders, BitmapDibRoundTripAtEachDepth)
{
    for (QImage::Format format : {QImage::Format_RGB555, QImage::Format_RGB888, QImage::Format_RGB32}) {
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.CreateBitmap(5, 3, format));
        bitmap.Image().fill(Qt::white);
        // 64 is a multiple of 8, so cutting it to five bits gives exactly 8 and the 16-bit case
        // has a known value.
        bitmap.Image().setPixel(0, 0, qRgb(64, 64, 64));  // top-left
        std::vector<uint8_t> bits = bitmap.GetDIBits();
        const int row = bitmap.DibRowBytes();
        ASSERT_EQ(bits.size(), size_t(row) * 3);
        // Rows are padded to four bytes: five pixels take 10 bytes rounded up to 12 at 16 bits, 15
        // rounded up to 16 at 24 bits, and 20 at 32 bits.
        EXPECT_EQ(row % 4, 0);
        // The top row is the last in the buffer.
        const uint8_t* top = bits.data() + 2 * row;
        if (bitmap.BitsPixel() == 16) {
            // Each five-bit field holds 64 >> 3 = 8, which makes 0x2108, stored low byte first.
            EXPECT_EQ(top[0] | (top[1] << 8), (8 << 10) | (8 << 5) | 8);
        } else {
            EXPECT_EQ(top[0], 64);
            EXPECT_EQ(top[1], 64);
            EXPECT_EQ(top[2], 64);
        }
        // Darken the bottom-right pixel through the buffer.
        const int bytes = bitmap.BitsPixel() / 8;
        // The buffer begins with the bottom row, so pixel 4 in it is column 4 of image row 2. At
        // 32 bits the fourth byte is not a colour and stays as it was.
        for (int k = 0; k < std::min(bytes, 3); ++k)
            bits[4 * bytes + k] = 0;
        ASSERT_TRUE(bitmap.SetDIBits(bits));
        EXPECT_EQ(bitmap.Image().pixel(4, 2), qRgb(0, 0, 0));
        // 64 keeps five bits on a 16-bit bitmap and reads back as 66.
        const int grey = bitmap.BitsPixel() == 16 ? 66 : 64;
        // Widening five bits to eight repeats the top bits below: (8 << 3) | (8 >> 2) = 66.
        EXPECT_EQ(bitmap.Image().pixel(0, 0), qRgb(grey, grey, grey));
    }
}

TEST(DcProviders, DeletingASelectedBitmapLeavesTheContextUsable)
{
    QImage image(4, 4, QImage::Format_RGB32);
    CImageDC screen(image);
    CDC memory;
    memory.CreateCompatibleDC(&screen);
    {
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&screen, 8, 8);
        // The bitmap dies at the end of this scope while still selected, so its destruction has to
        // detach it from the longer-lived context.
        memory.SelectObject(&bitmap);
        memory.FillSolidRect(0, 0, 8, 8, RGB(255, 0, 0));
        EXPECT_EQ(bitmap.Image().pixel(3, 3), qRgb(255, 0, 0));
    }
    EXPECT_EQ(memory.GetSelectedBitmap(), nullptr);
    memory.FillSolidRect(0, 0, 8, 8, RGB(0, 255, 0));  // on the empty surface
    // Without a bitmap the context falls back to a surface one pixel wide, and the 8 x 8 fill
    // above is cut to it.
    EXPECT_EQ(memory.GetDeviceCaps(HORZRES), 1);
}

// A vector device that keeps the last image laid on it.
class CImageRecorder : public CDcProvider {
public:
    DcDeviceFacts Facts() const override
    {
        // A metafile kind without raster makes the context treat this provider as a device whose
        // pixels cannot be read, in line with the null Raster() below.
        DcDeviceFacts f;
        f.kind = DeviceKind::Metafile;
        f.raster = false;
        f.width = f.height = 100;
        return f;
    }
    void SetClip(const QRegion*) override {}
    void FillRect(const QRect&, const QColor&, DcMix mix) override { mixes.push_back(mix); }
    void FillPath(const QPainterPath&, const QColor&, DcMix mix, bool) override { mixes.push_back(mix); }
    void StrokePath(const QPainterPath&, const QPen&, DcMix mix, bool) override { mixes.push_back(mix); }
    void DrawText(const QPointF&, const QString&, const QFont&, const QColor&, double) override {}
    void DrawImage(const QPoint& at, const QImage& image, const QRect&, DcMix mix) override
    {
        // QImage copies share their pixels until one is changed, so the recorded picture stays
        // valid after the call.
        last = image;
        where = at;
        mixes.push_back(mix);
    }
    QImage* Raster() override { return nullptr; }
    void Suspend() override {}
    QImage last;
    QPoint where;
    std::vector<DcMix> mixes;
};

TEST(DcProviders, VectorDevicesGetPlainCopies)
{
    auto recorder = std::make_unique<CImageRecorder>();
    // The raw pointer is taken before ownership moves into the context, and is valid as long as dc
    // lives.
    CImageRecorder* record = recorder.get();
    CDC dc(std::move(recorder));
    QImage surface(4, 1, QImage::Format_RGB32);
    surface.fill(Qt::white);
    surface.setPixel(1, 0, qRgb(128, 128, 128));
    CImageDC source(surface);
    // SRCAND on white paper leaves the source colour, 128 & 255 = 128, and white changes nothing.
    // A plain copy with white made transparent therefore gives the same result without reading the
    // paper.
    dc.BitBlt(10, 20, 4, 1, &source, 0, 0, SRCAND);
    EXPECT_EQ(record->where, QPoint(10, 20));
    ASSERT_EQ(record->last.width(), 4);
    EXPECT_EQ(qAlpha(record->last.pixel(0, 0)), 0);  // white leaves the paper alone
    EXPECT_EQ(record->last.pixel(1, 0), qRgb(128, 128, 128));
    dc.SetROP2(R2_XORPEN);
    dc.MoveTo(0, 0);
    dc.LineTo(5, 5);
    dc.PatBlt(0, 0, 5, 5, DSTINVERT);  // nothing to invert on paper
    dc.InvertRect(CRect(0, 0, 5, 5));
    for (DcMix mix : record->mixes)
        EXPECT_EQ(mix, DcMix::Copy);
    // The two entries come from BitBlt and LineTo; the two inversions must reach the provider not
    // at all.
    EXPECT_EQ(record->mixes.size(), 2u);
}

}  // namespace
