// Arbitrary bytes as a MIDI file for the MIDI import. Most inputs go
// through a temporary file (the program's way, including the format-0
// split); the last byte also chooses the options. Inputs whose first byte
// is odd additionally take the memory path with the bytes cut into a header
// (made to announce two tracks) and two track bodies.
#include "midiconv/midlane.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

std::string TempPath()
{
    static std::string path;
    if (path.empty()) {
        const char* dir = std::getenv("TMPDIR");
        std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/fuzzmidXXXXXX";
        const int fd = ::mkstemp(pattern.data());
        if (fd >= 0)
            ::close(fd);
        path = pattern;
    }
    return path;
}

}  // namespace

// The font lookups of arbitrary font names leave fontconfig patterns in
// Qt's font caches, which are never freed at exit; that is not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t choice = size > 14 ? data[size - 1] : 0;
    MidiImportOptions o{};
    o.minDuration = choice % 8;
    o.barsPerSys = (choice >> 3) % 11;
    o.lyrics = 1;
    o.triplets = (choice >> 7) & 1;
    o.checkGrid = (choice >> 6) & 1;
    o.landscape = choice & 1;
    o.smallLineDist = 120;
    o.normalLineDist = 200;

    const std::string path = TempPath();
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    unsigned char* block = nullptr;
    size_t length = 0;
    ConvertResult r = ConvertMIDToQND(path.c_str(), nullptr, nullptr, nullptr, 0, nullptr, &block,
                                      &length, &o, nullptr, nullptr, 0);
    if (r < 1 || r > 10)
        __builtin_trap();
    if (r == MIDLANE_SUCCESS && (block == nullptr || length < 12))
        __builtin_trap();
    if (r != MIDLANE_SUCCESS && block != nullptr)
        __builtin_trap();
    MidlaneFree(block);

    if (size >= 14 && (data[0] & 1)) {
        const size_t rest = size - 14;
        const unsigned char* bodies[2] = {data + 14, data + 14 + rest / 2};
        const size_t sizes[2] = {rest / 2, rest - rest / 2};
        // The caller passes one body per track of the header: two here.
        unsigned char header[14];
        std::memcpy(header, data, 14);
        header[10] = 0;
        header[11] = 2;
        block = nullptr;
        r = ConvertMIDToQND(nullptr, bodies, sizes, header, 14, nullptr, &block, &length, &o,
                            nullptr, nullptr, 0);
        if (r < 1 || r > 10 || (r == MIDLANE_SUCCESS) != (block != nullptr))
            __builtin_trap();
        MidlaneFree(block);
    }
    return 0;
}
