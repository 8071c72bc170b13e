// 16-bit Windows metafiles turned into enhanced metafiles, with the mapping
// mode and extents that pictures of old score files carry.
#include "platform/dc/metafile/EnhMetaFile.h"
#include "platform/dc/metafile/MetafileDC.h"
#include "tests/platform/MetafileBuilder.h"
#include "tests/platform/MetafileSampler.h"
#include "tests/support/RenderCompare.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

using builder::Bytes;
using builder::Wmf;

// Old Windows metafiles are put together record by record, turned into enhanced metafiles by
// FromWinMetaFile and played into a white image, whose pixels are then sampled. Record parameters
// go in reverse order, last argument first, so a size is height, width and a rectangle is bottom,
// right, top, left. RedPicture gives a common start with slots 0 and 1 taken, and Played does the
// drawing for every test that looks at pixels. The tests cover the frame worked out for several
// mapping modes, the numbering of object slots, a round trip through the program's own writer, and
// damaged input.
constexpr uint16_t kSetWindowOrg = 0x020B, kSetWindowExt = 0x020C, kSetMapMode = 0x0103, kSelect = 0x012D,
                   kDelete = 0x01F0, kCreatePen = 0x02FA, kCreateBrush = 0x02FC, kCreatePalette = 0x00F7,
                   kRectangle = 0x041B, kEllipse = 0x0418, kTextOut = 0x0521, kSetTextColor = 0x0209,
                   kSetBkMode = 0x0102, kCreateFont = 0x02FB;
constexpr int kText = 1, kLoMetric = 2, kIsotropic = 7, kAnisotropic = 8;

// A fixed screen keeps the expected sizes the same on every machine: at 96 pixels to the inch, 96
// pixels are 25.4 mm, which a frame counts as 2540.
const CScreenReference kScreen{1920, 1080, 96, 96};

QColor At(const QImage& image, int x, int y) { return QColor(image.pixel(x, y)); }

// The picture is stretched to the whole image, so one logical unit covers the image width divided
// by the window width. The inner block ends the device context before the image it paints on is
// returned.
QImage Played(const CEnhMetaFile& picture, int width, int height)
{
    QImage image = testsupport::WhiteImage(width, height);
    {
        CImageDC dc(image);
        picture.Play(dc, CRect(0, 0, width, height));
        dc.Flush();
    }
    return image;
}

// RGB keeps red in the lowest byte and U32 writes the colour as one number, between the 16-bit
// style and the 16-bit hatch.
Wmf& Brush(Wmf& wmf, COLORREF color) { return wmf.Record(kCreateBrush, Bytes().U16(0).U32(color).U16(0)); }
Wmf& NullPen(Wmf& wmf) { return wmf.Record(kCreatePen, Bytes().U16(5).I16(0).I16(0).U32(0)); }

// A window of w x h units, a null pen in slot 0 and a red brush in slot 1.
Wmf RedPicture(int w, int h)
{
    // No mapping mode is recorded here; the callers pass it to FromWinMetaFile. The next object a
    // caller creates lands in slot 2.
    Wmf wmf;
    wmf.Record(kSetWindowOrg, {0, 0});
    wmf.Record(kSetWindowExt, {h, w});
    NullPen(wmf).Record(kSelect, {0});
    Brush(wmf, RGB(255, 0, 0)).Record(kSelect, {1});
    return wmf;
}

