// What the conductor track says about time: tempo, the time signatures on
// their bar grid and the keys. The track is read once; the queries then
// answer from the collected changes.
#pragma once

#include "midiconv/import/TrackEvents.h"

#include <cstdint>
#include <string>
#include <vector>

namespace midlane {

struct TimeSignature {
    int numerator = 4;
    int denominator = 4;
    int exponent = 2;  // denominator = 2^exponent
    bool operator==(const TimeSignature&) const = default;
};

// A stretch of bars of one signature, from a bar line on.
struct BarSegment {
    int64_t start = 0;     // tick of its first bar line
    int64_t firstBar = 0;  // index of its first bar, counted from tick 0
    int64_t barLength = 0;
    int64_t beat = 0;
    TimeSignature signature;
};

struct KeyChange {
    int64_t position = 0;
    int key = 7;
};

struct Change {
    int64_t position = -1;  // -1: none
    TimeSignature signature;
    int key = 7;
};

class ConductorTrack {
public:
    ConductorTrack(const ParsedTrack& track, int division);

    // Crotchets per minute from the first tempo event; 120 without one.
    int Tempo() const { return tempo_; }
    int Division() const { return division_; }
    int64_t EndTick() const { return endTick_; }

    TimeSignature TimeSignatureAt(int64_t tick) const { return SegmentAt(tick).signature; }
    Change NextTimeSignatureChange(int64_t tick) const;
    int KeySignatureAt(int64_t tick) const;
    Change NextKeyChange(int64_t tick) const;

    const BarSegment& SegmentAt(int64_t tick) const;
    int64_t BarStart(int64_t barIndex) const;

    // Bars from tick 0 to endTick (a partial last bar counts), and that end
    // rounded up to a bar line.
    void BarCount(int64_t endTick, int64_t& bars, int64_t& roundedEnd) const;
    // Last tick of bar first + count - 1; past the end of the conductor
    // track the bars run on, limited by limit.
    int64_t SystemEndTick(int64_t firstBar, int64_t count, int64_t limit) const;

    // Beat and bar length of a signature at this division.
    int64_t BeatOf(const TimeSignature& s) const { return 4 * int64_t(division_) / s.denominator; }

    const std::vector<BarSegment>& Segments() const { return segments_; }
    const std::vector<KeyChange>& Keys() const { return keys_; }

private:
    int division_;
    int tempo_ = 120;
    int64_t endTick_ = 0;
    std::vector<BarSegment> segments_;  // never empty; the first starts at 0
    std::vector<KeyChange> keys_;       // positions ascending, one per position
};

// Decodes a time-signature event; false for one with no usable bar length
// (numerator 0, exponent above 12, or a beat of less than a tick).
bool DecodeTimeSignature(const uint8_t* data, uint32_t length, int division, TimeSignature& out);

// Properties of a stave track.
uint8_t ChooseClef(const ParsedTrack& track);
int GetTrackChannel(const ParsedTrack& track);  // 255: none or several
int GetTrackProgram(const ParsedTrack& track);  // 0 when none
int GetTrackVolume(const ParsedTrack& track);   // 100 when none
// The text of the first meta event of the type, trailing NUL bytes removed.
std::string FindTrackText(const ParsedTrack& track, uint8_t type);

}  // namespace midlane
