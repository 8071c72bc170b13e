#pragma once
// One note or rest of a short melody (the search melody): four signed
// bytes, in this order, value code (0 whole ... 5 thirty-second: a whole
// note >> code), accidental (-1 flat, 0, +1 sharp), dot (0 or 1) and
// diatonic step (0 middle C, 7 the C above; RestStep for a rest).
#include <cstdint>

struct MelodyNote {
    static constexpr int8_t RestStep = -128;

    int8_t valueCode = 2;
    int8_t accidental = 0;
    int8_t dot = 0;
    int8_t step = RestStep;

    bool IsRest() const { return step == RestStep; }
    // The MIDI key: step 0 is 60, each step up the major scale from C, plus
    // the accidental.
    int GetMidiPitch() const
    {
        static constexpr int scale[7] = {0, 2, 4, 5, 7, 9, 11};
        const int s = step;
        return scale[(s + 777) % 7] + 12 * ((s + 35) / 7) + accidental;
    }
};
static_assert(sizeof(MelodyNote) == 4);
