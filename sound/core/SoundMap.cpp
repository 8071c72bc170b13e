/*
 * Works on a table of 128 key replacements, and mostly on how many keys land on each value.
 * SoundMapCounts supplies those counts to the overview, the ambiguity test and, passed in by the
 * caller, the markers. Values above 127 are kept out of the counts, so they can never index past
 * the arrays.
 */
#include "sound/core/SoundMap.h"

#include "platform/files/RegularFile.h"
#include "platform/files/ReplacingFile.h"

#include <cctype>
#include <vector>

SoundMap IdentitySoundMap()
{
    SoundMap map;
    for (int k = 0; k < 128; ++k)
        map[size_t(k)] = uint8_t(k);
    return map;
}

std::array<int, 128> SoundMapCounts(const SoundMap& map)
{
    std::array<int, 128> n{};
    for (uint8_t v : map)
        if (v < 128)
            ++n[v];
    return n;
}

// If only key 60 is changed, to 62, value 62 has count 2: key 62 is unchanged but not reversible,
// key 60 changed and not reversible. The remaining 126 keys come out as unchanged and reversible
// by subtraction.
SoundMapOverview ComputeSoundMapOverview(const SoundMap& map)
{
    const std::array<int, 128> n = SoundMapCounts(map);
    SoundMapOverview o;
    for (int v = 0; v < 128; ++v) {
        const bool same = map[size_t(v)] == v;
        if (n[size_t(v)] >= 2) {
            if (same)
                ++o.unchangedNotReversible;
            o.changedNotReversible += n[size_t(v)] - (same ? 1 : 0);
        } else if (n[size_t(v)] == 1 && !same) {
            ++o.changedReversible;
        }
    }
    for (uint8_t v : map)
        if (v >= 128)
            ++o.changedNotReversible;
    o.unchangedReversible = 128 - o.unchangedNotReversible - o.changedReversible - o.changedNotReversible;
    return o;
}

SoundMapMarker SoundMapMarkerOf(const SoundMap& map, const std::array<int, 128>& counts, int key)
{
    if (key < 0 || key >= 128)
        return SoundMapMarker::none;
    const int v = map[size_t(key)];
    if (v >= 128)
        return SoundMapMarker::notReversible;
    if (v != key)
        return counts[size_t(v)] == 1 ? SoundMapMarker::reversible : SoundMapMarker::notReversible;
    return counts[size_t(v)] >= 2 ? SoundMapMarker::shared : SoundMapMarker::none;
}

bool IsSoundMapAmbiguous(const SoundMap& map)
{
    for (int n : SoundMapCounts(map))
        if (n >= 2)
            return true;
    return false;
}

// If keys 60 and 61 both go to 62 in the other map, entry 62 ends as 61. The two maps must be
// separate objects, because writes would otherwise alter entries still to be read.
void ReverseSoundMap(SoundMap& map, const SoundMap& other)
{
    for (int i = 0; i < 128; ++i)
        if (other[size_t(i)] < 128)
            map[other[size_t(i)]] = uint8_t(i);
}

void ReadSoundMap(std::span<const uint8_t> bytes, SoundMap& map)
{
    for (size_t i = 0; i < bytes.size() && i < map.size(); ++i)
        if (bytes[i] < 128)
            map[i] = bytes[i];
}

bool LoadSoundMapFile(const std::string& path, SoundMap& map)
{
    std::vector<uint8_t> bytes;
    int err = 0;
    if (!ReadRegularFile(path, bytes, err, map.size()))
        return false;
    ReadSoundMap(bytes, map);
    return true;
}

bool SaveSoundMapFile(const std::string& path, const SoundMap& map, std::string& error)
{
    // As a score is saved: the old map is replaced only by a whole new one.
    CReplacingFile file;
    return file.Open(path, nullptr, error) && file.Write(map, error) && file.Commit(error);
}

// Keys 48 to 59 are plain small letters and 36 to 47 plain capitals. Key 60 gives c' and key 35
// with pitch letters 0 gives H1. The change from b to h comes before the capital, because it
// compares with the small letter.
std::string FormatPitchName(int key, int pitchLetters)
{
    if (key < 0 || key > 127)
        return {};
    static const char* const names[12] = {"c", "", "d", "", "e", "f", "", "g", "", "a", "", "b"};
    std::string name = names[key % 12];
    if (name.empty())
        return name;
    if (name == "b" && pitchLetters == 0)
        name = "h";
    if (key < 48)
        name[0] = char(std::toupper(static_cast<unsigned char>(name[0])));
    if (key >= 120)
        name += "6";
    else if (key >= 108)
        name += "5";
    else if (key >= 96)
        name += "4";
    else if (key >= 84)
        name += "'\"";
    else if (key >= 72)
        name += "\"";
    else if (key >= 60)
        name += "'";
    else if (key >= 36)
        ;
    else if (key >= 24)
        name += "1";
    else if (key >= 12)
        name += "2";
    else
        name += "3";
    return name;
}
