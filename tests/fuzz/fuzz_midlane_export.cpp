// Arbitrary bytes as a score file for the MIDI export, in memory mode. The
// first byte of the input also chooses the options, so that repeats, lyrics
// and invisible notes are all explored.
#include "midiconv/midlane.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t choice = size > 8 ? data[size - 1] : 0;
    const MidiExportOptions options{choice & 1, 80 + (choice >> 4) % 21, (choice >> 1) & 1,
                                    (choice >> 2) & 1};
    unsigned char* block = nullptr;
    size_t length = 0;
    const ConvertResult r = ConvertQNDToMID(nullptr, data, size, nullptr, &block, &length,
                                            &options, nullptr, nullptr, 1000, 2000);
    if (r == MIDLANE_SUCCESS && (block == nullptr || length < 14))
        __builtin_trap();
    if (r != MIDLANE_SUCCESS && block != nullptr)
        __builtin_trap();
    MidlaneFree(block);
    return 0;
}
