// Duration elements: note value steps, durations and the spacing metrics.
#include "model/elements/Chord.h"
#include "model/elements/Rest.h"
#include "tests/model/ElementTestSupport.h"

#include <gtest/gtest.h>

using namespace elementtest;

// Value -1 is the breve, 0 the whole note and 7 the shortest. Step 1 or -1 goes to the next longer
// or shorter form, which may only add or drop dots, while 2 and -2 double and halve. A refused
// step returns false and leaves value and dots alone, so those rows repeat their input.
TEST(ElementDuration, ChangeNoteValueSteps)
{
    struct Case {
        int value, dots, step;
        bool possible;
        int newValue, newDots;
    };
    const Case cases[] = {
        {2, 0, 1, true, 2, 1},     // quarter -> dotted quarter
        {2, 1, 1, true, 1, 0},     // dotted quarter -> half
        {7, 0, 1, true, 6, 0},     // 1/128 -> 1/64
        {7, 1, 1, true, 6, 1},     // dots kept
        {-1, 0, 1, false, -1, 0},  // nothing longer than a breve
        {0, 0, 2, true, -1, 0},
        {-1, 0, 2, false, -1, 0},
        {0, 0, -1, true, 1, 1},    // whole -> dotted half
        {6, 0, -1, true, 7, 0},    // 1/64 -> 1/128 without a dot
        {7, 0, -1, false, 7, 0},
        {7, 2, -1, true, 7, 0},
        {3, 2, -1, true, 3, 0},
        {2, 0, -2, true, 3, 0},
        {6, 1, -2, false, 6, 1},   // a dotted 1/64 cannot be halved
        {5, 1, -2, true, 6, 1},
        {2, 0, 3, false, 2, 0},
        {2, 0, 0, false, 2, 0},
    };
    for (const Case& c : cases) {
        CChord chord(c.value, c.dots);
        // With false the call only answers whether the step is possible; the next check makes sure
        // the chord is untouched before the same step is really made.
        EXPECT_EQ(chord.ChangeNoteValue(c.step, false), c.possible) << c.value << "/" << c.dots << " step " << c.step;
        EXPECT_EQ(chord.GetNoteValue(), c.value) << "the test form changed the value";
        EXPECT_EQ(chord.ChangeNoteValue(c.step, true), c.possible);
        EXPECT_EQ(chord.GetNoteValue(), c.newValue) << c.value << "/" << c.dots << " step " << c.step;
        EXPECT_EQ(chord.GetDots(), c.newDots) << c.value << "/" << c.dots << " step " << c.step;
    }
}

// A quarter is 4096 ticks, so its dot adds 2048 and gives 6144. The eighth in a triplet is 2048 *
// 2 / 3 = 1365, rounded down because the multiplication comes first and the division is whole. A
// note flagged as having no value lasts nothing and gets a sort rank of its own.
TEST(ElementDuration, DurationFollowsValueDotsTupletAndGraceFlag)
{
    CChord dotted(2, 1);
    EXPECT_EQ(dotted.GetDuration().GetTicks(), 6144);
    CChord triplet(3, 0);
    triplet.SetTuplet(CTuplet(3, false));
    EXPECT_EQ(triplet.GetDuration().GetTicks(), 2048 * 2 / 3);
    CChord grace(3, 0);
    grace.SetNoValue(true);
    EXPECT_TRUE(grace.GetDuration().IsZero());
    EXPECT_EQ(grace.GetSortRank(), CVoiceItem::rankNoValue);
    EXPECT_EQ(CChord().GetSortRank(), CVoiceItem::rankNoteOrRest);
}

