// The recording context: what it records, and that playing the recording
// back draws the same pixels as drawing directly on a vector-kind surface.
#include "platform/dc/metafile/Metafile.h"
#include "platform/dc/metafile/MetafileDC.h"
#include "platform/dc/PainterProvider.h"
#include "tests/platform/MetafileSampler.h"
#include "tests/support/RenderCompare.h"

#include <QBuffer>
#include <QSvgRenderer>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// An image that reports itself as a metafile device, so that the facade
// takes the same vector paths as for the recording.
class CVectorImageProvider : public CImageProvider {
public:
    explicit CVectorImageProvider(QImage* image) : CImageProvider(image, DeviceKind::Metafile) {}
    // Starts from the base class's facts and changes two of them, so whatever else the base
    // reports for the image still reaches the facade.
    DcDeviceFacts Facts() const override
    {
        DcDeviceFacts f = CImageProvider::Facts();
        f.raster = false;
        f.bitsPerPixel = 24;
        return f;
    }
};

// Counts the pixels whose colour differs. Images of unequal size give -1, which fails both the
// comparison with 0 and the check for more than 3000 pixels. The mask drops the top byte, so
// 0xFFC80000 and 0x00C80000 count as the same red.
int DifferentPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF);
    return n;
}

QImage DrawnDirectly()
{
    QImage image = testsupport::WhiteImage(240, 140);
    // The provider keeps a pointer to image, so the image is declared first and outlives the
    // context.
    CDC dc(std::make_unique<CVectorImageProvider>(&image));
    metafiletest::DrawSampler(dc);
    // The flush has to come before the return: the result is taken while dc is still alive, too
    // early for its destructor to finish any drawing.
    dc.Flush();
    return image;
}

QImage PlayedBack(const CMetaRecording& recording)
{
    // The image is as large as the recording's bounds, and playback shifts by the negated top left
    // corner. With bounds starting at (300, 500), a point recorded at (310, 520) lands on (10,
    // 20), which makes recordings from different places comparable with one direct image.
    QImage image = testsupport::WhiteImage(recording.Bounds().width(), recording.Bounds().height());
    {
        CImageProvider target(&image, DeviceKind::Memory);
        recording.PlayBack(target, -recording.Bounds().topLeft());
        target.Suspend();
    }
    return image;
}

TEST(MetafilePlayback, RecordingDrawsTheSamePixelsAsDirectDrawing)
{
    const QImage direct = DrawnDirectly();
    // Guards the comparisons below: two blank images would be equal as well, so the sampler must
    // have changed more than 3000 of the 33600 pixels.
    ASSERT_GT(DifferentPixels(direct, testsupport::WhiteImage(240, 140)), 3000);
    // At the device's origin, and as a picture elsewhere on the page (where
    // the facade's own clipping must still see the whole picture).
    for (const QPoint at : {QPoint(0, 0), QPoint(300, 500), QPoint(-40, -20)}) {
        CMetafileDC dc(QRect(at, QSize(240, 140)));
        metafiletest::DrawSampler(dc, at.x(), at.y());
        SCOPED_TRACE(at.x());
        EXPECT_EQ(DifferentPixels(PlayedBack(dc.Recording()), direct), 0);
    }
}

TEST(MetafilePlayback, FactsAreThoseOfAVectorDevice)
{
    CMetafileDC dc(QRect(10, 20, 300, 200), 120, 120);
    EXPECT_TRUE(dc.IsMetafile());
    EXPECT_FALSE(dc.IsRaster());
    EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_METAFILE);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 120);
    // The width of the device, not its right edge, which is 310 here.
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 300);
    CRect box;
    dc.GetClipBox(box);
    // The clip box keeps the device's own origin: 10 + 300 gives 310 and 20 + 200 gives 220.
    EXPECT_EQ(box, CRect(10, 20, 310, 220));
    EXPECT_EQ(dc.SurfaceImage(), nullptr);
}

TEST(MetafilePlayback, RecordsCarryStateAndDropRasterTricks)
{
    CMetafileDC dc(QRect(0, 0, 100, 100));
    dc.SetROP2(R2_XORPEN);
    dc.MoveTo(0, 5);
    dc.LineTo(50, 5);          // a plain copy on a vector device
    dc.InvertRect(CRect(0, 0, 10, 10));  // nothing to invert on paper
    dc.SetROP2(R2_COPYPEN);
    dc.IntersectClipRect(0, 0, 40, 40);
    dc.IntersectClipRect(0, 0, 40, 40);  // no change, no record
    dc.FillSolidRect(1, 2, 3, 4, RGB(10, 20, 30));
    dc.SelectClipRgn(nullptr);
    dc.SelectObject(metafiletest::MusicFont(-20));
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(5, 50, "\xCF");

    const auto& records = dc.Recording().Records();
    // Line, clip, fill, clip removal and text. Selecting a font or setting a mode adds no record
    // of its own, and neither does the inversion or the repeated clip.
    ASSERT_EQ(records.size(), 5u);
    ASSERT_TRUE(std::holds_alternative<meta::StrokePathRecord>(records[0]));
    const auto& clip = std::get<meta::ClipRecord>(records[1]);
    ASSERT_TRUE(clip.clip.has_value());
    EXPECT_EQ(*clip.clip, QRegion(0, 0, 40, 40));
    const auto& fill = std::get<meta::FillRectRecord>(records[2]);
    // The last two arguments are width and height, so this is no rectangle with corners (1, 2) and
    // (3, 4).
    EXPECT_EQ(fill.rect, QRect(1, 2, 3, 4));
    EXPECT_EQ(fill.color, QColor(10, 20, 30));
    // Removing the clip is recorded as a clip record without a region, which is not the same as an
    // empty region that would hide everything.
    EXPECT_FALSE(std::get<meta::ClipRecord>(records[3]).clip.has_value());
    const auto& text = std::get<meta::TextRecord>(records[4]);
    EXPECT_TRUE(text.symbol);
    // In a symbol font the byte stays the character of the same number.
    EXPECT_EQ(text.text, QString(QChar(0xCF)));
}

TEST(MetafilePlayback, SvgComesFromTheSameRecording)
{
    CMetafileDC dc(QRect(100, 100, 60, 40));
    dc.FillSolidRect(100, 100, 60, 40, RGB(255, 255, 255));
    dc.FillSolidRect(110, 110, 20, 10, RGB(200, 0, 0));
    QBuffer buffer;
    EXPECT_FALSE(WriteSvg(dc.Recording(), buffer));  // not open
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(WriteSvg(dc.Recording(), buffer, "Seite \xFC"));
    buffer.close();
    const QByteArray svg = buffer.data();
    EXPECT_TRUE(svg.contains("<svg"));
    // The title goes in as a single byte 0xFC and must come out as the two UTF-8 bytes of the same
    // letter.
    EXPECT_TRUE(svg.contains(QString::fromUtf8("Seite \u00FC").toUtf8()));
    QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid());
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    // The red rectangle starts at (110, 110) on a device that starts at (100, 100), so in the
    // picture it covers x 10 to 29 and y 10 to 19. The image has the picture's size, so nothing is
    // scaled; the next two points lie outside it, above left and to the right.
    EXPECT_EQ(QColor(image.pixel(15, 15)), QColor(200, 0, 0));  // shifted to the picture's corner
    EXPECT_EQ(QColor(image.pixel(5, 5)), QColor(Qt::white));
    EXPECT_EQ(QColor(image.pixel(35, 15)), QColor(Qt::white));
}

}  // namespace
