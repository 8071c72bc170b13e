// Windows metafiles and metafile pictures as written from a recording, read
// back with the tests' own record walker.
#include "platform/MulDiv.h"
#include "platform/dc/metafile/Metafile.h"
#include "platform/dc/metafile/MetafileDC.h"
#include "tests/platform/MetafileRecordWalker.h"
#include "tests/platform/MetafileSampler.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>

namespace {

using walker::WmfRecord;

// The codes are spelled out here instead of being shared with the writer, so a wrong code in the
// writer shows up as a record that isn't found.
constexpr uint16_t kEof = 0x0000, kSaveDc = 0x001E, kRestoreDc = 0x0127, kSelect = 0x012D, kDelete = 0x01F0,
                   kWindowOrg = 0x020B, kWindowExt = 0x020C, kCreatePen = 0x02FA, kCreateFont = 0x02FB,
                   kCreateBrush = 0x02FC, kPolygon = 0x0324, kPolyline = 0x0325, kExclude = 0x0415,
                   kIntersect = 0x0416, kPolyPolygon = 0x0538, kTextOut = 0x0A32, kStretchDib = 0x0F43;

// The records hold only offsets and sizes, so they are kept together with the bytes they point
// into.
struct Wmf {
    std::vector<uint8_t> bytes;
    std::vector<WmfRecord> records;
    std::string error;
    // The result keeps the order of the file, which lets a test tell the first clip from the
    // second by its index.
    std::vector<WmfRecord> Of(uint16_t function) const
    {
        std::vector<WmfRecord> out;
        for (const WmfRecord& r : records)
            if (r.function == function)
                out.push_back(r);
        return out;
    }
    uint16_t P(const WmfRecord& r, size_t i) const { return r.P(bytes, i); }
    int16_t S(const WmfRecord& r, size_t i) const { return r.S(bytes, i); }
};

// A framing fault ends the walk early and leaves the later records out, so the tests check error
// before they look at records. An empty result from the writer also shows up here, as the error
// for no header.
Wmf Write(const CMetaRecording& recording)
{
    Wmf wmf;
    wmf.bytes = WriteWmf(recording);
    wmf.records = walker::WalkWmf(wmf.bytes, wmf.error);
    return wmf;
}

TEST(MetafileWmf, HeaderAndFrameOfAMemoryMetafile)
{
    // An origin other than zero, with different x and y, so that a forgotten or swapped origin
    // can't pass.
    CMetafileDC dc(QRect(30, 40, 240, 140));
    metafiletest::DrawSampler(dc, 30, 40);
    const Wmf wmf = Write(dc.Recording());
    ASSERT_EQ(wmf.error, "");
    const auto& b = wmf.bytes;
    EXPECT_EQ(walker::U16(b, 0), 1);  // in memory
    // The header's own length in 16-bit words: 9 words are the 18 bytes after which the walker
    // looks for the first record.
    EXPECT_EQ(walker::U16(b, 2), 9);
    EXPECT_EQ(walker::U16(b, 4), 0x0300);
    // The size of the whole file, header included, counted in words and not in bytes.
    EXPECT_EQ(walker::U32(b, 6), b.size() / 2);
    // The header names the longest record in words, which is compared with the longest one the
    // walker finds.
    uint32_t largest = 0;
    for (const WmfRecord& r : wmf.records)
        largest = std::max(largest, r.words);
    EXPECT_EQ(walker::U32(b, 12), largest);
    EXPECT_EQ(walker::U16(b, 16), 0);
    // The state is saved, then the window is the picture in pixels.
    ASSERT_GE(wmf.records.size(), 4u);
    EXPECT_EQ(wmf.records[0].function, kSaveDc);
    EXPECT_EQ(wmf.records[1].function, kWindowOrg);
    EXPECT_EQ(wmf.S(wmf.records[1], 0), 40);  // y first
    EXPECT_EQ(wmf.S(wmf.records[1], 1), 30);
    EXPECT_EQ(wmf.records[2].function, kWindowExt);
    EXPECT_EQ(wmf.S(wmf.records[2], 0), 140);
    EXPECT_EQ(wmf.S(wmf.records[2], 1), 240);
    for (uint16_t f : {kCreatePen, kCreateBrush, kCreateFont, kPolygon, kPolyline, kIntersect, kExclude, kTextOut,
                       kStretchDib})
        EXPECT_FALSE(wmf.Of(f).empty()) << "no record " << std::hex << f;
}

// Plays the object table and the state stack as a player would: objects
// take the lowest free slot, selections are saved and restored with the
// state, and an object must not be deleted while a state still has it
// selected.
TEST(MetafileWmf, ObjectTableAndSavedStatesPlayCleanly)
{
    CMetafileDC dc(QRect(0, 0, 240, 140));
    metafiletest::DrawSampler(dc);
    // Clips that come and go while pens and brushes change under them.
    for (int i = 0; i < 4; ++i) {
        // Each round draws once under the clip and once after it is gone. The pen and brush first
        // used inside the clip's saved state lose their selection when that state is restored, so
        // the writer must select them again for the second rectangle.
        dc.IntersectClipRect(i, i, 100 + i, 100);
        dc.SelectObject(CPen(PS_SOLID, 1 + i, RGB(i, 0, 0)));
        dc.SelectObject(CBrush(RGB(0, i, 0)));
        dc.Rectangle(10, 10, 50, 50);
        dc.SelectClipRgn(nullptr);
        dc.Rectangle(10, 10, 50, 50);
    }
    const Wmf wmf = Write(dc.Recording());
    ASSERT_EQ(wmf.error, "");
    const size_t tableSize = walker::U16(wmf.bytes, 10);
    // One entry for each slot the header announces, holding the kind of object in it. The kinds 0,
    // 1 and 2 are also the positions in Selected.
    std::vector<int> kindOf(tableSize, -1);  // -1: free
    using Selected = std::array<int, 3>;     // pen, brush, font slots
    // Here -1 means that the file has not selected an object of that kind yet.
    Selected current = {-1, -1, -1};
    std::vector<Selected> saved;
    int balance = 0;
    for (const WmfRecord& r : wmf.records) {
        const int kind = r.function == kCreatePen ? 0 : r.function == kCreateBrush ? 1 : r.function == kCreateFont ? 2 : -1;
        if (kind >= 0) {
            // A create record doesn't say which slot it fills, so the player's rule decides. With
            // slots 0 and 1 taken and 0 deleted, the next object goes to 0, and a writer counting
            // differently would select the wrong object.
            auto free = std::find(kindOf.begin(), kindOf.end(), -1);
            ASSERT_NE(free, kindOf.end()) << "object table too small";
            *free = kind;
        } else if (r.function == kSelect) {
            const uint16_t slot = wmf.P(r, 0);
            ASSERT_LT(slot, tableSize);
            ASSERT_GE(kindOf[slot], 0) << "selects a free slot";
            // A select record carries only a slot, so the kind stored for that slot decides
            // whether the pen, the brush or the font changes.
            current[size_t(kindOf[slot])] = slot;
        } else if (r.function == kDelete) {
            const uint16_t slot = wmf.P(r, 0);
            ASSERT_LT(slot, tableSize);
            ASSERT_GE(kindOf[slot], 0);
            // Restoring such a state later would select an object that no longer exists.
            for (const Selected& s : saved)
                EXPECT_NE(s[size_t(kindOf[slot])], slot) << "deletes an object a saved state still selects";
            EXPECT_NE(current[size_t(kindOf[slot])], slot) << "deletes the selected object";
            kindOf[slot] = -1;
        } else if (r.function == kSaveDc) {
            saved.push_back(current);
            ++balance;
        } else if (r.function == kRestoreDc) {
            // The value -1 restores the state saved last, which is why a plain stack is enough to
            // follow it.
            ASSERT_EQ(wmf.S(r, 0), -1);
            ASSERT_FALSE(saved.empty());
            current = saved.back();
            saved.pop_back();
            --balance;
        }
    }
    EXPECT_EQ(balance, 0);
    EXPECT_EQ(std::count(kindOf.begin(), kindOf.end(), -1), std::ptrdiff_t(tableSize));  // all deleted at the end
}

TEST(MetafileWmf, AClipIsItsBoxLessItsHolesInsideASavedState)
{
    CMetafileDC dc(QRect(0, 0, 100, 100));
    // Each of the two calls changes the clip and so gives a clip of its own in the file: first the
    // bare box, then the same box with a hole.
    dc.IntersectClipRect(0, 0, 40, 30);
    dc.ExcludeClipRect(10, 10, 20, 20);
    dc.FillSolidRect(0, 0, 50, 50, RGB(0, 0, 0));
    dc.SelectClipRgn(nullptr);
    const Wmf wmf = Write(dc.Recording());
    ASSERT_EQ(wmf.error, "");
    const auto intersects = wmf.Of(kIntersect);
    ASSERT_EQ(intersects.size(), 2u);
    // The second intersection belongs to the clip with the hole; the first one is the plain box
    // from before the exclusion.
    const WmfRecord& box = intersects[1];
    EXPECT_EQ(wmf.S(box, 0), 30);  // bottom, right, top, left
    EXPECT_EQ(wmf.S(box, 1), 40);
    EXPECT_EQ(wmf.S(box, 2), 0);
    EXPECT_EQ(wmf.S(box, 3), 0);
    const auto excludes = wmf.Of(kExclude);
    ASSERT_EQ(excludes.size(), 1u);
    // The same order as for the box: the hole's bottom and right are 20, its top and left are 10.
    EXPECT_EQ(wmf.S(excludes[0], 0), 20);
    EXPECT_EQ(wmf.S(excludes[0], 1), 20);
    EXPECT_EQ(wmf.S(excludes[0], 2), 10);
    EXPECT_EQ(wmf.S(excludes[0], 3), 10);
    // Each clip in its own state: start, two clips, end.
    EXPECT_EQ(wmf.Of(kSaveDc).size(), 3u);
    EXPECT_EQ(wmf.Of(kRestoreDc).size(), 3u);
}

TEST(MetafileWmf, TextGoesOutAsBytesWithAdvances)
{
    CMetafileDC dc(QRect(0, 0, 200, 100));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextAlign(TA_LEFT | TA_BASELINE);
    dc.SelectObject(metafiletest::MusicFont(-32));
    dc.TextOut(20, 60, "\x41\x30\xCF");
    CFont arial;
    arial.CreateFont(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    dc.SelectObject(arial);
    dc.TextOut(150, 90, "\x80t\xE9s");
    const Wmf wmf = Write(dc.Recording());
    ASSERT_EQ(wmf.error, "");
    const auto fonts = wmf.Of(kCreateFont);
    ASSERT_EQ(fonts.size(), 2u);
    // 3 words of record header, 9 for the 18 bytes of fixed fields and 16 for a face name field of
    // 32 bytes.
    EXPECT_EQ(fonts[0].words, 28u);
    EXPECT_EQ(wmf.S(fonts[0], 0), -32);
    EXPECT_EQ(wmf.bytes[fonts[0].offset + 6 + 13], 2);  // symbol character set
    // Read up to the first zero byte, so this also shows that the name is terminated.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&wmf.bytes[fonts[0].offset + 6 + 18])), "Melvora3");
    const auto texts = wmf.Of(kTextOut);
    ASSERT_EQ(texts.size(), 2u);
    // One text of odd and one of even length, since the bytes are padded to whole words. Values
    // above 0x7F must come back as the same single bytes.
    const std::string expected[] = {"\x41\x30\xCF", "\x80t\xE9s"};
    for (size_t i = 0; i < 2; ++i) {
        const WmfRecord& t = texts[i];
        const size_t length = size_t(wmf.S(t, 2));
        ASSERT_EQ(length, expected[i].size());
        EXPECT_EQ(wmf.P(t, 3), 0);  // no options, no rectangle
        // The characters follow the 6 bytes of record header and four parameter words: y, x,
        // length and options.
        const size_t at = t.offset + 6 + 8;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&wmf.bytes[at]), length), expected[i]);
        // The advances start after the padded characters. Three characters take 2 words, so dxWord
        // is 6 and the record has 3 + 6 + 3 = 12 words; four characters also take 2, which gives
        // 13.
        const size_t dxWord = 4 + (length + 1) / 2;
        EXPECT_EQ(t.words, 3 + dxWord + length);
        int advance = 0;
        for (size_t c = 0; c < length; ++c)
            advance += wmf.S(t, dxWord + c);
        // Only the sign of the sum is checked, because the widths depend on the fonts installed.
        EXPECT_GT(advance, 0);
    }
    EXPECT_EQ(wmf.S(texts[0], 0), 60);  // y, then x
    EXPECT_EQ(wmf.S(texts[0], 1), 20);
}

