// Reading the events of one track body. Every read is bounded by the end of
// the body: a quantity takes at most four bytes, and an event that would run
// past the end ends the walk as the end of the bytes does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace midlane {

struct RawEvent {
    uint32_t delta = 0;
    uint8_t status = 0;     // channel status (running status resolved), 0xFF meta, 0xF0..0xFE
    uint8_t metaType = 0;   // meta events only
    uint8_t data1 = 0;      // channel events
    uint8_t data2 = 0;      // channel events with two data bytes
    size_t start = 0;       // offset of the event's first byte after its delta
    size_t dataOffset = 0;  // meta and system-exclusive: offset of the payload
    uint32_t length = 0;    // meta and system-exclusive: payload length
    size_t end = 0;         // offset after the event

    bool IsChannel() const { return status >= 0x80 && status < 0xF0; }
    bool IsMeta() const { return status == 0xFF; }
    bool IsNoteOn() const { return (status & 0xF0) == 0x90 && data2 > 0; }
    bool IsNoteOff() const
    {
        return (status & 0xF0) == 0x80 || ((status & 0xF0) == 0x90 && data2 == 0);
    }
    int Channel() const { return status & 0x0F; }
};

// Channel messages 0xC0..0xDF carry one data byte, the others two.
inline int ChannelDataBytes(uint8_t status)
{
    return status >= 0xC0 && status < 0xE0 ? 1 : 2;
}

enum class ReadStep { Event, EndOfTrack, EndOfBytes };

// Walks a body event by event with running status. A data byte met while
// no running status is known is skipped.
class EventReader {
public:
    EventReader(const uint8_t* body, size_t size, uint8_t runningStatus = 0)
        : body_(body), size_(size), running_(runningStatus >= 0x80 && runningStatus < 0xF0 ? runningStatus : 0)
    {
    }

    // The next event; EndOfTrack at meta event 0x2F (its delta is in event),
    // EndOfBytes when the body ends or the next event would cross its end.
    ReadStep Next(RawEvent& event);

    size_t Position() const { return pos_; }
    uint8_t RunningStatus() const { return running_; }

private:
    bool ReadQuantity(uint32_t& value);
    // The length and payload of a meta or system-exclusive event; false
    // when they would cross the end of the body.
    bool ReadPayload(RawEvent& event);

    const uint8_t* body_;
    size_t size_;
    size_t pos_ = 0;
    uint8_t running_;  // 0: none yet
};

// One event of a parsed track, at its absolute tick.
struct TrackEvent {
    int64_t tick = 0;
    uint8_t status = 0;
    uint8_t metaType = 0;
    uint8_t data1 = 0;
    uint8_t data2 = 0;
    uint32_t dataOffset = 0;  // meta payload in the body
    uint32_t length = 0;

    bool IsChannel() const { return status >= 0x80 && status < 0xF0; }
    bool IsMeta() const { return status == 0xFF; }
    bool IsNoteOn() const { return (status & 0xF0) == 0x90 && data2 > 0; }
    bool IsNoteOff() const
    {
        return (status & 0xF0) == 0x80 || ((status & 0xF0) == 0x90 && data2 == 0);
    }
    int Channel() const { return status & 0x0F; }
};

// A track body with its events up to the end-of-track event (not included).
struct ParsedTrack {
    const uint8_t* body = nullptr;
    size_t size = 0;
    std::vector<TrackEvent> events;
    int64_t endTick = 0;  // tick of the end-of-track event, or of the end of the bytes

    const uint8_t* Data(const TrackEvent& e) const { return body + e.dataOffset; }
};

ParsedTrack ParseTrack(const uint8_t* body, size_t size);

// True at the first note-on with velocity above 0 before the end of track.
bool TrackHasNotes(const uint8_t* body, size_t size);

}  // namespace midlane
