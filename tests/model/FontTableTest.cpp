// The shared font table and the font reference coding of the streams.
#include "model/fonts/FontTable.h"

#include "model/draw/ViewMapping.h"
#include "platform/archive/Archive.h"
#include "shell/core/MainApp.h"

#include "TemplateTestSettings.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace {

std::vector<uint8_t> Bytes(const std::string& hex)
{
    std::vector<uint8_t> out;
    std::istringstream in(hex);
    std::string byte;
    while (in >> byte)
        out.push_back(uint8_t(std::stoul(byte, nullptr, 16)));
    return out;
}

std::vector<uint8_t> WithText(std::vector<uint8_t> bytes, const std::string& text)
{
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

// 0 (first use), then the text default's record.
const std::vector<uint8_t> kTextDefaultFirstUse = WithText(
    Bytes("00  E0 2E 00 00  00 00 00 00 00 00 00 00 00 00 00 00  90 01 00 00  00 00 00 00 03 02 00 12  00  0F"),
    "Times New Roman");

CFontRecord Arial()
{
    CFontRecord r;
    r.SetFaceName("Arial");
    r.SetSize(10000);
    return r;
}

std::vector<uint8_t> Write(std::vector<CFontHandle>& handles)
{
    CArchive ar = CArchive::ForWriting();
    for (CFontHandle& h : handles)
        h.Serialize(ar);
    return ar.TakeData();
}

class FontTable : public ::testing::Test {
protected:
    CFontTable table;
};

TEST_F(FontTable, FirstUseWritesTheFullRecordThenOnlyItsNumber)
{
    std::vector<CFontHandle> handles(3, CFontHandle(CFontRecord::textDefault, &table));
    std::vector<uint8_t> expected = kTextDefaultFirstUse;
    expected.push_back(0x01);
    expected.push_back(0x01);
    EXPECT_EQ(Write(handles), expected);
}

TEST_F(FontTable, EachStreamNumbersItsFontsAfresh)
{
    std::vector<CFontHandle> handles{CFontHandle(CFontRecord::textDefault, &table), CFontHandle(Arial(), &table),
                                     CFontHandle(CFontRecord::textDefault, &table), CFontHandle(Arial(), &table)};
    const std::vector<uint8_t> first = Write(handles);
    EXPECT_EQ(Write(handles), first);
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(first[first.size() - 2], 0x01);
    EXPECT_EQ(first[first.size() - 1], 0x02);

    // Read into another table: the same descriptions in the same places.
    CFontTable other;
    CArchive in = CArchive::ForReading(first);
    std::vector<CFontHandle> read(4, CFontHandle(CFontRecord::textDefault, &other));
    for (CFontHandle& h : read)
        h.Serialize(in);
    EXPECT_EQ(in.BytesLeft(), 0u);
    for (size_t i = 0; i < read.size(); ++i)
        EXPECT_EQ(*read[i].GetRecord(), *handles[i].GetRecord()) << i;
    EXPECT_EQ(other.GetCount(), 2);
}

TEST_F(FontTable, EqualDescriptionsShareOneEntry)
{
    auto keep = std::make_unique<CFontHandle>(CFontRecord::textDefault, &table);
    {
        CFontHandle a(Arial(), &table);
        CFontHandle b(Arial(), &table);
        EXPECT_EQ(a, b);
        EXPECT_EQ(table.GetCount(), 2);
        EXPECT_EQ(table.GetUsageCount(table.FindIndex(a.GetId())), 2);
        CFontHandle last(CFontRecord::userDefault + 40, &table);  // any other kind is the text default
        EXPECT_EQ(last, *keep);
    }
    EXPECT_EQ(table.GetCount(), 1);
    // Removing the first entry moves the rest up.
    CFontHandle arial(Arial(), &table);
    keep.reset();
    EXPECT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table.FindIndex(arial.GetId()), 0);
    EXPECT_EQ(table.GetRecordAt(0).lfFaceName, "Arial");
}

