// The MIDI import: header check, the format-0 split through a temporary
// copy, loading and filtering the track chunks, the grid from the options,
// and the score file writer.
#pragma once

#include "midiconv/midlane.h"
#include "midiconv/version2/StatusText.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace midlane {

struct ImportSource {
    const char* path = nullptr;  // null: memory input below
    const unsigned char* const* trackBodies = nullptr;
    const size_t* trackBodySizes = nullptr;
    const unsigned char* header = nullptr;
    size_t headerSize = 0;
};

// Converts into out (the complete score file, or without scoreFormat the
// version-2 file, whose writer reports by status texts); answers the
// import's result.
ConvertResult ConvertMidiFileToScore(const ImportSource& source, const MidiImportOptions& options,
                                     bool scoreFormat, MidlaneProgressFn progress,
                                     void* progressContext, std::vector<uint8_t>& out,
                                     const StatusText& status = StatusText());

}  // namespace midlane
