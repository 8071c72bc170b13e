// An independent reader of Standard MIDI Files for checking what the
// library writes: chunk structure, delta times, running status, meta and
// system-exclusive events. It refuses anything malformed with a message.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace smf {

struct Event {
    uint64_t tick = 0;  // absolute
    uint8_t status = 0;  // 0xFF meta, 0xF0/0xF7 sysex, else channel status
    uint8_t metaType = 0;
    std::vector<uint8_t> data;  // channel data bytes, or the meta/sysex payload

    bool IsNoteOn() const { return (status & 0xF0) == 0x90 && data.size() == 2 && data[1] > 0; }
    bool IsNoteOff() const
    {
        return (status & 0xF0) == 0x80 || ((status & 0xF0) == 0x90 && data.size() == 2 && data[1] == 0);
    }
    int Channel() const { return status & 0x0F; }
    std::string Text() const { return std::string(data.begin(), data.end()); }
};

struct Track {
    std::vector<Event> events;  // without the end-of-track event
    std::vector<uint8_t> raw;   // the chunk body as stored
};

struct File {
    int format = 0;
    int division = 0;
    std::vector<Track> tracks;
};

// Parses bytes; on failure returns false and sets error.
bool Parse(const std::vector<uint8_t>& bytes, File& out, std::string& error);

std::vector<uint8_t> ReadFileBytes(const std::string& path);

}  // namespace smf
