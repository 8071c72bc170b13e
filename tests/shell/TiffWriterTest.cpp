// The one-bit surface and the TIFF writer: PackBits, the byte layout of one
// file and of a merged one, and what other readers (libtiff's tools,
// Pillow) make of the files; a whole page written in bands against the
// same page drawn in one piece.
#include "ExternalTools.h"
#include "SettingsEnvironment.h"
#include "tests/support/ContainerEnvironmentGuard.h"

#include "document/PageLayout.h"
#include "document/Score.h"
#include "model/elements/Chord.h"
#include "model/elements/DurationItem.h"
#include "model/font/MusicFont.h"
#include "model/app/AppState.h"
#include "model/draw/DrawSwitches.h"
#include "model/draw/ViewMapping.h"
#include "platform/dc/DC.h"
#include "platform/files/ReplacingFile.h"
#include "shell/export/BinaryFile.h"
#include "shell/export/MonoBitmap.h"
#include "shell/export/TiffExport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

namespace fs = std::filesystem;
using namespace externaltools;

namespace {

// TIFF's code of PackBits compression.
constexpr unsigned TiffPackBits = 32773;

std::vector<uint8_t> Bytes(std::initializer_list<int> list)
{
    std::vector<uint8_t> v;
    for (int b : list)
        v.push_back(uint8_t(b));
    return v;
}

// Packs one row by itself, as TIFF asks: no packet may cross from one row into the next.
std::vector<uint8_t> Pack(const std::vector<uint8_t>& row)
{
    std::vector<uint8_t> out;
    PackBitsRow(row.data(), row.size(), out);
    return out;
}

// A PackBits reader as TIFF readers decode strips; false for a packet that
// runs past the data.
bool Unpack(const std::vector<uint8_t>& in, std::vector<uint8_t>& out)
{
    out.clear();
    for (size_t i = 0; i < in.size();) {
        // The header is a signed byte. From 0 up, n + 1 literal bytes follow; below 0, the next
        // byte is repeated 1 - n times. For example 0xF3 is -13 and stands for 14 copies. The
        // value -128 is skipped without output.
        const int8_t n = int8_t(in[i++]);
        if (n >= 0) {
            // The length is checked before the copy, so a damaged packet ends in false and not in
            // a read past the vector.
            if (i + size_t(n) + 1 > in.size())
                return false;
            out.insert(out.end(), in.begin() + long(i), in.begin() + long(i) + n + 1);
            i += size_t(n) + 1;
        } else if (n != -128) {
            if (i >= in.size())
                return false;
            out.insert(out.end(), size_t(1 - n), in[i++]);
        }
    }
    return true;
}

// Reads in binary mode so that no byte is changed. A file that cannot be opened gives an empty
// string, which then fails the comparison of the caller.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Reads a little-endian number, the byte order of files that begin with II. Each char goes through
// uint8_t first, because a signed char of 0xFF would otherwise fill the upper bits with ones. The
// caller keeps at + 3 inside the string.
uint32_t U32(const std::string& b, size_t at)
{
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t U16(const std::string& b, size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }

// Every byte of a row differs from its neighbours, so PackBits makes one
// literal of it; rows differ from one another.
void PaintPattern(CMonoBitmap& bitmap, int seed)
{
    QImage& image = bitmap.Image();
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int b = 0; b < bitmap.RowBytes(); ++b) {
            // Bytes side by side differ by 37 modulo 256, so they are never equal and no run can
            // start. The row adds 11 and the seed tells the bands apart, so strips in the wrong
            // order would show.
            const uint8_t value = uint8_t(b * 37 + y * 11 + seed);
            // The high bit goes to the leftmost pixel and a set bit is white: 0x80 gives one white
            // pixel and seven black ones.
            for (int i = 0; i < 8; ++i)
                image.setPixel(b * 8 + i, y, (value >> (7 - i)) & 1 ? 0xFFFFFFFF : 0xFF000000);
        }
}

// Joins the rows without padding, in the form in which the other readers return a decoded picture,
// so the two can be compared directly.
std::string RowsOf(const CMonoBitmap& bitmap)
{
    std::string rows(size_t(bitmap.RowBytes()) * size_t(bitmap.Height()), '\0');
    for (int y = 0; y < bitmap.Height(); ++y)
        bitmap.GetRow(y, reinterpret_cast<uint8_t*>(rows.data()) + size_t(y) * size_t(bitmap.RowBytes()));
    return rows;
}

// Writes a whole picture as one file and closes it before returning, so the tests read finished
// contents.
void Write(CMonoBitmap& bitmap, const fs::path& path)
{
    CBinaryFile file(path.string(), CBinaryFile::Mode::Create);
    bitmap.WriteTiff(file);
    file.Close();
}

// Gives every test a folder of its own and the music font that drawing a page needs.
class TiffWriter : public SettingsEnvironment {
protected:
    void SetUp() override
    {
        SettingsEnvironment::SetUp();
        // Clears a font that an earlier test may have left, so that the installation below starts
        // from nothing. TearDown goes in reverse order, the font before the settings.
        RemoveMusicFont();
        ASSERT_TRUE(InstallMusicFont(MELVORA_PROGRAM_DIR, "Melvora3"));
    }
    void TearDown() override
    {
        RemoveMusicFont();
        SettingsEnvironment::TearDown();
    }
    fs::path File(const std::string& name) const { return m_root / name; }
};

}  // namespace