TEST(MetafileWmf, SixteenBitLimitsClampOrRefuse)
{
    {
        CMetafileDC dc(QRect(0, 0, 100, 100));
        dc.MoveTo(10, 5);
        dc.LineTo(70000, -70000);
        const Wmf wmf = Write(dc.Recording());
        ASSERT_EQ(wmf.error, "");
        const auto lines = wmf.Of(kPolyline);
        ASSERT_EQ(lines.size(), 1u);
        // The parameters are the count, then x and y of each point, so 3 and 4 are the end of the
        // line. Cut down to 16 bits, 70000 would become 4464 and the line would end somewhere
        // inside the drawing; clamped, it still leaves far to the upper right.
        EXPECT_EQ(wmf.S(lines[0], 3), 32767);
        EXPECT_EQ(wmf.S(lines[0], 4), -32768);
    }
    {
        // More points than a record can count: no file rather than a
        // wrapped count.
        CMetafileDC dc(QRect(0, 0, 100, 100));
        std::vector<CPoint> many;
        // The coordinates stay below 97 and 89, so the number of points is the only thing here
        // that exceeds a limit.
        for (int i = 0; i < 40000; ++i)
            many.push_back(CPoint(i % 97, (i * 7) % 89));
        dc.SelectStockObject(NULL_PEN);
        dc.Polygon(many.data(), int(many.size()));
        EXPECT_TRUE(WriteWmf(dc.Recording()).empty());
        // The same recording still goes out as an enhanced metafile.
        EXPECT_FALSE(WriteEmf(dc.Recording(), CRect(0, 0, 10, 10), "Melvora 3.0", CScreenReference{}).empty());
    }
    CMetafileDC dc(QRect(0, 0, 240, 140));
    metafiletest::DrawSampler(dc);
    const std::vector<uint8_t> full = WriteWmf(dc.Recording());
    ASSERT_FALSE(full.empty());
    // The second argument is the largest size allowed in bytes. A file of exactly that size is
    // written, and one byte less gives an empty result, not a file cut short.
    EXPECT_EQ(WriteWmf(dc.Recording(), full.size()), full);
    EXPECT_TRUE(WriteWmf(dc.Recording(), full.size() - 1).empty());
}

