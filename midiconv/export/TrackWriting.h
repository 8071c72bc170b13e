// Turning the export state into MIDI track bytes: the note tracks (one per
// stave template) and the conductor track.
#pragma once

#include "midiconv/export/ExportModel.h"
#include "midiconv/midi/TrackBuffer.h"

#include <vector>

namespace midlane {

// Merges the track's time lines into one list ordered by start; among equal
// starts the lower voice comes first.
std::vector<NoteEvent> BuildEventList(StaveTrack& track);

// Writes note track t (stave template t): name, program and volume at tick
// 0, then the notes (repeats written out when the option is set).
void WriteNoteTrack(ExportState& state, size_t t, TrackBuffer& out);

// Microseconds per quarter note for a tempo in quarters per minute.
uint32_t TempoMicroseconds(uint32_t tempo);

// The tempo, then the time and key signatures.
void WriteConductorTrack(const ExportState& state, TrackBuffer& out);

}  // namespace midlane
