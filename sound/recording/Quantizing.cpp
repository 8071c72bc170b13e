/*
 * Turns the timed presses and releases of a take into chords on a tick grid. BuildVoiceFromTake
 * pairs presses with releases for one side of the split pitch per call, and QuantizeVoice then
 * reworks that voice in place. Its steps compare neighbours, so the chords must be in order of
 * start. DropCountInBar takes both voices together to keep them aligned. Nothing is kept between
 * calls.
 */
#include "sound/recording/Quantizing.h"

#include "platform/MulDiv.h"

#include <algorithm>
#include <array>

// Note values count from long to short: a beat of 256 with tickValue 2 and minimumValue 4 gives
// 256 / 2 / 2 = 64.
uint32_t QuantizeGrid(const QuantizeOptions& options, int ticksPerBeat)
{
    uint32_t grid = uint32_t(ticksPerBeat);
    for (int s = options.minimumValue; s < options.tickValue; ++s)
        grid *= 2;
    for (int s = options.tickValue; s < options.minimumValue; ++s)
        grid /= 2;
    // The rounding divides by the grid, so it must not reach 0.
    return std::max<uint32_t>(grid, 1);
}

static uint32_t ToTicks(int32_t ms, int ticksPerBeat, int beatLengthMs)
{
    // Besides this case, a negative time (before the first beat) also becomes tick 0.
    if (beatLengthMs <= 0)
        return 0;
    return uint32_t(std::max(0, MulDiv(ms, ticksPerBeat, beatLengthMs)));
}

QuantizedVoice BuildVoiceFromTake(const RecordedTake& take, int beatLengthMs, int ticksPerBeat, int splitPitch,
                                  bool upper)
{
    // The next release of each event's key, found from the end of the take
    // so that a long take costs one pass.
    std::vector<int> nextRelease(take.size(), -1);
    std::array<int, 256> lastRelease;
    lastRelease.fill(-1);
    for (size_t i = take.size(); i-- > 0;) {
        // Read before the update below, so the entry is a later event, or -1 when the key is not
        // released again.
        nextRelease[i] = lastRelease[take[i].pitch];
        if (!take[i].noteOn)
            lastRelease[take[i].pitch] = int(i);
    }
    QuantizedVoice voice;
    for (size_t i = 0; i < take.size(); ++i) {
        const RecordedNoteEvent& event = take[i];
        if (!event.noteOn || (event.pitch >= splitPitch) != upper || nextRelease[i] < 0)
            continue;
        QuantizedChord chord;
        chord.start = ToTicks(event.time, ticksPerBeat, beatLengthMs);
        chord.end = ToTicks(take[size_t(nextRelease[i])].time, ticksPerBeat, beatLengthMs);
        chord.count = 1;
        chord.pitches[0] = event.pitch;
        voice.push_back(chord);
    }
    return voice;
}

void QuantizeVoice(QuantizedVoice& voice, int ticksPerBeat, const QuantizeOptions& options)
{
    const size_t n = voice.size();
    if (n == 0)
        return;
    const uint32_t grid = QuantizeGrid(options, ticksPerBeat);

    if (options.adjust != 0) {
        const int64_t shift = MulDiv(ticksPerBeat, options.adjust, 10);
        // Signed 64-bit arithmetic lets a negative shift be clamped at 0 instead of wrapping
        // round.
        auto moved = [shift](uint32_t t) { return uint32_t(std::max<int64_t>(0, int64_t(t) + shift)); };
        for (QuantizedChord& chord : voice) {
            chord.start = moved(chord.start);
            chord.end = moved(chord.end);
        }
    }

    const uint32_t extra = uint32_t(std::max(0, MulDiv(int32_t(grid), options.lengthen, 10)));
    // Even without lengthening, an end is cut back to the next start. Keys pressed at 0 and 5
    // leave the first as 0 to 5; joining below gives it the other's end.
    for (size_t i = 0; i + 1 < n; ++i)
        voice[i].end = std::min(voice[i].end + extra, voice[i + 1].start);
    voice[n - 1].end += extra;

    // To the nearest grid line, halves up: on a grid of 64, 95 becomes 64 and 96 becomes 128.
    auto round = [grid](uint32_t t) { return grid * ((t + grid / 2) / grid); };
    for (QuantizedChord& chord : voice) {
        chord.start = round(chord.start);
        chord.end = round(chord.end);
        if (chord.end == chord.start)
            chord.end = chord.start + grid;
    }

    // Notes played together: a note starting in the first half of the one
    // before joins it; one starting in the second half ends it there.
    uint32_t previousEnd = 0;
    for (size_t i = 0; i < n;) {
        const uint32_t s = std::max(voice[i].start, previousEnd);
        uint32_t e = voice[i].end;
        // For 0 to 256 the middle is 128: a note at 64 joins, one at 128 ends the chord there.
        const uint32_t mid = (voice[i].start + voice[i].end + 1) / 2;
        size_t k = i + 1;
        while (k < n) {
            if (voice[k].start >= voice[i].end)
                break;
            if (voice[k].start < mid) {
                voice[k].start = voice[i].start;
                e = std::max(e, voice[k].end);
                ++k;
                continue;
            }
            e = voice[k].start;
            break;
        }
        // A joined note may last beyond the start of the next group, so the common end is limited
        // again.
        if (k < n)
            e = std::min(e, voice[k].start);
        for (size_t j = i; j < k; ++j) {
            voice[j].start = s;
            voice[j].end = e;
        }
        previousEnd = e;
        i = k;
    }

    QuantizedVoice combined;
    combined.reserve(n);
    for (const QuantizedChord& chord : voice) {
        if (combined.empty() || chord.start > combined.back().start) {
            combined.push_back(chord);
            continue;
        }
        for (int p = 0; p < chord.count; ++p)
            combined.back().AddPitch(chord.pitches[p]);
    }
    voice = std::move(combined);

    if (options.overwriteRests)
        for (size_t i = 0; i + 1 < voice.size(); ++i)
            voice[i].end = voice[i + 1].start;
}

void RemoveHeldPresses(RecordedTake& take)
{
    // Holds the index of each key's last event; a press found there has no release after it.
    std::array<int, 256> last;
    last.fill(-1);
    for (size_t i = 0; i < take.size(); ++i)
        last[take[i].pitch] = int(i);
    std::vector<bool> drop(take.size(), false);
    bool any = false;
    for (int index : last)
        if (index >= 0 && take[size_t(index)].noteOn)
            drop[size_t(index)] = any = true;
    if (!any)
        return;
    size_t out = 0;
    for (size_t i = 0; i < take.size(); ++i)
        if (!drop[i])
            take[out++] = take[i];
    take.resize(out);
}

void DropCountInBar(QuantizedVoice& voice1, QuantizedVoice& voice2, uint32_t barTicks)
{
    // An empty voice does not prevent the move. The first chord starts earliest, so testing it
    // keeps every start from dropping below 0: with a bar of 1024, 1280 becomes 256.
    auto late = [barTicks](const QuantizedVoice& v) { return v.empty() || v.front().start >= barTicks; };
    if (!late(voice1) || !late(voice2))
        return;
    for (QuantizedVoice* v : {&voice1, &voice2})
        for (QuantizedChord& chord : *v) {
            chord.start -= barTicks;
            chord.end = chord.end >= barTicks ? chord.end - barTicks : 0;
        }
}
