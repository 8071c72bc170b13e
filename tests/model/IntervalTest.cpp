#include "model/pitch/Interval.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using Q = CInterval::Quality;

struct IntervalShape {
    int steps, quality;
    bool up;
    int octaves;
};

void ExpectShape(const CInterval& i, IntervalShape s, const char* what)
{
    EXPECT_EQ(i.GetSteps(), s.steps) << what;
    EXPECT_EQ(i.GetQuality(), s.quality) << what;
    EXPECT_EQ(i.IsUp(), s.up) << what;
    EXPECT_EQ(i.GetOctaves(), s.octaves) << what;
}

struct FromPitchesCase {
    const char* what;
    CPitch from, to;
    IntervalShape expected;
    int semitones;
};

const FromPitchesCase kFromPitchesCases[] = {
    {"C to E flat", {0, 0}, {2, -1}, {2, Q::minor, true, 0}, 3},
    {"E to C", {2, 0}, {0, 0}, {2, Q::major, false, 0}, -4},
    {"B to C above", {-1, 0}, {0, 0}, {1, Q::minor, true, 0}, 1},
    {"C to B sharp", {0, 0}, {6, 1}, {6, Q::augmented, true, 0}, 12},
    {"C to C", {0, 0}, {0, 0}, {0, Q::perfect, true, 0}, 0},
    {"C to G an octave up", {0, 0}, {11, 0}, {4, Q::perfect, true, 1}, 19},
    {"C to F sharp", {0, 0}, {3, 1}, {3, Q::augmented, true, 0}, 6},
    {"C to G flat", {0, 0}, {4, -1}, {4, Q::diminished, true, 0}, 6},
    {"C to C flat", {0, 0}, {0, -1}, {7, Q::diminished, true, -1}, -1},
    {"G to C below", {4, 0}, {0, 0}, {4, Q::perfect, false, 0}, -7},
    {"G to G below", {4, 0}, {-3, 0}, {0, Q::perfect, false, 1}, -12},
    // Pitches that sound below the lower step once measured without end;
    // the wrap to the seventh below now carries the octave with it.
    {"C to C double flat", {0, 0}, {0, -2}, {6, Q::minor, true, -1}, -2},
    {"B sharp to C flat above", {-1, 1}, {0, -1}, {7, Q::diminished, true, -1}, -1},
};

TEST(IntervalTest, FromPitchesMeasuresDegreeAndQuality)
{
    for (const FromPitchesCase& c : kFromPitchesCases) {
        CInterval i = CInterval::FromPitches(c.from, c.to);
        ExpectShape(i, c.expected, c.what);
        EXPECT_EQ(i.GetSemitones(), c.semitones) << c.what;
    }
}

TEST(IntervalTest, FromPitchesEndsAndKeepsTheSoundingDistance)
{
    // Every pair of spellings within two octaves, up to double sharps and
    // flats: the measure ends, names a degree and quality that exist, and
    // its size is the sounding distance between the two pitches.
    for (int fromStep = -14; fromStep <= 14; ++fromStep)
        for (int fromAlt = -2; fromAlt <= 2; ++fromAlt)
            for (int toStep = -14; toStep <= 14; ++toStep)
                for (int toAlt = -2; toAlt <= 2; ++toAlt) {
                    CPitch from(fromStep, fromAlt), to(toStep, toAlt);
                    CInterval i = CInterval::FromPitches(from, to);
                    SCOPED_TRACE(testing::Message() << "(" << fromStep << "," << fromAlt << ") to ("
                                                    << toStep << "," << toAlt << ")");
                    ASSERT_GE(i.GetSteps(), 0);
                    ASSERT_LE(i.GetSteps(), 7);
                    EXPECT_EQ(i.IsUp(), toStep >= fromStep);
                    EXPECT_EQ(i.GetSemitones(), to.GetSemitones() - from.GetSemitones());
                }
}

TEST(IntervalTest, NormaliseMovesPrimesAndOctaves)
{
    CInterval dimPrime(0, Q::diminished, true);
    ExpectShape(dimPrime, {7, Q::diminished, true, -1}, "diminished prime up");
    EXPECT_EQ(dimPrime.GetSemitones(), -1);
    CInterval dimPrimeDown(0, Q::diminished, false);
    EXPECT_EQ(dimPrimeDown.GetSemitones(), 1);

    CInterval augOctave(7, Q::augmented, true);
    ExpectShape(augOctave, {0, Q::augmented, true, 1}, "augmented octave");
    EXPECT_EQ(augOctave.GetSemitones(), 13);

    CInterval tenth(9, Q::major, true);
    ExpectShape(tenth, {2, Q::major, true, 1}, "major tenth");
    EXPECT_EQ(tenth.GetSemitones(), 16);
    CInterval octave(14, Q::perfect, true);
    ExpectShape(octave, {7, Q::perfect, true, 1}, "double octave");
    CInterval below(-3, Q::perfect, true);
    ExpectShape(below, {4, Q::perfect, true, -1}, "fourth below as fifth");
}