TEST(PackBits, PacksRowsAsTheReadersExpect)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> row, packed;
    };
    const std::vector<uint8_t> whites(14, 0xFF), many(200, 0x55);
    // A run of n bytes has the header 1 - n: 14 white bytes give -13, or 0xF3. The 200 equal bytes
    // split into 128 (0x81) and 72 (0xB9). Two equal bytes make a run at the start of a packet, as
    // in 9, 9, 4, but inside a literal it takes three to break it.
    const Case cases[] = {
        {"a white row is one run", whites, Bytes({0xF3, 0xFF})},
        {"two equal bytes stay in the literal", Bytes({0, 1, 1, 2}), Bytes({3, 0, 1, 1, 2})},
        {"three equal bytes end the literal and run", Bytes({0, 1, 1, 1, 2}), Bytes({0, 0, 0xFE, 1, 0, 2})},
        {"the last byte is not compared", Bytes({0, 1, 1, 1}), Bytes({3, 0, 1, 1, 1})},
        {"runs are at most 128 long", many, Bytes({0x81, 0x55, 0xB9, 0x55})},
        {"a lone byte", Bytes({7}), Bytes({0, 7})},
        {"a run then a lone last byte", Bytes({9, 9, 4}), Bytes({0xFF, 9, 0, 4})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Pack(c.row), c.packed) << c.what;

    // Long literals split at 128 bytes; every packing reads back to its row.
    std::mt19937 random(7);
    // The generator has a fixed seed, so a failure comes back with the same row number. Rows are 1
    // to 700 bytes long, enough for several packets of 128.
    for (int n = 0; n < 400; ++n) {
        std::vector<uint8_t> row(size_t(1 + random() % 700));
        // Gives 1, 86, 171 or 256 different byte values. With 1 the row is a single value and all
        // runs; with 256 it is nearly all literals.
        const int alphabet = 1 + int(random() % 4) * 85;
        for (uint8_t& b : row)
            b = uint8_t(random() % uint32_t(alphabet));
        const std::vector<uint8_t> packed = Pack(row);
        std::vector<uint8_t> back;
        ASSERT_TRUE(Unpack(packed, back));
        ASSERT_EQ(back, row) << n;
        // Walks from header to header: a literal takes its header and h + 1 bytes, a run always
        // two. Unpack passes over -128 in silence, so only this loop shows that the writer never
        // makes one.
        for (size_t i = 0; i < packed.size();) {
            const int8_t h = int8_t(packed[i]);
            ASSERT_NE(h, -128);
            i += h >= 0 ? size_t(h) + 2 : 2;
        }
    }
}

