#include "model/pitch/Pitch.h"

#include <gtest/gtest.h>

namespace {

struct SemitoneCase {
    int step, alteration, semitones;
};

// Steps below the reference C count whole octaves downward (floor), so the
// B below C is -1 and the C two octaves down -24.
const SemitoneCase kSemitoneCases[] = {
    {0, 0, 0},    {7, 0, 12},   {-1, 0, -1},  {-7, 0, -12},  {-8, 0, -13},
    {2, -1, 3},   {6, 1, 12},   {0, -2, -2},  {-14, 0, -24}, {-64, 0, -109},
    {63, 0, 108}, {-3, -1, -6}, {3, 1, 6},    {-777, 0, -1332},
};

TEST(PitchTest, SemitonesCountOctavesByFloorDivision)
{
    for (const SemitoneCase& c : kSemitoneCases)
        EXPECT_EQ(CPitch(c.step, c.alteration).GetSemitones(), c.semitones)
            << "step " << c.step << " alteration " << c.alteration;
}

TEST(PitchTest, MoveByFifthsKeepsSpellingAndOctave)
{
    // Every fifth is four steps and seven semitones, whichever way and
    // however far: B goes to F sharp, F down to B flat.
    for (int n = -20; n <= 20; ++n) {
        CPitch p;
        p.MoveByFifths(n);
        EXPECT_EQ(p.GetStep(), 4 * n) << n;
        EXPECT_EQ(p.GetSemitones(), 7 * n) << n;
    }
    CPitch b(6, 0);
    b.MoveByFifths(1);
    EXPECT_EQ(b, CPitch(10, 1));  // F sharp
    CPitch f(3, 0);
    f.MoveByFifths(-1);
    EXPECT_EQ(f, CPitch(-1, -1));  // B flat below
    CPitch c;
    c.MoveByFifths(-2);
    EXPECT_EQ(c, CPitch(-8, -1));  // C, F, B flat
}

struct FifthsCase {
    int n, step, alteration;
};

const FifthsCase kFifthsCases[] = {
    {0, 0, 0},   {1, 4, 0},    {2, 1, 0},   {5, 6, 0},   {6, 3, 1},
    {7, 0, 1},   {12, 6, 1},   {-1, -4, 0}, {-5, -6, 0}, {-6, -3, -1},
    {-7, 0, -1},
};

TEST(PitchTest, SetFromFifthsReducesToOneOctave)
{
    for (const FifthsCase& c : kFifthsCases) {
        CPitch p(40, 2);
        p.SetFromFifths(c.n);
        EXPECT_EQ(p, CPitch(c.step, c.alteration)) << "n = " << c.n;
    }
}

}  // namespace
