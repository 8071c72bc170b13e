// Enhanced metafile pictures: made from bits, checked, copied and played
// through the device context so that their frame fills a rectangle.
#include "platform/MulDiv.h"
#include "platform/dc/metafile/EnhMetaFile.h"
#include "platform/dc/metafile/MetafileDC.h"
#include "tests/platform/MetafileBuilder.h"
#include "tests/platform/MetafileSampler.h"
#include "tests/support/RenderCompare.h"

#include <QDir>
#include <gtest/gtest.h>

#include <string>

namespace {

using builder::Bytes;
using builder::Emf;

// Record type numbers as they stand in the file. The poly records ending in 16 carry 16-bit
// points, written by Poly16, while kPolyline takes 32-bit ones.
constexpr uint32_t kPolyline16 = 87, kPolygon16 = 86, kPolyBezier16 = 85, kPolyPolygon16 = 91, kPolyline = 4,
                   kRectangle = 43, kEllipse = 42, kSaveDc = 33, kRestoreDc = 34, kSetWorldTransform = 35,
                   kModifyWorldTransform = 36, kSelect = 37, kCreatePen = 38, kCreateBrush = 39, kSetMapMode = 17,
                   kSetBkMode = 18, kSetTextAlign = 22, kSetTextColor = 24, kCreateFont = 82, kTextOutA = 83, kTextOutW = 84,
                   kStretchDiBits = 81, kExtSelectClipRgn = 75, kIntersectClip = 30, kBeginPath = 59, kEndPath = 60,
                   kSelectClipPath = 67, kComment = 70, kMoveTo = 27, kLineTo = 54;
// The high bit marks a stock object, so these handles need no create record and cannot collide
// with the small slot numbers used below.
constexpr uint32_t kNullPen = 0x80000008, kBlackBrush = 0x80000004, kNullBrush = 0x80000005;
constexpr int kHiMetric = 3;

// 1920 pixels at 96 dpi are 508 mm, and 1080 pixels are 285.75 mm, rounded to 286. Frame and the
// header checks build on these sizes.
const CScreenReference kScreen{1920, 1080, 96, 96};

QColor At(const QImage& image, int x, int y) { return QColor(image.pixel(x, y)); }

// Counts pixels in which at least one colour channel is off by more than delta; a pixel counts
// once however many channels differ. The loops follow the size of a, so b must be at least as
// large.
int Differing(const QImage& a, const QImage& b, int delta)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p(a.pixel(x, y)), q(b.pixel(x, y));
            n += std::abs(p.red() - q.red()) > delta || std::abs(p.green() - q.green()) > delta ||
                 std::abs(p.blue() - q.blue()) > delta;
        }
    return n;
}

// Plays the picture on a white image, so whatever is not white was drawn by the picture. The
// context is flushed and destroyed before the image is returned.
QImage Played(const CEnhMetaFile& picture, int width, int height, const CRect& target)
{
    QImage image = testsupport::WhiteImage(width, height);
    {
        CImageDC dc(image);
        picture.Play(dc, target);
        dc.Flush();
    }
    return image;
}

// The PNG is there for a person to look at. No check reads it, and a failed save does not fail the
// test.
void Save(const QImage& image, const std::string& name)
{
    QDir().mkpath(MELVORA_TEST_OUTPUT_DIR);
    image.save(QString::fromStdString(std::string(MELVORA_TEST_OUTPUT_DIR) + "/" + name + ".png"));
}

// The frame of a rectangle of pixels on the reference screen.
CRect Frame(const QRect& px)
{
    // Frames are in hundredths of a millimetre, so the screen is 50800 units wide. For 240 pixels
    // that gives 240 * 50800 / 1920 = 6350.
    const int mmX = kScreen.WidthMm() * 100, mmY = kScreen.HeightMm() * 100;
    // The far edges are computed as left + width and top + height because QRect::right() and
    // bottom() name the last pixel inside, one less.
    return CRect(MulDiv(px.left(), mmX, kScreen.widthPx), MulDiv(px.top(), mmY, kScreen.heightPx),
                 MulDiv(px.left() + px.width(), mmX, kScreen.widthPx),
                 MulDiv(px.top() + px.height(), mmY, kScreen.heightPx));
}

