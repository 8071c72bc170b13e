// The converter of version-2 score files (magics 0x74B3E289 .. 8B) to a
// format-1 Standard MIDI File: one track per stave (the first 63) and the
// conductor track, read from the file's fixed positions.
#pragma once

#include "midiconv/midlane.h"
#include "midiconv/version2/StatusText.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace midlane {

// data holds the whole file from its magic. Answers 1, or 7 when a record
// runs past the end of the data or cannot be right (a negative count);
// the status texts tell the progress and the end. Allocation failures end
// it with 5.
ConvertResult ConvertOldScoreToMidi(const uint8_t* data, size_t size, const MidiExportOptions& options,
                                    const StatusText& status, std::vector<uint8_t>& out);

}  // namespace midlane
