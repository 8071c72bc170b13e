// CSystem::Format as a whole: the sequence of passes, what it leaves in
// the system, damaged input it must survive, and a rendered end-to-end
// system of the kind a user writes.
#include "FormatTestSupport.h"

#include "model/containers/SystemLayoutHooks.h"
#include "model/draw/ViewMapping.h"
#include "model/elements/LyricSyllable.h"
#include "model/font/MusicFont.h"
#include "platform/archive/Archive.h"
#include "platform/dc/DC.h"
#include "tests/support/RenderCompare.h"

#include <QImage>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace layouttest;

namespace {

constexpr int Eighth = 3;
constexpr int Quarter = 2;
constexpr int Half = 1;

class FormatTest : public LayoutTest {};

TEST_F(FormatTest, ClearsThePendingFlagAndRunsEveryPass)
{
    auto system = MakeSystem(2);
    system->SetFlags(system->GetFlags() | CSystem::FlagFormatPending | CSystem::FlagJustify);
    CVoice& upper = Voice(*system, 0);
    CVoice& lower = Voice(*system, 1);
    for (int i = 0; i < 8; ++i)
        Note(upper, Eighth);
    for (int i = 0; i < 5; ++i)
        Note(lower, Quarter);
    system->Format();
    EXPECT_EQ(system->GetFlags() & CSystem::FlagFormatPending, 0u);
    // Times, groups, markers, spacing, justification and beams.
    EXPECT_EQ(upper.GetAt(7)->GetStart().GetTicks(), 7 * CDuration::WholeNote / 8);
    EXPECT_EQ(GroupSize(upper, 0), 3);
    EXPECT_EQ(Markers(lower), (std::vector<std::pair<int, int>>{{3, 0}}));
    EXPECT_EQ(upper.GetAt(2)->GetStoredX(), lower.GetAt(1)->GetStoredX());
    EXPECT_EQ(system->GetLineWidth(), system->GetAvailableWidth());
    EXPECT_TRUE(static_cast<CDurationItem*>(upper.GetAt(0))->IsBeamStemFixed());
    EXPECT_NE(static_cast<CDurationItem*>(upper.GetAt(0))->GetStemEnd(), 0);
}

TEST_F(FormatTest, FormattingTwiceGivesTheSameLayout)
{
    auto system = MakeSystem();
    system->SetFlags(system->GetFlags() | CSystem::FlagJustify);
    CVoice& v = Voice(*system);
    for (int i = 0; i < 6; ++i)
        Note(v, Eighth, i, i % 2);
    Note(v, Half);
    system->Format();
    std::vector<int> xs, ends;
    for (const CVoiceItem* e : v.GetElements()) {
        xs.push_back(e->GetStoredX());
        ends.push_back(static_cast<const CDurationItem*>(e)->GetStemEnd());
    }
    system->Format();
    for (int i = 0; i < v.GetCount(); ++i) {
        EXPECT_EQ(v.GetAt(i)->GetStoredX(), xs[size_t(i)]) << i;
        EXPECT_EQ(static_cast<const CDurationItem*>(v.GetAt(i))->GetStemEnd(), ends[size_t(i)]) << i;
    }
    EXPECT_EQ(Markers(v).size(), 1u) << "computed markers are rebuilt, not added";
}

TEST_F(FormatTest, RenumbersWhenTheBarCountChanges)
{
    doc.showBarNumbers = true;
    auto system = MakeSystem();
    doc.numberedSystems = {system.get()};
    CVoice& v = Voice(*system);
    for (int i = 0; i < 4; ++i)
        Note(v, Quarter);
    system->Format();
    const int after = doc.renumbered;
    system->Format();
    EXPECT_EQ(doc.renumbered, after) << "same bar count, no renumbering";
    // A count that differs from the numbering's, as a split leaves the
    // systems before their first format, renumbers too.
    system->SetStoredBarCount(system->GetBarCount() + 2);
    system->Format();
    EXPECT_EQ(doc.renumbered, after + 1);
    doc.renumbered = after;
    for (int i = 0; i < 4; ++i)
        Note(v, Quarter);
    system->Format();
    EXPECT_EQ(doc.renumbered, after + 1);
    doc.showBarNumbers = false;
    for (int i = 0; i < 4; ++i)
        Note(v, Quarter);
    system->Format();
    EXPECT_EQ(doc.renumbered, after + 1);
}

TEST_F(FormatTest, InstalledHookReplacesTheLayout)
{
    static int calls = 0;
    SetSystemFormatHook([](CSystem&) { ++calls; });
    auto system = MakeSystem();
    Note(Voice(*system), Quarter);
    system->Format();
    SetSystemFormatHook(nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Voice(*system).GetAt(0)->GetStoredX(), 0);
}

TEST_F(FormatTest, FaultsStayContained)
{
    // A meter of numerator 0, a group whose notes stand at one x, a
    // template with NormalLine 1, a cross-staff chord pointing at an empty
    // voice, and a staff with no voice.
    doc.templateSystem.m_nNormalLine = 1;
    auto system = MakeSystem(3);
    system->SetFlags(system->GetFlags() | CSystem::FlagJustify);
    system->GetStaff(0)->SetMeter(CMeter(0, 2));
    CVoice& v = Voice(*system);
    for (int i = 0; i < 8; ++i)
        Note(v, 5, i);
    CChord* cross = Note(v, Eighth);
    cross->SetStaffShift(1);
    delete system->GetStaff(2)->RemoveVoiceAt(0);
    system->Format();
    EXPECT_EQ(system->GetFlags() & CSystem::FlagFormatPending, 0u);

    // Same x for every member of a group: the beam stays level.
    doc.templateSystem.m_nNormalLine = 200;
    system->GetStaff(0)->SetMeter(CMeter(4, 2));
    system->Format();
    for (int i = 0; i < 8; ++i)
        v.GetAt(i)->SetX(1000);
    v.LayoutBeams();
    const int end = static_cast<CDurationItem*>(v.GetAt(0))->GetStemEnd();
    EXPECT_EQ(static_cast<CDurationItem*>(v.GetAt(3))->GetStemEnd(), end);
}

// The stored records of the record fuzzer's seeds, and byte mutations of
// them: whatever a file holds that reads as a system, staff or voice must
// format without a crash or a hang.
TEST_F(FormatTest, StoredAndMutatedRecordsFormat)
{
    const std::filesystem::path dir = std::filesystem::path(MELVORA_SOURCE_DIR) / "tests/fuzz/corpus/records";
    ASSERT_TRUE(std::filesystem::exists(dir));
    uint32_t random = 12345;
    auto next = [&random] {
        random = random * 1103515245u + 12345u;
        return random >> 8;
    };
    int formatted = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> seed{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (seed.size() < 2)
            continue;
        for (int round = 0; round < 300; ++round) {
            std::vector<uint8_t> bytes(seed.begin() + 1, seed.end());
            for (int k = 0; round > 0 && k < 1 + round % 4; ++k)
                bytes[next() % bytes.size()] = uint8_t(next());
            const int kind = seed[0] & 3;
            auto system = MakeSystem(2);
            try {
                CArchive ar = CArchive::ForReading(bytes);
                ar.Context().fileRevision = ((seed[0] >> 2) & 3) % 3;
                if (kind == 0)
                    Voice(*system).Serialize(ar);
                else if (kind == 1)
                    system->GetStaff(0)->Serialize(ar);
                else
                    system->Serialize(ar);
            } catch (const CException&) {
                continue;
            }
            system->SetFlags(system->GetFlags() | CSystem::FlagJustify);
            system->Format();
            ++formatted;
            EXPECT_EQ(system->GetFlags() & CSystem::FlagFormatPending, 0u);
        }
    }
    EXPECT_GT(formatted, 7);
}

// A justified one-staff system as a user writes it: eighths, dotted notes,
// ties, accidentals and two verses, formatted once and drawn at 10
// document units to the pixel.
class FormatRenderTest : public FormatTest {
protected:
    void SetUp() override
    {
        FormatTest::SetUp();
        RemoveMusicFont();
        ASSERT_TRUE(InstallMusicFont(MELVORA_PROGRAM_DIR, "Melvora3"));
        doc.paperWidth = 21000;
        doc.leftMargin = doc.rightMargin = 1000;
    }
    void TearDown() override
    {
        RemoveMusicFont();
        FormatTest::TearDown();
    }

