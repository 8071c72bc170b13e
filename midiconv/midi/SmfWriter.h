// Assembly of a format-1 Standard MIDI File with 240 ticks per quarter note.
#pragma once

#include "midiconv/midi/TrackBuffer.h"

#include <cstdint>
#include <vector>

namespace midlane {

constexpr int kTicksPerQuarter = 240;

// Appends the 14-byte header chunk: "MThd", length 6, format 1, the track
// count and the division, all big-endian.
void AppendHeaderChunk(std::vector<uint8_t>& out, uint16_t trackCount);

// Appends "MTrk", the big-endian length (event bytes + 4), the events and the
// end-of-track event 00 FF 2F 00.
void AppendTrackChunk(std::vector<uint8_t>& out, const TrackBuffer& track);

// Header and every track in order (track 0 first).
std::vector<uint8_t> AssembleFile(const std::vector<TrackBuffer>& tracks);

}  // namespace midlane