// Lays out the body of a 16-bit poly record: bounds, point count, then the points. The bounds are
// an empty rectangle, with right and bottom below left and top, so a player cannot rely on them
// for the extent.
Bytes Poly16(std::initializer_list<std::pair<int, int>> points)
{
    Bytes b;
    b.Words({0, 0, -1, -1}).U32(uint32_t(points.size()));
    for (auto [x, y] : points)
        b.I16(int16_t(x)).I16(int16_t(y));
    return b;
}

// Maps x to m11 * x + m21 * y + dx and y to m12 * x + m22 * y + dy. It returns the bytes so that a
// caller can append the mode word which kModifyWorldTransform needs and kSetWorldTransform does
// not.
Bytes Xform(float m11, float m12, float m21, float m22, float dx, float dy)
{
    Bytes b;
    b.F32(m11).F32(m12).F32(m21).F32(m22).F32(dx).F32(dy);
    return b;
}

// A 200 x 100 pixel picture on a 100-dpi reference device (1000 px on
// 254 mm), so that its pixels are those of a 200 x 100 target.
Emf Picture200x100() { return Emf(0, 0, 5080, 2540, 1000, 1000, 254, 254); }

// Creates a solid brush in the given slot and selects it at once. The callers use a new slot for
// each object they create, so an earlier brush is still there when a saved state is restored.
Emf& SolidBrush(Emf& emf, uint32_t slot, COLORREF color)
{
    emf.Record(kCreateBrush, {int32_t(slot), 0, int32_t(color), 0});
    return emf.Record(kSelect, {int32_t(slot)});
}

// ---------------------------------------------------------------- our own bits

TEST(EnhMetaFile, OwnWriterRoundTripDrawsWhatTheDrawingDrew)
{
    // The sampler drawn straight onto an image is the reference for both passes below.
    QImage direct = testsupport::WhiteImage(240, 140);
    {
        CImageDC dc(direct);
        metafiletest::DrawSampler(dc);
        dc.Flush();
    }
    // Drawn at the device's origin and as a picture elsewhere on a page.
    for (const QPoint at : {QPoint(0, 0), QPoint(300, 500)}) {
        SCOPED_TRACE(at.x());
        const QRect px(at, QSize(240, 140));
        CMetafileDC dc(px);
        // The recording is shifted by the same offset as the frame. Playing maps the frame to the
        // target, so the offset cancels out and both passes must match the one reference at the
        // origin.
        metafiletest::DrawSampler(dc, at.x(), at.y());
        const std::vector<uint8_t> bits = WriteEmf(dc.Recording(), Frame(px), "Melvora 3.0", kScreen);
        const CEnhMetaFile picture = CEnhMetaFile::FromBits(bits);
        ASSERT_TRUE(picture.IsValid());
        EXPECT_EQ(picture.GetHeader().frame, Frame(px));
        const QImage played = Played(picture, 240, 140, CRect(0, 0, 240, 140));
        if (at.x() == 0)
            Save(played, "emf_round_trip");
        // Curves come back through rounded control points and text through
        // rounded advances: a few edge pixels may differ.
        EXPECT_LT(Differing(played, direct, 64), 100);
        // A picture that played nothing would be almost equal to a white image, so this shows that
        // real ink was compared above.
        EXPECT_GT(Differing(played, testsupport::WhiteImage(240, 140), 64), 3000);
    }
}