TEST_F(FontTable, AssignAndSetRecordMoveReferences)
{
    CFontHandle a(CFontRecord::textDefault, &table);
    CFontHandle b(Arial(), &table);
    a = b;
    EXPECT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table.GetUsageCount(0), 2);
    a = a;
    EXPECT_EQ(table.GetUsageCount(0), 2);
    CFontRecord bold = Arial();
    bold.lfWeight = FW_BOLD;
    a.SetRecord(bold);
    EXPECT_EQ(table.GetCount(), 2);
    EXPECT_EQ(a.GetRecord()->lfWeight, FW_BOLD);
    EXPECT_EQ(b.GetRecord()->lfWeight, FW_NORMAL);
}

TEST_F(FontTable, TheUnsetMarkerCountsForReplaceButNotForAdd)
{
    CFontRecord marked = Arial();
    marked.ClearColor();
    EXPECT_TRUE(marked.HasNoColor());
    EXPECT_TRUE(CFontRecord::IsEqual(marked, Arial()));
    EXPECT_FALSE(marked == Arial());

    CFontHandle a(Arial(), &table);
    CFontHandle b(Arial(), &table);
    EXPECT_EQ(table.Add(marked), a.GetId());  // the same entry
    table.Release(a.GetId());
    const int before = a.GetId();
    EXPECT_EQ(table.Replace(before, Arial()), before);  // byte-equal: unchanged
    EXPECT_EQ(table.GetUsageCount(0), 2);
    a.SetRecord(marked);  // released and added again: lands on the same entry
    EXPECT_EQ(a.GetId(), before);
    EXPECT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table.GetUsageCount(0), 2);
}

TEST_F(FontTable, UnknownIdsAreAbsent)
{
    EXPECT_EQ(table.GetRecordById(1234).lfFaceName, "Times New Roman");
    CFontHandle arial(Arial(), &table);
    table.Release(4321);
    table.AddRef(4321);
    EXPECT_EQ(table.FindIndex(4321), -1);
    EXPECT_EQ(table.GetRecordById(4321).lfFaceName, "Arial");  // the first entry
    EXPECT_EQ(table.GetUsageCount(0), 1);
    EXPECT_EQ(table.GetIdAt(5), -1);
}

TEST_F(FontTable, IdsSkipLiveEntriesWhenTheyWrap)
{
    CFontHandle first(Arial(), &table);
    CFontHandle second(CFontRecord::textDefault, &table);
    CFontRecord other = Arial();
    other.lfItalic = 1;
    // Run the id counter round once.
    for (int i = 0; i < CFontTable::IdCount - 2; ++i)
        table.Release(table.Add(other));
    CFontHandle third(other, &table);
    CFontHandle fourth(CFontRecord::musicFont, &table);
    std::set<int> ids{first.GetId(), second.GetId(), third.GetId(), fourth.GetId()};
    EXPECT_EQ(ids.size(), 4u);
    EXPECT_EQ(first.GetRecord()->lfFaceName, "Arial");
    EXPECT_EQ(first.GetRecord()->lfItalic, 0);
    EXPECT_EQ(third.GetRecord()->lfItalic, 1);
}

TEST_F(FontTable, ASaveIndexNeverGivenReadsAsTheTextDefault)
{
    for (const char* hex : {"01", "05", "FF FF FF FF FF"}) {
        CArchive ar = CArchive::ForReading(Bytes(hex));
        CFontHandle h(Arial(), &table);
        h.Serialize(ar);
        EXPECT_EQ(*h.GetRecord(), CFontRecord(CFontRecord::textDefault)) << hex;
        EXPECT_EQ(h.GetColor(), 0u);
    }
}

TEST_F(FontTable, TwoFullRecordsOfOneEntryKeepBothNumbers)
{
    // The same description in full twice (two tables wrote into one
    // stream), then references to both.
    std::vector<uint8_t> record;
    {
        CArchive ar = CArchive::ForWriting();
        Arial().Write(ar);
        record = ar.TakeData();
    }
    std::vector<uint8_t> stream{0x00};
    stream.insert(stream.end(), record.begin(), record.end());
    stream.push_back(0x00);
    stream.insert(stream.end(), record.begin(), record.end());
    stream.push_back(0x01);
    stream.push_back(0x02);
    CArchive ar = CArchive::ForReading(stream);
    std::vector<CFontHandle> read(4, CFontHandle(CFontRecord::textDefault, &table));
    for (CFontHandle& h : read)
        h.Serialize(ar);
    for (CFontHandle& h : read)
        EXPECT_EQ(h.GetRecord()->lfFaceName, "Arial");
    EXPECT_EQ(table.GetCount(), 1);
}