// The length is bars times the meter's bar. The meter's second number is a note value, so (6, 3)
// is six eighths: 6 * 2048 = 12288, and three bars make 36864.
TEST(ElementDuration, MultiBarRestLastsItsBars)
{
    CRest rest;
    rest.SetBarCount(3);
    rest.SetMeter(CMeter(6, 3));
    EXPECT_EQ(rest.GetDuration().GetTicks(), 36864);
    rest.SetMeter(CMeter(4, 2));
    EXPECT_EQ(rest.GetDuration().GetTicks(), 3 * 16384);
    // The style bits stay while the count is set.
    rest.SetTraditionalForm(false);
    // While a bar count is set the stored value holds style bits, so this call is ignored: the
    // value reads as 0 and 0x0A stays stored. Once the count is 0 again, the same call takes
    // effect.
    rest.SetNoteValue(5);
    EXPECT_EQ(rest.GetNoteValue(), 0);
    EXPECT_EQ(rest.GetStoredNoteValue(), 0x0A);
    rest.SetBarCount(0);
    rest.SetNoteValue(5);
    EXPECT_EQ(rest.GetNoteValue(), 5);
}

class ElementMetrics : public ElementEnvironmentTest {};

// The x offset counts quarter spaces: -3 * 240 / 4 = -180. Side spaces are fractions of a staff
// space over 256, and small chords divide by 384 instead, which is two thirds of the size. The
// left space thus goes from 56 to 37 after rounding down.
TEST_F(ElementMetrics, OffsetAndSpacesScaleWithTheStaffSpace)
{
    m_env.space = 240;
    CChord chord(2);
    chord.SetX(1000);
    chord.SetXOffset(-3);
    EXPECT_EQ(chord.GetX(false), 1000);
    EXPECT_EQ(chord.GetX(true), 1000 - 180);
    EXPECT_EQ(chord.GetLeftSpace(), 240 * 60 / 256);
    EXPECT_EQ(chord.GetRightSpace(), 240 * 1079 / 256);
    chord.SetSmall(true);
    EXPECT_EQ(chord.GetLeftSpace(), 240 * 60 / 384);
    EXPECT_EQ(chord.GetRightSpace(), 240 * 1079 / 384);

    chord.SetExtents(50, 90);
    EXPECT_EQ(chord.GetLeftExtent(), 50);
    EXPECT_EQ(chord.GetRightExtent(), 90);
    // With this switch off, the right extent answers 0 in place of the 90 just set.
    m_env.moveForGraphics = false;
    EXPECT_EQ(chord.GetRightExtent(), 0);
}

// Unlike a chord, a small rest keeps the divisor 256: 200 * 809 / 256 = 632. With a bar count the
// note value no longer decides the width.
TEST_F(ElementMetrics, RestRightSpaceIgnoresSmallAndUsesTheBreveForBars)
{
    CRest rest(3);
    rest.SetSmall(true);
    EXPECT_EQ(rest.GetRightSpace(), 200 * 809 / 256);
    rest.SetBarCount(4);
    EXPECT_EQ(rest.GetRightSpace(), 200 * 2559 / 256);
}

TEST_F(ElementMetrics, RestExtentsByForm)
{
    struct Case {
        int value, bars;
        bool traditional, small;
        int left, right;
    };
    // One and two bars take the widths of a whole rest, whatever the note value. Seven bars in the
    // traditional form are 8 units of two thirds of a space, 2 * 200 * 8 / 3 = 1066. The bar form
    // is six spaces wide.
    const Case cases[] = {
        {2, 0, true, false, 200 * 120 / 256, 200 * 320 / 256},
        {-1, 0, true, false, 200 * 80 / 256, 200 * 680 / 256},
        {7, 0, true, true, 200 * 160 / 384, 200 * 520 / 384},
        {2, 1, true, false, 200 * 80 / 256, 200 * 360 / 256},  // whole rest widths
        {2, 2, true, false, 200 * 80 / 256, 200 * 360 / 256},
        {2, 7, true, false, 0, 2 * 200 * 8 / 3},
        {2, 7, false, false, 0, 6 * 200},
    };
    for (const Case& c : cases) {
        CRest rest(c.value);
        rest.SetSmall(c.small);
        rest.SetBarCount(c.bars);
        rest.SetTraditionalForm(c.traditional);
        // Runs after the setters, so that the extents are worked out for the final form.
        rest.LayoutPass();
        EXPECT_EQ(rest.GetLeftExtent(), c.left) << c.value << " " << c.bars;
        EXPECT_EQ(rest.GetRightExtent(), c.right) << c.value << " " << c.bars;
    }
}

