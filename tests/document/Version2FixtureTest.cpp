// The smallest score file of each version-2 variant, written out byte by
// byte, each field named by its place in the file.
#include "Version2Support.h"

#include "document/ScoreFile.h"
#include "model/elements/Rest.h"
#include "model/signs/Clef.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

void Add(Bytes& b, std::initializer_list<int> bytes)
{
    for (int x : bytes)
        b.push_back(uint8_t(x));
}

// A font record: a skipped word; the 16-bit logical font (height -16,
// width, escapement, orientation, weight 400, italic ... pitch and family
// 0x12, face "Arial" in 32 bytes); the character height v = -84 (12096
// thousandths of a point); a skipped word.
void AddFont(Bytes& b)
{
    Add(b, {0x00, 0x00});
    Add(b, {0xF0, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x90, 0x01});
    Add(b, {0x00, 0x00, 0x00, 0x00, 0x03, 0x02, 0x00, 0x12});
    Add(b, {'A', 'r', 'i', 'a', 'l'});
    b.insert(b.end(), 27, 0);
    Add(b, {0xAC, 0xFF});
    Add(b, {0x00, 0x00});
}

Bytes Smallest(int variant)
{
    Bytes b;
    Add(b, {0x89 + variant, 0xE2, 0xB3, 0x74});  // magic 0x74B3E289 + variant
    // 1: page block. Bytes 4-5 orientation 2 (landscape); 28-35 the
    // margins top 10, bottom 12, left 14, right 16 mm.
    Add(b, {0, 0, 0, 0, 2, 0});
    b.insert(b.end(), 22, 0);
    Add(b, {10, 0, 12, 0, 14, 0, 16, 0});
    Add(b, {0xF8, 0x01});  // 2: line spacing 5.04 pt
    Add(b, {0x00, 0x00});  // 3: skipped
    AddFont(b);            // 4: default text font
    if (variant >= 1)
        Add(b, {3, 0});  // 5: first page number 3
    if (variant == 2) {
        Add(b, {1, 4, 9});  // 6: bar numbers framed, 4 from the left, 9 up
        AddFont(b);         //    and their font
    }
    Add(b, {0, 0, 0, 0});  // 7: no header, no footer
    if (variant == 0)
        Add(b, {5, 0, 3, 0});  // 8: top system space 5, system distance 3
    else
        Add(b, {5, '$', 3, '#'});  // 8: the same with the lyric substitutes
    Add(b, {1});           // 9: beam grouping mode
    AddFont(b);            // 10: names font
    Add(b, {2});           // 11: names aligned right
    Add(b, {0x01, 0x00});  // 12: meters as symbols
    Add(b, {96, 0});       // 13: tempo 96
    Add(b, {1, 0});        // 14: one stave
    const int table = variant == 0 ? 9 : 16;
    // 15: program table (bit 7 of the first byte is cleared), volume table.
    b.push_back(0x80 | 40);
    b.insert(b.end(), size_t(table - 1), 0);
    b.push_back(90);
    b.insert(b.end(), size_t(table - 1), 0);
    // 16: the stave: above 4, below 5, bass clef, five lines, table index 0
    // in both places, skipped, transposition -12, no brackets, three
    // empty texts.
    Add(b, {4, 0, 5, 0, 74, 0, 0, 0, 0, 0, 0, 0, 0, 0xF4, 0xFF, 0, 0, 0});
    Add(b, {0, 0, 0, 0, 0, 0, 0, 0, 0});
    // 17: one system: flags (full names, margin automatic), one staff.
    Add(b, {1, 0, 0x04, 0x7F, 0x01, 0x00});
    // Its staff record: no lyrics, a skipped word, kind 0, no extra
    // spaces, stave 0, a block of 9 bytes: a crotchet on step 0 (head byte
    // 0x10, value 2, mark, chord byte, head 32 | 2 << 6), then the end
    // record; two records at 0 and 5, the block ends at 9.
    Add(b, {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0});
    Add(b, {9, 0, 0x10, 0x02, 0x00, 0x00, 0xA0, 0x00, 0x30, 0x00, 0x00});
    Add(b, {2, 0, 0, 0, 5, 0, 9, 0});
    Add(b, {0, 0});  // 18: no pictures
    return b;
}

