/*
 * Checks a duration packed into one 32-bit word and the one-byte tuplet that scales it. A duration
 * is a numerator in units of 1/16384 of a whole note over a small factor, plus a flag telling
 * whether the value is exact. The tests build words from parts, run them through the arithmetic
 * and compare the raw parts, so an unreduced result counts as different from its reduced form. The
 * tuplet tests first fix the byte layout and the count tables, then the durations that follow from
 * them. Each test makes its own values, so their order does not matter.
 */
#include "model/time/Duration.h"

#include <gtest/gtest.h>

namespace {

CDuration Value(int32_t n, int factor) { return CDuration::FromParts(n, factor); }

// Compares the stored parts rather than the value, so 12288/3 would fail where 4096/1 is expected.
// Failures are reported at the lines in here, which is why the table loops add a SCOPED_TRACE.
void ExpectParts(CDuration d, int32_t n, int factor, bool exact = true)
{
    EXPECT_EQ(d.GetNumerator(), n);
    EXPECT_EQ(d.GetFactor(), factor);
    EXPECT_EQ(d.IsExact(), exact);
}

TEST(Duration, DefaultIsExactZero)
{
    CDuration d;
    // Bit 31 is the exact flag, the four bits below it hold the factor, here 1, and the low 27
    // bits hold the signed numerator, here 0.
    EXPECT_EQ(d.GetWord(), 0x88000000u);
    EXPECT_TRUE(d.IsZero());
    EXPECT_FALSE(d.IsPositive());
    CDuration inexactZero = CDuration::FromWord(0x08000000);
    EXPECT_TRUE(inexactZero.IsZero());
    // The two words differ only in the exact flag, which the comparison must therefore leave out.
    EXPECT_TRUE(IsEqualDuration(d, inexactZero));
    d.SetNoteValue(2, 0);
    d.SetZero();
    EXPECT_EQ(d.GetWord(), 0x88000000u);
}

// A note value is the exponent of a halving: 16384 >> value, with -1 for the double whole note.
// One dot multiplies by 3/2 and two by 7/4, so a quarter (value 2) gives 4096, 6144 and 7168. Even
// the shortest entry, 64 * 7/4 = 112, stays whole, so the factor is 1 throughout.
TEST(Duration, NoteValueTable)
{
    const int32_t table[3][10] = {
        {32768, 16384, 8192, 4096, 2048, 1024, 512, 256, 128, 64},
        {49152, 24576, 12288, 6144, 3072, 1536, 768, 384, 192, 96},
        {57344, 28672, 14336, 7168, 3584, 1792, 896, 448, 224, 112},
    };
    for (int dots = 0; dots < 3; ++dots) {
        for (int value = -1; value <= 8; ++value) {
            SCOPED_TRACE(testing::Message() << value << " dots " << dots);
            CDuration d;
            d.SetNoteValue(value, dots);
            ExpectParts(d, table[dots][value + 1], 1);
        }
    }
}

TEST(Duration, AdditionFollowsTheFactors)
{
    // Both factors 1: plain sum.
    ExpectParts(AddDurations(Value(4096, 1), Value(2048, 1)), 6144, 1);
    // Equal factors: sum, then reduced.
    ExpectParts(AddDurations(Value(4096, 3), Value(8192, 3)), 4096, 1);
    // Quarter plus triplet eighth: lcm 3, not reduced.
    ExpectParts(AddDurations(Value(4096, 1), Value(4096, 3)), 16384, 3);
    // 15-tuplet eighth plus triplet eighth: lcm 15, left unreduced, so the
    // words differ from the reduced form of the same value.
    CDuration sum = AddDurations(Value(16384, 15), Value(4096, 3));
    // 16384/15 + 4096/3 becomes (16384 + 20480)/15. Dividing by the common 3 would give 12288/5,
    // which is what Normalise produces below.
    ExpectParts(sum, 36864, 15);
    EXPECT_FALSE(IsEqualDuration(sum, Value(12288, 5)));
    EXPECT_TRUE(IsDifferentDuration(sum, Value(12288, 5)));
    sum.Normalise();
    EXPECT_TRUE(IsEqualDuration(sum, Value(12288, 5)));
    // Factors 5 and 7: lcm 35 is too large, both round to whole units.
    CDuration rounded = AddDurations(Value(4096, 5), Value(4096, 7));
    // The factor has only four bits, so 15 is its limit. 4096/5 = 819.2 and 4096/7 = 585.14 are
    // rounded separately before adding, and the result loses its exact flag.
    ExpectParts(rounded, 819 + 585, 1, false);
    EXPECT_EQ(rounded.Format(), "0,0857");
    // The exact flag of an lcm sum is that of the left value.
    ExpectParts(AddDurations(CDuration::FromWord(Value(100, 1).GetWord() & ~CDuration::ExactBit),
                             Value(1, 3)),
                301, 3, false);
}

TEST(Duration, SubtractionKeepsTheSign)
{
    CDuration d = SubtractDurations(Value(4096, 3), Value(4096, 1));  // 1/12 - 1/4
    ExpectParts(d, 4096 - 12288, 3);
    CDuration neg = Value(-4096, 3);
    neg.Normalise();
    ExpectParts(neg, -4096, 3);
    // -4096/3 is -1365.33, so this pins a negative tick count to -1365.
    EXPECT_EQ(neg.GetTicks(), -1365);
    EXPECT_FALSE(neg.IsPositive());
    neg.Negate();
    ExpectParts(neg, 4096, 3);
    EXPECT_TRUE(neg.IsPositive());
    CDuration q = Value(4096, 1);
    q.Subtract(Value(4096, 3));
    ExpectParts(q, 8192, 3);
}

TEST(Duration, NormaliseAndMultiply)
{
    CDuration d = Value(12288, 3);
    d.Normalise();
    ExpectParts(d, 4096, 1);
    CDuration zero = Value(0, 7);
    zero.Normalise();
    // Zero reduces to factor 1, so a normalised zero has the same parts as the default one.
    ExpectParts(zero, 0, 1);
    CDuration t = Value(4096, 3);
    t.Multiply(3);
    // 4096 * 3 over 3 comes back as 4096/1, so Multiply reduces its result without a separate
    // Normalise.
    ExpectParts(t, 4096, 1);
    t.Multiply(-2);
    ExpectParts(t, -8192, 1);
}

TEST(Duration, NumeratorWrapsWithin27Bits)
{
    CDuration d = AddDurations(Value(0x3FFFFF0, 1), Value(0x20, 1));
    // The sum is 0x4000010, which sets bit 26, the sign bit of the numerator. It reads back as a
    // negative number, and the exact flag does not reveal the overflow.
    EXPECT_EQ(d.GetNumerator(), 0x3FFFFF0 + 0x20 - (1 << 27));
    EXPECT_EQ(d.GetFactor(), 1);
    EXPECT_TRUE(d.IsExact());
}

TEST(Duration, UndefinedAbsorbsAdditions)
{
    CDuration undefined;
    undefined.SetUndefined();
    EXPECT_TRUE(undefined.IsUndefined());
    // Undefined is the largest positive 27-bit numerator, so it needs no flag of its own.
    EXPECT_EQ(undefined.GetNumerator(), 0x3FFFFFF);
    EXPECT_TRUE(AddDurations(undefined, Value(4096, 3)).IsUndefined());
    EXPECT_TRUE(AddDurations(Value(4096, 3), undefined).IsUndefined());
    // The whole word is kept: the factor 3 of the other operand leaves no trace, whichever side
    // the undefined value is on.
    EXPECT_EQ(AddDurations(Value(4096, 3), undefined).GetWord(), undefined.GetWord());
    CDuration inexact = CDuration::FromWord(0x08000000);
    inexact.SetUndefined();
    EXPECT_FALSE(inexact.IsExact());  // the flag is left as it was
}

TEST(Duration, FractionsAndBarLengths)
{
    CDuration d;
    // The second argument is a power of two: 3 over 2^2 is 3/4, or 12288 units. 14 is the finest
    // exponent that works, where one unit is 1/16384. At 15 the fraction falls below a unit and
    // the result is undefined.
    d.SetFraction(3, 2);
    ExpectParts(d, 12288, 1);
    d.SetFraction(1, 15);
    EXPECT_TRUE(d.IsUndefined());
    d.SetFraction(5, 14);
    ExpectParts(d, 5, 1);

    struct Case { uint32_t meter; int32_t n; };
    // The low 16 bits hold the beats and the next byte the exponent of the beat unit: 0x30006 is 6
    // over 2^3, or 6/8, giving 12288. The last case shows that the top byte is ignored.
    const Case meters[] = {{0x20004, 16384}, {0x30006, 12288}, {0x10002, 16384},
                           {0x20003, 12288}, {0x40007, 7168}, {0x01020004, 16384}};
    for (const Case& c : meters) {
        d.SetBarLength(c.meter);
        SCOPED_TRACE(c.meter);
        ExpectParts(d, c.n, 1);
    }
    // The exponent byte is 0xFF, far beyond the 14 that a fraction can take.
    d.SetBarLength(0xFF0004);  // no meter
    EXPECT_TRUE(d.IsUndefined());
}

TEST(Duration, MillisecondsAtATempo)
{
    // The tempo counts quarters per minute, so milliseconds are ticks / 4096 * 60000 / tempo. A
    // whole note at 120 lasts 4 * 500 = 2000.
    EXPECT_EQ(Value(16384, 1).GetMilliseconds(120), 2000);
    EXPECT_EQ(Value(4096, 1).GetMilliseconds(120), 500);
    EXPECT_EQ(Value(4096, 1).GetMilliseconds(60), 1000);
    EXPECT_EQ(Value(4096, 3).GetMilliseconds(120), 167);  // 166.67, rounded
    EXPECT_EQ(Value(6144, 1).GetMilliseconds(90), 1000);
    EXPECT_EQ(Value(-4096, 1).GetMilliseconds(120), -500);
}

TEST(Duration, ExactText)
{
    struct Case { CDuration d; const char* text; };
    // Exact values print as reduced fractions of a whole note, with a whole part split off by a
    // plus sign. 36864/15 units over 16384 is 0.15, hence 3/20.
    const Case cases[] = {
        {Value(0, 1), "0"},
        {Value(12288, 1), "3/4"},             // dotted half
        {Value(16384 + 4096, 1), "1+1/4"},    // a bar of 4/4 and a quarter
        {Value(16384, 1), "1"},
        {Value(32768, 1), "2"},
        {Value(4096, 3), "1/12"},
        {Value(16384, 3), "1/3"},
        {Value(36864, 15), "3/20"},
        {Value(-4096, 1), "-1/4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.d.Format(), c.text);
}

// The decimal text of a rounded value keeps the leading zeros of its
// fraction (2.05 is not 2.5) and shows the sign once.
TEST(Duration, RoundedTextKeepsLeadingZeros)
{
    // Clears only the exact flag, which switches Format from fractions to four decimals with a
    // comma.
    auto inexact = [](int32_t n) {
        return CDuration::FromWord(Value(n, 1).GetWord() & ~CDuration::ExactBit);
    };
    EXPECT_EQ(inexact(33587).Format(), "2,0500");
    EXPECT_EQ(inexact(-33587).Format(), "-2,0500");
    // The whole part is 0 and cannot carry the sign, so the minus has to be written separately.
    EXPECT_EQ(inexact(-8192).Format(), "-0,5000");
    EXPECT_EQ(inexact(16384).Format(), "1,0000");
    EXPECT_EQ(inexact(20).Format(), "0,0012");
    EXPECT_EQ(inexact(0).Format(), "0");
}

// Words read from a damaged file may carry the factor 0: nothing divides by it.
TEST(Duration, FactorZeroWordIsHarmless)
{
    // Exact flag set, factor 0, numerator 4096. Ticks come out as 0, while text, milliseconds and
    // sums treat the factor as 1: 4096 + 4096/3 = 16384/3.
    CDuration d = CDuration::FromWord(0x80001000);
    EXPECT_EQ(d.GetTicks(), 0);
    EXPECT_EQ(d.Format(), "1/4");
    EXPECT_EQ(d.GetMilliseconds(120), 500);
    CDuration sum = AddDurations(d, Value(4096, 3));
    EXPECT_EQ(sum.GetNumerator(), 16384);
    EXPECT_EQ(sum.GetFactor(), 3);
    d.Normalise();
    EXPECT_EQ(d.GetFactor(), 1);
}

TEST(Duration, DivisorsAndMultiples)
{
    EXPECT_EQ(GreatestCommonDivisor(12, 8), 4);
    EXPECT_EQ(GreatestCommonDivisor(-12, 8), 4);
    EXPECT_EQ(GreatestCommonDivisor(0, 7), 7);
    EXPECT_EQ(GreatestCommonDivisor(5, 0), 5);
    EXPECT_EQ(GreatestCommonDivisor(9, 3), 3);
    EXPECT_EQ(LeastCommonMultiple(3, 5), 15);
    EXPECT_EQ(LeastCommonMultiple(6, 4), 12);
    EXPECT_EQ(LeastCommonMultiple(15, 3), 15);
}

TEST(Tuplet, ByteFields)
{
    CTuplet t(5, true);
    // The low four bits are the count, 0x10 marks tripartite and 0x20 lengthen. Changing the count
    // later must leave both marks in place, as 0x35 turning into 0x33 shows.
    EXPECT_EQ(t.GetByte(), 0x15);
    EXPECT_TRUE(t.IsSet());
    EXPECT_TRUE(t.IsTripartite());
    EXPECT_FALSE(t.IsLengthen());
    t.SetLengthen();
    EXPECT_EQ(t.GetByte(), 0x35);
    t.SetCount(3);
    EXPECT_EQ(t.GetByte(), 0x33);
    EXPECT_EQ(t.GetCount(), 3);
    t.SetTripartite(false);
    t.SetLengthen(false);
    EXPECT_TRUE(t.IsTriplet());
    t.Clear();
    EXPECT_FALSE(t.IsSet());
    t.SetIndefinite();
    EXPECT_TRUE(t.IsIndefinite());
    EXPECT_TRUE(t.IsSet());
    t.SetTriplet();
    // Starting from the indefinite byte, this proves that SetTriplet replaces the whole byte
    // instead of only the count.
    EXPECT_EQ(t.GetByte(), 3);
    EXPECT_TRUE(CTuplet(2, true).IsTripartiteDuplet());
    EXPECT_TRUE(CTuplet::FromByte(0x32).IsTripartiteDuplet());
    EXPECT_FALSE(CTuplet(2, false).IsTripartiteDuplet());
}

TEST(Tuplet, NormalCountsAndDivisors)
{
    // Entries 0 and 1 are not read, since the loop starts at 2. From 3 upwards the bipartite count
    // is the largest power of two not above the tuplet count.
    const int bipartite[16] = {1, 1, 1, 2, 4, 4, 4, 4, 8, 8, 8, 8, 8, 8, 8, 8};
    const int tripartite[16] = {1, 1, 3, 3, 3, 3, 6, 6, 6, 6, 6, 6, 12, 12, 12, 12};
    for (int count = 2; count < 16; ++count) {
        SCOPED_TRACE(count);
        EXPECT_EQ(CTuplet(count, false).GetNormalCount(), bipartite[count]);
        EXPECT_EQ(CTuplet(count, true).GetNormalCount(), tripartite[count]);
        EXPECT_EQ(CTuplet(count, false).GetDivisor(), count);
        // The tripartite duplet divides by 4, not 2, so its notes last 3/4 of their plain value.
        EXPECT_EQ(CTuplet(count, true).GetDivisor(), count == 2 ? 4 : count);
    }
}

TEST(Tuplet, TimeValues)
{
    struct Case { int noteValue; int dots; uint8_t tuplet; int32_t n; int factor; };
    // Value times normal count over divisor, then reduced: the dotted 16th is 1536 * 4 / 7 =
    // 6144/7. Lengthen doubles the result, taking the triplet eighth from 4096/3 to 8192/3.
    const Case cases[] = {
        {3, 0, 0x03, 4096, 3},    // triplet eighth: 1/12 of a whole
        {3, 0, 0x23, 8192, 3},    // lengthened triplet eighth
        {2, 0, 0x12, 3072, 1},    // tripartite duplet quarter: 4096 * 3 / 4
        {3, 0, 0x05, 8192, 5},    // quintuplet eighth: 2048 * 4 / 5
        {4, 1, 0x07, 6144, 7},    // dotted 16th under a septuplet
        {3, 0, 0x0F, 16384, 15},  // 15-tuplet eighth
        {2, 0, 0x00, 4096, 1},    // regular division
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.tuplet));
        // Starts from factor 0 with the exact flag clear, so the checks pass only if
        // SetTupletValue sets both itself.
        CDuration d = CDuration::FromWord(0);
        d.SetTupletValue(c.noteValue, c.dots, CTuplet::FromByte(c.tuplet));
        ExpectParts(d, c.n, c.factor);
    }
}

// A stored byte with count 0 or 1 has no division: its notes keep their
// plain value instead of dividing by zero or vanishing.
TEST(Tuplet, CountBelowTwoIsTheRegularDivision)
{
    for (uint8_t byte : {0x01, 0x10, 0x11, 0x20, 0x21, 0x31}) {
        SCOPED_TRACE(int(byte));
        CTuplet t = CTuplet::FromByte(byte);
        EXPECT_EQ(t.GetNormalCount(), 1);
        EXPECT_EQ(t.GetDivisor(), 1);
        EXPECT_FALSE(t.HasDivision());
        CDuration d;
        d.SetTupletValue(3, 1, t);
        // A dotted eighth, 2048 * 3/2. The lengthen mark in 0x20, 0x21 and 0x31 does not double
        // it, because there is no division to lengthen.
        ExpectParts(d, 3072, 1);
        // The odd byte is tolerated but not rewritten.
        EXPECT_EQ(t.GetByte(), byte);
    }
}

TEST(Tuplet, Names)
{
    struct Case { uint8_t byte; const char* name; };
    // Prefixes come in a fixed order, lengthen before tripartite. 0xFF has both marks and count
    // 15, yet must be recognised as indefinite before the bits are read separately.
    const Case cases[] = {
        {0x00, "Regular"},
        {0x01, "Regular"},
        {0x02, "Duplet"},
        {0x03, "Triplet"},
        {0x09, "Nontuplet"},
        {0x0B, "11-tuplet"},
        {0x13, "tripartite Triplet"},
        {0x12, "tripartite Duplet"},
        {0x23, "Lengthen note value Triplet"},
        {0x3C, "Lengthen note value tripartite 12-tuplet"},
        {0xFF, "indefinite"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTuplet::FromByte(c.byte).GetName(), c.name);
}

}  // namespace
