// The import's other destination: a score file of the version-2 format
// (version word 0x74B3E28A) made from the kept tracks of a MIDI file. Only
// the grid, the bars per system and the lyrics option are used; a stave
// whose track plays two voices at once in a system gets two voices there.
#pragma once

#include "midiconv/import/TrackEvents.h"
#include "midiconv/midlane.h"
#include "midiconv/version2/StatusText.h"

#include <cstdint>
#include <vector>

namespace midlane {

// tracks[0] is the conductor track; grid in ticks (at least 1). Answers
// 1; 3 for a note-on without note-off or more stave tracks than the
// format's stave index holds; 8 when the score would not fit the format's
// 16-bit lengths or grows past any sensible size. The status text tells
// each system written, and the failure.
ConvertResult WriteOldScoreFromMidi(const std::vector<ParsedTrack>& tracks, int division, int64_t grid,
                                    int barsPerSystem, bool lyrics, const StatusText& status,
                                    std::vector<uint8_t>& out);

// The parts of the writer, for the tests.
namespace oldscore {

// The clef byte of a stave track: 83 percussion, 88 treble, 81 alto, 74
// bass, 255 for a track without notes.
uint8_t ClefByte(const ParsedTrack& track);

// 1 or 2: the voices the note-ons of events begin .. end - 1 need (the
// notes of one system), by their ticks and durations.
int VoiceCount(const ParsedTrack& track, const std::vector<int64_t>& durations, size_t begin, size_t end,
               int64_t grid);

// A piece of a length in hemidemisemiquavers: its value (0 whole ... 6),
// dots and the hemidemisemiquavers it takes.
struct Piece {
    int value;
    int dots;
    int units;
};
Piece PieceFor(int64_t units);

// Head byte bits 0-5 (step + 32) and the alteration of a pitch.
struct OldHead {
    int step;        // from the tonic of the key, as the score keeps it
    int alteration;  // -2 .. 2
};
OldHead OldNotePosition(int pitch, uint8_t clef, int key);

}  // namespace oldscore

}  // namespace midlane