TEST(Version2Fixture, TheSmallestFileOfEachVariantLoads)
{
    ScopedScoreFolder folder;
    CMessageBoxRecorder boxes;
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        Score score;
        score.m_nFirstPageNumber = 7;
        ASSERT_TRUE(v2test::Open(score, folder, Smallest(variant)));
        EXPECT_TRUE(boxes.Requests().empty());
        EXPECT_EQ(score.m_bLoadedFromV2, 1);

        EXPECT_TRUE(score.IsLandscape());
        EXPECT_EQ(score.GetLeftMargin(), 1400);
        EXPECT_EQ(score.GetTopMargin(), 1000);
        EXPECT_EQ(score.GetRightMargin(), 1600);
        EXPECT_EQ(score.GetBottomMargin(), 1200);
        const CTemplateSystem& t = score.GetTemplate();
        EXPECT_EQ(t.m_nNormalLine, 178);  // MulDiv(2540, 504, 7200)
        EXPECT_EQ(t.m_nSmallLine, 118);
        EXPECT_EQ(t.m_nTopSysSpace, 5);
        EXPECT_EQ(t.m_nSysDist, 3);
        EXPECT_EQ(t.m_nNameAlignment, 2);
        EXPECT_FALSE(t.m_bRedundantKeys);
        ASSERT_EQ(t.GetCount(), 1);
        const CStaveTemplate& stave = *t.GetTemplate(0);
        EXPECT_EQ(stave.m_nSpaceAbove, 4);
        EXPECT_EQ(stave.m_nSpaceBelow, 5);
        EXPECT_EQ(stave.m_clef.GetCode(), 74);
        EXPECT_EQ(stave.m_nProgram, 40);
        EXPECT_EQ(stave.m_nVolume, 90);
        EXPECT_EQ(stave.m_nTransposition, -12);
        ASSERT_NE(t.m_namesFont.GetRecord(), nullptr);
        EXPECT_EQ(t.m_namesFont.GetRecord()->lfFaceName, "Arial");
        EXPECT_EQ(t.m_namesFont.GetRecord()->GetSize(), 12096);

        ASSERT_EQ(score.GetSystemCount(), 1);
        const CSystem& system = *score.GetSystems()[0];
        EXPECT_EQ(system.GetTempo(), 96);
        EXPECT_EQ(system.GetBeamGrouping(), 1);
        EXPECT_EQ(system.GetLeftMargin(), CSystem::AutomaticMargin);
        EXPECT_EQ(system.GetNameMode(), 2);
        const CVoice* voice = v2test::VoiceAt(score, 0, 0);
        ASSERT_NE(voice, nullptr);
        EXPECT_EQ(v2test::Types(*voice), (std::vector<int>{CVoiceItem::typeClef, CVoiceItem::typeChord}));
        const auto chords = v2test::Chords(*voice);
        EXPECT_EQ(chords[0]->GetNoteValue(), 2);
        EXPECT_EQ(chords[0]->GetHead(0).GetStep(), 0);

        // Only variant 2 carries bar numbering, and variants 1 and 2 the
        // first page number.
        EXPECT_EQ(score.m_bShowBarNumbers, variant == 2 ? 1 : 0);
        EXPECT_EQ(score.m_nFirstPageNumber, variant == 0 ? 7 : 3);
        if (variant == 2) {
            EXPECT_EQ(score.m_nBarNumberFrame, 1);
            EXPECT_EQ(score.m_nBarNumberX, 4);
            EXPECT_EQ(score.m_nBarNumberY, 9);
        }
    }
}

TEST(Version2Fixture, EveryCutOfTheSmallestFileIsRefused)
{
    ScopedScoreFolder folder;
    CMessageBoxRecorder boxes;
    const Bytes whole = Smallest(1);
    for (size_t n = 4; n < whole.size(); n += 7) {
        SCOPED_TRACE(n);
        Score score;
        score.OnNewDocument();
        boxes.Clear();
        EXPECT_FALSE(v2test::Open(score, folder, Bytes(whole.begin(), whole.begin() + long(n))));
        ASSERT_EQ(boxes.Requests().size(), 1u);
        EXPECT_EQ(boxes.Requests()[0].text, "Invalid file format!");
        EXPECT_EQ(score.GetSystemCount(), 1);
        EXPECT_EQ(score.m_bLoadedFromV2, 0);
    }
}

}  // namespace
