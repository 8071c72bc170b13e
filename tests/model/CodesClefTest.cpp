#include "model/codes/ClefCode.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct StandardClefCase {
    int shape, line, octave;
    const char* name;
    int middleLineSemitone;  // what the middle line sounds
};

const StandardClefCase kStandardClefs[] = {
    {0, 3, 0, "octave treble clef (alta)", 83},
    {0, 4, 1, "French treble clef", 74},
    {0, 3, 1, "treble clef", 71},
    {1, 4, 1, "soprano clef", 67},
    {1, 3, 1, "mezzo soprano clef", 64},
    {1, 2, 1, "alto clef (viola)", 60},
    {0, 3, 2, "octave treble clef (bassa)", 59},
    {1, 1, 1, "tenor clef", 57},
    {2, 2, 1, "baritone clef (F)", 53},
    {1, 0, 1, "baritone clef (C)", 53},
    {2, 1, 1, "bass clef", 50},
    {2, 0, 1, "sub bass clef", 47},
    {2, 1, 2, "octave bass clef(bassa)", 38},
    {3, 2, 1, "percussion clef", 71},
    {4, 2, 1, "no clef", 71},
};

TEST(ClefCodeTest, StandardClefsPlaceTheMiddleLine)
{
    for (int i = 0; i < CClefCode::StandardCount; ++i) {
        const StandardClefCase& c = kStandardClefs[i];
        CClefCode clef(5, 0, 0);
        clef.SetStandard(i);
        EXPECT_EQ(clef, CClefCode(c.shape, c.line, c.octave)) << c.name;
        EXPECT_EQ(clef.GetCode(), c.shape + 8 * c.line + 64 * c.octave) << c.name;
        EXPECT_EQ(clef.GetStandardIndex(), i) << c.name;
        EXPECT_EQ(CClefCode::GetStandardName(i), c.name);
        // The head step on the middle line in C major, and its sound.
        int step = clef.GetPositionOffset();
        EXPECT_EQ(clef.GetStaffPosition(CKey(), step), 0) << c.name;
        EXPECT_EQ(clef.GetSemitone(CKey(), step, 0), c.middleLineSemitone) << c.name;
    }
}

TEST(ClefCodeTest, HeadStepsRelativeToClefAndKey)
{
    CClefCode treble;
    EXPECT_EQ(treble.GetCode(), 88);
    EXPECT_EQ(treble.GetSemitone(CKey(7), 0, 0), 72);    // C in the third space
    EXPECT_EQ(treble.GetStaffPosition(CKey(7), 0), -1);
    EXPECT_EQ(treble.GetSemitone(CKey(8), 0, 0), 79);    // G major's tonic, G5
    EXPECT_EQ(treble.GetStaffPosition(CKey(8), 0), -5);
    EXPECT_EQ(treble.GetSemitone(CKey(7), 0, -1), 71);   // the alteration adds
    EXPECT_EQ(treble.GetSemitone(CKey(0), 0, 0), 83);    // C flat counts from the C above
    EXPECT_EQ(treble.GetStaffPosition(CKey(0), 0), -8);
    EXPECT_EQ(CClefCode(CClefCode::gClef, 3, 1).GetPositionOffset(), -1);
    EXPECT_EQ(CClefCode(CClefCode::fClef, 1, 1).GetPositionOffset(), 1);
    EXPECT_EQ(CClefCode(CClefCode::cClef, 2, 1).GetPositionOffset(), 0);
}

TEST(ClefCodeTest, SemitonesRiseStepByStepDownToTheLowestHead)
{
    // Head steps reach -64: the scale must keep rising by a tone or a
    // semitone and repeat each octave, also where the step counted from the
    // clef's frame goes below zero.
    for (int i = 0; i < CClefCode::StandardCount; ++i)
        for (int k = 0; k <= 14; ++k) {
            CClefCode clef;
            clef.SetStandard(i);
            CKey key(k);
            for (int s = -64; s < 63; ++s) {
                int rise = clef.GetSemitone(key, s + 1, 0) - clef.GetSemitone(key, s, 0);
                ASSERT_TRUE(rise == 1 || rise == 2) << "clef " << i << " key " << k << " step " << s;
                if (s + 7 <= 63) {
                    ASSERT_EQ(clef.GetSemitone(key, s + 7, 0), clef.GetSemitone(key, s, 0) + 12);
                }
                ASSERT_EQ(clef.GetStaffPosition(key, s) - clef.GetStaffPosition(key, s + 1), 1);
            }
        }
}

