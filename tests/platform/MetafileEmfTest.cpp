// Enhanced metafiles as written from a recording, read back with the
// tests' own record walker.
#include "platform/MulDiv.h"
#include "platform/dc/metafile/Metafile.h"
#include "platform/dc/metafile/MetafileDC.h"
#include "tests/platform/MetafileRecordWalker.h"
#include "tests/platform/MetafileSampler.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

namespace {

using walker::EmfRecord;

// Record type numbers as they appear in the first four bytes of a record. Types that a single test
// needs, such as 17 or 24, stand there as plain numbers.
constexpr uint32_t kHeader = 1, kPolygon = 3, kPolyline = 4, kEof = 14, kSaveDc = 33, kRestoreDc = 34,
                   kSelect = 37, kCreateBrush = 39, kDelete = 40, kBeginPath = 59, kEndPath = 60, kFillPath = 62,
                   kClip = 75, kStretchDib = 81, kCreateFont = 82, kTextOut = 84, kPolygon16 = 86,
                   kPolyline16 = 87, kBezierTo16 = 88, kCreatePen = 95;

// 1920 pixels at 96 dpi are 508 mm and 1080 are 285.75 mm, rounded to 286. The header test expects
// exactly these sizes, so a change here must be made there too.
const CScreenReference kScreen{1920, 1080, 96, 96};

// A written file together with the index the walker made of it. Records hold only positions, so
// their fields are read out of bytes through U and I. The position passed to those two counts from
// the start of the record, whose type and size fill the first 8 bytes; the first field of its own
// is therefore at 8.
struct Emf {
    std::vector<uint8_t> bytes;
    std::vector<EmfRecord> records;
    std::string error;
    // Keeps file order, which lets tests tell the first clip or font from the second; gives an
    // empty list when the type does not occur.
    std::vector<EmfRecord> Of(uint32_t type) const
    {
        std::vector<EmfRecord> out;
        for (const EmfRecord& r : records)
            if (r.type == type)
                out.push_back(r);
        return out;
    }
    uint32_t U(const EmfRecord& r, size_t at) const { return r.U(bytes, at); }
    int32_t I(const EmfRecord& r, size_t at) const { return r.I(bytes, at); }
    // Unlike U and I, the position counts from the start of the file, so callers add the record's
    // offset themselves. Exactly chars units are read, and zeros among them are kept.
    std::u16string Utf16(size_t at, size_t chars) const
    {
        std::u16string s;
        for (size_t i = 0; i < chars; ++i)
            s.push_back(char16_t(walker::U16(bytes, at + 2 * i)));
        return s;
    }
};

// The frame of the recording's pixels at 96 dpi, unless given.
Emf Write(const CMetaRecording& recording, std::optional<CRect> frame = std::nullopt)
{
    const QRect& px = recording.Bounds();
    // Pixels become 0.01 mm: 240 pixels give 240 * 2540 / 96 = 6350. The far edges are taken as
    // left + width and top + height because QRect::right() and bottom() lie one pixel further in.
    const CRect natural(MulDiv(px.left(), 2540, 96), MulDiv(px.top(), 2540, 96),
                        MulDiv(px.left() + px.width(), 2540, 96), MulDiv(px.top() + px.height(), 2540, 96));
    Emf emf;
    emf.bytes = WriteEmf(recording, frame.value_or(natural), "Melvora 3.0", kScreen);
    // A failed walk is only noted in error, not reported here. Tests assert that it is empty
    // before they index into records.
    emf.records = walker::WalkEmf(emf.bytes, emf.error);
    return emf;
}

Emf Sampler()
{
    CMetafileDC dc(QRect(0, 0, 240, 140));
    metafiletest::DrawSampler(dc);
    return Write(dc.Recording());
}

TEST(MetafileEmf, HeaderFramesThePictureAndDescribesTheProgram)
{
    const Emf emf = Sampler();
    ASSERT_EQ(emf.error, "");
    const EmfRecord& h = emf.records.front();
    ASSERT_EQ(h.type, kHeader);
    // The fields read below reach up to byte 104, so a shorter header must stop the test here.
    ASSERT_GE(h.size, 108u);
    // Bounds in pixels and the frame in 0.01 mm, both inclusive.
    EXPECT_EQ(emf.I(h, 8), 0);
    EXPECT_EQ(emf.I(h, 12), 0);
    // 240 pixels starting at 0 end at pixel 239.
    EXPECT_EQ(emf.I(h, 16), 239);
    EXPECT_EQ(emf.I(h, 20), 139);
    EXPECT_EQ(emf.I(h, 24), 0);
    EXPECT_EQ(emf.I(h, 28), 0);
    EXPECT_EQ(emf.I(h, 32), 6350);
    EXPECT_EQ(emf.I(h, 36), 3704);  // as given, 240 x 140 pixels at 96 dpi
    EXPECT_EQ(emf.U(h, 40), 0x464D4520u);
    EXPECT_EQ(emf.U(h, 44), 0x00010000u);
    EXPECT_EQ(emf.U(h, 48), emf.bytes.size());
    EXPECT_EQ(emf.U(h, 52), emf.records.size());
    const uint32_t chars = emf.U(h, 60), offset = emf.U(h, 64);
    ASSERT_LE(offset + 2 * chars, h.size);
    // The length is given because a plain literal would end at its first zero: 11 characters of
    // text and the two closing zeros make 13.
    EXPECT_EQ(emf.Utf16(h.offset + offset, chars), std::u16string(u"Melvora 3.0\0\0", 13));
    // The screen as reference device.
    EXPECT_EQ(emf.I(h, 72), 1920);
    EXPECT_EQ(emf.I(h, 76), 1080);
    EXPECT_EQ(emf.I(h, 80), 508);
    EXPECT_EQ(emf.I(h, 84), 286);
    // The same width again in thousandths of a millimetre: 508 * 1000.
    EXPECT_EQ(emf.I(h, 100), 508000);
    // The end record: no palette, its own size last.
    const EmfRecord& eof = emf.records.back();
    EXPECT_EQ(eof.size, 20u);
    EXPECT_EQ(emf.U(eof, 16), 20u);
    // The drawing sits inside one saved state; only the deletion of the
    // last objects follows it.
    EXPECT_EQ(emf.records[1].type, kSaveDc);
    // Starts at the record before the end record and steps back over the deletions. With N records
    // and three deletions it stops at N - 5, so N - 2 - restore gives back the 3 checked below.
    size_t restore = emf.records.size() - 2;
    while (restore > 0 && emf.records[restore].type == kDelete)
        --restore;
    EXPECT_EQ(emf.records[restore].type, kRestoreDc);
    // A negative number counts back from the current state: -1 restores the one saved last.
    EXPECT_EQ(emf.I(emf.records[restore], 8), -1);
    EXPECT_EQ(emf.records.size() - 2 - restore, 3u);  // pen, brush, font
}

// Replays the file's object table: live holds the slots that are made and not yet deleted at each
// point, so every creation, selection and deletion is checked against the state a player would
// have there.
TEST(MetafileEmf, ObjectHandlesStayInsideTheTableAndAreLiveWhenUsed)
{
    const Emf emf = Sampler();
    ASSERT_EQ(emf.error, "");
    const uint32_t handles = walker::U16(emf.bytes, 56);
    std::set<uint32_t> live;
    std::set<uint32_t> kinds;
    for (const EmfRecord& r : emf.records) {
        kinds.insert(r.type);
        if (r.type == kCreatePen || r.type == kCreateBrush || r.type == kCreateFont) {
            const uint32_t ih = emf.U(r, 8);
            // Slot 0 belongs to the metafile itself, and the header's count includes it, so usable
            // slots run from 1 to handles - 1.
            EXPECT_GT(ih, 0u);
            EXPECT_LT(ih, handles);
            // The insertion fails only while the slot is still occupied; using a slot again after
            // its deletion is fine.
            EXPECT_TRUE(live.insert(ih).second) << "slot " << ih << " made twice";
        } else if (r.type == kSelect) {
            const uint32_t ih = emf.U(r, 8);
            // The top bit marks a stock object, which needs no slot and is never created or
            // deleted in the file.
            EXPECT_TRUE((ih & 0x80000000u) || live.count(ih)) << "selects dead slot " << ih;
        } else if (r.type == kDelete) {
            // Erasing gives 0 for a slot that is not live, which catches a second deletion as well
            // as one of an object never made.
            EXPECT_EQ(live.erase(emf.U(r, 8)), 1u);
        }
    }
    EXPECT_TRUE(live.empty());
    // Without these kinds in the sample the checks above could pass on a file that creates
    // nothing.
    for (uint32_t t : {kCreatePen, kCreateBrush, kCreateFont, kTextOut, kClip, kPolygon16, kPolyline16, kBeginPath,
                       kBezierTo16, kEndPath, kFillPath, kStretchDib})
        EXPECT_TRUE(kinds.count(t)) << "no record of type " << t;
}

TEST(MetafileEmf, AFillIsABrushPolygonWithTheNullPen)
{
    CMetafileDC dc(QRect(0, 0, 100, 100));
    dc.FillSolidRect(1, 2, 3, 4, RGB(10, 20, 30));
    const Emf emf = Write(dc.Recording());
    ASSERT_EQ(emf.error, "");
    std::vector<uint32_t> types;
    for (const EmfRecord& r : emf.records)
        types.push_back(r.type);
    // The whole sequence is compared, so an extra or missing record fails too. The null pen is
    // selected before the polygon to keep the fill from getting an outline.
    const std::vector<uint32_t> expected = {kHeader, kSaveDc, 18, 22, kSelect, kCreateBrush, kSelect, kPolygon16,
                                            kRestoreDc, kDelete, kEof};
    ASSERT_EQ(types, expected);
    EXPECT_EQ(emf.U(emf.records[4], 8), 0x80000008u);  // the stock null pen
    const EmfRecord& brush = emf.records[5];
    EXPECT_EQ(brush.size, 24u);
    EXPECT_EQ(emf.U(brush, 12), 0u);  // solid
    EXPECT_EQ(emf.U(brush, 16), uint32_t(RGB(10, 20, 30)));
    EXPECT_EQ(emf.U(emf.records[6], 8), emf.U(brush, 8));
    const EmfRecord& polygon = emf.records[7];
    // 28 bytes up to the points, then four points of two 16-bit values each: 44 bytes.
    EXPECT_EQ(polygon.size, 28u + 4 * 4);
    // The rectangle at 1, 2 is 3 wide and 4 high, so its far edges are 1 + 3 = 4 and 2 + 4 = 6;
    // the corner points below use the same edges.
    EXPECT_EQ(emf.I(polygon, 8), 1);  // bounds
    EXPECT_EQ(emf.I(polygon, 12), 2);
    EXPECT_EQ(emf.I(polygon, 16), 4);
    EXPECT_EQ(emf.I(polygon, 20), 6);
    ASSERT_EQ(emf.U(polygon, 24), 4u);
    const int16_t expectedPoints[] = {1, 2, 4, 2, 4, 6, 1, 6};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(walker::I16(emf.bytes, polygon.offset + 28 + 2 * size_t(i)), expectedPoints[i]) << i;
}

TEST(MetafileEmf, ClipRegionsGoOutAsRectangleListsAndComeOff)
{
    CMetafileDC dc(QRect(0, 0, 100, 100));
    dc.IntersectClipRect(0, 0, 40, 40);
    dc.ExcludeClipRect(10, 10, 20, 20);
    dc.FillSolidRect(0, 0, 50, 50, RGB(0, 0, 0));
    dc.SelectClipRgn(nullptr);
    dc.FillSolidRect(0, 0, 50, 50, RGB(0, 0, 0));
    const Emf emf = Write(dc.Recording());
    ASSERT_EQ(emf.error, "");
    const auto clips = emf.Of(kClip);
    // The intersection gets its record although nothing is drawn before the exclusion changes the
    // clip again.
    ASSERT_EQ(clips.size(), 3u);  // the intersection, the exclusion, the removal
    const EmfRecord& holed = clips[1];
    const uint32_t dataSize = emf.U(holed, 8);
    // Copy mode replaces the clip in force, so the record has to carry the complete region with
    // its hole, not just the excluded rectangle.
    EXPECT_EQ(emf.U(holed, 12), 5u);  // copy
    EXPECT_EQ(emf.U(holed, 16), 32u);
    EXPECT_EQ(emf.U(holed, 20), 1u);
    const uint32_t count = emf.U(holed, 24);
    EXPECT_EQ(dataSize, 32 + 16 * count);
    EXPECT_EQ(holed.size, 16 + dataSize);
    QRegion region;
    for (uint32_t i = 0; i < count; ++i) {
        // The region data starts at 16 with a header of 32 bytes, so the rectangles start at 48,
        // 16 bytes each.
        const size_t at = 48 + 16 * size_t(i);
        // Right and bottom in the file are exclusive, whereas a QRect built from two points
        // includes both corners; hence the - 1.
        region += QRect(QPoint(emf.I(holed, at), emf.I(holed, at + 4)),
                        QPoint(emf.I(holed, at + 8) - 1, emf.I(holed, at + 12) - 1));
    }
    // Comparing regions leaves the writer free to cut the area into rectangles in its own way. The
    // excluded corners 10, 10 and 20, 20 are a square of 10 x 10 here.
    EXPECT_EQ(region, QRegion(0, 0, 40, 40) - QRegion(10, 10, 10, 10));
    EXPECT_EQ(emf.I(holed, 32), 0);  // the bounding box
    EXPECT_EQ(emf.I(holed, 40), 40);
    // The removal is a bare record of 16 bytes with a data size of 0: no region follows.
    EXPECT_EQ(clips[2].size, 16u);
    EXPECT_EQ(emf.U(clips[2], 8), 0u);
}

TEST(MetafileEmf, TextKeepsItsFontCharacterSetAndGlyphCodes)
{
    CMetafileDC dc(QRect(0, 0, 200, 100));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextAlign(TA_LEFT | TA_BASELINE);
    dc.SetTextColor(RGB(1, 2, 3));
    dc.SelectObject(metafiletest::MusicFont(-32));
    dc.TextOut(20, 60, "\x41\x30\xCF");
    CFont arial;
    arial.CreateFont(-14, 0, 900, 900, FW_BOLD, 1, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    dc.SelectObject(arial);
    dc.TextOut(150, 90, "\xE9t\xE9");
    const Emf emf = Write(dc.Recording());
    ASSERT_EQ(emf.error, "");
    const auto fonts = emf.Of(kCreateFont);
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_EQ(fonts[0].size, 332u);
    // The font description starts at 12, after type, size and handle. The offsets 20, 23 and 28
    // added to 12 below are positions inside that description.
    EXPECT_EQ(emf.I(fonts[0], 12), -32);
    EXPECT_EQ(emf.bytes[fonts[0].offset + 12 + 23], 2);  // symbol character set
    EXPECT_EQ(emf.Utf16(fonts[0].offset + 12 + 28, 9), std::u16string(u"Melvora3\0", 9));
    EXPECT_EQ(emf.I(fonts[1], 12), -14);
    EXPECT_EQ(emf.I(fonts[1], 20), 900);  // escapement
    EXPECT_EQ(emf.I(fonts[1], 28), 700);
    EXPECT_EQ(emf.bytes[fonts[1].offset + 12 + 20], 1);  // italic
    EXPECT_EQ(emf.bytes[fonts[1].offset + 12 + 23], 0);
    const auto colors = emf.Of(24);
    // Both texts share one colour, and it is written once, not per text.
    ASSERT_EQ(colors.size(), 1u);
    EXPECT_EQ(emf.U(colors[0], 8), uint32_t(RGB(1, 2, 3)));

    const auto texts = emf.Of(kTextOut);
    ASSERT_EQ(texts.size(), 2u);
    const std::u16string expected[] = {u"\x41\x30\xCF", u"\xE9t\xE9"};
    for (size_t i = 0; i < 2; ++i) {
        const EmfRecord& t = texts[i];
        const uint32_t chars = emf.U(t, 44), offString = emf.U(t, 48), offDx = emf.U(t, 72);
        ASSERT_EQ(chars, 3u);
        ASSERT_LE(offString + 2 * chars, t.size);
        ASSERT_LE(offDx + 4 * chars, t.size);
        // Each character code goes out as a 16-bit unit of the same value, 0xCF as 0x00CF, for the
        // symbol font as well.
        EXPECT_EQ(emf.Utf16(t.offset + offString, chars), expected[i]);
        int32_t advance = 0;
        // One 32-bit advance per character. Only a positive sum is required, since the exact
        // widths depend on the font.
        for (uint32_t c = 0; c < chars; ++c)
            advance += emf.I(t, offDx + 4 * c);
        EXPECT_GT(advance, 0);
    }
    EXPECT_EQ(emf.I(texts[0], 36), 20);  // the baseline origin
    EXPECT_EQ(emf.I(texts[0], 40), 60);
    // The turned text's bounds run upwards from its origin.
    EXPECT_LE(emf.I(texts[1], 8), 150 - 10);
    EXPECT_GE(emf.I(texts[1], 16), 150);
    EXPECT_LE(emf.I(texts[1], 12), 90 - 20);
    EXPECT_LE(emf.I(texts[1], 20), 92);
}

// 16-bit coordinates end at 32767; 40000 cut to 16 bits would come back as -25536. One line and
// one polygon cover both kinds of points.
TEST(MetafileEmf, CoordinatesBeyondSixteenBitsUseTheWideRecords)
{
    CMetafileDC dc(QRect(0, 0, 100000, 100));
    dc.MoveTo(10, 5);
    dc.LineTo(70000, 5);
    const CPoint far[] = {{40000, 0}, {40010, 0}, {40005, 10}};
    dc.Polygon(far, 3);
    const Emf emf = Write(dc.Recording());
    ASSERT_EQ(emf.error, "");
    const auto lines = emf.Of(kPolyline);
    ASSERT_EQ(lines.size(), 2u);  // the line and the triangle's outline
    EXPECT_EQ(emf.U(lines[0], 24), 2u);
    // Points start at 28 and take 8 bytes each in the wide records, so this is the x of the second
    // point.
    EXPECT_EQ(emf.I(lines[0], 28 + 8), 70000);
    const auto polygons = emf.Of(kPolygon);
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(emf.I(polygons[0], 28), 40000);
    EXPECT_TRUE(emf.Of(kPolyline16).empty());
}

TEST(MetafileEmf, TheSizeLimitGivesNothingRatherThanACutFile)
{
    CMetafileDC dc(QRect(0, 0, 240, 140));
    metafiletest::DrawSampler(dc);
    const std::vector<uint8_t> full = WriteEmf(dc.Recording(), CRect(0, 0, 10, 10), "Melvora 3.0", kScreen);
    ASSERT_FALSE(full.empty());
    // The limit is inclusive: a file of exactly that size is still written, and one byte less
    // gives an empty result. A limit of 0 is a real limit, not a way to switch it off.
    EXPECT_EQ(WriteEmf(dc.Recording(), CRect(0, 0, 10, 10), "Melvora 3.0", kScreen, full.size()), full);
    EXPECT_TRUE(WriteEmf(dc.Recording(), CRect(0, 0, 10, 10), "Melvora 3.0", kScreen, full.size() - 1).empty());
    EXPECT_TRUE(WriteEmf(dc.Recording(), CRect(0, 0, 10, 10), "Melvora 3.0", kScreen, 0).empty());
}

TEST(MetafileEmf, BlitsCarryTheirBitsAndTransparentOnesAnd)
{
    CMetafileDC dc(QRect(0, 0, 100, 100));
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateBitmap(5, 3, QImage::Format_RGB32);
    memory.SelectObject(&bitmap);
    memory.FillSolidRect(0, 0, 5, 3, RGB(255, 255, 255));
    memory.SetPixel(0, 0, RGB(10, 20, 30));
    dc.BitBlt(7, 8, 5, 3, &memory, 0, 0, SRCCOPY);
    dc.BitBlt(20, 8, 5, 3, &memory, 0, 0, SRCAND);
    const Emf emf = Write(dc.Recording());
    ASSERT_EQ(emf.error, "");
    const auto blits = emf.Of(kStretchDib);
    ASSERT_EQ(blits.size(), 2u);
    const EmfRecord& b = blits[0];
    EXPECT_EQ(emf.I(b, 24), 7);
    EXPECT_EQ(emf.I(b, 28), 8);
    EXPECT_EQ(emf.I(b, 40), 5);
    EXPECT_EQ(emf.I(b, 44), 3);
    const uint32_t offBmi = emf.U(b, 48), cbBmi = emf.U(b, 52), offBits = emf.U(b, 56), cbBits = emf.U(b, 60);
    EXPECT_EQ(cbBmi, 40u);
    EXPECT_EQ(cbBits, 16u * 3);  // 5 pixels of 3 bytes, padded to 16
    ASSERT_LE(offBits + cbBits, b.size);
    EXPECT_EQ(emf.U(b, offBmi + 4), 5u);
    EXPECT_EQ(emf.U(b, offBmi + 8), 3u);
    EXPECT_EQ(walker::U16(emf.bytes, b.offset + offBmi + 14), 24);
    EXPECT_EQ(emf.U(b, 68), 0x00CC0020u);
    // The top-left pixel is in the last row, blue first.
    const size_t top = b.offset + offBits + 2 * 16;
    EXPECT_EQ(emf.bytes[top], 30);
    EXPECT_EQ(emf.bytes[top + 1], 20);
    EXPECT_EQ(emf.bytes[top + 2], 10);
    EXPECT_EQ(emf.U(blits[1], 68), 0x008800C6u);
    // The bitmap is declared after the memory context and destroyed before it, so it is taken out
    // first. The cast picks the overload for bitmaps.
    memory.SelectObject(static_cast<CBitmap*>(nullptr));
}

TEST(MetafileEmf, ADrawingAtAnotherZoomIsMappedOntoItsFrame)
{
    // 50 x 25 mm drawn at 400 %: four times the frame's screen pixels.
    CMetafileDC dc(QRect(-100, 60, 756, 378));
    // Corners, not sizes: -100 + 756 = 656 and 60 + 378 = 438, the whole drawing.
    dc.IntersectClipRect(-100, 60, 656, 438);
    dc.FillSolidRect(0, 100, 20, 10, RGB(0, 0, 0));
    const Emf emf = Write(dc.Recording(), CRect(1000, 2000, 6000, 4500));
    ASSERT_EQ(emf.error, "");
    const auto modes = emf.Of(17);
    ASSERT_EQ(modes.size(), 1u);
    EXPECT_EQ(emf.U(modes[0], 8), 8u);  // anisotropic
    const auto windowExt = emf.Of(9), windowOrg = emf.Of(10), viewExt = emf.Of(11), viewOrg = emf.Of(12);
    ASSERT_EQ(windowExt.size(), 1u);
    ASSERT_EQ(windowOrg.size(), 1u);
    ASSERT_EQ(viewExt.size(), 1u);
    ASSERT_EQ(viewOrg.size(), 1u);
    EXPECT_EQ(emf.I(windowExt[0], 8), 756);
    EXPECT_EQ(emf.I(windowExt[0], 12), 378);
    EXPECT_EQ(emf.I(windowOrg[0], 8), -100);
    EXPECT_EQ(emf.I(windowOrg[0], 12), 60);
    EXPECT_EQ(emf.I(viewOrg[0], 8), 38);  // 1000 and 2000 in 0.01 mm at 96 dpi
    EXPECT_EQ(emf.I(viewOrg[0], 12), 76);
    // Each edge is rounded by itself and the extent is their difference: 6000 gives 226.8, so 227,
    // and 227 - 38 = 189, a quarter of 756.
    EXPECT_EQ(emf.I(viewExt[0], 8), 227 - 38);
    EXPECT_EQ(emf.I(viewExt[0], 12), 170 - 76);
    // The header's bounds are the device pixels the picture lands on; the
    // clip region is in device pixels too.
    const EmfRecord& h = emf.records.front();
    EXPECT_EQ(emf.I(h, 8), 38);
    EXPECT_EQ(emf.I(h, 12), 76);
    EXPECT_EQ(emf.I(h, 16), 226);
    EXPECT_EQ(emf.I(h, 20), 169);
    const auto clips = emf.Of(kClip);
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(emf.I(clips[0], 48), 38);
    EXPECT_EQ(emf.I(clips[0], 52), 76);
    EXPECT_EQ(emf.I(clips[0], 56), 38 + 189);
    EXPECT_EQ(emf.I(clips[0], 60), 76 + 94);
    // The drawing itself stays in its own pixels.
    const auto polygons = emf.Of(kPolygon16);
    ASSERT_EQ(polygons.size(), 1u);
    // The player does the mapping: x = 0 lies 100 of 756 units from the window's left edge and
    // lands at 38 + 100 * 189 / 756 = 63.
    EXPECT_EQ(walker::I16(emf.bytes, polygons[0].offset + 28), 0);
    EXPECT_EQ(walker::I16(emf.bytes, polygons[0].offset + 30), 100);

    // At the frame's own pixels nothing is mapped.
    CMetafileDC same(QRect(38, 76, 189, 94));
    same.FillSolidRect(40, 80, 5, 5, RGB(0, 0, 0));
    EXPECT_TRUE(Write(same.Recording(), CRect(1000, 2000, 6000, 4500)).Of(17).empty());
}

}  // namespace