TEST_F(FontTable, ComboTextCountsTheUses)
{
    std::vector<CFontHandle> handles(3, CFontHandle(CFontRecord::textDefault, &table));
    EXPECT_EQ(table.GetComboText(0), "Times New Roman, 12 pt (3 times)");
}

TEST(FontRecord, Descriptions)
{
    struct Case {
        const char* face;
        int32_t weight;
        uint8_t italic, underline, strikeOut;
        int32_t size;
        COLORREF color;
        const char* expected;
    } cases[] = {
        {"Arial", 700, 1, 0, 0, 10500, RGB(128, 0, 0), "Arial, bold, italic, 10 pt, dark red"},
        {"Times New Roman", 400, 0, 1, 1, 12000, 0, "Times New Roman, underlined, strike through, 12 pt"},
        {"Arial", 600, 0, 0, 0, 999, RGB(255, 255, 255), "Arial, 0 pt, white"},
        {"Arial", 900, 0, 0, 0, 8000, RGB(1, 2, 3), "Arial, 8 pt"},
        {"Arial", 700, 0, 0, 0, 8000, CFontRecord::NoColorMarker, "Arial, bold, 8 pt"},
    };
    for (const Case& c : cases) {
        CFontRecord r;
        r.SetFaceName(c.face);
        r.lfWeight = c.weight;
        r.lfItalic = c.italic;
        r.lfUnderline = c.underline;
        r.lfStrikeOut = c.strikeOut;
        r.SetSize(c.size);
        r.m_color = c.color;
        EXPECT_EQ(r.GetDescription(), c.expected);
    }
}

TEST(FontRecord, KindsAndTheGdiFont)
{
    const CFontRecord text(CFontRecord::textDefault);
    EXPECT_EQ(text.lfFaceName, "Times New Roman");
    EXPECT_EQ(text.lfHeight, 12000);
    EXPECT_EQ(text.lfWeight, FW_NORMAL);
    EXPECT_EQ(text.lfPitchAndFamily, 0x12);
    EXPECT_EQ(text.lfCharSet, 0);

    const CFontRecord music(CFontRecord::musicFont);
    EXPECT_EQ(music.lfFaceName, GetMainApp().m_strMusicFont);
    EXPECT_EQ(music.lfCharSet, SYMBOL_CHARSET);
    EXPECT_EQ(music.lfPitchAndFamily, 2);

    // 12 pt = 423/100 mm; at 100 % on 96 dpi, 16 pixels of em height.
    CViewMapping mapping;
    mapping.SetZoom(nullptr, 10000);
    CFont font;
    text.CreateGdiFont(font, mapping);
    EXPECT_EQ(font.GetLogFont().lfHeight, -16);
    EXPECT_EQ(font.GetLogFont().lfFaceName, "Times New Roman");
    EXPECT_EQ(font.GetLogFont().lfPitchAndFamily, 0x12);
}

TEST(FontRecord, FontDialogSizes)
{
    CFontRecord r;
    EXPECT_EQ(r.GetDialogHeight(96), -16);
    EXPECT_EQ(r.GetDialogHeight(120), -20);
    r.SetSizeFromDialog(105);  // 10.5 pt
    EXPECT_EQ(r.GetSize(), 10500);
    EXPECT_EQ(r.GetDescription(), "Times New Roman, 10 pt");
}

TEST(FontRecord, UserDefaultComesFromTheSettingsFile)
{
    {
        ScopedSettingsFile settings("[Defaults]\nFont=Arial,10,1,1\n");
        const CFontRecord r(CFontRecord::userDefault);
        EXPECT_EQ(r.lfFaceName, "Arial");
        EXPECT_EQ(r.lfHeight, 10000);
        EXPECT_EQ(r.lfWeight, FW_BOLD);
        EXPECT_EQ(r.lfItalic, 1);
        EXPECT_EQ(r.lfPitchAndFamily, 0);
    }
    {
        ScopedSettingsFile settings("[Defaults]\n");
        const CFontRecord r(CFontRecord::userDefault);
        EXPECT_EQ(r.lfFaceName, "Times New Roman");
        EXPECT_EQ(r.lfHeight, 12000);
        EXPECT_EQ(r.lfWeight, 0);
        EXPECT_EQ(r.lfItalic, 0);
    }
}