std::vector<int> Accidentals(CClefCode clef, int sign)
{
    std::vector<int> steps;
    for (int n = 1; n <= 7; ++n)
        steps.push_back(clef.GetKeyAccidentalStep(sign * n));
    return steps;
}

TEST(ClefCodeTest, KeySignatureAccidentalPlaces)
{
    CClefCode treble;
    EXPECT_EQ(Accidentals(treble, 1), (std::vector<int>{4, 1, 5, 2, -1, 3, 0}));
    EXPECT_EQ(Accidentals(treble, -1), (std::vector<int>{0, 3, -1, 2, -2, 1, -3}));
    CClefCode bass;
    bass.SetBass();
    EXPECT_EQ(Accidentals(bass, 1), (std::vector<int>{2, -1, 3, 0, -3, 1, -2}));
    EXPECT_EQ(Accidentals(bass, -1), (std::vector<int>{-2, 1, -3, 0, -4, -1, -5}));
    CClefCode alto;
    alto.SetAlto();
    EXPECT_EQ(Accidentals(alto, 1), (std::vector<int>{3, 0, 4, 1, -2, 2, -1}));
    EXPECT_EQ(Accidentals(alto, -1), (std::vector<int>{-1, 2, -2, 1, -3, 0, -4}));
    // The octave code moves the sound, not the signature.
    EXPECT_EQ(Accidentals(CClefCode(CClefCode::gClef, 3, 2), 1), Accidentals(treble, 1));
}

TEST(ClefCodeTest, NamedClefsCompareAllFields)
{
    CClefCode c;
    EXPECT_TRUE(c.IsTreble());
    c.SetAlto();
    EXPECT_TRUE(c.IsAlto());
    EXPECT_EQ(c.GetStandardIndex(), 5);
    c.SetTenor();
    EXPECT_TRUE(c.IsTenor());
    EXPECT_FALSE(c.IsAlto());
    c.SetBass();
    EXPECT_TRUE(c.IsBass());
    EXPECT_EQ(c.GetStandardIndex(), 10);
    EXPECT_FALSE(CClefCode(CClefCode::gClef, 3, 2).IsTreble());
    EXPECT_FALSE(CClefCode(CClefCode::fClef, 1, 0).IsBass());
    EXPECT_EQ(CClefCode(CClefCode::gClef, 3, 3).GetStandardIndex(), CClefCode::NoStandardIndex);
    EXPECT_EQ(CClefCode(CClefCode::cClef, 4, 0).GetStandardIndex(), CClefCode::NoStandardIndex);
}

TEST(ClefCodeTest, CodesOutsideTheTables)
{
    // Read from a file, an unknown shape or the octave code 3 becomes the
    // treble clef; in memory (the signature sheet's "unchanged" clef uses
    // shape 5) such a code is measured as "no clef" and never reads past a
    // table.
    EXPECT_EQ(CClefCode::FromStoredByte(0x5C).GetCode(), 0x5C);  // no clef, line 3
    EXPECT_EQ(CClefCode::FromStoredByte(0x5D).GetCode(), 88);    // shape 5
    EXPECT_EQ(CClefCode::FromStoredByte(0x5F).GetCode(), 88);    // shape 7
    EXPECT_EQ(CClefCode::FromStoredByte(0xD8).GetCode(), 88);    // octave 3
    EXPECT_EQ(CClefCode::FromStoredByte(0x3C).GetCode(), 0x3C);  // no clef, line 7
    CClefCode unchanged(5, 3, 1);
    CClefCode none(CClefCode::noClef, 3, 1);
    EXPECT_EQ(unchanged.GetPositionOffset(), none.GetPositionOffset());
    EXPECT_EQ(unchanged.GetKeyAccidentalStep(3), none.GetKeyAccidentalStep(3));
    EXPECT_EQ(unchanged.GetSemitone(CKey(), 0, 0), none.GetSemitone(CKey(), 0, 0));
}

TEST(ClefCodeTest, DisplayNames)
{
    EXPECT_EQ(CClefCode::GetShapeName(0), "G clef");
    EXPECT_EQ(CClefCode::GetShapeName(4), "No clef");
    EXPECT_EQ(CClefCode::GetLineName(0), "5. line (top)");
    EXPECT_EQ(CClefCode::GetLineName(1), "4. line ");
    EXPECT_EQ(CClefCode::GetOctaveName(2), "bassa (down)");
    EXPECT_EQ(CClefCode::GetShapeName(5), "");
    EXPECT_EQ(CClefCode::GetStandardName(15), "");
}

}  // namespace