// The expected numbers follow from splitting the count into signs of four, two and one bars. Each
// sign but the last takes 3 units; the last takes 2 if it stands for one bar, otherwise 1. Seven
// bars are 4 + 2 + 1, so 3 + 3 + 2 = 8.
TEST(ElementDuration, MultiBarUnitsCoverEveryCount)
{
    const int table[] = {5, 1, 5, 4, 8, 4, 8};
    for (int bars = 3; bars <= 9; ++bars)
        EXPECT_EQ(CRest::GetMultiBarUnits(bars), table[bars - 3]) << bars;
    // Ten bars: 177, 177, 176.
    EXPECT_EQ(CRest::GetMultiBarUnits(10), 7);
    // 255 bars are 63 fours, a two and a one: 65 signs, so 3 * 64 + 2 = 194.
    EXPECT_EQ(CRest::GetMultiBarUnits(255), 3 * (63 + 1 + 1 - 1) + 2);
}

// The bare copy keeps value, dots, tuplet, size and heads with their alterations. Articulation,
// verses and a rest's vertical offset go back to their defaults.
TEST(ElementDuration, CloneBareKeepsRhythmAndDropsTheRest)
{
    CChord chord(4, 1, 3, 1);
    chord.ToggleHead(5);
    chord.SetTuplet(CTuplet(5, false));
    chord.SetSmall(true);
    chord.SetArticulation(CChord::artTenuto);
    CLyricSyllable s;
    s.m_strSyllable = "la";
    chord.SetSyllable(0, s);
    std::unique_ptr<CDurationItem> bare(chord.CloneBare());
    const CChord& copy = dynamic_cast<const CChord&>(*bare);
    EXPECT_EQ(copy.GetNoteValue(), 4);
    EXPECT_EQ(copy.GetDots(), 1);
    EXPECT_EQ(copy.GetTuplet(), CTuplet(5, false));
    EXPECT_TRUE(copy.IsSmall());
    EXPECT_EQ(copy.GetArticulation(), CChord::artNone);
    EXPECT_EQ(copy.GetVerseCount(), 0);
    ASSERT_EQ(copy.GetHeadCount(), 2);
    EXPECT_EQ(copy.GetHead(0).GetAlteration(), 1);
    EXPECT_EQ(copy.GetHead(1).GetStep(), 5);

    CRest rest(5, 1);
    rest.SetVerticalOffset(2);
    std::unique_ptr<CDurationItem> bareRest(rest.CloneBare());
    EXPECT_EQ(bareRest->GetType(), CVoiceItem::typeRest);
    EXPECT_EQ(bareRest->GetNoteValue(), 5);
    EXPECT_EQ(bareRest->GetDots(), 1);
    EXPECT_EQ(static_cast<CRest&>(*bareRest).GetVerticalOffset(), 0);
}

// Roots count fifths from C, and a semitone up is seven fifths. Steps of twelve fifths are then
// taken off or added until the root is a usual name: D up 13 semitones is 2 + 7 = 9 without the
// octave, less 12 gives -3, E flat. The results in this table lie between -4 and 7, so C raised by
// one is C sharp (7) and not D flat (-5).
TEST(ElementDuration, ChordRootsMoveAroundTheCircleOfFifths)
{
    const struct {
        int root, semitones, result;
    } cases[] = {
        {0, 2, 2},     // C -> D
        {0, 1, 7},     // C -> C sharp
        {0, 10, -2},   // C -> B flat
        {-1, 6, 5},    // F -> B
        {7, -1, 0},    // C sharp -> C
        {-4, 0, -4},   // A flat stays
        {3, -24, 3},   // whole octaves change nothing
        {2, 13, -3},   // D -> E flat
    };
    for (const auto& c : cases)
        EXPECT_EQ(CDurationItem::TransposeChordRoot(c.root, c.semitones), c.result) << c.root << " " << c.semitones;
}
