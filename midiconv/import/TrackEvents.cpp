#include "midiconv/import/TrackEvents.h"

#include "midiconv/midi/VarLen.h"

#include <algorithm>

namespace midlane {

bool EventReader::ReadQuantity(uint32_t& value)
{
    const size_t n = ReadVarLen(body_ + pos_, std::min<size_t>(4, size_ - pos_), &value);
    if (n == 0)
        return false;
    pos_ += n;
    return true;
}

bool EventReader::ReadPayload(RawEvent& event)
{
    uint32_t length = 0;
    if (!ReadQuantity(length) || length > size_ - pos_)
        return false;
    event.dataOffset = pos_;
    event.length = length;
    pos_ += length;
    event.end = pos_;
    return true;
}

ReadStep EventReader::Next(RawEvent& event)
{
    uint32_t pending = 0;  // deltas of skipped stray data bytes still count
    for (;;) {
        if (pos_ >= size_)
            return ReadStep::EndOfBytes;
        uint32_t delta = 0;
        if (!ReadQuantity(delta) || pos_ >= size_)
            return ReadStep::EndOfBytes;
        event = RawEvent{};
        event.delta = pending + delta;
        event.start = pos_;
        const uint8_t first = body_[pos_];
        if (first == 0xFF) {
            if (size_ - pos_ < 2)
                return ReadStep::EndOfBytes;
            event.status = 0xFF;
            event.metaType = body_[pos_ + 1];
            pos_ += 2;
            if (!ReadPayload(event))
                return ReadStep::EndOfBytes;
            return event.metaType == 0x2F ? ReadStep::EndOfTrack : ReadStep::Event;
        }
        if (first >= 0xF0) {
            event.status = first;
            ++pos_;
            if (!ReadPayload(event))
                return ReadStep::EndOfBytes;
            return ReadStep::Event;
        }
        uint8_t status = running_;
        if (first & 0x80) {
            status = first;
            ++pos_;
        } else if (running_ == 0) {
            // No status to apply the byte to: skip it, keeping its time.
            ++pos_;
            pending = event.delta;
            continue;
        }
        const int count = ChannelDataBytes(status);
        if (size_ - pos_ < size_t(count))
            return ReadStep::EndOfBytes;
        running_ = status;
        event.status = status;
        event.data1 = body_[pos_];
        event.data2 = count == 2 ? body_[pos_ + 1] : 0;
        pos_ += size_t(count);
        event.end = pos_;
        return ReadStep::Event;
    }
}

ParsedTrack ParseTrack(const uint8_t* body, size_t size)
{
    ParsedTrack track;
    track.body = body;
    track.size = size;
    EventReader reader(body, size);
    RawEvent raw;
    int64_t tick = 0;
    for (;;) {
        const ReadStep step = reader.Next(raw);
        if (step == ReadStep::EndOfBytes)
            break;
        tick += raw.delta;
        if (step == ReadStep::EndOfTrack)
            break;
        TrackEvent e;
        e.tick = tick;
        e.status = raw.status;
        e.metaType = raw.metaType;
        e.data1 = raw.data1;
        e.data2 = raw.data2;
        e.dataOffset = uint32_t(raw.dataOffset);
        e.length = raw.length;
        track.events.push_back(e);
    }
    track.endTick = tick;
    return track;
}

bool TrackHasNotes(const uint8_t* body, size_t size)
{
    EventReader reader(body, size);
    RawEvent raw;
    while (reader.Next(raw) == ReadStep::Event)
        if (raw.IsNoteOn())
            return true;
    return false;
}

}  // namespace midlane
