// Building small Standard MIDI Files for the import tests: events at
// absolute ticks per track, written with delta times and every status byte.
#pragma once

#include "midiconv/midlane.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace midibuild {

struct TimedEvent {
    uint64_t tick;
    std::vector<uint8_t> bytes;  // status and data as stored
};

struct TrackData {
    std::vector<TimedEvent> events;
    bool endOfTrack = true;
    uint64_t endTick = 0;  // end-of-track event no earlier than this

    TrackData& Raw(uint64_t tick, std::vector<uint8_t> bytes)
    {
        events.push_back({tick, std::move(bytes)});
        return *this;
    }
    TrackData& Meta(uint64_t tick, uint8_t type, const std::vector<uint8_t>& data)
    {
        std::vector<uint8_t> b{0xFF, type};
        AppendVarLen(b, uint32_t(data.size()));
        b.insert(b.end(), data.begin(), data.end());
        return Raw(tick, b);
    }
    TrackData& Text(uint64_t tick, uint8_t type, const std::string& text)
    {
        return Meta(tick, type, std::vector<uint8_t>(text.begin(), text.end()));
    }
    TrackData& Tempo(uint64_t tick, uint32_t us)
    {
        return Meta(tick, 0x51, {uint8_t(us >> 16), uint8_t(us >> 8), uint8_t(us)});
    }
    TrackData& TimeSig(uint64_t tick, int nn, int dd)
    {
        return Meta(tick, 0x58, {uint8_t(nn), uint8_t(dd), 24, 8});
    }
    TrackData& Key(uint64_t tick, int sf) { return Meta(tick, 0x59, {uint8_t(int8_t(sf)), 0}); }
    // Note-on at on, note-off (as note-on of velocity 0 unless asked) at off.
    TrackData& Note(uint64_t on, uint64_t off, int pitch, int channel = 0, bool realOff = false)
    {
        Raw(on, {uint8_t(0x90 | channel), uint8_t(pitch), 100});
        if (realOff)
            return Raw(off, {uint8_t(0x80 | channel), uint8_t(pitch), 64});
        return Raw(off, {uint8_t(0x90 | channel), uint8_t(pitch), 0});
    }
    TrackData& Program(uint64_t tick, int program, int channel = 0)
    {
        return Raw(tick, {uint8_t(0xC0 | channel), uint8_t(program)});
    }
    TrackData& Volume(uint64_t tick, int volume, int channel = 0)
    {
        return Raw(tick, {uint8_t(0xB0 | channel), 7, uint8_t(volume)});
    }

    static void AppendVarLen(std::vector<uint8_t>& out, uint32_t v)
    {
        uint8_t tmp[5];
        int n = 0;
        tmp[n++] = v & 0x7F;
        while (v >>= 7)
            tmp[n++] = uint8_t(0x80 | (v & 0x7F));
        while (n--)
            out.push_back(tmp[n]);
    }

    // The chunk body, events in tick order (stable for equal ticks).
    std::vector<uint8_t> Body() const
    {
        std::vector<TimedEvent> sorted = events;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const TimedEvent& a, const TimedEvent& b) { return a.tick < b.tick; });
        std::vector<uint8_t> out;
        uint64_t last = 0;
        for (const TimedEvent& e : sorted) {
            AppendVarLen(out, uint32_t(e.tick - last));
            last = e.tick;
            out.insert(out.end(), e.bytes.begin(), e.bytes.end());
        }
        if (endOfTrack) {
            AppendVarLen(out, uint32_t(std::max(last, endTick) - last));
            out.insert(out.end(), {0xFF, 0x2F, 0x00});
        }
        return out;
    }
};

struct FileData {
    int format = 1;
    int division = 96;
    std::string id = "MThd";
    std::vector<TrackData> tracks;

    std::vector<uint8_t> Header(int trackCount = -1) const
    {
        const int n = trackCount < 0 ? int(tracks.size()) : trackCount;
        std::vector<uint8_t> h(id.begin(), id.end());
        h.resize(4);
        h.insert(h.end(), {0, 0, 0, 6, 0, uint8_t(format), uint8_t(n >> 8), uint8_t(n),
                           uint8_t(division >> 8), uint8_t(division)});
        return h;
    }
    std::vector<uint8_t> Bytes() const
    {
        std::vector<uint8_t> out = Header();
        for (const TrackData& t : tracks) {
            const std::vector<uint8_t> body = t.Body();
            const uint32_t n = uint32_t(body.size());
            out.insert(out.end(), {'M', 'T', 'r', 'k', uint8_t(n >> 24), uint8_t(n >> 16),
                                   uint8_t(n >> 8), uint8_t(n)});
            out.insert(out.end(), body.begin(), body.end());
        }
        return out;
    }
};

// The options as the program builds them: automatic grid off by default.
inline MidiImportOptions Options(int minDuration = 4, int barsPerSys = 0)
{
    MidiImportOptions o{};
    o.minDuration = minDuration;
    o.barsPerSys = barsPerSys;
    o.lyrics = 1;
    o.triplets = 0;
    o.checkGrid = 1;
    o.landscape = 0;
    o.smallLineDist = 120;
    o.normalLineDist = 200;
    o.topDist = 4;
    o.btmDist = 4;
    o.sysInterDist = 2;
    o.sysTopDist = 4;
    o.sysSep = 0;
    o.pageAdjust = 0;
    o.barNumbers = 1;
    o.beamMode = 3;
    return o;
}

}  // namespace midibuild
