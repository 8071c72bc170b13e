// The state of one score-to-MIDI conversion: per stave template a track with
// its voice time lines and note events, the conductor events, the repeat
// list and the meter. Times are ticks, 960 per whole note.
#pragma once

#include "midiconv/midlane.h"
#include "midiconv/midi/TrackBuffer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace midlane {

using Tick = int64_t;

// Times stay below this so that no sum in the conversion can overflow, even
// for damaged scores whose counts and lengths are absurd.
constexpr Tick kMaxTick = Tick(1) << 40;

inline Tick SaturatingAdd(Tick a, Tick b)
{
    const Tick s = a + b;
    return s > kMaxTick ? kMaxTick : s;
}

// One sounding chord.
struct NoteEvent {
    Tick start = 0;
    Tick length = 0;
    int voice = 0;  // voice index, orders events of equal start
    bool invisible = false;
    bool tiedFromPrevious = false;
    bool tiedToNext = false;
    std::vector<std::string> verses;  // lyric text per verse (empty = none)
    std::vector<uint8_t> pitches;     // MIDI keys, in head order

    Tick End() const { return start + length; }
};

struct VoiceTimeline {
    Tick time = 0;
    std::vector<NoteEvent> events;
    // The key in force (-7..+7 sharps). Every voice of every system starts
    // in C major and follows only its own key signatures, as the score
    // spells its notes.
    int key = 0;
};

struct StaveTrack {
    // Sound settings and the context that changes while reading.
    uint8_t clefShape = 0;
    uint8_t clefOctave = 1;
    int64_t transposition = 0;
    bool percussion = false;
    uint8_t program = 0;
    uint8_t volume = 80;
    bool hasName = false;
    std::string name;

    std::vector<VoiceTimeline> timelines;
    Tick pickup = 0;  // added to every event time of the track
};

enum ConductorKind : uint8_t { kTimeSignature = 0x58, kKeySignature = 0x59 };

struct ConductorEvent {
    Tick time = 0;
    ConductorKind kind = kTimeSignature;
    int value = 0;     // numerator, or key -7..+7
    int exponent = 0;  // denominator exponent of a time signature
};

// A repeated section; -1 means unset.
struct RepeatSection {
    Tick start = -1;
    Tick end = -1;
    Tick voltaStart = -1;
    int64_t stave = -1;
};

struct Meter {
    int numerator = 0;  // 0: none yet
    int exponent = 15;  // 15: none yet

    bool Known() const { return exponent != 15; }
};

struct ExportState {
    MidiExportOptions options{1, 100, 0, 0};
    bool hasTempo = false;
    uint32_t firstTempo = 0;
    Meter meter;  // the conductor's meter, as the first staff of each system sets it
    int lastConductorKey = -8;
    Tick conductorTime = 0;
    std::vector<ConductorEvent> conductor;
    bool voltaPending = false;
    std::vector<RepeatSection> repeats;
    std::vector<StaveTrack> tracks;
};

}  // namespace midlane
