#pragma once
// MIDI files for the conversion benchmarks: a dense synthetic file, the
// largest file of the shared corpus, and a scratch copy on disk for the
// converters that read a path.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// Format 0, 480 ticks per crotchet: semiquaver chords on four channels with
// running status, a tempo change every bar, about `events` events.
std::vector<uint8_t> DenseFormat0(size_t events);

// Format 1, 480 ticks per crotchet, 4/4: a conductor track and one track
// of `bars` bars that change from bar to bar (quavers, semiquaver runs,
// chords, accidentals, high and low notes), so that bars differ in width.
std::vector<uint8_t> OneStaffBars(int bars);

// The .mid files of the corpus's midi folder in name order:
// MELVORA_CORPUS_DIR in the environment, else the shared corpus beside the
// source tree. None when there is none.
std::vector<std::string> CorpusMidiFiles();
// The largest of them; empty when there is none.
std::string LargestCorpusMidi();
// The bytes of a file; none when it cannot be read.
std::vector<uint8_t> ReadFile(const std::string& path);

// The bytes in a new file of the temporary folder; answers its path (the
// caller removes it).
std::string WriteTempFile(const std::vector<uint8_t>& bytes);

}  // namespace bench