TEST(EnhMetaFile, CopiesKeepTheBitsVerbatimAndTheHeaderFacts)
{
    CMetafileDC dc(QRect(0, 0, 100, 50));
    dc.FillSolidRect(10, 10, 20, 20, RGB(200, 0, 0));
    std::vector<uint8_t> bits = WriteEmf(dc.Recording(), Frame(QRect(0, 0, 100, 50)), "Melvora 3.0", kScreen);
    // The header's size counts the bytes up to the end record, so it must stay four smaller than
    // the buffer, while GetBits returns all of it.
    bits.insert(bits.end(), {1, 2, 3, 4});  // bytes after the end stay part of the bits
    const CEnhMetaFile picture = CEnhMetaFile::FromBits(bits);
    ASSERT_TRUE(picture.IsValid());
    const CEnhMetaFile copy = picture;
    EXPECT_EQ(copy.GetBits(), bits);
    const EnhMetaHeader& h = copy.GetHeader();
    EXPECT_EQ(h.frame, Frame(QRect(0, 0, 100, 50)));
    EXPECT_EQ(h.devicePx, CSize(1920, 1080));
    // The height of 285.75 mm is rounded up in the header.
    EXPECT_EQ(h.deviceMm, CSize(508, 286));
    EXPECT_EQ(h.bytes, bits.size() - 4);
    EXPECT_EQ(h.description, QStringLiteral("Melvora 3.0"));
    const QImage played = Played(copy, 100, 50, CRect(0, 0, 100, 50));
    EXPECT_EQ(At(played, 15, 15), QColor(200, 0, 0));
    EXPECT_EQ(At(played, 35, 15), QColor(Qt::white));
}

// ---------------------------------------------------------------- hand-made records

