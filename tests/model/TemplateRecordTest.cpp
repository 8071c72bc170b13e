// The template system record and the stave template record: exact bytes,
// round trips, older revisions and damaged input.
#include "model/templates/TemplateSystem.h"

#include "model/codings/ArchiveField.h"
#include "platform/archive/Archive.h"

#include "TemplateTestSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::vector<uint8_t> Text(const std::string& s)
{
    std::vector<uint8_t> out(s.size() + 1);
    out[0] = uint8_t(s.size());
    for (size_t i = 0; i < s.size(); ++i)
        out[i + 1] = uint8_t(s[i]);
    return out;
}

template <class T>
std::vector<uint8_t> Written(T& object)
{
    CArchive ar = CArchive::ForWriting();
    object.Serialize(ar);
    return ar.TakeData();
}

// The text default font at its first use in a stream.
const std::vector<uint8_t> kNamesFont =
    Concat({Bytes("00  E0 2E 00 00  00 00 00 00 00 00 00 00 00 00 00 00  90 01 00 00  00 00 00 00 03 02 00 12  00"),
            Text("Times New Roman")});

// The head of a template system record up to the names font, as written
// for a new template system with the unnamed counter at n.
std::vector<uint8_t> Head(int counter)
{
    return Concat({Bytes("78  80 C8 00  04  02  01 00 03 00"), {uint8_t(counter)}, kNamesFont});
}

std::vector<uint8_t> StaveRecord(CStaveTemplate& t)
{
    return Written(t);
}

std::vector<uint8_t> JoinRecord(int first, int last, int kind)
{
    StaveJoin j{first, last, uint8_t(kind)};
    return Written(j);
}

class TemplateRecord : public ::testing::Test {
protected:
    ScopedSettingsFile settings{"[Defaults]\n"};
};

TEST_F(TemplateRecord, NewStaveTemplateBytes)
{
    CTemplateSystem ts;
    const std::vector<uint8_t> stave = Concat({Bytes("01 02 00  04 04 00  03 07 58 00  00 50 00"), Text("Unnamed1"),
                                               Bytes("00 00 00 00")});
    EXPECT_EQ(StaveRecord(*ts.GetTemplate(0)), stave);
    EXPECT_EQ(Written(ts), Concat({Head(1), {0x01}, stave, {0x00}}));
}

TEST_F(TemplateRecord, MapsWriteTheSpanOfTheirChanges)
{
    CStaveTemplate t(4);
    t.m_strDescription.clear();
    CStaveTemplate::KeyMap map = CStaveTemplate::IdentityMap();
    map[35] = 36;
    map[38] = 40;
    t.SetPlaybackMap(map);
    EXPECT_TRUE(t.IsPlaybackMapUsed());
    EXPECT_FALSE(t.IsPlayInMapUsed());
    t.m_bPercussion = true;
    EXPECT_EQ(StaveRecord(t), Bytes("01 02 00 04 04 00 03 07 58  05  23 04 24 24 25 28  00 50 00  00 00 00 00 00"));

    // Back to the identity: no map bytes, the flag clear.
    t.SetPlaybackMap(CStaveTemplate::IdentityMap());
    EXPECT_FALSE(t.IsPlaybackMapUsed());
    EXPECT_EQ(StaveRecord(t), Bytes("01 02 00 04 04 00 03 07 58  01  00 50 00  00 00 00 00 00"));
}

TEST_F(TemplateRecord, MapEntriesBeyondTheTableAreDropped)
{
    // Playing-in map from 126, five entries; a playback map flagged but
    // the identity; then program 5.
    const auto bytes =
        Bytes("01 02 00 04 04 00 03 07 58  06  7E 05 01 02 03 04 05  80 00  05 50 00  00 00 00 00 00");
    CStaveTemplate t(4);
    CArchive ar = CArchive::ForReading(bytes);
    t.Serialize(ar);
    EXPECT_EQ(ar.BytesLeft(), 0u);
    EXPECT_EQ(t.GetPlayInMap()[126], 1);
    EXPECT_EQ(t.GetPlayInMap()[127], 2);
    EXPECT_EQ(t.GetPlayInMap()[125], 125);
    EXPECT_TRUE(t.IsPlayInMapUsed());
    EXPECT_FALSE(t.IsPlaybackMapUsed());
    EXPECT_EQ(t.m_nProgram, 5);
    EXPECT_EQ(t.m_strDescription, "");
}