    // The step of a height (half spaces above the middle line) in G major
    // under the treble clef.
    static int H(int height)
    {
        return height + CClefCode(CClefCode::TrebleCode).GetPositionOffset() - CKey(8).GetTonicStep();
    }
    CChord* N(CVoice& v, int value, int height, int dots = 0, int alteration = 0)
    {
        return Note(v, value, H(height), alteration, dots);
    }
    static void Sing(CChord* chord, const char* first, const char* second, bool hyphen = false)
    {
        CLyricSyllable s;
        s.m_strSyllable = first;
        s.m_bHyphen = hyphen ? 1 : 0;
        chord->SetSyllable(0, s);
        s.m_strSyllable = second;
        chord->SetSyllable(1, s);
    }
};

TEST_F(FormatRenderTest, JustifiedSystemEndToEnd)
{
    auto system = MakeSystem();
    system->SetLeftMargin(2);
    system->SetNameMode(0);
    system->SetFlags(system->GetFlags() | CSystem::FlagJustify | CSystem::FlagFormatPending);
    CStaff& staff = *system->GetStaff(0);
    CStaff::Metrics m;
    m.y = 1200;
    m.spaceAbove = 1000;
    m.spaceBelow = 1400;
    m.topLine = m.barlineTop = 800;
    m.bottomLine = m.barlineBottom = m.nextTopLine = 1600;
    staff.SetMetrics(m);

    CVoice& v = Voice(*system);
    Add(v, new CClef(CClefCode::TrebleCode));
    Add(v, new CKeySig(8));
    Add(v, new CTimeSig(CMeter(4, 2).GetWord()));
    // Bar 1: four rising eighths, a dotted quarter and a C sharp.
    Sing(N(v, Eighth, -2), "Sing", "Hear", false);
    Sing(N(v, Eighth, -1), "a", "the");
    Sing(N(v, Eighth, 0), "song", "bells");
    Sing(N(v, Eighth, 1), "of", "ring");
    Sing(N(v, Quarter, 2, 1), "morn", "out", true);
    Sing(N(v, Eighth, 1, 0, 1), "ing", "loud");
    // Bar 2: a quarter tied to an eighth, falling eighths with F natural
    // and F sharp again.
    CChord* tieStart = N(v, Quarter, 0);
    CChord* tieEnd = N(v, Eighth, 0);
    tieStart->SetTies(false, true);
    tieEnd->SetTies(true, false);
    Sing(tieStart, "light", "and");
    Sing(N(v, Eighth, -1), "the", "clear");
    Sing(N(v, Eighth, -2), "sun", "the");
    Sing(N(v, Eighth, -3, 0, -1), "is", "long");
    Sing(N(v, Eighth, -4), "on", "day");
    Sing(N(v, Eighth, -3), "the", "is");
    // Bar 3: dotted eighth and sixteenth, two eighths, a half.
    Sing(N(v, Eighth, -2, 1), "hill", "here");
    Sing(N(v, 4, -1), "and", "and");
    Sing(N(v, Eighth, 0), "the", "the");
    Sing(N(v, Eighth, 2), "sea", "night");
    Sing(N(v, Half, -2), "wide.", "far.");
    system->Format();

    EXPECT_EQ(system->GetFlags() & CSystem::FlagFormatPending, 0u);
    // Bar markers after the last note of each bar.
    const std::vector<std::pair<int, int>> markers = Markers(v);
    EXPECT_EQ(markers, (std::vector<std::pair<int, int>>{{8, 0}, {15, 0}, {20, 0}}));
    // The music after the first note reaches the end of the line.
    EXPECT_EQ(system->GetLineWidth(), 19000 - 400);
    const CVoiceItem* lastMarker = v.GetAt(20)->GetAttachedItem();
    EXPECT_LE(lastMarker->GetStoredX(), system->GetLineWidth());
    EXPECT_GT(lastMarker->GetStoredX(), system->GetLineWidth() - 800);
    // The first group rises with its notes.
    const auto* first = static_cast<const CDurationItem*>(v.GetAt(3));
    const auto* fourth = static_cast<const CDurationItem*>(v.GetAt(6));
    EXPECT_EQ(first->GetBeamGroupSize(), 3);
    EXPECT_LT(fourth->GetStemEnd(), first->GetStemEnd());
    // Accidentals: C sharp, F natural, then F sharp again.
    EXPECT_EQ(static_cast<const CChord*>(v.GetAt(8))->GetHead(0).GetShownAccidental(), 1);
    EXPECT_EQ(static_cast<const CChord*>(v.GetAt(13))->GetHead(0).GetShownAccidental(), 0);
    EXPECT_EQ(static_cast<const CChord*>(v.GetAt(15))->GetHead(0).GetShownAccidental(), 1);

    QImage image = testsupport::WhiteImage(1960, 300);
    {
        CImageDC dc(image, DeviceKind::WindowSurface);
        const CViewMapping mapping(2540000, 2540000, 0, 0);
        staff.Draw(dc, mapping, CRect(0, 0, 100000, 100000), false, CStaffViewFlags{});
        dc.Flush();
    }
    EXPECT_IMAGE_MATCHES(image, "format_justified_system");
}

}  // namespace
