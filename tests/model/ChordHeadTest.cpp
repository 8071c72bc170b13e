// Note heads and the chord's head operations: toggling, spelling, shifting,
// transposing and the staff position of a head.
#include "model/app/AppState.h"
#include "model/elements/Chord.h"
#include "model/pitch/Interval.h"
#include "tests/model/ElementTestSupport.h"

#include <gtest/gtest.h>

using namespace elementtest;

namespace {

// Gathers the step of the heads in index order, so comparing the result with a list checks the
// order and the number of heads at once.
std::vector<int> Steps(const CChord& chord)
{
    std::vector<int> steps;
    for (int i = 0; i < chord.GetHeadCount(); ++i)
        steps.push_back(chord.GetHead(i).GetStep());
    return steps;
}

// Sets the application's spelling of every black key for a test.
class SpellingChoice {
public:
    // The table is saved before it is filled; the other way round, the destructor would put the
    // test's own setting back. 1 asks for sharps on the black keys, 0 for flats.
    explicit SpellingChoice(int sharp)
    {
        std::copy(std::begin(g_bSharpSpelling), std::end(g_bSharpSpelling), m_saved);
        std::fill(std::begin(g_bSharpSpelling), std::end(g_bSharpSpelling), sharp);
    }
    // Restoring in the destructor also covers an ASSERT that returns early, so a failed test does
    // not pass its spelling on to the next one.
    ~SpellingChoice() { std::copy(std::begin(m_saved), std::end(m_saved), g_bSharpSpelling); }

private:
    // Must hold as many entries as g_bSharpSpelling, because both copies take their length from
    // the source array's own bounds.
    int m_saved[BlackKeyCount];
};

}  // namespace