TEST_F(TemplateRecord, MapKeysAbove127LeaveTheirEntries)
{
    // Playing-in map from 60, three entries of which the middle one is 200.
    const auto bytes =
        Bytes("01 02 00 04 04 00 03 07 58  06  3C 03 30 C8 32  80 00  05 50 00  00 00 00 00 00");
    CStaveTemplate t(4);
    CArchive ar = CArchive::ForReading(bytes);
    t.Serialize(ar);
    EXPECT_EQ(ar.BytesLeft(), 0u);
    EXPECT_EQ(t.GetPlayInMap()[60], 0x30);
    EXPECT_EQ(t.GetPlayInMap()[61], 61);
    EXPECT_EQ(t.GetPlayInMap()[62], 0x32);
    for (uint8_t key : t.GetPlayInMap())
        EXPECT_LT(key, 128);
}

TEST_F(TemplateRecord, StaveTemplateReadingMapsCodesAndLines)
{
    // Eleven line styles with lines at -4 and 1 only, a clef byte with
    // octave code 3, both strings of the names between staves.
    std::vector<uint8_t> record = Bytes("03  00  00 01 00 00 00 02 00 00 00 00 00  01  FE 06 02  01 09  C0  00  "
                                        "28 50 F4");
    for (const char* s : {"d", "full", "ab", "fb", "sb"}) {
        auto t = Text(s);
        record.insert(record.end(), t.begin(), t.end());
    }
    CStaveTemplate t(4);
    CArchive ar = CArchive::ForReading(record);
    t.Serialize(ar);
    EXPECT_EQ(ar.BytesLeft(), 0u);
    EXPECT_EQ(t.m_nBarlineMode, 3);
    EXPECT_TRUE(t.m_bSmall);
    EXPECT_EQ(t.m_nSpaceAbove, -2);
    EXPECT_EQ(t.m_nSpaceBelow, 6);
    EXPECT_EQ(t.m_nGroupSpacing, 2);
    EXPECT_EQ(t.GetLowestLine(), -4);
    EXPECT_EQ(t.GetHighestLine(), 0);
    EXPECT_TRUE(t.m_clef.IsTreble());
    EXPECT_EQ(t.m_nProgram, 40);
    EXPECT_EQ(t.m_nTransposition, -12);
    EXPECT_EQ(t.m_strShortNameBetween, "sb");
}

TEST_F(TemplateRecord, AStaveWithoutLinesHasAnEmptyRange)
{
    CStaveTemplate t(4);
    for (int p = -5; p <= 5; ++p)
        t.SetLine(p, 0);
    EXPECT_EQ(t.GetLowestLine(), 1);
    EXPECT_EQ(t.GetHighestLine(), -1);
}