TEST(MetafileWmf, PolygonsWithSeveralFiguresAreOnePolyPolygon)
{
    CMetafileDC dc(QRect(0, 0, 100, 100));
    dc.SelectStockObject(NULL_PEN);
    dc.SelectStockObject(BLACK_BRUSH);
    dc.BeginPath();
    // Inside a path the rectangles are collected as two separate figures, the second within the
    // first.
    dc.Rectangle(0, 0, 50, 50);
    dc.Rectangle(10, 10, 20, 20);
    dc.EndPath();
    dc.FillPath();
    const Wmf wmf = Write(dc.Recording());
    ASSERT_EQ(wmf.error, "");
    const auto polys = wmf.Of(kPolyPolygon);
    ASSERT_EQ(polys.size(), 1u);
    ASSERT_EQ(wmf.P(polys[0], 0), 2);
    // The number of figures comes first, then one point count for each, then the points at two
    // words apiece. Two figures of 4 points would make 3 + 1 + 2 + 16 = 22 words; the counts are
    // read from the record, so a repeated closing point is accepted too.
    const size_t total = size_t(wmf.P(polys[0], 1)) + wmf.P(polys[0], 2);
    EXPECT_EQ(polys[0].words, 3 + 1 + 2 + 2 * total);
}

struct PictCase {
    int dpi;
    int zoomPercent;
};

