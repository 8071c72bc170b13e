#include "midiconv/midi/TrackBuffer.h"

#include "midiconv/midi/VarLen.h"

namespace midlane {

namespace {
// A meta length beyond this does not fit the four VLQ bytes the format allows.
constexpr size_t kMaxMetaLength = (1u << 28) - 1;
}  // namespace

void TrackBuffer::AppendMetaEvent(uint32_t delta, uint8_t type, const uint8_t* data, size_t length)
{
    if (length > kMaxMetaLength)
        length = kMaxMetaLength;
    uint8_t vlq[4];
    int n = EncodeVarLen(delta, vlq);
    bytes_.insert(bytes_.end(), vlq, vlq + n);
    bytes_.push_back(0xFF);
    bytes_.push_back(type);
    n = EncodeVarLen(static_cast<uint32_t>(length), vlq);
    bytes_.insert(bytes_.end(), vlq, vlq + n);
    if (length)
        bytes_.insert(bytes_.end(), data, data + length);
}

void TrackBuffer::AppendChannelEvent(uint32_t delta, uint8_t status, uint8_t data1, uint8_t data2)
{
    uint8_t vlq[4];
    const int n = EncodeVarLen(delta, vlq);
    bytes_.insert(bytes_.end(), vlq, vlq + n);
    bytes_.push_back(status);
    bytes_.push_back(data1);
    if (status < 0xC0 || status > 0xDF)
        bytes_.push_back(data2);
}

uint32_t TrackBuffer::DeltaTo(int64_t tick)
{
    int64_t delta = tick - lastTick_;
    if (delta < 0)
        delta = 0;
    else
        lastTick_ = tick;
    // Deltas from 2^28 upward lose their high bits, as in every writer of
    // the format; only damaged scores reach them.
    return static_cast<uint32_t>(delta & 0x0FFFFFFF);
}

void TrackBuffer::MetaAt(int64_t tick, uint8_t type, const uint8_t* data, size_t length)
{
    AppendMetaEvent(DeltaTo(tick), type, data, length);
}

void TrackBuffer::MetaAt(int64_t tick, uint8_t type, const std::string& text)
{
    MetaAt(tick, type, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void TrackBuffer::ChannelAt(int64_t tick, uint8_t status, uint8_t data1, uint8_t data2)
{
    AppendChannelEvent(DeltaTo(tick), status, data1, data2);
}

}  // namespace midlane