TEST(FontRecord, ReadingIsBoundedAndCutsTheFace)
{
    // A record with an RGB colour and a 40-character face.
    CFontRecord r = Arial();
    r.m_color = RGB(1, 2, 3) | 0x5000000;  // the top byte is not stored
    r.lfFaceName.assign(40, 'x');
    CArchive out = CArchive::ForWriting();
    r.Write(out);
    std::vector<uint8_t> bytes = out.TakeData();
    CFontRecord back;
    CArchive in = CArchive::ForReading(bytes);
    back.Read(in);
    EXPECT_EQ(back.m_color, RGB(1, 2, 3));
    EXPECT_EQ(back.lfFaceName, std::string(31, 'x'));

    // A face with a zero byte ends there.
    std::vector<uint8_t> zero(bytes.begin(), bytes.begin() + 32);
    for (uint8_t b : Bytes("04 41 00 42 43"))
        zero.push_back(b);
    CArchive in2 = CArchive::ForReading(zero);
    back.Read(in2);
    EXPECT_EQ(back.lfFaceName, "A");

    // Cut anywhere, the record is an error, never a crash.
    for (size_t n = 0; n < bytes.size(); ++n) {
        CArchive cut = CArchive::ForReading(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n)));
        EXPECT_THROW(back.Read(cut), CArchiveException) << n;
    }
}

// A damaged size or weight in a stream is held to what the font dialog
// gives (1 to 512 pt, weights up to 1000), and the fields no dialog sets
// are 0; what lies within stays as read.
TEST(FontRecord, ReadingHoldsSizeAndWeightToTheFontDialogsRange)
{
    struct Case {
        int32_t size, weight;
        int32_t heldSize, heldWeight;
    };
    const Case cases[] = {
        {12000, 400, 12000, 400},
        {10500, 700, 10500, 700},          // a fraction of a point stays
        {1000, 0, 1000, 0},                // the smallest size; weight 0 of the settings file
        {512000, 1000, 512000, 1000},      // the largest
        {512001, 1001, 512000, 1000},
        {int32_t(0xFF002EE0), -5, 1000, 0},  // the damaged model of the report
        {0x7FFFFFFF, 0x7FFFFFFF, 512000, 1000},
        {0, 400, 0, 400},                  // the device's default height
        {-12000, 400, 1000, 400},
        {int32_t(0x80000000), int32_t(0x80000000), 1000, 0},
    };
    for (const Case& c : cases) {
        CFontRecord r = Arial();
        r.SetSize(c.size);
        r.lfWeight = c.weight;
        // No dialog sets these: a record read has none.
        r.lfWidth = c.size;
        r.lfEscapement = 900;
        r.lfOrientation = -900;
        CArchive out = CArchive::ForWriting();
        r.Write(out);
        CFontRecord back;
        CArchive in = CArchive::ForReading(out.TakeData());
        back.Read(in);
        EXPECT_EQ(back.GetSize(), c.heldSize) << c.size;
        EXPECT_EQ(back.lfWeight, c.heldWeight) << c.weight;
        EXPECT_EQ(back.lfWidth, 0);
        EXPECT_EQ(back.lfEscapement, 0);
        EXPECT_EQ(back.lfOrientation, 0);
        EXPECT_EQ(back.lfFaceName, "Arial");
    }
    // The settings file's default font is held the same way.
    for (const auto& [points, held] : {std::pair{"100000", 512000}, std::pair{"-4", 1000}, std::pair{"9", 9000}}) {
        ScopedSettingsFile settings(std::string("[Defaults]\nFont=Arial,") + points + "\n");
        EXPECT_EQ(CFontRecord(CFontRecord::userDefault).GetSize(), held) << points;
    }
}

}  // namespace