TEST_F(TiffWriter, OneFileHasTheLayoutAndReadsBackInOtherReaders)
{
    // The width is rounded up to whole 16-bit words: 100 pixels become 112, which is 7 words or 14
    // bytes.
    CMonoBitmap bitmap(100, 20, false, 300);
    EXPECT_EQ(bitmap.Width(), 112);
    EXPECT_EQ(bitmap.RowBytes(), 14);
    {
        // A black bar across the middle rows, drawn through the context.
        CDC* dc = bitmap.BeginDraw();
        ASSERT_NE(dc, nullptr);
        // Right and bottom edges are not part of the rectangle, so the bar covers columns 3 to 89
        // in rows 5 to 8.
        dc->FillSolidRect(CRect(3, 5, 90, 9), RGB(0, 0, 0));
        // Grey nearer to black turns black, nearer to white turns white.
        dc->FillSolidRect(CRect(0, 12, 10, 13), RGB(100, 100, 100));
        dc->FillSolidRect(CRect(0, 14, 10, 15), RGB(180, 180, 180));
        bitmap.EndDraw();
    }
    const fs::path plain = File("plain.tif");
    Write(bitmap, plain);
    const std::string b = ReadAll(plain);
    // The 184 bytes before the pixels are the header (8), the entry count (2), twelve entries of
    // 12 bytes (144), the link to a next directory (4), two resolutions of 8 bytes each and the 10
    // bytes of the software name.
    ASSERT_EQ(b.size(), 184u + 14u * 20u);
    // The bytes are II, the number 42, the directory's offset 8 and its entry count 12. The length
    // is given because the literal holds zero bytes, at which a plain string would end.
    EXPECT_EQ(b.substr(0, 10), std::string("\x49\x49\x2A\x00\x08\x00\x00\x00\x0C\x00", 10));
    EXPECT_EQ(b.substr(174, 10), std::string("Melvora\0\0\0", 10));
    // TIFF wants the entries in ascending order of their tags. Each takes 12 bytes from offset 10
    // on, with its value in the last four, hence the + 8 in the checks below.
    const uint16_t tags[12] = {254, 256, 257, 259, 262, 273, 278, 279, 282, 283, 296, 305};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(U16(b, 10 + 12 * size_t(i)), tags[i]) << i;
    EXPECT_EQ(U32(b, 22 + 8), 112u);
    EXPECT_EQ(U32(b, 34 + 8), 20u);
    EXPECT_EQ(U16(b, 46 + 8), 1u);
    EXPECT_EQ(U32(b, 10 + 5 * 12 + 8), 184u);         // StripOffsets
    EXPECT_EQ(U32(b, 10 + 7 * 12 + 8), 14u * 20u);    // StripByteCounts
    // A zero link means that no further directory follows.
    EXPECT_EQ(U32(b, 154), 0u);
    // A resolution is a fraction of two numbers, here 300 over 1.
    EXPECT_EQ(U32(b, 158), 300u);
    EXPECT_EQ(U32(b, 162), 1u);
    // The rows: bit 0 black, the leftmost pixel in the high bit.
    EXPECT_EQ(uint8_t(b[184 + 6 * 14]), 0xE0);
    // Byte 11 holds pixels 88 to 95. The bar ends at 89, so the first two bits are 0 and six
    // remain: 0x3F. In the same way byte 0 keeps its three white pixels before column 3, which is
    // 0xE0.
    EXPECT_EQ(uint8_t(b[184 + 6 * 14 + 11]), 0x3F);
    EXPECT_EQ(uint8_t(b[184 + 12 * 14]), 0x00);
    // The darker grey turned black in columns 0 to 9, so the second byte starts with two black
    // pixels. The lighter grey two rows further down left its row white.
    EXPECT_EQ(uint8_t(b[184 + 12 * 14 + 1]), 0x3F);
    EXPECT_EQ(uint8_t(b[184 + 14 * 14]), 0xFF);

    // PackBits: the byte count is what follows the header.
    CMonoBitmap packedBitmap(100, 20, true, 300);
    // Both files get the same pixels, so that whatever reads them must come to the same rows.
    packedBitmap.Image() = bitmap.Image();
    const fs::path packed = File("packed.tif");
    Write(packedBitmap, packed);
    const std::string p = ReadAll(packed);
    EXPECT_EQ(U16(p, 46 + 8), TiffPackBits);
    EXPECT_EQ(U32(p, 10 + 7 * 12 + 8), p.size() - 184);
    EXPECT_LT(p.size(), b.size());

    // The outside tools are optional: where one is not installed its block is skipped and the byte
    // checks above still hold.
    if (Has("tiffinfo")) {
        std::string out;
        ASSERT_EQ(RunTool("tiffinfo '" + packed.string() + "'", out), 0) << out;
        EXPECT_NE(out.find("Image Width: 112 Image Length: 20"), std::string::npos) << out;
        EXPECT_NE(out.find("Software: Melvora"), std::string::npos) << out;
        EXPECT_NE(out.find("Resolution: 300, 300 pixels/inch"), std::string::npos) << out;
        EXPECT_NE(out.find("PackBits"), std::string::npos) << out;
        EXPECT_EQ(out.find("Warning"), std::string::npos) << out;
        // tiffinfo decodes the strip as well.
        ASSERT_EQ(RunTool("tiffinfo -D '" + packed.string() + "' > /dev/null", out), 0) << out;
        // Matches the word with a capital or a small first letter.
        EXPECT_EQ(out.find("rror"), std::string::npos) << out;
    }
    if (HasPillow()) {
        for (const fs::path& path : {plain, packed}) {
            int w = 0, h = 0;
            std::string rows;
            ASSERT_TRUE(PillowRows(path.string(), w, h, rows)) << path;
            EXPECT_EQ(w, 112);
            EXPECT_EQ(h, 20);
            // The rows decoded from both files are compared with the raw strip of the uncompressed
            // one, which begins right after the 184 bytes.
            EXPECT_EQ(rows, b.substr(184)) << path;
        }
    }
}