TEST(EnhMetaFile, SixteenBitPolysTransformsSavedStatesTextAndBitmap)
{
    // The frame is 5080 hundredths of a millimetre wide, that is 50.8 mm, and at 1000 pixels on
    // 254 mm this makes 200 pixels. Record coordinates can thus be read as target pixels.
    Emf emf = Picture200x100();
    // Without a pen the polygons are fill alone, so a square from 10 to 30 covers pixels 10 to 29,
    // as the checks at 29 and 30 expect.
    emf.Record(kSelect, {int32_t(kNullPen)});
    SolidBrush(emf, 1, RGB(255, 0, 0));
    emf.Record(kPolygon16, Poly16({{10, 10}, {30, 10}, {30, 30}, {10, 30}}));
    emf.Record(kSaveDc);
    // Doubled and moved by 100, the 10 x 10 square covers x 100 to 120 and y 0 to 20.
    emf.Record(kSetWorldTransform, Xform(2, 0, 0, 2, 100, 0));
    SolidBrush(emf, 2, RGB(0, 0, 255));
    emf.Record(kPolygon16, Poly16({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    // Turned a quarter: (x, y) -> (80 - y, x).
    emf.Record(kModifyWorldTransform, Xform(0, 1, -1, 0, 80, 0).U32(4));
    emf.Record(kPolygon16, Poly16({{40, 0}, {60, 0}, {60, 10}, {40, 10}}));
    // -1 goes back to the latest saved state, which brings back the red brush as well as the
    // identity transform. The polygon that follows checks both.
    emf.Record(kRestoreDc, {-1});
    emf.Record(kPolygon16, Poly16({{40, 10}, {50, 10}, {50, 20}, {40, 20}}));  // red again, untransformed
    // The words are slot, solid style, width as a point, and colour. A width of 0 gives a line one
    // pixel thick.
    emf.Record(kCreatePen, {3, 0, 0, 0, int32_t(RGB(0, 160, 0))});
    emf.Record(kSelect, {3});
    emf.Record(kPolyline16, Poly16({{10, 50}, {60, 50}}));
    Bytes font;
    // After the slot come the height, width, two angles and weight, then the style bytes. The
    // negative height asks for an em of 20 pixels.
    font.Words({4, -20, 0, 0, 0, 700}).U8(0).U8(0).U8(0).U8(0).U32(0);
    for (char16_t c : std::u16string(u"Arial"))
        font.U16(c);
    // The font description takes 92 bytes after the four of the slot, and the zeros fill the fixed
    // space for the face name.
    while (font.Size() < 4 + 92)
        font.U8(0);
    emf.Record(kCreateFont, font);
    emf.Record(kSelect, {4});
    emf.Record(kSetTextColor, {0});
    emf.Record(kSetBkMode, {1});
    // 24 puts the reference point on the baseline, so the text at (10, 90) rises above y = 90,
    // where the ink is counted below.
    emf.Record(kSetTextAlign, {24});
    Bytes text;
    text.Words({0, 0, -1, -1}).U32(1).F32(0).F32(0);  // bounds, graphics mode, scales
    // Offsets count from the start of the record, including its type and size: 8 + 28 + 40 = 76 is
    // where the characters begin. An advance offset of 0 leaves the spacing to the font.
    text.Words({10, 90}).U32(3).U32(76).U32(0).Words({0, 0, -1, -1}).U32(0);  // no advances
    text.U16(u'H').U16(u'H').U16(u'H').Pad(4);
    emf.Record(kTextOutW, text);
    size_t infoSize = 0;
    const Bytes dib = builder::Dib8(2, 2, {0xFFFF00, 0x00FFFF, 0xFF00FF, 0x000000}, {0, 1, 2, 3}, &infoSize);
    Bytes blit;
    blit.Words({0, 0, -1, -1, 150, 50, 0, 0, 2, 2});
    // The fixed part of the record is 80 bytes long. The bitmap header and palette follow it, and
    // the pixels come after those, at 80 + infoSize.
    blit.U32(80).U32(uint32_t(infoSize)).U32(uint32_t(80 + infoSize)).U32(uint32_t(dib.Size() - infoSize));
    // 0x00CC0020 is a plain source copy. Two pixels stretched over 40 make blocks of 20 x 20, so
    // the samples at 155 and 185 fall into different source pixels.
    blit.U32(0).U32(0x00CC0020).Words({40, 40}).Append(dib.data);
    emf.Record(kStretchDiBits, blit);

    const CEnhMetaFile picture = CEnhMetaFile::FromBits(emf.Build());
    ASSERT_TRUE(picture.IsValid());
    const QImage image = Played(picture, 200, 100, CRect(0, 0, 200, 100));
    Save(image, "emf_hand_made");
    EXPECT_EQ(At(image, 10, 10), QColor(255, 0, 0));
    EXPECT_EQ(At(image, 29, 29), QColor(255, 0, 0));
    EXPECT_EQ(At(image, 30, 30), QColor(Qt::white));
    EXPECT_EQ(At(image, 100, 0), QColor(0, 0, 255));  // scaled twice and moved
    EXPECT_EQ(At(image, 119, 19), QColor(0, 0, 255));
    EXPECT_EQ(At(image, 120, 10), QColor(Qt::white));
    EXPECT_EQ(At(image, 75, 50), QColor(0, 0, 255));  // turned: x 70..80, y 40..60
    EXPECT_EQ(At(image, 65, 50), QColor(Qt::white));
    EXPECT_EQ(At(image, 45, 15), QColor(255, 0, 0));  // the state before the save
    EXPECT_EQ(At(image, 10, 50), QColor(0, 160, 0));
    EXPECT_EQ(At(image, 59, 50), QColor(0, 160, 0));
    EXPECT_EQ(At(image, 60, 50), QColor(Qt::white));  // the end point stays out
    int ink = 0;
    // The box holds the three letters and nothing else. The green line would count as dark too,
    // with a grey of 80, but it lies at y = 50.
    for (int y = 70; y < 92; ++y)
        for (int x = 10; x < 50; ++x)
            ink += qGray(image.pixel(x, y)) < 100;
    EXPECT_GT(ink, 60);
    EXPECT_EQ(At(image, 155, 55), QColor(255, 255, 0));  // the bitmap's top row first
    EXPECT_EQ(At(image, 185, 55), QColor(0, 255, 255));
    EXPECT_EQ(At(image, 155, 85), QColor(255, 0, 255));
    EXPECT_EQ(At(image, 185, 85), QColor(0, 0, 0));
    EXPECT_EQ(At(image, 195, 85), QColor(Qt::white));
}

TEST(EnhMetaFile, TextAdvancesPlaceTheCharacters)
{
    // "II" in 8-bit characters, the second one 60 pixels on.
    Emf emf = Picture200x100();
    Bytes font;
    font.Words({1, -30, 0, 0, 0, 700}).U8(0).U8(0).U8(0).U8(0).U32(0);
    for (char16_t c : std::u16string(u"Arial"))
        font.U16(c);
    while (font.Size() < 4 + 92)
        font.U8(0);
    emf.Record(kCreateFont, font);
    emf.Record(kSelect, {1});
    emf.Record(kSetBkMode, {1});
    emf.Record(kSetTextAlign, {24});
    Bytes text;
    text.Words({0, 0, -1, -1}).U32(1).F32(0).F32(0);
    // The advances start at 80, after two characters and the two bytes that pad them to a multiple
    // of four.
    text.Words({10, 60}).U32(2).U32(76).U32(0).Words({0, 0, -1, -1}).U32(80);
    // The second letter starts at 10 + 60 = 70. The last advance moves past the end of the text
    // and places no character.
    text.U8('I').U8('I').U8(0).U8(0).Words({60, 10});
    emf.Record(kTextOutA, text);
    const CEnhMetaFile picture = CEnhMetaFile::FromBits(emf.Build());
    ASSERT_TRUE(picture.IsValid());
    const QImage image = Played(picture, 200, 100, CRect(0, 0, 200, 100));
    auto inkIn = [&](int x0, int x1) {
        int n = 0;
        for (int y = 30; y < 62; ++y)
            for (int x = x0; x < x1; ++x)
                n += qGray(image.pixel(x, y)) < 100;
        return n;
    };
    EXPECT_GT(inkIn(8, 24), 40);
    EXPECT_EQ(inkIn(24, 66), 0);
    // With the font's own spacing the second letter would stand right beside the first, and this
    // range would be empty.
    EXPECT_GT(inkIn(66, 84), 40);
}

TEST(EnhMetaFile, FrameFillsTheTargetRectangle)
{
    // A picture 5000 x 2500 (0.01 mm) in metric units, y going up: black,
    // its left half red.
    Emf emf(0, 0, 5000, 2500, 1000, 1000, 254, 254);
    // In this mode a unit is 0.01 mm, so 5000 units match the frame's width exactly. The y axis
    // points up, which is why the polygons reach down to -2500.
    emf.Record(kSetMapMode, {kHiMetric});
    emf.Record(kSelect, {int32_t(kNullPen)});
    emf.Record(kSelect, {int32_t(kBlackBrush)});
    emf.Record(kPolygon16, Poly16({{0, 0}, {5000, 0}, {5000, -2500}, {0, -2500}}));
    SolidBrush(emf, 1, RGB(255, 0, 0));
    // Painted after the black, the red replaces its left half.
    emf.Record(kPolygon16, Poly16({{0, 0}, {2500, 0}, {2500, -2500}, {0, -2500}}));
    const CEnhMetaFile picture = CEnhMetaFile::FromBits(emf.Build());
    ASSERT_TRUE(picture.IsValid());
    EXPECT_EQ(picture.GetHeader().FrameSize(), CSize(5000, 2500));

    struct Case {
        CRect target;
        QRect red, black;
    };
    // Each case lists where the two halves must land. In the last one left is greater than right,
    // so the picture is flipped and its red half ends up on the right.
    const Case cases[] = {
        {CRect(10, 20, 210, 120), QRect(10, 20, 100, 100), QRect(110, 20, 100, 100)},
        {CRect(5, 5, 105, 205), QRect(5, 5, 50, 200), QRect(55, 5, 50, 200)},  // distorted
        {CRect(210, 20, 10, 120), QRect(110, 20, 100, 100), QRect(10, 20, 100, 100)},  // mirrored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.left);
        const QImage image = Played(picture, 230, 220, c.target);
        if (c.target.left == 10)
            Save(image, "emf_frame_fill");
        // First pixel, last pixel and centre of each half are checked, which catches an edge that
        // is off by one as well as a wrong scale.
        for (const auto& [box, color] : {std::pair{c.red, QColor(255, 0, 0)}, std::pair{c.black, QColor(0, 0, 0)}}) {
            EXPECT_EQ(At(image, box.left(), box.top()), color);
            EXPECT_EQ(At(image, box.right(), box.bottom()), color);
            EXPECT_EQ(At(image, box.center().x(), box.center().y()), color);
        }
        // One pixel beyond each side must still be white, so the picture fills the target and does
        // not spill over it.
        const QRect all = c.red.united(c.black);
        EXPECT_EQ(At(image, all.left() - 1, all.top()), QColor(Qt::white));
        EXPECT_EQ(At(image, all.right() + 1, all.bottom()), QColor(Qt::white));
        EXPECT_EQ(At(image, all.left(), all.bottom() + 1), QColor(Qt::white));
        EXPECT_EQ(At(image, all.left(), all.top() - 1), QColor(Qt::white));
    }
}

TEST(EnhMetaFile, ContextStateComesBackAndItsClipHolds)
{
    Emf emf = Picture200x100();
    // Removing the clip inside the picture must not remove the one the context was given; the
    // white samples at the end depend on that.
    emf.Record(kExtSelectClipRgn, {0, 5});  // no region: the picture's clip goes
    emf.Record(kSelect, {int32_t(kNullPen)});
    SolidBrush(emf, 1, RGB(255, 0, 0));
    emf.Record(kPolygon16, Poly16({{0, 0}, {200, 0}, {200, 100}, {0, 100}}));
    // From here the picture draws in its right half alone, so blue replaces red from x = 100 on.
    emf.Record(kIntersectClip, {100, 0, 200, 100});
    SolidBrush(emf, 2, RGB(0, 0, 255));
    emf.Record(kPolygon16, Poly16({{0, 0}, {200, 0}, {200, 100}, {0, 100}}));
    const CEnhMetaFile picture = CEnhMetaFile::FromBits(emf.Build());
    ASSERT_TRUE(picture.IsValid());

    QImage image = testsupport::WhiteImage(200, 100);
    CImageDC dc(image);
    dc.SetViewportOrg(20, 0);  // the picture lands at device x 20
    // In device pixels this clip covers x 0 to 149 and y 0 to 59, because the origin was moved by
    // 20.
    dc.IntersectClipRect(-20, 0, 130, 60);
    // Unusual pen and text colours are chosen so that a default left behind by playing cannot pass
    // for the restored state.
    const CPen pen(PS_SOLID, 3, RGB(1, 2, 3));
    dc.SelectObject(pen);
    dc.SetTextColor(RGB(4, 5, 6));
    // With the origin at 20, this target starts at device x 0 and is 200 x 100 in size, so picture
    // pixels and device pixels agree.
    ASSERT_TRUE(picture.Play(dc, CRect(-20, 0, 180, 100)));
    dc.Flush();
    EXPECT_EQ(dc.GetCurrentPen(), pen);
    EXPECT_EQ(dc.GetTextColor(), RGB(4, 5, 6));
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(20, 0));
    CRect box;
    dc.GetClipBox(box);
    EXPECT_EQ(box, CRect(-20, 0, 130, 60));
    EXPECT_EQ(At(image, 10, 10), QColor(255, 0, 0));
    EXPECT_EQ(At(image, 140, 10), QColor(0, 0, 255));  // the picture's own clip, inside the context's
    // Inside the picture's own clip but beyond the context's edge at x = 150. The next sample does
    // the same for the lower edge at y = 60.
    EXPECT_EQ(At(image, 160, 10), QColor(Qt::white));
    EXPECT_EQ(At(image, 10, 70), QColor(Qt::white));
}

// ---------------------------------------------------------------- damaged bits

TEST(EnhMetaFile, BitsThatAreNoEnhancedMetafileGiveNoPicture)
{
    Emf emf = Picture200x100();
    SolidBrush(emf, 1, RGB(255, 0, 0));
    const std::vector<uint8_t> good = emf.Build();
    // The undamaged bits must be accepted first; otherwise the refusals below would prove nothing.
    ASSERT_TRUE(CEnhMetaFile::FromBits(good).IsValid());

    // Returns a copy of the good bits with one 32-bit value replaced, low byte first, so each case
    // built with it has a single fault.
    auto with = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> b = good;
        for (int i = 0; i < 4; ++i)
            b[at + size_t(i)] = uint8_t(value >> (8 * i));
        return b;
    };
    // The first record follows the header. Its type stands here and its size four bytes on.
    const size_t firstRecord = 108;
    // The large sizes are multiples of four, so they have to be refused for their length and not
    // for their alignment. A record size of 0 would keep a reader on the same record for ever.
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"empty", {}},
        {"short header", std::vector<uint8_t>(good.begin(), good.begin() + 80)},
        {"not a header", with(0, 2)},
        {"no signature", with(40, 0x12345678)},
        {"header size below the base", with(4, 84)},
        {"header size past the bytes", with(4, uint32_t(good.size() + 4))},
        {"size past the bytes", with(48, uint32_t(good.size() + 4))},
        {"size of 4 GB", with(48, 0xFFFFFFFC)},
        {"record of size 0", with(firstRecord + 4, 0)},
        {"record size not in words", with(firstRecord + 4, 26)},
        {"record past the end", with(firstRecord + 4, 0x7FFFFFF0)},
    };
    for (const auto& [name, bits] : cases) {
        SCOPED_TRACE(name);
        const CEnhMetaFile picture = CEnhMetaFile::FromBits(bits);
        EXPECT_FALSE(picture.IsValid());
        // A refused picture keeps none of the bytes, and playing it reports failure.
        EXPECT_TRUE(picture.GetBits().empty());
        QImage image = testsupport::WhiteImage(10, 10);
        CImageDC dc(image);
        EXPECT_FALSE(picture.Play(dc, CRect(0, 0, 10, 10)));
    }
    // Every cut short of the whole is refused.
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_FALSE(CEnhMetaFile::FromBits(std::span(good.data(), n)).IsValid()) << n;
}

