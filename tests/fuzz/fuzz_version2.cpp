// Arbitrary bytes read as a version-2 score: the first byte picks the
// variant, the rest follows its magic. Every input must end in a loaded
// score or the archive's error, never a crash, hang or leak; a score that
// loads must write bytes of the current format that load again and write
// the same.
#include "FuzzStart.h"
#include "document/Score.h"
#include "platform/archive/Archive.h"
#include "platform/ui/MessageBox.h"


#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

std::vector<uint8_t> Write(Score& score)
{
    CArchive ar = CArchive::ForWriting();
    score.Serialize(ar);
    return ar.TakeData();
}

}  // namespace

// The font lookups of arbitrary font names leave fontconfig patterns in
// Qt's font caches, which are never freed at exit; that is not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzTarget(argc, argv);
    // Fill the font caches before the first input (see above).
    Score warm;
    warm.OnNewDocument();
    const std::vector<uint8_t> bytes = Write(warm);
    Score read;
    CArchive ar = CArchive::ForReading(std::span<const uint8_t>(bytes));
    read.Serialize(ar);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    const uint32_t magic = 0x74B3E289u + data[0] % 3;
    std::vector<uint8_t> file{uint8_t(magic), uint8_t(magic >> 8), uint8_t(magic >> 16), uint8_t(magic >> 24)};
    file.insert(file.end(), data + 1, data + size);

    Score score;
    CArchive ar = CArchive::ForReading(std::span<const uint8_t>(file));
    try {
        score.Serialize(ar);
    } catch (const CException&) {
        // Nothing of a damaged file reaches the document.
        if (score.GetSystemCount() != 0 || score.m_bLoadedFromV2)
            std::abort();
        return 0;
    }
    if (!score.m_bLoadedFromV2)
        std::abort();
    const std::vector<uint8_t> first = Write(score);
    Score again;
    CArchive in = CArchive::ForReading(std::span<const uint8_t>(first));
    try {
        again.Serialize(in);
    } catch (const CException&) {
        std::abort();  // what the writer wrote must read
    }
    if (Write(again) != first)
        std::abort();
    return 0;
}