TEST_F(TiffWriter, ARowOfAnOddNumberOfWordsWritesOnlyItsBytes)
{
    // Three words are 6 bytes a row. Rows padded to a multiple of four would take 8 bytes, and the
    // strip 40 instead of 30.
    CMonoBitmap bitmap(16 * 3, 5, false, 96);
    EXPECT_EQ(bitmap.RowBytes(), 6);
    const fs::path path = File("odd.tif");
    Write(bitmap, path);
    EXPECT_EQ(fs::file_size(path), 184u + 6u * 5u);
}

TEST_F(TiffWriter, MergedBandsAreStripsOfOneFile)
{
    // The last band is shorter than the others, as it is when a page does not divide evenly. Only
    // the last strip of a TIFF file may have fewer rows than RowsPerStrip.
    const int heights[3] = {100, 100, 37};
    std::vector<std::string> bands;
    std::string expected;
    for (int i = 0; i < 3; ++i) {
        CMonoBitmap band(100, heights[i], true, 300);
        PaintPattern(band, i * 5);
        bands.push_back(File("band" + std::to_string(i) + ".tif").string());
        Write(band, bands.back());
        expected += RowsOf(band);
    }
    const fs::path merged = File("merged.tif");
    ASSERT_TRUE(MergeTiffFiles(bands, merged.string()));
    const std::string m = ReadAll(merged);
    EXPECT_EQ(U32(m, 22 + 8), 112u);
    EXPECT_EQ(U32(m, 34 + 8), 237u);
    EXPECT_EQ(U16(m, 46 + 8), TiffPackBits);
    EXPECT_EQ(U32(m, 10 + 5 * 12 + 4), 3u);   // StripOffsets count
    // With one strip this field holds the offset of the pixels themselves. With three the offsets
    // no longer fit in it, so it points to a table at 184; the byte counts follow at 196 (184 + 3
    // * 4) and the pixels at 208.
    EXPECT_EQ(U32(m, 10 + 5 * 12 + 8), 184u);
    EXPECT_EQ(U32(m, 10 + 6 * 12 + 8), 100u); // RowsPerStrip
    EXPECT_EQ(U32(m, 10 + 7 * 12 + 8), 196u);
    // Each row is one literal of 14 bytes: 15 bytes a row.
    EXPECT_EQ(U32(m, 184), 208u);
    // Strips lie end to end: 208 + 1500 = 1708, and 1708 + 1500 = 3208.
    EXPECT_EQ(U32(m, 188), 1708u);
    EXPECT_EQ(U32(m, 192), 3208u);
    EXPECT_EQ(U32(m, 196), 1500u);
    // The last band has 37 rows of 15 bytes.
    EXPECT_EQ(U32(m, 204), 555u);
    EXPECT_EQ(m.size(), 208u + 1500u + 1500u + 555u);

    if (Has("tiffdump")) {
        std::string out;
        ASSERT_EQ(RunTool("tiffdump '" + merged.string() + "'", out), 0) << out;
        EXPECT_NE(out.find("ImageLength (257) LONG (4) 1<237>"), std::string::npos) << out;
        EXPECT_NE(out.find("RowsPerStrip (278) LONG (4) 1<100>"), std::string::npos) << out;
        EXPECT_NE(out.find("StripOffsets (273) LONG (4) 3<208 1708 3208>"), std::string::npos) << out;
    }
    if (HasPillow()) {
        int w = 0, h = 0;
        std::string rows;
        ASSERT_TRUE(PillowRows(merged.string(), w, h, rows));
        EXPECT_EQ(h, 237);
        EXPECT_EQ(rows, expected);
    }

    // A band that is not one of ours is refused, and nothing is written.
    std::ofstream(File("short.tif").string()) << "II*";
    const fs::path refused = File("refused.tif");
    // The good band comes first, so the refusal has to hold even when part of the input could
    // already have been merged.
    EXPECT_THROW(MergeTiffFiles({bands[0], File("short.tif").string()}, refused.string()), CFileError);
    EXPECT_FALSE(fs::exists(refused));
}

