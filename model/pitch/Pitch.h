#pragma once
// A pitch spelled as a diatonic step with an alteration: step 0 is C of the
// reference octave, 7 the C above, -1 the B below; the alteration adds
// semitones to the natural step (-2 double flat ... +2 double sharp).
#include "model/pitch/DiatonicMath.h"

class CPitch {
public:
    constexpr CPitch() = default;
    constexpr CPitch(int step, int alteration) : m_step(step), m_alteration(alteration) {}

    constexpr int GetStep() const { return m_step; }
    constexpr int GetAlteration() const { return m_alteration; }
    constexpr void SetStep(int step) { m_step = step; }
    constexpr void SetAlteration(int alteration) { m_alteration = alteration; }

    // Semitones above C of the reference octave (negative below it).
    constexpr int GetSemitones() const { return NaturalStepSemitones(m_step) + m_alteration; }

    // Moves the pitch n fifths up (n > 0) or down (n < 0), keeping the
    // spelling: B goes up to F sharp, F down to B flat. The octave grows with
    // every fifth; it is not reduced.
    void MoveByFifths(int n);

    // The pitch n fifths from C, within one octave: upward for n >= 0,
    // mirrored below C for n < 0 (-6 is the G flat below C).
    void SetFromFifths(int n);

    friend constexpr bool operator==(CPitch, CPitch) = default;

private:
    int m_step = 0;
    int m_alteration = 0;
};
