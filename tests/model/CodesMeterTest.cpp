#include "model/codes/Meter.h"

#include <gtest/gtest.h>

namespace {

TEST(MeterTest, WordFields)
{
    CMeter common;
    EXPECT_EQ(common.GetWord(), 0x20004u);
    EXPECT_EQ(common.GetNumerator(), 4);
    EXPECT_EQ(common.GetLog2(), 2);
    EXPECT_EQ(common.GetDenominator(), 4u);
    EXPECT_FALSE(common.IsSymbol());
    EXPECT_EQ(CMeter(6, 3).GetWord(), 0x30006u);
    EXPECT_EQ(CMeter(2, 1, true).GetWord(), 0x18002u);

    // The high byte is not the model's; it survives every change.
    CMeter m = CMeter::FromWord(0xAB020004);
    m.SetNumerator(3);
    m.SetLog2(3);
    m.SetSymbol(true);
    EXPECT_EQ(m.GetWord(), 0xAB038003u);
    // The numerator is a signed 15-bit field.
    EXPECT_EQ(CMeter::FromWord(0x27FFF).GetNumerator(), -1);

    EXPECT_FALSE(CMeter::None().HasMeter());
    EXPECT_TRUE(CMeter().HasMeter());
}

TEST(MeterTest, BarLength)
{
    EXPECT_TRUE(IsEqualDuration(CMeter(6, 3).GetBarLength(), CDuration::FromParts(12288, 1)));
    EXPECT_TRUE(IsEqualDuration(CMeter().GetBarLength(), CDuration::FromParts(16384, 1)));
    EXPECT_TRUE(CMeter::None().GetBarLength().IsUndefined());
}

struct BeamCase {
    int numerator, log2, mode;
    bool oddSplit;
    int units;  // denominator units per beam group
};

const BeamCase kBeamCases[] = {
    // Medium groups.
    {6, 3, 2, false, 2}, {9, 3, 2, false, 3}, {7, 3, 2, false, 3}, {7, 3, 2, true, 2},
    {5, 3, 2, false, 2}, {5, 3, 2, true, 3},  {3, 2, 2, false, 1}, {4, 2, 2, false, 1},
    {12, 8, 2, false, 2}, {15, 3, 2, false, 3}, {11, 3, 2, true, 2},
    // Large groups: the largest proper divisor, the whole bar when prime.
    {12, 3, 3, false, 3}, {6, 3, 3, false, 3}, {7, 3, 3, false, 7}, {4, 2, 3, false, 2},
    {9, 3, 3, false, 3},  {8, 3, 3, false, 4}, {3, 2, 3, false, 3}, {2, 1, 3, false, 2},
    {1, 2, 3, false, 1},  {16, 4, 3, false, 8},
    // Small groups and the whole bar.
    {6, 3, 1, false, 1}, {7, 3, 4, false, 7}, {3, 2, 4, true, 3},
    // Flags only and modes past the last: no groups.
    {4, 2, 0, false, 0}, {4, 2, 5, false, 0}, {4, 2, -1, false, 0},
};

TEST(MeterTest, BeamUnitByGroupingMode)
{
    for (const BeamCase& c : kBeamCases) {
        CDuration unit = CMeter(c.numerator, c.log2).GetBeamUnit(c.mode, c.oddSplit);
        CDuration expected = CDuration::FromParts(c.units * (CDuration::WholeNote >> c.log2), 1);
        EXPECT_TRUE(IsEqualDuration(unit, expected))
            << c.numerator << "/" << (1 << c.log2) << " mode " << c.mode << " split " << c.oddSplit
            << ": got " << unit.Format();
    }
}

TEST(MeterTest, NoMeterHasNoBeamGroups)
{
    for (int mode = 0; mode <= 4; ++mode)
        EXPECT_TRUE(CMeter::None().GetBeamUnit(mode, false).IsZero()) << mode;
}

TEST(MeterTest, BeamModeNames)
{
    EXPECT_EQ(CMeter::GetBeamModeName(0), "Flags only");
    EXPECT_EQ(CMeter::GetBeamModeName(4), "Whole bar beam groups");
    EXPECT_EQ(CMeter::GetBeamModeName(5), "");
}

}  // namespace