struct FifthsCase {
    int n;
    IntervalShape expected;
};

const FifthsCase kFifthsCases[] = {
    {0, {0, Q::perfect, true, 0}},    {1, {4, Q::perfect, true, 0}},
    {-1, {4, Q::perfect, false, 0}},  {2, {1, Q::major, true, 0}},
    {5, {6, Q::major, true, 0}},      {6, {3, Q::augmented, true, 0}},
    {-6, {3, Q::augmented, false, 0}}, {7, {0, Q::augmented, true, 0}},
    {12, {6, Q::augmented, true, 0}},
};

TEST(IntervalTest, FromFifths)
{
    for (const FifthsCase& c : kFifthsCases)
        ExpectShape(CInterval::FromFifths(c.n), c.expected, std::to_string(c.n).c_str());
}

TEST(IntervalTest, InvertGivesTheComplement)
{
    CInterval third(2, Q::major, true);
    third.Invert();
    ExpectShape(third, {5, Q::minor, true, 0}, "major third");
    CInterval fourth(3, Q::perfect, false);
    fourth.Invert();
    ExpectShape(fourth, {4, Q::perfect, false, 0}, "perfect fourth down");
}

struct TransposeCase {
    const char* what;
    CPitch pitch;
    CInterval interval;
    CPitch expected;
};

const TransposeCase kTransposeCases[] = {
    {"E flat + major third", {2, -1}, CInterval(2, Q::major, true), {4, 0}},
    {"C + diminished prime", {0, 0}, CInterval(0, Q::diminished, true), {0, -1}},
    {"G - major third", {4, 0}, CInterval(2, Q::major, false), {2, -1}},
    {"C - octave", {0, 0}, CInterval(7, Q::perfect, false), {-7, 0}},
    {"B below + minor second", {-1, 0}, CInterval(1, Q::minor, true), {0, 0}},
    {"F sharp + augmented fourth", {3, 1}, CInterval(3, Q::augmented, true), {6, 1}},
    {"B flat + perfect fifth", {-1, -1}, CInterval(4, Q::perfect, true), {3, 0}},
    {"C + augmented prime", {0, 0}, CInterval(0, Q::augmented, true), {0, 1}},
};

TEST(IntervalTest, TransposePitch)
{
    for (const TransposeCase& c : kTransposeCases)
        EXPECT_EQ(c.interval.TransposePitch(c.pitch), c.expected) << c.what;
}

TEST(IntervalTest, TransposePitchSpellsOctavesOnTheirLetter)
{
    // An augmented octave is kept as an augmented prime one octave up; it
    // still lands on the C above, not on B double sharp.
    CInterval augOctave(7, Q::augmented, true);
    EXPECT_EQ(augOctave.TransposePitch(CPitch(0, 0)), CPitch(7, 1));
    CInterval augOctaveDown(7, Q::augmented, false);
    EXPECT_EQ(augOctaveDown.TransposePitch(CPitch(0, 0)), CPitch(-7, -1));
    CInterval dimPrimeDown(0, Q::diminished, false);
    EXPECT_EQ(dimPrimeDown.TransposePitch(CPitch(0, 0)), CPitch(0, 1));
}

TEST(IntervalTest, TransposePitchReachesTheMeasuredPitch)
{
    // Measuring two pitches and transposing the first by the result gives
    // the second back whenever the measure kept the letter distance (an F to
    // B sharp is measured as a fifth and so reaches C).
    int kept = 0;
    for (int fromStep = -7; fromStep <= 7; ++fromStep)
        for (int toStep = -14; toStep <= 14; ++toStep)
            for (int alt = -1; alt <= 1; ++alt) {
                CPitch from(fromStep, 0), to(toStep, alt);
                CInterval i = CInterval::FromPitches(from, to);
                if (i.GetSteps() + 7 * i.GetOctaves() != std::abs(toStep - fromStep))
                    continue;
                ++kept;
                EXPECT_EQ(i.TransposePitch(from), to) << fromStep << " to (" << toStep << "," << alt << ")";
            }
    EXPECT_GT(kept, 1200);  // nearly all of the 1305 pairs
}

TEST(IntervalTest, DisplayNames)
{
    EXPECT_EQ(CInterval::GetDegreeName(0), "prime");
    EXPECT_EQ(CInterval::GetDegreeName(7), "octave");
    EXPECT_EQ(CInterval::GetQualityName(0), "diminished");
    EXPECT_EQ(CInterval::GetQualityName(4), "augmented");
    EXPECT_EQ(CInterval::GetDegreeName(8), "");
    EXPECT_EQ(CInterval::GetQualityName(-1), "");
}

}  // namespace
