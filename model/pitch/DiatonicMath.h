#pragma once
// Integer helpers of the diatonic arithmetic. Steps and semitones go below
// zero (head steps reach -64), and the 7- and 12-entry tables they index need
// the mathematical floor division with a non-negative remainder, not C++'s
// truncation.

// a / b rounded toward minus infinity (b > 0).
constexpr int FloorDiv(int a, int b)
{
    int q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// a mod b in 0 ... b - 1 (b > 0).
constexpr int FloorMod(int a, int b)
{
    int r = a % b;
    return r < 0 ? r + b : r;
}

// Semitones of the natural step above C at each degree of the C major scale.
inline constexpr int kNaturalSemitones[7] = {0, 2, 4, 5, 7, 9, 11};

// Semitones of a natural step counted from C of the reference octave.
constexpr int NaturalStepSemitones(int step)
{
    return kNaturalSemitones[FloorMod(step, 7)] + 12 * FloorDiv(step, 7);
}
