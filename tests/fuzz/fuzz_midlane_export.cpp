// Arbitrary bytes as a score file (the current format or, with its seeds,
// the version-2 format) for the MIDI export, in memory mode. The last byte
// of the input also chooses the options, so that repeats, lyrics and
// invisible notes are all explored. A success must be a well-formed file:
// the header's track count is the number of track chunks, every length
// fits, and each track ends with its end-of-track event.
#include "midiconv/midlane.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

uint32_t Big(const unsigned char* p, int n)
{
    uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | p[i];
    return v;
}

bool WellFormed(const unsigned char* midi, size_t size)
{
    if (size < 14 || std::memcmp(midi, "MThd", 4) != 0 || Big(midi + 4, 4) != 6)
        return false;
    const uint32_t tracks = Big(midi + 10, 2);
    size_t pos = 14;
    uint32_t chunks = 0;
    while (pos < size) {
        if (size - pos < 8 || std::memcmp(midi + pos, "MTrk", 4) != 0)
            return false;
        const uint32_t length = Big(midi + pos + 4, 4);
        pos += 8;
        if (length < 4 || length > size - pos)
            return false;
        pos += length;
        if (std::memcmp(midi + pos - 3, "\xFF\x2F\x00", 3) != 0)
            return false;
        ++chunks;
    }
    return chunks == tracks;
}

}  // namespace

// The font lookups of arbitrary font names leave fontconfig patterns in
// Qt's font caches, which are never freed at exit; that is not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t choice = size > 8 ? data[size - 1] : 0;
    const MidiExportOptions options{choice & 1, 80 + (choice >> 4) % 21, (choice >> 1) & 1,
                                    (choice >> 2) & 1};
    unsigned char* block = nullptr;
    size_t length = 0;
    const ConvertResult r = ConvertQNDToMID(nullptr, data, size, nullptr, &block, &length,
                                            &options, nullptr, nullptr, 1000, 2000);
    if (r == MIDLANE_SUCCESS && (block == nullptr || !WellFormed(block, length)))
        __builtin_trap();
    if (r != MIDLANE_SUCCESS && block != nullptr)
        __builtin_trap();
    MidlaneFree(block);
    return 0;
}
