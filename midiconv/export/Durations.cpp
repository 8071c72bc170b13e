#include "midiconv/export/Durations.h"

#include <algorithm>

namespace midlane {

namespace {

// Normal counts of a tuplet by count, bipartite and tripartite rows.
constexpr int kNormalCount[2][16] = {
    {0, 0, 1, 2, 4, 4, 4, 4, 8, 8, 8, 8, 8, 8, 8, 8},
    {0, 0, 3, 3, 3, 3, 6, 6, 6, 6, 6, 6, 12, 12, 12, 12},
};

constexpr int kScaleSemitones[7] = {0, 2, 4, 5, 7, 9, 11};

int64_t FloorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

}  // namespace

Tick BarLength(const Meter& meter)
{
    const int exponent = meter.Known() ? meter.exponent : 2;
    const int numerator = meter.numerator == 0 ? 4 : meter.numerator;
    return Tick(960 >> exponent) * numerator;
}

Tick NoteValueTicks(int code)
{
    switch (code) {
    case 0: return 960;
    case 1: return 480;
    case 2: return 240;
    case 3: return 120;
    case 4: return 60;
    case 5: return 30;
    case 6: return 15;
    case 7: return 7;  // 960 / 128, truncated like the shorter values
    case 9: return 1920;
    default: return 0;
    }
}

Tick ApplyTuplet(Tick duration, uint8_t tuplet)
{
    const int count = tuplet & 0x0F;
    if (count == 0)
        return duration;
    const bool tripartite = (tuplet & 0x10) != 0;
    int normal = kNormalCount[tripartite ? 1 : 0][count];
    if (tuplet & 0x20)
        normal *= 2;
    const int divisor = (tuplet & 0x1F) == 0x12 ? 4 : count;
    return duration - (duration / divisor) * (divisor - normal);
}

Tick DurationTicks(const DurationRecord& d, bool isRest, uint32_t barCount, const Meter& meter)
{
    // Timed as the score times its voices, so that the file sounds as the
    // score reads: a rest with a bar count fills that many bars of the
    // meter in force (its value nibble holds its drawing style, not a
    // value); every other rest, a whole rest too, lasts its note value.
    if (isRest && barCount >= 1) {
        const Tick total = BarLength(meter) * Tick(barCount);
        return total > kMaxTick ? kMaxTick : total;
    }
    if (d.noValue)
        return 0;
    const Tick base = NoteValueTicks(d.valueCode);
    Tick duration = base;
    for (int i = 1; i <= d.dots; ++i)
        duration += base >> i;
    if (d.hasTuplet)
        duration = ApplyTuplet(duration, d.tuplet);
    return duration < 0 ? 0 : duration;
}

std::optional<uint8_t> HeadKey(const StaveTrack& track, int tonicKey, int step, int alteration)
{
    int64_t c = step;
    switch (track.clefShape) {
    case 1: c += 35; break;
    case 2: c += 28; break;
    default: c += 42; break;
    }
    if (track.clefOctave == 0)
        c += 7;
    else if (track.clefOctave == 2)
        c -= 7;
    int64_t key = 12 * FloorDiv(c, 7) + kScaleSemitones[c - 7 * FloorDiv(c, 7)];
    key += (int64_t(tonicKey) * 7 + 60) % 12;
    key += alteration;
    key += track.transposition;
    // A key outside the MIDI range cannot be sent; written as a byte it would
    // turn into a status byte and break the file.
    if (key < 0 || key > 127)
        return std::nullopt;
    return static_cast<uint8_t>(key);
}

uint8_t TrackChannel(size_t templateIndex, bool percussion)
{
    if (percussion)
        return 9;
    const size_t c = templateIndex % 15;
    return static_cast<uint8_t>(c >= 9 ? c + 1 : c);
}

uint8_t ClampToDataByte(int32_t v)
{
    return static_cast<uint8_t>(std::clamp(v, 0, 127));
}

}  // namespace midlane
