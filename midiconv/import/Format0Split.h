// A format-0 file as a format-1 copy: a conductor track and one track per
// MIDI channel the source uses.
#pragma once

#include "midiconv/midlane.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace midlane {

// Number of channels named by channel events before the end of track.
int CountUsedChannels(const uint8_t* body, size_t size, bool used[16]);

// Channel of the first channel event at or after offset (a data byte takes
// the running status's channel); -1 when the end of track comes first.
int GetNextEventChannel(const uint8_t* body, size_t size, size_t offset, uint8_t runningStatus);

// The split of a whole file held in memory; answers 1, 3 (first chunk not a
// track), 7 (short chunk) and out holds the format-1 file.
ConvertResult SplitFormat0Bytes(const uint8_t* file, size_t size, std::vector<uint8_t>& out);

// The same from a file into an existing file (the driver's temporary
// copy), which is overwritten; on failure that file is removed.
ConvertResult SplitFormat0ByChannel(const char* sourcePath, const char* destinationPath);

}  // namespace midlane
