// Bounds-checked reader of the compact codings of a score file held in
// memory. Every read is checked against the end of the data; a read past it
// throws ReadOverrun, which the converter turns into its read-error result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace midlane {

struct ReadOverrun {};

class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    size_t Position() const { return pos_; }
    size_t Remaining() const { return size_ - pos_; }

    uint8_t Byte();
    void Skip(size_t count);

    // One byte below 254; 254 then 2 bytes; 255 then 4 bytes (little-endian).
    uint32_t CompactUnsigned();
    // 0x80 then a signed 16-bit value; 0x7F then a 32-bit value; any other
    // byte is the signed value itself.
    int32_t CompactSigned();
    // Compact unsigned length, then that many bytes.
    std::string String();

    void SkipCompactUnsigned() { CompactUnsigned(); }
    void SkipCompactSigned(int count = 1);
    void SkipString(size_t count = 1);
    // Compact count, then that many strings.
    void SkipStringList();
    // Two compact signed values.
    void SkipPoint(size_t count = 1);
    // One byte below 16 (palette index); from 16 up three more bytes follow.
    void SkipColour();
    // Compact n; only for n = 0 follow 28 raw bytes, a colour and the face name.
    void SkipFont();
    // Compact length, then that many bytes.
    void SkipBlock();
    // One byte; 1 and 2 stand alone, any other value is followed by 11 bytes.
    void SkipLineSet();

private:
    void Need(size_t count) const
    {
        if (count > size_ - pos_)
            throw ReadOverrun{};
    }

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

}  // namespace midlane