TEST_F(TemplateRecord, RoundTrip)
{
    CTemplateSystem ts(4, 3);
    ts.m_nNormalLine = 180;
    ts.m_nSmallLine = 130;
    ts.m_nTopSysSpace = -3;
    ts.m_nSysDist = 300;
    ts.m_nNameAlignment = 2;
    ts.m_nVertAdjust = 1;
    ts.m_bRedundantKeys = false;
    ts.m_bSysSep = true;
    CFontRecord arial;
    arial.SetFaceName("Arial");
    arial.lfWeight = FW_BOLD;
    arial.m_color = RGB(1, 2, 3);
    ts.m_namesFont.SetRecord(arial);
    ts.SetJoin(0, 3, 0);
    ts.SetJoin(1, 2, 1);
    CStaveTemplate& t = *ts.GetTemplate(2);
    t.m_strFullName = "Violino I";
    t.m_strShortNameBetween = "Vl.\xe9";
    t.m_nTransposition = -14;
    t.m_nProgram = 300;
    t.m_clef.SetBass();
    t.SetLine(4, 2);
    CStaveTemplate::KeyMap map = CStaveTemplate::IdentityMap();
    map[0] = 127;
    map[127] = 0;
    t.SetPlayInMap(map);
    const std::vector<uint8_t> bytes = Written(ts);

    CTemplateSystem back(1, 4);
    CArchive ar = CArchive::ForReading(bytes);
    back.Serialize(ar);
    EXPECT_EQ(ar.BytesLeft(), 0u);
    EXPECT_EQ(Written(back), bytes);
    EXPECT_EQ(back.GetCount(), 4);
    EXPECT_EQ(back.m_nNormalLine, 180);
    EXPECT_EQ(back.m_nTopSysSpace, -3);
    EXPECT_EQ(back.GetJoins(), ts.GetJoins());
    EXPECT_EQ(back.m_namesFont.GetRecord()->lfFaceName, "Arial");
    EXPECT_EQ(back.GetTemplate(2)->GetPlayInMap(), map);
    EXPECT_EQ(back.GetTemplate(2)->GetHighestLine(), 4);
    EXPECT_TRUE(back.GetTemplate(2)->m_clef.IsBass());
    EXPECT_EQ(back.m_nUnnamedCounter, 4);
    EXPECT_TRUE(back.GetTemplate(0)->m_bSelected);
    EXPECT_FALSE(back.GetTemplate(1)->m_bSelected);
    EXPECT_EQ(back.GetRevision0BeamMode(), -1);
}

TEST_F(TemplateRecord, LineDistancesAreMadeEvenOnReading)
{
    CStaveTemplate t(4);
    const auto bytes = Concat({Bytes("7F 7F 00 00 00  01  04 02 01 00 03 00 05"), kNamesFont, {1}, StaveRecord(t), {0}});
    CTemplateSystem ts;
    CArchive ar = CArchive::ForReading(bytes);
    ts.Serialize(ar);
    EXPECT_EQ(ts.m_nSmallLine, 126);  // 127
    EXPECT_EQ(ts.m_nNormalLine, 0);   // 1, kept as 0
    EXPECT_EQ(ts.m_nUnnamedCounter, 5);
}

TEST_F(TemplateRecord, Revision0HoldsBeamModeAndTempo)
{
    ScopedSettingsFile settings("[Defaults]\nVertAdjust=2\n");
    CStaveTemplate t(4);
    // Beam mode 1 where VertAdjust stands, tempo 300 after the font.
    const auto bytes = Concat({Bytes("78 80 C8 00 04 02 01  01  03 00 01"), kNamesFont, Bytes("FE 2C 01"), {1},
                               StaveRecord(t), {0}});
    CTemplateSystem ts;
    CArchive ar = CArchive::ForReading(bytes);
    ar.Context().fileRevision = 0;
    ts.Serialize(ar);
    EXPECT_EQ(ar.BytesLeft(), 0u);
    EXPECT_EQ(ts.GetRevision0BeamMode(), 1);
    EXPECT_EQ(ts.GetRevision0Tempo(), 300);
    EXPECT_EQ(ts.m_nVertAdjust, 2);
}

TEST_F(TemplateRecord, BadJoinsAreDropped)
{
    CStaveTemplate t(4);
    const auto bytes = Concat({Head(1), {2}, StaveRecord(t), StaveRecord(t), {6}, JoinRecord(0, 1, 0),
                               JoinRecord(1, 0, 1), JoinRecord(-1, 1, 0), JoinRecord(0, 2, 1), JoinRecord(0, 1, 2),
                               JoinRecord(1, 1, 1)});
    CTemplateSystem ts;
    CArchive ar = CArchive::ForReading(bytes);
    ts.Serialize(ar);
    EXPECT_EQ(ar.BytesLeft(), 0u);
    EXPECT_EQ(ts.GetJoins(), (std::vector<StaveJoin>{{0, 1, 0}, {1, 1, 1}}));
}