TEST(WinMetaFile, AnisotropicExtentsBecomeTheFrame)
{
    Wmf wmf = RedPicture(1000, 500);
    // 1000 units on 200 pixels make 0.2 pixel a unit, so the right edge at 501 falls at pixel 100.
    // The samples at 98 and 102 stand clear of it on both sides.
    wmf.Record(kRectangle, {501, 501, 0, 0});  // bottom, right, top, left: the left half
    wmf.Record(kCreatePen, Bytes().U16(0).I16(0).I16(0).U32(RGB(0, 0, 255)));
    // Slots 0 and 1 are held by the null pen and the red brush, so the blue pen went into slot 2;
    // the font below takes slot 3 the same way.
    wmf.Record(kSelect, {2});
    // The ellipse covers pixels 120 to 180 across and 20 to 80 down, so the white sample at x 102
    // lies between it and the rectangle.
    wmf.Record(kEllipse, {400, 900, 100, 600});
    Bytes font;
    // Five shorts from height to weight, then eight single bytes, then the zero-terminated face
    // name. The height of 80 units comes out as 16 pixels.
    font.Shorts({-80, 0, 0, 0, 700}).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0);
    for (char c : std::string("Arial"))
        font.U8(uint8_t(c));
    font.U8(0);
    wmf.Record(kCreateFont, font).Record(kSelect, {3});
    wmf.Record(kSetTextColor, Bytes().U32(RGB(0, 0, 0)));
    wmf.Record(kSetBkMode, {1});
    // Two letters fill one 16-bit word, so no padding byte comes before y and x. The text starts
    // at pixel 124, 84, below the ellipse.
    wmf.Record(kTextOut, Bytes().I16(2).U8('A').U8('b').I16(420).I16(620));  // count, text, y, x

    const CEnhMetaFile picture = CEnhMetaFile::FromWinMetaFile(wmf.Build(), kAnisotropic, 5000, 2500, kScreen);
    ASSERT_TRUE(picture.IsValid());
    EXPECT_EQ(picture.GetHeader().frame, CRect(0, 0, 5000, 2500));
    // A real enhanced metafile: its bits make the same picture again.
    EXPECT_TRUE(CEnhMetaFile::FromBits(picture.GetBits()).IsValid());

    const QImage image = Played(picture, 200, 100);
    QDir().mkpath(MELVORA_TEST_OUTPUT_DIR);
    image.save(QStringLiteral(MELVORA_TEST_OUTPUT_DIR "/wmf_anisotropic.png"));
    EXPECT_EQ(At(image, 1, 1), QColor(255, 0, 0));
    EXPECT_EQ(At(image, 98, 98), QColor(255, 0, 0));
    EXPECT_EQ(At(image, 102, 50), QColor(Qt::white));
    int blue = 0, ink = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 100; x < 200; ++x) {
            const QColor c = At(image, x, y);
            // White has full blue as well, so the limit on red is what keeps the background out of
            // the count.
            blue += c.blue() > 200 && c.red() < 80;
            ink += qGray(c.rgb()) < 100;
        }
    EXPECT_GT(blue, 100);  // the ellipse's outline, 60 x 60 px
    EXPECT_GT(ink, 20);    // the text
}

TEST(WinMetaFile, IsotropicExtentsKeepTheUnitsSquare)
{
    Wmf wmf = RedPicture(1000, 1000);
    wmf.Record(kRectangle, {1001, 1001, 0, 0});
    // The window is square but the extent is twice as wide as high, so the height decides: 1000
    // units take 2500 both ways. Of the 200 pixels across only the left 100 are painted, hence red
    // at 97 and white at 103.
    const CEnhMetaFile picture = CEnhMetaFile::FromWinMetaFile(wmf.Build(), kIsotropic, 5000, 2500, kScreen);
    ASSERT_TRUE(picture.IsValid());
    const QImage image = Played(picture, 200, 100);
    EXPECT_EQ(At(image, 50, 50), QColor(255, 0, 0));
    EXPECT_EQ(At(image, 97, 97), QColor(255, 0, 0));
    EXPECT_EQ(At(image, 103, 50), QColor(Qt::white));
}

TEST(WinMetaFile, OtherModesKeepTheirNaturalSize)
{
    struct Case {
        int mm;
        int left, top, right, bottom;  // logical
        CSize frame;                   // 0.01 mm, to within a pixel
    };
    const Case cases[] = {
        {kText, 10, 10, 106, 58, CSize(2540, 1270)},           // 96 x 48 px
        {kLoMetric, 0, 0, 1000, -500, CSize(10000, 5000)},     // 10 x 5 cm, y going up
        {kAnisotropic, 0, 0, 96, 96, CSize(2540, 2540)},       // no extents: one unit a pixel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mm);
        Wmf wmf;
        wmf.Record(kSetMapMode, {c.mm});
        NullPen(wmf).Record(kSelect, {0});
        Brush(wmf, RGB(255, 0, 0)).Record(kSelect, {1});
        wmf.Record(kRectangle, {c.bottom, c.right, c.top, c.left});
        // Zero extents leave the size to the mapping mode and the drawing itself. In the text case
        // 96 pixels are one inch, 2540; in the metric case 1000 units of 0.1 mm are 10000.
        const CEnhMetaFile picture = CEnhMetaFile::FromWinMetaFile(wmf.Build(), c.mm, 0, 0, kScreen);
        ASSERT_TRUE(picture.IsValid());
        const CSize size = picture.GetHeader().FrameSize();
        // One pixel at 96 to the inch is about 26.5 hundredths of a millimetre, so 30 allows for a
        // single pixel of rounding.
        EXPECT_NEAR(size.cx, c.frame.cx, 30);
        EXPECT_NEAR(size.cy, c.frame.cy, 30);
        const QImage image = Played(picture, 40, 20);
        EXPECT_EQ(At(image, 20, 10), QColor(255, 0, 0));
        // The frame must begin at the drawing, not at the logical origin. Were the text case
        // framed from 0 to 106, its rectangle would start near pixel 3.8 of 40 and this sample
        // would be white.
        EXPECT_EQ(At(image, 2, 2), QColor(255, 0, 0));
    }
}

