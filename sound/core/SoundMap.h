#pragma once
// A sound map: 128 bytes, byte k the key that replaces key k (the identity
// changes nothing). The counts, overview, markers and reversing of the
// sound map dialogs, the pitch names of its list and the .qnk file (the
// 128 bytes, nothing else). A value above 127 (a damaged file) counts as a
// change that cannot be reversed and names nothing.
#include <array>
#include <cstdint>
#include <span>
#include <string>

using SoundMap = std::array<uint8_t, 128>;

SoundMap IdentitySoundMap();

// n(v): how many keys the map sends to each value.
std::array<int, 128> SoundMapCounts(const SoundMap& map);

struct SoundMapOverview {
    int unchangedReversible = 0;
    int unchangedNotReversible = 0;
    int changedReversible = 0;
    int changedNotReversible = 0;
};
SoundMapOverview ComputeSoundMapOverview(const SoundMap& map);

enum class SoundMapMarker { none, reversible, notReversible, shared };
SoundMapMarker SoundMapMarkerOf(const SoundMap& map, const std::array<int, 128>& counts, int key);

// Whether the map sends two keys to one value.
bool IsSoundMapAmbiguous(const SoundMap& map);
// map[other[i]] = i for every i (the highest of several wins); keys no
// entry of the other map reaches keep their value.
void ReverseSoundMap(SoundMap& map, const SoundMap& other);

// Takes up to 128 bytes into the map (fewer change as many entries; a byte
// above 127 leaves its entry).
void ReadSoundMap(std::span<const uint8_t> bytes, SoundMap& map);
// The same from a file: only a regular file is read. False when it cannot
// be read.
bool LoadSoundMapFile(const std::string& path, SoundMap& map);
// Writes the 128 bytes through the crash-safe replacement of a file: the old
// map is replaced only by a whole new one. False, with error set, on any
// failure; the old file then stays as it was.
bool SaveSoundMapFile(const std::string& path, const SoundMap& map, std::string& error);

// "c'", "H1", ... : white keys only; "b" becomes "h" with pitch letters 0.
std::string FormatPitchName(int key, int pitchLetters);