TEST(EnhMetaFile, RecordsThatLieAboutTheirContentsAreSkipped)
{
    Emf emf = Picture200x100();
    emf.Record(kComment, Bytes().U32(8).U32(0x2B464D45).U32(1));  // an EMF+ comment
    emf.Record(kSelect, {int32_t(kNullPen)});
    // The red brush stays selected so that a shape drawn from one of the broken records would show
    // on the white image.
    SolidBrush(emf, 1, RGB(255, 0, 0));
    emf.Record(kPolygon16, Bytes().Words({0, 0, 0, 0}).U32(0x7FFFFFFF).I16(1).I16(1));  // far more points than bytes
    // 0x40000000 counts of four bytes each come to 2^32, which wraps to 0 in 32 bits and would
    // slip past a size check done at that width.
    emf.Record(kPolyPolygon16, Bytes().Words({0, 0, 0, 0}).U32(0x40000000).U32(3));
    // Here the single polygon claims 1000 points although the record declares three in total.
    emf.Record(kPolyPolygon16, Bytes().Words({0, 0, 0, 0}).U32(1).U32(3).U32(1000).I16(0).I16(0).I16(9).I16(9));
    emf.Record(kTextOutW, Bytes().Words({0, 0, 0, 0, 1, 0, 0, 5, 5}).U32(0x7FFFFFFF).U32(76).U32(0));
    emf.Record(kSelect, {999});      // no such object
    emf.Record(kRectangle, {1, 1});  // too short
    emf.Record(kRestoreDc, {-5});    // nothing saved
    emf.Record(123456);              // unknown
    // A bitmap claiming 100000 x 100000 pixels, and one whose bits lie
    // outside its record.
    Bytes huge;
    huge.Words({0, 0, -1, -1, 0, 0, 0, 0, 10, 10}).U32(80).U32(40).U32(120).U32(16).U32(0).U32(0x00CC0020);
    // At three bytes a pixel this would need 30 GB, yet the record carries 16 bytes of pixels. The
    // claim has to be checked before memory is taken for it.
    huge.Words({10, 10}).U32(40).I32(100000).I32(100000).U16(1).U16(24).U32(0).U32(0).Words({0, 0, 0, 0});
    huge.Words({0, 0, 0, 0});
    emf.Record(kStretchDiBits, huge);
    Bytes outside;
    // The length of 400 is right for 10 x 10 pixels of four bytes; the offset is what lies. Their
    // sum, 0x80000180, no longer fits a signed 32-bit number.
    outside.Words({0, 0, -1, -1, 0, 0, 0, 0, 10, 10}).U32(80).U32(40).U32(0x7FFFFFF0).U32(400).U32(0);
    outside.U32(0x00CC0020).Words({10, 10}).U32(40).I32(10).I32(10).U16(1).U16(32).U32(0).Words({0, 0, 0, 0, 0, 0});
    emf.Record(kStretchDiBits, outside);
    const CEnhMetaFile picture = CEnhMetaFile::FromBits(emf.Build());
    ASSERT_TRUE(picture.IsValid());
    const QImage image = Played(picture, 200, 100, CRect(0, 0, 200, 100));
    // The records are well framed, so the picture as a whole is valid, but nothing in it may leave
    // a mark, hence a tolerance of 0.
    EXPECT_EQ(Differing(image, testsupport::WhiteImage(200, 100), 0), 0);
}

