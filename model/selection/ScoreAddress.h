#pragma once
// A place in the score named by indexes, never by pointer: system, staff
// within the system, voice within the staff, element within the voice. The
// element index may equal the voice's element count (the place after the
// last element). Addresses are plain values and are not kept up to date when
// the score changes; whoever holds one checks it again after an edit.
#include <cstdint>

struct ScoreAddress {
    int32_t system = 0;
    int32_t staff = 0;
    int32_t voice = 0;
    int32_t element = 0;

    constexpr void Set(int32_t systemIndex, int32_t staffIndex, int32_t voiceIndex, int32_t elementIndex)
    {
        system = systemIndex;
        staff = staffIndex;
        voice = voiceIndex;
        element = elementIndex;
    }

    constexpr bool operator==(const ScoreAddress&) const = default;
};

// True when a comes before b: ordered by system, then staff, voice and
// element.
constexpr bool ScoreAddressLess(const ScoreAddress& a, const ScoreAddress& b)
{
    if (a.system != b.system)
        return a.system < b.system;
    if (a.staff != b.staff)
        return a.staff < b.staff;
    if (a.voice != b.voice)
        return a.voice < b.voice;
    return a.element < b.element;
}
