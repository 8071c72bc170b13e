// Arbitrary bytes as a MIDI file, imported into the version-2 format with
// a fixed grid (the last byte chooses the bars per system and the lyrics).
// Every result must be one of the import's; a file written must load in
// the program's version-2 reader, except one without staves (a MIDI file
// whose tracks after the first play no note), which the reader refuses as
// damaged.
#include "FuzzStart.h"
#include "document/Score.h"
#include "midiconv/midlane.h"
#include "platform/archive/Archive.h"
#include "platform/ui/MessageBox.h"


#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string TempPath()
{
    static std::string path;
    if (path.empty()) {
        const char* dir = std::getenv("TMPDIR");
        std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/fuzzv2XXXXXX";
        const int fd = ::mkstemp(pattern.data());
        if (fd >= 0)
            ::close(fd);
        path = pattern;
    }
    return path;
}

// The stave count of a file the import wrote: after the magic, the page
// block, the header values, two fonts and the layout words.
constexpr size_t kStaveCountAt = 4 + 36 + 4 + 56 + 6 + 5 + 56 + 3 + 2;
constexpr size_t kLargestLoaded = 256 * 1024;

}  // namespace

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzTarget(argc, argv);
    Score warm;
    warm.OnNewDocument();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 18))
        return 0;
    const uint8_t choice = size > 14 ? data[size - 1] : 0;
    MidiImportOptions o{};
    o.minDuration = 4;
    o.barsPerSys = choice % 11;
    o.lyrics = (choice >> 4) & 1;

    const std::string path = TempPath();
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    unsigned char* block = nullptr;
    size_t length = 0;
    const ConvertResult r = ConvertMIDToQND(path.c_str(), nullptr, nullptr, nullptr, 0, nullptr, &block, &length,
                                            &o, nullptr, nullptr, 1);
    if (r < 1 || r > 9 || (r == MIDLANE_SUCCESS) != (block != nullptr))
        __builtin_trap();
    if (r != MIDLANE_SUCCESS)
        return 0;
    const std::vector<uint8_t> bytes(block, block + length);
    MidlaneFree(block);
    if (bytes.size() < kStaveCountAt + 2)
        __builtin_trap();
    // A few notes far apart make scores of many thousand empty bars; the
    // reader takes them (the tests and the benchmark read large files),
    // but here they would only slow the search down.
    if (bytes.size() > kLargestLoaded)
        return 0;
    const bool staves = (bytes[kStaveCountAt] | bytes[kStaveCountAt + 1]) != 0;

    Score score;
    CArchive ar = CArchive::ForReading(std::span<const uint8_t>(bytes));
    bool loaded = true;
    try {
        score.Serialize(ar);
    } catch (const CException&) {
        loaded = false;
    }
    if (loaded != staves)
        __builtin_trap();
    return 0;
}