TEST(EnhMetaFile, GeometryFarOutsideIsCutToWhatShows)
{
    // Coordinates near the limits of 32 bits: the visible part is drawn,
    // without walking the billions of pixels outside.
    Emf emf = Picture200x100();
    emf.Record(kSelect, {int32_t(kNullPen)});
    SolidBrush(emf, 1, RGB(255, 0, 0));
    // The rectangle is 4,000,000,000 units wide, more than a signed 32-bit number holds, so its
    // width cannot be worked out in an int. What shows is rows 0 to 59.
    emf.Record(kRectangle, {-2000000000, -2000000000, 2000000000, 60});
    emf.Record(kCreatePen, {2, 2 /* dotted */, 0, 0, 0});
    emf.Record(kSelect, {2});
    Bytes line;
    // These coordinates do not fit 16 bits, so the line uses the record with 32-bit points.
    line.Words({0, 0, 0, 0}).U32(2).Words({-2000000000, 80, 2000000000, 80});
    emf.Record(kPolyline, line);
    emf.Record(kCreatePen, {3, 0, 0, 0, int32_t(RGB(0, 0, 255))});
    emf.Record(kSelect, {3});
    // Without a fill the ellipse leaves just its outline, and the area below stays white for the
    // clip check.
    emf.Record(kSelect, {int32_t(kNullBrush)});
    // The half axes are 2,000,000,000 and about 1,000,000,000. Over 200 pixels from the top the
    // curve falls by a few millionths of a pixel, so it shows as a level line at y = 85.
    emf.Record(kEllipse, {-2000000000, 85, 2000000000, 2000000000});
    // A clip path of the same reach.
    emf.Record(kBeginPath);
    // Between the begin and end records shapes are collected into the path and not painted. The
    // right edge at 100 is the part of this clip that shows.
    emf.Record(kRectangle, {-2000000000, 90, 100, 2000000000});
    emf.Record(kEndPath);
    emf.Record(kSelectClipPath, {5});
    emf.Record(kCreateBrush, {4, 0, int32_t(RGB(0, 200, 0)), 0});
    emf.Record(kSelect, {4});
    emf.Record(kSelect, {int32_t(kNullPen)});
    // The green rectangle spans the whole width, so the white sample at x = 150 can come from the
    // clip path alone.
    emf.Record(kRectangle, {0, 90, 200, 100});
    const CEnhMetaFile picture = CEnhMetaFile::FromBits(emf.Build());
    ASSERT_TRUE(picture.IsValid());
    const QImage image = Played(picture, 200, 100, CRect(0, 0, 200, 100));
    EXPECT_EQ(At(image, 0, 0), QColor(255, 0, 0));
    EXPECT_EQ(At(image, 199, 58), QColor(255, 0, 0));
    EXPECT_EQ(At(image, 100, 60), QColor(Qt::white));
    int dots = 0;
    for (int x = 0; x < 200; ++x)
        dots += At(image, x, 80) == QColor(0, 0, 0);
    // A solid line would give 200 black pixels and a lost one none; the range between accepts
    // different dot lengths.
    EXPECT_GT(dots, 60);   // dotted across the whole width
    EXPECT_LT(dots, 140);
    bool outline = false;  // the top of the ellipse, flat across the picture
    // Three rows are searched because rounding may move the outline by a pixel.
    for (int y = 84; y <= 86; ++y)
        outline = outline || At(image, 100, y) == QColor(0, 0, 255);
    EXPECT_TRUE(outline);
    EXPECT_EQ(At(image, 50, 94), QColor(0, 200, 0));   // inside the clip path
    EXPECT_EQ(At(image, 150, 94), QColor(Qt::white));  // outside it
}

}  // namespace