TEST(TiffBands, PixelsAndBandsOfAnArea)
{
    struct Case {
        int w, h, dpi;
        TiffBandPlan plan;
    };
    // Sizes are hundredths of a millimetre, 2540 to the inch. At 100 dpi, 21000 gives 827 pixels,
    // rounded up to 832 for whole words, and 29700 gives 1169 rows. At 300 dpi the 3508 rows are
    // shared among 3 bands, rounded up to 1170 each.
    const Case cases[] = {
        {21000, 29700, 300, {2480, 3508, 3, 1170}},
        {21000, 29700, 100, {832, 1169, 1, 1169}},
        {21000, 29700, 1200, {9936, 14031, 34, 413}},
        {100, 100, 30, {16, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        const TiffBandPlan p = PlanTiffBands(c.w, c.h, c.dpi);
        EXPECT_EQ(p.width, c.plan.width) << c.dpi;
        EXPECT_EQ(p.height, c.plan.height) << c.dpi;
        EXPECT_EQ(p.bands, c.plan.bands) << c.dpi;
        EXPECT_EQ(p.bandRows, c.plan.bandRows) << c.dpi;
        // Rounding the rows of a band up could use up the page before the last band. For 3508
        // rows, 1168 are left after two bands of 1170.
        EXPECT_GT(p.height - (p.bands - 1) * p.bandRows, 0) << "the last band has rows";
    }
}

TEST(TiffTarget, NamesFollowTheScoreAndCountOnWhileTaken)
{
    std::set<std::string> taken;
    // The test for a taken name is handed in, so no files are needed. It refers to the set, so
    // names added later count at once.
    auto exists = [&taken](const std::string& p) { return taken.count(p) > 0; };
    EXPECT_EQ(TiffTargetName("/s/a.qnd", "a", "/cwd", exists), "/s/a.tif");
    taken.insert("/s/a.tif");
    // The plain name comes first, then -01, -02 and so on until one is free.
    EXPECT_EQ(TiffTargetName("/s/a.qnd", "a", "/cwd", exists), "/s/a-01.tif");
    taken.insert("/s/a-01.tif");
    EXPECT_EQ(TiffTargetName("/s/a.qnd", "a", "/cwd", exists), "/s/a-02.tif");
    // Only the file name has an extension.
    EXPECT_EQ(TiffTargetName("/s/dir.v2/score", "score", "/cwd", exists), "/s/dir.v2/score.tif");
    // Only the last extension is replaced, and a score with a path is named after its file and not
    // after its title.
    EXPECT_EQ(TiffTargetName("/s/x.old.qnd", "x", "/cwd", exists), "/s/x.old.tif");
    // An untitled score goes to the current folder under its title.
    EXPECT_EQ(TiffTargetName("", "Score 3", "/cwd", exists), "/cwd/Score 3.tif");
}

TEST_F(TiffWriter, APageInBandsEqualsThePageInOnePiece)
{
    // Declared before the score and therefore destroyed after it, so the environment outlives
    // everything the score holds.
    ContainerEnvironmentGuard environment;
    Score score;
    ASSERT_TRUE(score.OnNewDocument());
    ScoreAddress at{0, 0, 0, 1};
    // The third argument runs through -4, -1 and 2, so the notes do not all look the same.
    for (int i = 0; i < 12; ++i)
        score.InsertElementAt(at, new CChord(CDurationItem::Quarter, 0, (i * 3) % 9 - 4, 0));
    score.CloseUndoStepText("Insert note");
    score.LayoutPages(false);
    PageLayout::ArrangeView view{true, 30000};
    PageLayout::ArrangePages(score, &view);
    // An A4 sheet from the page's corner (the stand-in printer's sheet is
    // a few hundredths of a millimetre larger).
    const CRect sheet = PageLayout::GetPageRect(score, 0);
    // Cutting the sheet to exactly 21000 by 29700 gives the known plan of 2480 by 3508 pixels in
    // three bands, on which the numbers below rest.
    const CRect page(sheet.left, sheet.top, sheet.left + 21000, sheet.top + 29700);

    // Band files go to a folder of this test, which is empty again after.
    const fs::path temp = m_root / "tmp";
    fs::create_directories(temp);
    // Points the band files to an empty folder, so that finding it empty afterwards shows they
    // were all removed.
    setenv("TMPDIR", temp.c_str(), 1);
    const fs::path banded = File("page.tif");
    std::vector<std::pair<int, int>> progress;
    WriteScoreTiff(score, page, 300, true, banded.string(),
                   [&progress](int position, int range) { progress.emplace_back(position, range); });
    unsetenv("TMPDIR");
    EXPECT_TRUE(fs::is_empty(temp));
    // For a person to look at.
    fs::create_directories(MELVORA_TEST_OUTPUT_DIR);
    fs::copy_file(banded, fs::path(MELVORA_TEST_OUTPUT_DIR) / "tiff-export-page.tif",
                  fs::copy_options::overwrite_existing);
    // Three bands give a range of 4, one step more than the bands. With the call at 0 that makes
    // five reports.
    ASSERT_EQ(progress.size(), 5u);
    EXPECT_EQ(progress.front(), std::make_pair(0, 4));
    EXPECT_EQ(progress.back(), std::make_pair(4, 4));

    // The same page in one piece, as the export draws it.
    CMonoBitmap whole(2480, 3508, true, 300);
    {
        // Both switches are global and change how the page is drawn. They are set for this drawing
        // and put back after it, so later drawing in the same process is not affected.
        const bool old = SetRenderingForExport(true);
        const bool bright = std::exchange(GetAppState().m_bBrightLines, false);
        score.DrawPages(*whole.BeginDraw(), page, CViewMapping(3000000, 3000000, page.left, page.top), false);
        whole.EndDraw();
        GetAppState().m_bBrightLines = bright;
        SetRenderingForExport(old);
    }
    const std::string expected = RowsOf(whole);
    // Two blank pages would be equal as well, so at least one byte of eight black pixels has to be
    // there.
    EXPECT_NE(expected.find('\0'), std::string::npos) << "the page has black pixels";

    if (Has("tiffinfo")) {
        std::string out;
        ASSERT_EQ(RunTool("tiffinfo '" + banded.string() + "'", out), 0) << out;
        EXPECT_NE(out.find("Image Width: 2480 Image Length: 3508"), std::string::npos) << out;
        EXPECT_NE(out.find("Rows/Strip: 1170"), std::string::npos) << out;
        EXPECT_NE(out.find("PackBits"), std::string::npos) << out;
    }
    if (HasPillow()) {
        int w = 0, h = 0;
        std::string rows;
        ASSERT_TRUE(PillowRows(banded.string(), w, h, rows));
        ASSERT_EQ(rows.size(), expected.size());
        // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both strings on a failure,
        // each more than a million bytes long.
        EXPECT_TRUE(rows == expected) << "the bands differ from the page in one piece";
    }

    // At 100 dpi the page is one strip, written directly.
    const fs::path direct = File("page100.tif");
    WriteScoreTiff(score, page, 100, false, direct.string());
    const std::string d = ReadAll(direct);
    EXPECT_EQ(U32(d, 10 + 5 * 12 + 4), 1u);
    // With a single strip the field is the offset of the pixels. The size below follows from 832
    // pixels, or 104 bytes, in 1169 rows.
    EXPECT_EQ(U32(d, 10 + 5 * 12 + 8), 184u);
    EXPECT_EQ(d.size(), 184u + 104u * 1169u);
}

TEST_F(TiffWriter, AFileErrorLeavesNeitherTargetNorBandFiles)
{
    ContainerEnvironmentGuard environment;
    Score score;
    ASSERT_TRUE(score.OnNewDocument());
    score.LayoutPages(false);
    const fs::path temp = m_root / "tmp";
    fs::create_directories(temp);
    setenv("TMPDIR", temp.c_str(), 1);
    const CRect page(0, 0, 21000, 29700);
    // A folder that is not there.
    try {
        WriteScoreTiff(score, page, 300, true, (m_root / "missing" / "x.tif").string());
        // Reached only when the export did not throw, which without this line would pass
        // unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const CFileError& e) {
        // The exception carries the errno value of the failed call, and the text shown to the user
        // is made from it.
        EXPECT_EQ(e.error, ENOENT);
        EXPECT_NE(FileErrorText(e.path, e.error).find("was not found"), std::string::npos);
    }
    EXPECT_TRUE(fs::is_empty(temp));
    // A target that is a folder: refused without touching the folder.
    fs::create_directories(m_root / "folder.tif");
    // At 100 dpi the page is a single strip, so this takes the direct way, while the missing
    // folder above was met by an export in bands.
    EXPECT_THROW(WriteScoreTiff(score, page, 100, false, (m_root / "folder.tif").string()), CFileError);
    EXPECT_TRUE(fs::is_directory(m_root / "folder.tif"));
    unsetenv("TMPDIR");
}

// A failed export onto an existing file leaves it exactly as it was, and
// leaves nothing of its own beside it: a file the user may not write is
// refused (also for the super-user), a missing temporary folder stops a
// banded picture before the target is touched, and a failure while writing
// or at the rename throws away only the new contents.
TEST_F(TiffWriter, AFailedExportLeavesAnExistingFileAsItWas)
{
    ContainerEnvironmentGuard environment;
    Score score;
    ASSERT_TRUE(score.OnNewDocument());
    score.LayoutPages(false);
    const CRect page(0, 0, 21000, 29700);
    // Makes sure that the two resolutions really lead to both ways of writing; otherwise the cases
    // named after bands would test the single strip again.
    ASSERT_GT(PlanTiffBands(page.Width(), page.Height(), 300).bands, 1);
    ASSERT_EQ(PlanTiffBands(page.Width(), page.Height(), 100).bands, 1);
    const fs::path folder = m_root / "out";
    const fs::path temp = m_root / "tmp";
    const fs::path target = folder / "score.tif";
    const std::string old = "an older picture, not to be lost";
    struct Case {
        const char* what;
        int dpi;
        bool readOnly;
        bool noTemporaryFolder;
        FileWriteStep failing;
        bool inject;
        int error;
    };
    // The failing step counts only where inject is set; the other cases name write just to fill
    // the field. The last value is the errno expected from the export.
    const Case cases[] = {
        {"read-only, one strip", 100, true, false, FileWriteStep::write, false, EACCES},
        {"read-only, in bands", 300, true, false, FileWriteStep::write, false, EACCES},
        {"no temporary folder", 300, false, true, FileWriteStep::write, false, ENOENT},
        {"disk full, one strip", 100, false, false, FileWriteStep::write, true, ENOSPC},
        {"disk full, in bands", 300, false, false, FileWriteStep::write, true, ENOSPC},
        {"sync fails", 100, false, false, FileWriteStep::sync, true, EIO},
        {"rename fails", 300, false, false, FileWriteStep::replace, true, EIO},
    };
    for (const Case& c : cases) {
        // Each case starts from empty folders. Where no temporary folder is wanted, TMPDIR then
        // names one that does not exist.
        fs::remove_all(folder);
        fs::remove_all(temp);
        fs::create_directories(folder);
        if (!c.noTemporaryFolder)
            fs::create_directories(temp);
        setenv("TMPDIR", temp.c_str(), 1);
        {
            std::ofstream out(target, std::ios::binary);
            out << old;
        }
        if (c.readOnly)
            ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
        FileFaultHook previous;
        // The hook makes only the step named by the case fail. The former hook is kept and put
        // back right after the export, so the next case runs without this fault.
        if (c.inject)
            previous = SetFileFaultHook([&c](FileWriteStep step) { return step == c.failing; });
        // Stays at -1 when nothing is thrown, which equals none of the expected codes.
        int error = -1;
        try {
            WriteScoreTiff(score, page, c.dpi, true, target.string());
        } catch (const CFileError& e) {
            error = e.error;
        }
        if (c.inject)
            SetFileFaultHook(previous);
        unsetenv("TMPDIR");
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_TRUE(ReadAll(target) == old) << c.what << ": the file changed";
        size_t files = 0;
        for (const auto& entry : fs::directory_iterator(folder)) {
            ++files;
            // The name and the count are both needed: the name shows that nothing else was left in
            // the folder, the count that the target is still there.
            EXPECT_EQ(entry.path(), target) << c.what << ": left behind";
        }
        EXPECT_EQ(files, 1u) << c.what;
        if (!c.noTemporaryFolder)
            EXPECT_TRUE(fs::is_empty(temp)) << c.what;
        // The refused export must not have changed the mode on its way. Afterwards the file is
        // made writable again for the next round.
        if (c.readOnly)
            EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms(0444)) << c.what;
        ::chmod(target.c_str(), 0644);
    }
    // The same export without a fault replaces the file, keeping its mode.
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    WriteScoreTiff(score, page, 100, true, target.string());
    // The old text did not begin with II, so these two bytes show that the new picture took its
    // place.
    EXPECT_EQ(ReadAll(target).substr(0, 2), "II");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms(0640));
}