TEST_F(TemplateRecord, DamagedCountsAreFormatErrorsAndChangeNothing)
{
    CStaveTemplate t(4);
    std::vector<uint8_t> many;
    for (int i = 0; i < 256; ++i) {
        auto r = StaveRecord(t);
        many.insert(many.end(), r.begin(), r.end());
    }
    const std::vector<std::vector<uint8_t>> damaged{
        Concat({Head(1), {0}, {0}}),                                      // no templates
        Concat({Head(1), Bytes("FF FF FF FF FF"), StaveRecord(t), {0}}),  // 2^32 - 1 templates
        Concat({Head(1), Bytes("FE 00 01"), many, {0}}),                  // 256 templates
        Concat({Head(1), {1}, StaveRecord(t), Bytes("FF 00 00 00 80")}),  // 2^31 joins
    };
    for (size_t i = 0; i < damaged.size(); ++i) {
        CTemplateSystem ts(3, 4);
        ts.SetJoin(0, 2, 1);
        const auto before = Written(ts);
        CArchive ar = CArchive::ForReading(damaged[i]);
        try {
            ts.Serialize(ar);
            ADD_FAILURE() << "case " << i << " was read";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.GetCause(), CArchiveException::badFormat) << i;
        }
        EXPECT_EQ(Written(ts), before) << i;
    }
}

TEST_F(TemplateRecord, EveryCutOfARecordIsAnError)
{
    CTemplateSystem ts(2, 4);
    ts.SetJoin(0, 1, 1);
    ts.GetTemplate(1)->SetPlaybackMap([] {
        auto m = CStaveTemplate::IdentityMap();
        m[9] = 1;
        return m;
    }());
    const auto bytes = Written(ts);
    for (size_t n = 0; n < bytes.size(); ++n) {
        CTemplateSystem back;
        CArchive ar = CArchive::ForReading(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n)));
        EXPECT_THROW(back.Serialize(ar), CArchiveException) << n;
        EXPECT_EQ(back.GetCount(), 1);
    }
}

// The fuzz target's seeds are records this writer makes; with
// MELVORA_UPDATE_REFERENCES=1 they are written afresh.
TEST_F(TemplateRecord, FuzzSeedsAreCurrent)
{
    std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds;
    {
        CTemplateSystem ts;
        seeds.emplace_back("new", Concat({{2}, Written(ts)}));
    }
    {
        CTemplateSystem ts(5, 4);
        ts.SetJoin(0, 4, 0);
        ts.SetJoin(1, 2, 1);
        ts.GetTemplate(1)->m_strFullName = "Violin";
        ts.GetTemplate(1)->m_strFullNameBetween = "Strings";
        ts.GetTemplate(3)->SetSingleLine();
        ts.GetTemplate(3)->m_bPercussion = true;
        auto m = CStaveTemplate::IdentityMap();
        m[35] = 36;
        m[38] = 40;
        ts.GetTemplate(3)->SetPlaybackMap(m);
        ts.GetTemplate(3)->SetPlayInMap(m);
        CFontRecord arial;
        arial.SetFaceName("Arial");
        arial.m_color = RGB(128, 0, 0);
        ts.m_namesFont.SetRecord(arial);
        seeds.emplace_back("joins-maps", Concat({{2}, Written(ts)}));
    }
    {
        CStaveTemplate t(4);
        seeds.emplace_back("revision0", Concat({{0}, Bytes("78 80 C8 00 04 02 01 01 03 00 01"), kNamesFont,
                                                Bytes("FE 2C 01"), {1}, StaveRecord(t), {0}}));
    }
    const std::filesystem::path dir = std::filesystem::path(MELVORA_SOURCE_DIR) / "tests/fuzz/corpus/templates";
    const char* update = std::getenv("MELVORA_UPDATE_REFERENCES");
    for (const auto& [name, bytes] : seeds) {
        const auto path = dir / (name + ".bin");
        if (update && std::string(update) == "1") {
            std::filesystem::create_directories(dir);
            std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                        std::streamsize(bytes.size()));
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << path;
        const std::vector<uint8_t> stored{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(stored, bytes) << name;
    }
}

}  // namespace
