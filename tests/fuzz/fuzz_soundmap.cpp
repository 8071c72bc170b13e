// Arbitrary bytes as a sound-map file (.qnk), read from a real file as the
// sound map dialog loads one. The map takes the first 128 bytes, each one
// below 128 only; the counts, the overview and the markers stay within the
// 128 keys whatever the map holds; and reversing never reaches outside it.
#include "ScratchFolder.h"

#include "resources/StringIds.h"
#include "sound/core/SoundMap.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

namespace fs = std::filesystem;

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    MakeScratchFolder("soundmap");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    const std::string path = ScratchFolder() + "/map.qnk";
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        for (size_t done = 0; done < size;) {
            const ssize_t n = ::write(fd, data + done, size - done);
            Check(n > 0);
            done += size_t(n);
        }
        ::close(fd);
    }
    // The other map of the dialog starts as the file's bytes, unchecked.
    SoundMap other = IdentitySoundMap();
    for (size_t i = 0; i < size && i < other.size(); ++i)
        other[i] = data[i];

    SoundMap map = IdentitySoundMap();
    Check(LoadSoundMapFile(path, map));
    SoundMap fromBytes = IdentitySoundMap();
    ReadSoundMap(std::span<const uint8_t>(data, size), fromBytes);
    Check(map == fromBytes);
    for (size_t k = 0; k < map.size(); ++k)
        Check(map[k] < IDR_MAIN_FRAME && (k < size && data[k] < IDR_MAIN_FRAME ? map[k] == data[k] : map[k] == k));

    for (const SoundMap* m : {&map, &other}) {
        const std::array<int, 128> counts = SoundMapCounts(*m);
        const SoundMapOverview o = ComputeSoundMapOverview(*m);
        Check(o.unchangedReversible >= 0 && o.unchangedNotReversible >= 0 && o.changedReversible >= 0 &&
              o.changedNotReversible >= 0);
        Check(o.unchangedReversible + o.unchangedNotReversible + o.changedReversible + o.changedNotReversible ==
              IDR_MAIN_FRAME);
        for (int key = -1; key <= 128; ++key)
            (void)SoundMapMarkerOf(*m, counts, key);
        (void)IsSoundMapAmbiguous(*m);
    }
    SoundMap reversed = map;
    ReverseSoundMap(reversed, other);
    for (uint8_t v : reversed)
        Check(v < IDR_MAIN_FRAME);
    return 0;
}
