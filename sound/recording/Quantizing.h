#pragma once
// Turning a take from the MIDI keyboard into chords on a rhythmic grid:
// the presses are split at a pitch between two voices, shifted,
// lengthened, rounded to the grid of the shortest intended note value,
// joined into chords when played together and optionally made legato.
// Times are ticks, 256 to one metronome beat.
#include "model/containers/TimedNotes.h"

#include <cstdint>
#include <vector>

// One key press or release of a take, in ms from the first beat of the
// last count-in bar.
struct RecordedNoteEvent {
    int32_t time = 0;
    uint8_t noteOn = 0;
    uint8_t pitch = 0;
};
using RecordedTake = std::vector<RecordedNoteEvent>;

constexpr int TicksPerBeat = 256;

struct QuantizeOptions {
    int tickValue = 2;       // note value of a beat: 0 whole ... 5 1/32
    int minimumValue = 2;    // the shortest intended note value
    int lengthen = 0;        // 0 ... 10 tenths of the grid
    int adjust = 0;          // -5 ... +5 tenths of a beat
    bool overwriteRests = false;
};

// The grid in ticks: a beat, doubled for each step the beat's value is
// longer than the minimum, halved for each step it is shorter.
uint32_t QuantizeGrid(const QuantizeOptions& options, int ticksPerBeat = TicksPerBeat);

// One single-pitch chord for every press at or above (upper) or below the
// split pitch that has a later release of its key; ordered as the take.
QuantizedVoice BuildVoiceFromTake(const RecordedTake& take, int beatLengthMs, int ticksPerBeat, int splitPitch,
                                  bool upper);

// Adjusts, lengthens, rounds, joins and combines the chords in place.
void QuantizeVoice(QuantizedVoice& voice, int ticksPerBeat, const QuantizeOptions& options);

// End of a take: the press of every key still held (its last event) is
// taken out, so that every press left has a release.
void RemoveHeldPresses(RecordedTake& take);
// Accepting a take: when neither voice starts inside the first (count-in)
// bar, every time of both moves back by one bar of ticks.
void DropCountInBar(QuantizedVoice& voice1, QuantizedVoice& voice2, uint32_t barTicks);