TEST(ChordHead, ToggleHeadInsertsInOrderAndKeepsTheLastHead)
{
    CChord chord(2, 0, 4, 0);
    // The result tells what happened: 0 or more is the index of the inserted head, -1 means
    // removed and -2 means refused. Here step 4 is the chord's sole head, so removing it is
    // refused.
    EXPECT_EQ(chord.ToggleHead(4), -2);
    EXPECT_EQ(chord.ToggleHead(0), 0);
    // Step 2 belongs between 0 and 4, so it gets index 1; heads stay sorted by rising step
    // whatever the order of insertion.
    EXPECT_EQ(chord.ToggleHead(2), 1);
    EXPECT_EQ(Steps(chord), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(chord.GetLowestStep(), 0);
    EXPECT_EQ(chord.GetHighestStep(), 4);
    // With three heads present the one at step 0 may go, and the lowest step moves up to 2.
    EXPECT_EQ(chord.ToggleHead(0), -1);
    EXPECT_EQ(Steps(chord), (std::vector<int>{2, 4}));
    EXPECT_EQ(chord.GetLowestStep(), 2);
    EXPECT_EQ(chord.GetHead(0).GetShownAccidental(), CNoteHead::NoAccidental);

    // The remaining heads lie at 2 and 4, so starting at 10 with a new step on every pass makes
    // each toggle an insertion. A repeated step would remove a head again and the loop might not
    // end.
    for (int step = 10; chord.GetHeadCount() < CChord::MaxHeads; ++step)
        chord.ToggleHead(step);
    // A full chord refuses a new step with the same -2 that protects the last head, and its head
    // count stays as it was.
    EXPECT_EQ(chord.ToggleHead(-10), -2);
    EXPECT_EQ(chord.GetHeadCount(), CChord::MaxHeads);
}

TEST(ChordHead, AccidentalModeKeepsBrackets)
{
    CNoteHead head;
    EXPECT_EQ(head.GetShownAccidental(), CNoteHead::NoAccidental);
    head.SetAccidentalBracketed(true);  // not forced: unchanged
    EXPECT_EQ(head.GetRawAccidentalMode(), CNoteHead::accAutomatic);
    head.SetAccidentalMode(CNoteHead::accForced);
    // Brackets are stored as a raw mode of their own, accBracketed, which GetAccidentalMode still
    // reports as accForced. Code that has to tell the two apart must read the raw mode.
    head.SetAccidentalBracketed(true);
    EXPECT_TRUE(head.IsAccidentalBracketed());
    EXPECT_EQ(head.GetAccidentalMode(), CNoteHead::accForced);
    // Forcing an accidental that is already forced must not drop its brackets.
    head.SetAccidentalMode(CNoteHead::accForced);
    EXPECT_EQ(head.GetRawAccidentalMode(), CNoteHead::accBracketed);
    head.SetAccidentalBracketed(false);
    EXPECT_EQ(head.GetRawAccidentalMode(), CNoteHead::accForced);
    head.SetAccidentalMode(CNoteHead::accSuppressed);
    EXPECT_EQ(head.GetAccidentalMode(), CNoteHead::accSuppressed);
}

TEST(ChordHead, HeadFieldsKeepTheirSignedRanges)
{
    CNoteHead head;
    // All fields are set before the first is read, so a negative value that spilled into a
    // neighbouring field would show up below.
    head.SetStep(-64);
    head.SetAlteration(-2);
    head.SetAccidentalColumn(-200);
    head.SetShownAccidental(2);
    head.SetShape(15);
    head.SetFlipped(true);
    EXPECT_EQ(head.GetStep(), -64);
    EXPECT_EQ(head.GetAlteration(), -2);
    EXPECT_EQ(head.GetAccidentalColumn(), -200);
    EXPECT_EQ(head.GetShownAccidental(), 2);
    EXPECT_EQ(head.GetShape(), 15);
    EXPECT_TRUE(head.IsFlipped());
    // Negative values have their high bits set. They must be cut to the width of their field when
    // packed, or bits 30 and up would not remain zero.
    EXPECT_EQ(head.GetWord() >> 30, 0u);
}

TEST(ChordHead, SwitchEnharmonicByDegree)
{
    struct Case {
        int step, alteration;
        // The expected return value. It does not tell whether the head changed: degree 5 without
        // alteration returns true and stays as it is.
        bool ok;
        int newStep, newAlteration;
    };
    // Steps count from the tonic of a major scale, with half steps between degrees 2 and 3 and
    // between 6 and 7. So {3, 0} becomes {2, 1}, the same pitch one step lower, while {1, 1}
    // crosses a whole step and becomes {2, -1}. Double alterations are refused and leave the head
    // unchanged.
    const Case cases[] = {
        {0, 0, true, -1, 1},   // the tonic becomes the seventh raised
        {0, -1, true, -1, 0},
        {0, 1, true, 1, -1},
        {3, 0, true, 2, 1},
        {2, -1, true, 1, 1},
        {2, 0, true, 3, -1},
        {6, 1, true, 7, 0},
        {1, 1, true, 2, -1},
        {4, -1, true, 3, 1},
        {5, 0, true, 5, 0},    // a natural on a whole-tone degree stays
        {-7, 0, true, -8, 1},  // degrees count below the tonic too
        {1, 2, false, 1, 2},
        {1, -2, false, 1, -2},
        // No spelling wraps past the ends of the step range.
        {63, 1, false, 63, 1},    // the top step, raised: one step up
        {-64, -1, false, -64, -1}, // the lowest step (degree 6), lowered: one down
        {-64, 0, true, -63, -1},
    };
    for (const Case& c : cases) {
        CNoteHead head;
        head.SetStep(c.step);
        head.SetAlteration(c.alteration);
        EXPECT_EQ(head.SwitchEnharmonic(), c.ok) << c.step << " " << c.alteration;
        EXPECT_EQ(head.GetStep(), c.newStep) << c.step << " " << c.alteration;
        EXPECT_EQ(head.GetAlteration(), c.newAlteration) << c.step << " " << c.alteration;
    }
}

TEST(ChordHead, RespellTowardsFlatsAndSharps)
{
    struct Case {
        int step, alteration, direction;
        bool ok;
        int newStep, newAlteration;
    };
    // Direction -1 moves one step up and lowers the alteration, 1 moves one step down and raises
    // it, by 1 across a half step and by 2 across a whole step. The result must stay within -2 to
    // 2: {0, -1} towards flats would need -3 on step 1, so it is refused. Direction 0 is refused
    // too.
    const Case cases[] = {
        {2, 0, -1, true, 3, -1},   // E -> F flat
        {2, -2, -1, false, 2, -2},
        {0, 0, -1, true, 1, -2},   // C -> D double flat
        {0, -1, -1, false, 0, -1},
        {3, 0, 1, true, 2, 1},     // F -> E sharp
        {3, 2, 1, false, 3, 2},
        {1, 0, 1, true, 0, 2},     // D -> C double sharp
        {1, 1, 1, false, 1, 1},
        {1, 0, 0, false, 1, 0},
        // No spelling wraps past the ends of the step range.
        {63, 0, -1, false, 63, 0},
        {-64, 0, 1, false, -64, 0},
        {-63, 0, 1, true, -64, 1},
    };
    for (const Case& c : cases) {
        CNoteHead head;
        head.SetStep(c.step);
        head.SetAlteration(c.alteration);
        EXPECT_EQ(head.Respell(c.direction), c.ok) << c.step << " " << c.alteration << " " << c.direction;
        EXPECT_EQ(head.GetStep(), c.newStep);
        EXPECT_EQ(head.GetAlteration(), c.newAlteration);
    }
}

TEST(ChordHead, ComputeSemitoneAgreesWithTheClefCode)
{
    const CClefCode clefs[] = {CClefCode(CClefCode::TrebleCode), CClefCode(CClefCode::fClef, 1, 1),
                               CClefCode(CClefCode::cClef, 2, 1), CClefCode(CClefCode::gClef, 3, 0),
                               CClefCode(CClefCode::gClef, 3, 2), CClefCode(CClefCode::percussionClef, 2, 1)};
    // A fixed pitch anchors the test; the loop below shows just that the two computations agree,
    // which they would also do if both were off by the same amount.
    EXPECT_EQ(CChord::ComputeSemitone(clefs[0], CKey(7), 0, 0), 72);
    // The stride of 5 shares no factor with the 7 degrees, so the steps from -64 to 61 still reach
    // every degree, below and above the tonic.
    for (const CClefCode& clef : clefs)
        for (int key = 0; key <= 14; ++key)
            for (int step = -64; step <= 63; step += 5)
                for (int alteration = -2; alteration <= 2; ++alteration)
                    ASSERT_EQ(CChord::ComputeSemitone(clef, CKey(key), step, alteration),
                              clef.GetSemitone(CKey(key), step, alteration))
                        << int(clef.GetCode()) << " " << key << " " << step;
}

TEST(ChordHead, SpellSemitoneUsesThePreferenceForBlackKeys)
{
    const CClefCode treble(CClefCode::TrebleCode);
    const CKey cMajor(7);
    int step = 0;
    // The preference goes in and comes out: 1 asks for a sharp, -1 for a flat and 0 leaves the
    // choice to the application's table. On return it holds the alteration used, so it has to be
    // set again before the next call.
    int preference = 1;
    CChord::SpellSemitone(73, treble, cMajor, step, preference);  // C sharp
    EXPECT_EQ(step, 0);
    EXPECT_EQ(preference, 1);
    preference = -1;
    CChord::SpellSemitone(73, treble, cMajor, step, preference);  // D flat
    EXPECT_EQ(step, 1);
    EXPECT_EQ(preference, -1);
    preference = -1;
    CChord::SpellSemitone(74, treble, cMajor, step, preference);  // a scale tone
    EXPECT_EQ(step, 1);
    // A scale tone needs no alteration, so the -1 passed in comes back as 0.
    EXPECT_EQ(preference, 0);
    {
        // The inner blocks end the life of one SpellingChoice before the next begins, so the table
        // is restored in between.
        SpellingChoice flats(0);
        preference = 0;
        CChord::SpellSemitone(70, treble, cMajor, step, preference);
        EXPECT_EQ(step, -1);  // B flat below the tonic C
        EXPECT_EQ(preference, -1);
    }
    {
        SpellingChoice sharps(1);
        preference = 0;
        CChord::SpellSemitone(70, treble, cMajor, step, preference);
        EXPECT_EQ(step, -2);  // A sharp
        EXPECT_EQ(preference, 1);
    }
    // Scale tones spell back to their step under every clef and key.
    for (const CClefCode clef : {treble, CClefCode(CClefCode::fClef, 1, 1), CClefCode(CClefCode::cClef, 1, 2)})
        for (int key = 0; key <= 14; ++key)
            for (int s = -40; s <= 40; ++s) {
                // Semitones computed from an unaltered step must lead back to that step, with the
                // preference still 0.
                const int semitone = CChord::ComputeSemitone(clef, CKey(key), s, 0);
                preference = 0;
                CChord::SpellSemitone(semitone, clef, CKey(key), step, preference);
                ASSERT_EQ(step, s) << int(clef.GetCode()) << " key " << key;
                ASSERT_EQ(preference, 0);
            }
}

TEST(ChordHead, TransposeBySemitonesRespellsEveryHead)
{
    SpellingChoice sharps(1);
    CChord chord(2, 0, 0, 0);
    chord.ToggleHead(2);
    ASSERT_TRUE(chord.CanTransposeBySemitones(1));
    // C plus 1 is a black key and becomes step 0 raised, as the table asks for sharps; E plus 1 is
    // the scale tone F, so that head moves to step 3 without alteration.
    chord.TransposeBySemitones(1);
    EXPECT_EQ(Steps(chord), (std::vector<int>{0, 3}));  // C sharp, F
    EXPECT_EQ(chord.GetHead(0).GetAlteration(), 1);
    EXPECT_EQ(chord.GetHead(1).GetAlteration(), 0);
    // Up 1 and down 13 make a net octave down, so both heads land 7 steps below where they began,
    // at -7 and -5, and the sharp is gone.
    chord.TransposeBySemitones(-13);
    EXPECT_EQ(Steps(chord), (std::vector<int>{-7, -5}));
    EXPECT_EQ(chord.GetHead(0).GetAlteration(), 0);

    CChord high(2, 0, 62, 0);
    // Step 62 is a seventh degree; 3 semitones up is the second degree at step 64, one past the
    // top step 63.
    EXPECT_FALSE(high.CanTransposeBySemitones(3));
    EXPECT_EQ(high.GetHead(0).GetStep(), 62);
}

TEST(ChordHead, TransposeByIntervalMovesPitches)
{
    CChord chord(2, 0, 2, -1);  // E flat
    const CInterval majorThird(2, CInterval::major, true);
    ASSERT_TRUE(chord.CanTransposeByInterval(majorThird));
    // A third adds 2 steps, from 2 to 4. E flat plus 4 semitones is G, which needs no alteration.
    chord.TransposeByInterval(majorThird);
    EXPECT_EQ(chord.GetHead(0).GetStep(), 4);
    EXPECT_EQ(chord.GetHead(0).GetAlteration(), 0);

    CChord top(2, 0, 62, 0);
    EXPECT_FALSE(top.CanTransposeByInterval(majorThird));
    EXPECT_EQ(top.GetHead(0).GetStep(), 62);
}

TEST(ChordHead, ShiftDiatonicStaysInRange)
{
    CChord chord(2, 0, -60, 0);
    chord.ToggleHead(60);
    // The outer heads decide: 60 + 3 is just 63, while 60 + 4 and -60 - 5 would leave the range of
    // -64 to 63.
    EXPECT_TRUE(chord.CanShiftDiatonic(3));
    EXPECT_FALSE(chord.CanShiftDiatonic(4));
    EXPECT_FALSE(chord.CanShiftDiatonic(-5));
    chord.ShiftDiatonic(3);
    EXPECT_EQ(Steps(chord), (std::vector<int>{-57, 63}));
}

class ChordPosition : public ElementEnvironmentTest {};

TEST_F(ChordPosition, HeadPositionFollowsClefAndKey)
{
    CChord chord(2, 0, 0, 0);
    chord.ToggleHead(3);
    EXPECT_EQ(chord.GetHeadPosition(0), -1);  // the C in the third space
    EXPECT_EQ(chord.GetHeadY(0), -100);
    // Positions fall as the pitch rises, so three steps up lead from -1 to -4.
    EXPECT_EQ(chord.GetHeadPosition(1), -4);
    chord.SetKey(CKey(8));                    // G major: steps count from G
    // The tonic G lies four steps above C, hence -1 - 4.
    EXPECT_EQ(chord.GetHeadPosition(0), -5);
    chord.SetClef(CClefCode(CClefCode::fClef, 1, 1));
    // Under this clef the C sits at position 1, and G is again four steps higher.
    EXPECT_EQ(chord.GetHeadPosition(0), 1 - 4);
    // The second argument is a transposition in semitones added to the written pitch.
    EXPECT_EQ(chord.GetSoundingPitch(0, -12), CChord::ComputeSemitone(chord.GetClef(), CKey(8), 0, 0) - 12);

    // Back to the first clef and key, where the heads lie at -100 and -400; -250 is exactly
    // halfway between them.
    chord.SetKey(CKey(7));
    chord.SetClef(CClefCode(CClefCode::TrebleCode));
    EXPECT_EQ(chord.FindNearestHead(-130), 0);
    EXPECT_EQ(chord.FindNearestHead(-300), 1);
    EXPECT_EQ(chord.FindNearestHead(-250), 0);  // a tie goes to the first
}

TEST(ChordHead, StaccatoAndTenutoCombine)
{
    struct Case {
        int code;
        bool staccato, on;
        int result;
    };
    // Codes 0 to 3 combine staccato (1) and tenuto (2), so 2 with staccato on gives 3. Higher
    // codes stand alone: switching one of the two on replaces them, as 5 becomes 1, and switching
    // it off leaves them as they are, as with 6.
    const Case cases[] = {
        {0, true, true, 1}, {2, true, true, 3}, {3, true, true, 3}, {5, true, true, 1},
        {1, true, false, 0}, {3, true, false, 2}, {6, true, false, 6},
        {0, false, true, 2}, {1, false, true, 3}, {3, false, true, 3}, {8, false, true, 2},
        {2, false, false, 0}, {3, false, false, 1}, {4, false, false, 4},
    };
    for (const Case& c : cases) {
        CChord chord;
        chord.SetArticulation(c.code);
        if (c.staccato)
            chord.SetStaccato(c.on);
        else
            chord.SetTenuto(c.on);
        EXPECT_EQ(chord.GetArticulation(), c.result) << c.code << (c.staccato ? " staccato " : " tenuto ") << c.on;
    }
}

TEST(ChordHead, NamesComeFromTheStringTable)
{
    EXPECT_EQ(CChord::GetArticulationName(0), "None");
    EXPECT_EQ(CChord::GetArticulationName(3), "Staccato+Tenuto");
    EXPECT_EQ(CChord::GetArticulationName(8), "Heavy beat");
    EXPECT_EQ(CChord::GetArticulationName(9), "");
    EXPECT_EQ(CChord::GetStemDirectionName(0), "automatic (as fixed in the voice format)");
    EXPECT_EQ(CChord::GetStemDirectionName(-1), "down");
    EXPECT_EQ(CChord::GetStemDirectionName(3), "no stem");
    // 2 lies between valid directions yet has no name, so a check of the range alone would not do.
    EXPECT_EQ(CChord::GetStemDirectionName(2), "");
}

TEST(ChordHead, StemWordFieldsAreIndependent)
{
    CChord chord;
    // Extreme and negative values are written first and read back afterwards, so a setter that
    // touched another field's bits would be noticed.
    chord.SetStemLengthChange(-128);
    chord.SetBeamShift(127);
    chord.SetBeamSlopeChange(-1);
    chord.SetTremoloBars(7);
    chord.SetStemDirection(CChord::stemDown);
    chord.SetStaffShift(1);
    EXPECT_EQ(chord.GetStemLengthChange(), -128);
    EXPECT_EQ(chord.GetBeamShift(), 127);
    EXPECT_EQ(chord.GetBeamSlopeChange(), -1);
    EXPECT_EQ(chord.GetTremoloBars(), 7);
    EXPECT_EQ(chord.GetStemDirection(), -1);
    EXPECT_EQ(chord.GetStaffShift(), 1);
    // Writing over fields that are already set shows that the old bits are cleared first and that
    // the tremolo bars survive.
    chord.SetStaffShift(-1);
    chord.SetStemDirection(CChord::stemNone);
    EXPECT_EQ(chord.GetStaffShift(), -1);
    EXPECT_EQ(chord.GetStemDirection(), 3);
    EXPECT_EQ(chord.GetTremoloBars(), 7);
}
