#pragma once
// Notes played in real time and quantised: chords with start and end times
// on a grid, for one or two voices. The same record is the result of the
// playing-in dialog and what CVoice::InsertTimedNotes reads.
//
// Times are in units of 1/(128 << (r + 1)) whole note, r being the note
// value code of one metronome beat (0 whole ... 5 1/32): with 256 units a
// beat, a time shifted right by r + 1 is in 1/128 whole notes.
#include <cstdint>
#include <vector>

struct QuantizedChord {
    static constexpr int MaxPitches = 15;
    uint32_t start = 0;
    uint32_t end = 0;
    uint8_t count = 0;                 // 1 ... 15
    uint8_t pitches[MaxPitches] = {};  // MIDI keys, in the order they joined

    // Adds the key unless it is held already or the chord is full.
    bool AddPitch(uint8_t key)
    {
        for (int i = 0; i < count; ++i)
            if (pitches[i] == key)
                return false;
        if (count >= MaxPitches)
            return false;
        pitches[count++] = key;
        return true;
    }
};
static_assert(sizeof(QuantizedChord) == 24, "a timed event is 24 bytes");

using QuantizedVoice = std::vector<QuantizedChord>;

// kind 2 carries notes, 0 nothing; tickValue is the resolution exponent.
struct TimedNoteList {
    static constexpr int KindNothing = 0;
    static constexpr int KindNotes = 2;
    int kind = KindNothing;
    int tickValue = 2;
    QuantizedVoice voice1;
    QuantizedVoice voice2;
};
