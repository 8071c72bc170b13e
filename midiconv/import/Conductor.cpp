#include "midiconv/import/Conductor.h"

#include <algorithm>

namespace midlane {

bool DecodeTimeSignature(const uint8_t* data, uint32_t length, int division, TimeSignature& out)
{
    if (length < 2)
        return false;
    const int numerator = data[0];
    const int exponent = data[1];
    if (numerator == 0 || exponent > 12)
        return false;
    const int denominator = 1 << exponent;
    if (4 * int64_t(division) / denominator < 1)
        return false;
    out.numerator = numerator;
    out.denominator = denominator;
    out.exponent = exponent;
    return true;
}

ConductorTrack::ConductorTrack(const ParsedTrack& track, int division)
    : division_(division < 1 ? 1 : division), endTick_(track.endTick)
{
    BarSegment first;
    first.barLength = BeatOf(first.signature) * first.signature.numerator;
    first.beat = BeatOf(first.signature);
    segments_.push_back(first);

    bool tempoSeen = false;
    struct RawKey {
        int64_t tick;
        int key;
    };
    std::vector<RawKey> rawKeys;
    std::vector<int64_t> signatureTicks;     // own ticks of the kept signature events
    std::vector<int64_t> signatureRounded;   // and their bar lines
    for (const TrackEvent& e : track.events) {
        if (!e.IsMeta())
            continue;
        const uint8_t* d = track.Data(e);
        if (e.metaType == 0x51 && !tempoSeen && e.length >= 3) {
            tempoSeen = true;
            const uint32_t us = uint32_t(d[0]) << 16 | uint32_t(d[1]) << 8 | d[2];
            // A tempo of 0 counts as none.
            if (us != 0)
                tempo_ = int(60000000u / us);
        } else if (e.metaType == 0x58) {
            TimeSignature s;
            if (!DecodeTimeSignature(d, e.length, division_, s))
                continue;
            // The change takes effect at the start of the bar it lies in.
            BarSegment& last = segments_.back();
            const int64_t bar = (e.tick - last.start) / last.barLength;
            const int64_t rounded = last.start + bar * last.barLength;
            BarSegment next;
            next.start = rounded;
            next.firstBar = last.firstBar + bar;
            next.signature = s;
            next.beat = BeatOf(s);
            next.barLength = next.beat * s.numerator;
            if (rounded == last.start)
                last = next;  // several changes at one bar line: the last holds
            else
                segments_.push_back(next);
            signatureTicks.push_back(e.tick);
            signatureRounded.push_back(rounded);
        } else if (e.metaType == 0x59 && e.length >= 1) {
            rawKeys.push_back({e.tick, 7 + int(int8_t(d[0]))});
        }
    }

    // A key event counts at its own tick while a later signature event
    // follows, at the bar line of a signature event of its own tick, and at
    // the start of its bar after the last signature event.
    for (const RawKey& k : rawKeys) {
        int64_t position = k.tick;
        auto it = std::lower_bound(signatureTicks.begin(), signatureTicks.end(), k.tick);
        if (it != signatureTicks.end() && *it == k.tick) {
            auto last = std::upper_bound(signatureTicks.begin(), signatureTicks.end(), k.tick) - 1;
            position = signatureRounded[size_t(last - signatureTicks.begin())];
        } else if (it == signatureTicks.end()) {
            const BarSegment& seg = SegmentAt(k.tick);
            position = k.tick - (k.tick - seg.start) % seg.barLength;
        }
        int key = k.key;
        if (key < 0 || key > 14)
            key = std::clamp(key, 0, 14);
        if (!keys_.empty() && keys_.back().position >= position) {
            // Keys never move backwards: a later event at an earlier
            // position replaces the one before it.
            keys_.back().key = key;
            continue;
        }
        keys_.push_back({position, key});
    }
}

const BarSegment& ConductorTrack::SegmentAt(int64_t tick) const
{
    auto it = std::upper_bound(segments_.begin(), segments_.end(), tick,
                               [](int64_t t, const BarSegment& s) { return t < s.start; });
    if (it == segments_.begin())
        return segments_.front();
    return *(it - 1);
}

Change ConductorTrack::NextTimeSignatureChange(int64_t tick) const
{
    Change c;
    auto it = std::lower_bound(segments_.begin(), segments_.end(), tick,
                               [](const BarSegment& s, int64_t t) { return s.start < t; });
    if (it != segments_.end()) {
        c.position = it->start;
        c.signature = it->signature;
    }
    return c;
}

int ConductorTrack::KeySignatureAt(int64_t tick) const
{
    auto it = std::upper_bound(keys_.begin(), keys_.end(), tick,
                               [](int64_t t, const KeyChange& k) { return t < k.position; });
    if (it == keys_.begin())
        return 7;
    return (it - 1)->key;
}

Change ConductorTrack::NextKeyChange(int64_t tick) const
{
    Change c;
    auto it = std::lower_bound(keys_.begin(), keys_.end(), tick,
                               [](const KeyChange& k, int64_t t) { return k.position < t; });
    if (it != keys_.end()) {
        c.position = it->position;
        c.key = it->key;
    }
    return c;
}

int64_t ConductorTrack::BarStart(int64_t barIndex) const
{
    auto it = std::upper_bound(segments_.begin(), segments_.end(), barIndex,
                               [](int64_t b, const BarSegment& s) { return b < s.firstBar; });
    const BarSegment& seg = it == segments_.begin() ? segments_.front() : *(it - 1);
    return seg.start + (barIndex - seg.firstBar) * seg.barLength;
}

void ConductorTrack::BarCount(int64_t endTick, int64_t& bars, int64_t& roundedEnd) const
{
    if (endTick < 0)
        endTick = 0;
    const BarSegment& seg = SegmentAt(endTick);
    const int64_t whole = (endTick - seg.start) / seg.barLength;
    const int64_t rest = (endTick - seg.start) % seg.barLength;
    bars = seg.firstBar + whole + (rest ? 1 : 0);
    // Rounded with the signature in force at the end, so that the end always
    // lies on a bar line of the score.
    roundedEnd = rest ? endTick - rest + seg.barLength : endTick;
}

int64_t ConductorTrack::SystemEndTick(int64_t firstBar, int64_t count, int64_t limit) const
{
    const int64_t start = BarStart(firstBar + count);
    if (start <= endTick_)
        return start - 1;
    return std::min(start, std::max(limit, BarStart(firstBar))) - 1;
}

uint8_t ChooseClef(const ParsedTrack& track)
{
    int high = 0, low = 0;
    int highMax = -1, highMin = 1000, lowMax = -1, lowMin = 1000;
    bool anyChannel = false, allPercussion = true;
    for (const TrackEvent& e : track.events) {
        if (!e.IsChannel())
            continue;
        anyChannel = true;
        if (e.Channel() != 9)
            allPercussion = false;
        if (!e.IsNoteOn())
            continue;
        const int p = e.data1;
        if (p >= 60) {
            ++high;
            highMax = std::max(highMax, p);
            highMin = std::min(highMin, p);
        } else {
            ++low;
            lowMax = std::max(lowMax, p);
            lowMin = std::min(lowMin, p);
        }
    }
    if (anyChannel && allPercussion)
        return 83;
    if (high >= low) {
        if (high > 0 && highMax <= 65)
            return 152;
        if (high > 0 && highMin >= 76)
            return 24;
        return 88;
    }
    if (lowMax <= 45)
        return 138;
    if (lowMin >= 55)
        return 10;
    return 74;
}

int GetTrackChannel(const ParsedTrack& track)
{
    int channel = -1;
    for (const TrackEvent& e : track.events) {
        if (!e.IsChannel())
            continue;
        if (channel < 0)
            channel = e.Channel();
        else if (channel != e.Channel())
            return 255;
    }
    return channel < 0 ? 255 : channel;
}

int GetTrackProgram(const ParsedTrack& track)
{
    for (const TrackEvent& e : track.events)
        if ((e.status & 0xF0) == 0xC0 && e.IsChannel())
            return e.data1;
    return 0;
}

int GetTrackVolume(const ParsedTrack& track)
{
    for (const TrackEvent& e : track.events)
        if ((e.status & 0xF0) == 0xB0 && e.data1 == 7)
            return e.data2;
    return 100;
}

std::string FindTrackText(const ParsedTrack& track, uint8_t type)
{
    for (const TrackEvent& e : track.events) {
        if (!e.IsMeta() || e.metaType != type)
            continue;
        const uint8_t* d = track.Data(e);
        uint32_t n = e.length;
        while (n > 0 && d[n - 1] == 0)
            --n;
        return std::string(reinterpret_cast<const char*>(d), n);
    }
    return std::string();
}

}  // namespace midlane