TEST(WinMetaFile, ObjectsTakeTheLowestFreeSlot)
{
    Wmf wmf;
    wmf.Record(kCreatePalette, Bytes().U16(0x300).U16(0));  // slot 0, not drawn but counted
    NullPen(wmf);                                           // 1
    Brush(wmf, RGB(0, 0, 255));                             // 2
    Brush(wmf, RGB(0, 255, 0));                             // 3
    wmf.Record(kDelete, {2});
    Brush(wmf, RGB(255, 0, 0));  // 2 again
    // Had the red brush been appended as slot 4, slot 2 would be empty here and the rectangle
    // would not come out red.
    wmf.Record(kSelect, {1}).Record(kSelect, {2});
    wmf.Record(kRectangle, {101, 101, 0, 0});
    const CEnhMetaFile picture = CEnhMetaFile::FromWinMetaFile(wmf.Build(), kAnisotropic, 1000, 1000, kScreen);
    ASSERT_TRUE(picture.IsValid());
    const QImage image = Played(picture, 20, 20);
    EXPECT_EQ(At(image, 10, 10), QColor(255, 0, 0));
}

TEST(WinMetaFile, OwnWriterRoundTrip)
{
    QImage direct = testsupport::WhiteImage(240, 140);
    {
        CImageDC dc(direct);
        metafiletest::DrawSampler(dc);
        dc.Flush();
    }
    CMetafileDC dc(QRect(0, 0, 240, 140));
    metafiletest::DrawSampler(dc);
    const std::optional<CMetafilePict> pict = MakeMetafilePict(dc.Recording(), kScreen);
    ASSERT_TRUE(pict.has_value());
    // Bits, mapping mode and extents are passed on just as the writer gave them, so both
    // directions have to agree on what they mean.
    const CEnhMetaFile picture = CEnhMetaFile::FromWinMetaFile(pict->bits, pict->mm, pict->xExt, pict->yExt, kScreen);
    ASSERT_TRUE(picture.IsValid());
    EXPECT_EQ(picture.GetHeader().frame, CRect(0, 0, pict->xExt, pict->yExt));
    const QImage image = Played(picture, 240, 140);
    QDir().mkpath(MELVORA_TEST_OUTPUT_DIR);
    image.save(QStringLiteral(MELVORA_TEST_OUTPUT_DIR "/wmf_round_trip.png"));
    int differing = 0;
    for (int y = 0; y < 140; ++y)
        for (int x = 0; x < 240; ++x)
            differing += std::abs(qGray(image.pixel(x, y)) - qGray(direct.pixel(x, y))) > 64;
    // Curves arrive flattened: edge pixels differ, the drawing does not.
    EXPECT_LT(differing, 240 * 140 / 75);
}

TEST(WinMetaFile, BitsThatAreNoWindowsMetafileGiveNoPicture)
{
    // The unchanged bits must convert first; only then does a refusal below come from the one
    // thing that was altered.
    std::vector<uint8_t> good = RedPicture(100, 100).Build();
    ASSERT_TRUE(CEnhMetaFile::FromWinMetaFile(good, kAnisotropic, 100, 100, kScreen).IsValid());
    // Writes a little-endian word at a byte offset into a copy. The header takes 18 bytes, so
    // offset 18 is the low half of the first record's 32-bit size, which counts words: 0x7FFF
    // stands for 65534 bytes.
    auto with = [&](size_t at, uint16_t value) {
        std::vector<uint8_t> b = good;
        b[at] = uint8_t(value);
        b[at + 1] = uint8_t(value >> 8);
        return b;
    };
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"empty", {}},
        {"short header", std::vector<uint8_t>(good.begin(), good.begin() + 10)},
        {"bad type", with(0, 7)},
        {"bad header size", with(2, 12)},
        {"bad version", with(4, 0x0200)},
        {"record of two words", with(18, 2)},
        {"record past the end", with(18, 0x7FFF)},
        {"cut in a record", std::vector<uint8_t>(good.begin(), good.begin() + 21)},
    };
    for (const auto& [name, bits] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(CEnhMetaFile::FromWinMetaFile(bits, kAnisotropic, 100, 100, kScreen).IsValid());
    }
}

}  // namespace
