// Durations in ticks of rests and chords, and MIDI keys of note heads.
#pragma once

#include "midiconv/export/ExportModel.h"

#include <cstdint>
#include <optional>

namespace midlane {

// The duration part of a rest or chord record, as far as the export uses it.
struct DurationRecord {
    int dots = 0;          // 0..3
    bool noValue = false;  // takes no time (grace note)
    bool invisible = false;
    int valueCode = 0;  // low nibble of the value byte
    bool hasTuplet = false;
    uint8_t tuplet = 0;
    bool hasRepeatBox = false;
};

// Length of one bar of the meter: (960 / 2^exponent) x numerator, with a
// quarter as the unit while no meter is known and 4 beats while the
// numerator is 0.
Tick BarLength(const Meter& meter);

// Base value of a note value code: 0 whole (960) .. 6 a 64th (15), 7 a 128th
// (7), 9 a breve (1920); the other codes are no note values and give 0.
Tick NoteValueTicks(int code);

// Applies a tuplet byte: the duration scaled by normal count / divisor, the
// normal count doubled for the lengthen bit; count 0 leaves it unchanged.
Tick ApplyTuplet(Tick duration, uint8_t tuplet);

// Duration of a chord, or of a rest (isRest) with its bar count (0 = none):
// bar count x the meter's bar when there is a count, else the note value.
Tick DurationTicks(const DurationRecord& d, bool isRest, uint32_t barCount, const Meter& meter);

// MIDI key of a head (step as stored, alteration -2..+5) under the track's
// clef and transposition and the key in force (-7..+7); empty when the MIDI
// key falls outside 0..127.
std::optional<uint8_t> HeadKey(const StaveTrack& track, int key, int step, int alteration);

// Channel of stave template t: 9 for percussion, else t mod 15 skipping 9.
uint8_t TrackChannel(size_t templateIndex, bool percussion);

// A value as a MIDI data byte: anything outside 0..127 would turn into a
// status byte.
uint8_t ClampToDataByte(int32_t v);

}  // namespace midlane
