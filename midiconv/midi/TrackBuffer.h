// The event bytes of one MIDI track with the tick of the last event, from
// which each appended event's delta time is computed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace midlane {

class TrackBuffer {
public:
    // Meta event 0xFF type, VLQ length, data.
    void AppendMetaEvent(uint32_t delta, uint8_t type, const uint8_t* data, size_t length);
    // Channel message; program change and channel pressure (0xC0..0xDF) carry
    // one data byte, every other message two. Running status is never used.
    void AppendChannelEvent(uint32_t delta, uint8_t status, uint8_t data1, uint8_t data2);

    // The same at an absolute tick: the delta is taken from the last event
    // written (a tick before it gives delta 0).
    void MetaAt(int64_t tick, uint8_t type, const uint8_t* data, size_t length);
    void MetaAt(int64_t tick, uint8_t type, const std::string& text);
    void ChannelAt(int64_t tick, uint8_t status, uint8_t data1, uint8_t data2);

    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    uint32_t DeltaTo(int64_t tick);

    std::vector<uint8_t> bytes_;
    int64_t lastTick_ = 0;
};

}  // namespace midlane
