#include "model/codes/ClefCode.h"
#include "model/codes/Key.h"
#include "model/pitch/DiatonicMath.h"
#include "model/pitch/Interval.h"

#include <gtest/gtest.h>

namespace {

using Q = CInterval::Quality;

struct TonicCase {
    int key, semitone, step;
};

// C flat's tonic counts as the C above (step 7), one semitone below it.
const TonicCase kTonics[] = {
    {0, 11, 7}, {1, 6, 4},  {2, 1, 1},  {3, 8, 5},   {4, 3, 2},
    {5, 10, 6}, {6, 5, 3},  {7, 0, 0},  {8, 7, 4},   {9, 2, 1},
    {10, 9, 5}, {11, 4, 2}, {12, 11, 6}, {13, 6, 3}, {14, 1, 0},
};

TEST(KeyTest, TonicSemitoneAndStep)
{
    for (const TonicCase& c : kTonics) {
        CKey key(c.key);
        EXPECT_EQ(key.GetTonicSemitone(), c.semitone) << "key " << c.key;
        EXPECT_EQ(key.GetTonicStep(), c.step) << "key " << c.key;
    }
}

TEST(KeyTest, KeyByTonicSemitonePrefersFewerAccidentals)
{
    const int expected[12] = {7, 2, 9, 4, 11, 6, 1, 8, 3, 10, 5, 0};
    for (int s = 0; s < 12; ++s) {
        EXPECT_EQ(CKey::FromTonicSemitone(s).GetCode(), expected[s]) << s;
        EXPECT_EQ(CKey::FromTonicSemitone(s - 12).GetCode(), expected[s]) << s - 12;
    }
}

TEST(KeyTest, DegreeAlterationsSpellTheMajorScale)
{
    // In every key, each degree's letter with its alteration sounds the
    // major scale above the tonic; steps below zero name the same degrees.
    const int majorScale[7] = {0, 2, 4, 5, 7, 9, 11};
    for (int k = 0; k <= 14; ++k) {
        CKey key(k);
        int sharps = 0, flats = 0;
        for (int degree = 0; degree < 7; ++degree) {
            int alteration = key.GetDegreeAlteration(degree);
            EXPECT_EQ(key.GetDegreeAlteration(degree - 21), alteration);
            sharps += alteration > 0;
            flats += alteration < 0;
            int letter = FloorMod(key.GetTonicStep() + degree, 7);
            EXPECT_EQ(FloorMod(NaturalStepSemitones(letter) + alteration, 12),
                      FloorMod(key.GetTonicSemitone() + majorScale[degree], 12))
                << "key " << k << " degree " << degree;
        }
        EXPECT_EQ(sharps - flats, key.GetAccidentals()) << "key " << k;
    }
    EXPECT_EQ(CKey(8).GetDegreeAlteration(6), 1);   // F sharp in G major
    EXPECT_EQ(CKey(6).GetDegreeAlteration(3), -1);  // B flat in F major
}

struct SemitoneTransposeCase {
    int key, n;
    bool preferSharps;
    int newKey, correction;
};

const SemitoneTransposeCase kSemitoneCases[] = {
    {7, 1, false, 2, 0},     // C to D flat
    {7, 1, true, 14, 0},     // C to C sharp
    {12, 1, false, 7, 7},    // B to C: the tonic passes C
    {7, 11, false, 0, 0},    // C to C flat
    {7, 11, true, 12, 0},    // C to B
    {12, 2, false, 2, 7},    // B to D flat
    {12, 2, true, 14, 7},    // B to C sharp
    {7, -1, false, 0, -7},   // C down to C flat
    {8, -2, false, 6, 0},    // G down to F
    {7, 0, false, 7, 0},
    // Whole octaves: the key of the remainder, seven steps per octave.
    {7, 12, false, 7, 7},
    {7, -12, false, 7, -7},
    {7, 13, false, 2, 7},
    {12, 13, false, 7, 14},
    {7, -13, false, 0, -14},
    {7, 24, false, 7, 14},
    {7, -25, true, 12, -21},
};

TEST(KeyTest, TransposeBySemitones)
{
    for (const SemitoneTransposeCase& c : kSemitoneCases) {
        CKey key(c.key);
        int correction = key.TransposeBySemitones(c.n, c.preferSharps);
        EXPECT_EQ(key.GetCode(), c.newKey) << "key " << c.key << " by " << c.n;
        EXPECT_EQ(correction, c.correction) << "key " << c.key << " by " << c.n;
    }
}

// The sounding semitone of a head of the treble clef.
int Sounding(CKey key, int step)
{
    return CClefCode().GetSemitone(key, step, 0);
}

TEST(KeyTest, TransposedHeadsSoundTheAmountHigher)
{
    // Heads are stored relative to the tonic: moving the key and adding the
    // octave correction to every step must move every head by exactly the
    // amount, however far and from whichever key.
    for (int k = 0; k <= 14; ++k)
        for (int n = -30; n <= 30; ++n)
            for (bool sharps : {false, true}) {
                CKey key(k);
                int correction = key.TransposeBySemitones(n, sharps);
                for (int step : {-20, 0, 13})
                    EXPECT_EQ(Sounding(key, step + correction), Sounding(CKey(k), step) + n)
                        << "key " << k << " by " << n << " step " << step;
            }
}

TEST(KeyTest, TransposeByIntervalSpellsTheTonicOnTheDegree)
{
    struct Case {
        int key;
        CInterval interval;
        int newKey, correction;
    } const cases[] = {
        {6, CInterval(3, Q::augmented, true), 12, 0},   // F to B
        {6, CInterval(4, Q::diminished, true), 0, 0},   // F to C flat
        {7, CInterval(0, Q::augmented, true), 14, 0},   // C to C sharp
        {7, CInterval(1, Q::minor, true), 2, 0},        // C to D flat
        {7, CInterval(3, Q::augmented, true), 13, 0},   // C to F sharp
        {7, CInterval(4, Q::diminished, true), 1, 0},   // C to G flat
        {7, CInterval(6, Q::major, true), 12, 0},       // C to B
        {8, CInterval(2, Q::major, false), 4, 0},       // G down to E flat
        {7, CInterval(1, Q::major, false), 5, -7},      // C down to B flat
        {12, CInterval(1, Q::major, true), 14, 7},      // B to C sharp
        {7, CInterval(7, Q::perfect, true), 7, 7},      // an octave up
        {7, CInterval(7, Q::perfect, false), 7, -7},    // an octave down
        {7, CInterval(7, Q::augmented, true), 14, 7},   // augmented octave
    };
    for (const Case& c : cases) {
        CKey key(c.key);
        int correction = key.TransposeByInterval(c.interval);
        EXPECT_EQ(key.GetCode(), c.newKey) << "key " << c.key << " steps " << c.interval.GetSteps();
        EXPECT_EQ(correction, c.correction) << "key " << c.key << " steps " << c.interval.GetSteps();
    }
}

// Primes, fourths, fifths and octaves are perfect, the others minor or
// major; all can be diminished or augmented.
bool DegreeHasQuality(int steps, int quality)
{
    bool perfectDegree = steps == 0 || steps == 3 || steps == 4 || steps == 7;
    if (quality == Q::diminished || quality == Q::augmented)
        return true;
    return perfectDegree == (quality == Q::perfect);
}

TEST(KeyTest, TransposedByIntervalHeadsSoundTheInterval)
{
    for (int k = 0; k <= 14; ++k)
        for (int steps = 0; steps <= 7; ++steps)
            for (int quality = 0; quality <= 4; ++quality)
                for (bool up : {false, true}) {
                    if (!DegreeHasQuality(steps, quality))
                        continue;
                    CInterval interval(steps, quality, up);
                    CKey key(k);
                    int correction = key.TransposeByInterval(interval);
                    EXPECT_EQ(Sounding(key, correction), Sounding(CKey(k), 0) + interval.GetSemitones())
                        << "key " << k << " steps " << steps << " quality " << quality << " up " << up;
                }
}

TEST(KeyTest, DistanceWalksByFifths)
{
    EXPECT_EQ(CKey(7).GetDistance(CKey(8), true), 7);  // C up to G
    EXPECT_EQ(CKey(8).GetDistance(CKey(7), true), 5);  // G up to C
    EXPECT_EQ(CKey(7).GetDistance(CKey(7), true), 12);
    EXPECT_EQ(CKey(7).GetDistance(CKey(7), false), 12);
    for (int a = 0; a <= 14; ++a)
        for (int b = 0; b <= 14; ++b) {
            int up = CKey(a).GetDistance(CKey(b), true);
            int down = CKey(a).GetDistance(CKey(b), false);
            int tonicUp = FloorMod(CKey(b).GetTonicSemitone() - CKey(a).GetTonicSemitone(), 12);
            EXPECT_EQ(up, tonicUp == 0 ? 12 : tonicUp) << a << " to " << b;
            EXPECT_EQ(down, up == 12 ? 12 : 12 - up) << a << " to " << b;
        }
}

TEST(KeyTest, StoredBytesPastSevenSharpsReadAsCMajor)
{
    EXPECT_EQ(CKey::FromStoredByte(14).GetCode(), 14);
    EXPECT_EQ(CKey::FromStoredByte(0).GetCode(), 0);
    EXPECT_EQ(CKey::FromStoredByte(15).GetCode(), 7);
    EXPECT_EQ(CKey::FromStoredByte(255).GetCode(), 7);
}

}  // namespace
