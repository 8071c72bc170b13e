#pragma once
// MIDI short messages packed into one 32-bit word: status in bits 0-7, first
// data byte in bits 8-15, second data byte in bits 16-23. The ports, the
// input ring and the playback threads all pass messages in this form.
#include <cstddef>
#include <cstdint>

constexpr uint32_t PackShortMessage(uint8_t status, uint8_t data1 = 0, uint8_t data2 = 0)
{
    return uint32_t(status) | (uint32_t(data1) << 8) | (uint32_t(data2) << 16);
}

constexpr uint8_t ShortMessageStatus(uint32_t message) { return uint8_t(message & 0xFF); }
constexpr uint8_t ShortMessageData1(uint32_t message) { return uint8_t((message >> 8) & 0xFF); }
constexpr uint8_t ShortMessageData2(uint32_t message) { return uint8_t((message >> 16) & 0xFF); }

// Number of bytes the message has on the wire: program change and channel
// pressure (0xC0-0xDF) carry one data byte, every other message two.
constexpr size_t ShortMessageLength(uint32_t message)
{
    const uint8_t kind = ShortMessageStatus(message) & 0xF0;
    return (kind == 0xC0 || kind == 0xD0) ? 2 : 3;
}

// Writes the wire bytes of the message into `out` (room for three) and
// returns how many there are.
inline size_t UnpackShortMessage(uint32_t message, uint8_t out[3])
{
    out[0] = ShortMessageStatus(message);
    out[1] = ShortMessageData1(message);
    out[2] = ShortMessageData2(message);
    return ShortMessageLength(message);
}

// Packs the bytes of a received message; missing data bytes count as 0.
// Returns 0 for an empty message.
inline uint32_t PackReceivedBytes(const uint8_t* bytes, size_t size)
{
    if (size == 0)
        return 0;
    return PackShortMessage(bytes[0], size > 1 ? bytes[1] : 0, size > 2 ? bytes[2] : 0);
}