TEST(MetafileWmf, PictureSizeIsThePixelsInHundredthsOfAMillimetre)
{
    // 100 x 50 mm through a view: pixels = 0.01 mm * dpi * zoom / 2540.
    for (const PictCase c : {PictCase{96, 100}, PictCase{120, 100}, PictCase{96, 400}}) {
        SCOPED_TRACE(c.dpi * 1000 + c.zoomPercent);
        // At 96 dpi and 100 percent, 10000 * 96 / 2540 is 377.95 and rounds to 378 pixels.
        const int w = MulDiv(10000 * c.zoomPercent / 100, c.dpi, 2540);
        const int h = MulDiv(5000 * c.zoomPercent / 100, c.dpi, 2540);
        // The left edge is negative, so an extent taken from the right edge instead of the width
        // would come out at about half.
        CMetafileDC dc(QRect(-w / 2, 0, w, h), c.dpi, c.dpi);
        dc.FillSolidRect(0, 0, 10, 10, RGB(0, 0, 0));
        CScreenReference screen;
        screen.dpiX = screen.dpiY = c.dpi;
        const std::optional<CMetafilePict> pict = MakeMetafilePict(dc.Recording(), screen);
        ASSERT_TRUE(pict.has_value());
        EXPECT_EQ(pict->mm, 8);
        EXPECT_EQ(pict->xExt, MulDiv(w, 2540, c.dpi));
        EXPECT_EQ(pict->yExt, MulDiv(h, 2540, c.dpi));
        const int size = c.zoomPercent / 100;
        // Whole pixels can't hit the size exactly: 378 pixels at 96 dpi give 10001. One pixel
        // there is about 26 hundredths of a millimetre, so 30 allows for the rounding.
        EXPECT_NEAR(pict->xExt, 10000 * size, 30 * size);
        EXPECT_NEAR(pict->yExt, 5000 * size, 30 * size);
        EXPECT_EQ(pict->bits, WriteWmf(dc.Recording()));
    }
    CMetafileDC dc(QRect(0, 0, 10, 10));
    // A resolution of zero can't be turned into a size, so the result is no picture at all.
    CScreenReference broken;
    broken.dpiX = 0;
    EXPECT_FALSE(MakeMetafilePict(dc.Recording(), broken).has_value());
}

}  // namespace
