#include "midiconv/score/ByteReader.h"

namespace midlane {

uint8_t ByteReader::Byte()
{
    Need(1);
    return data_[pos_++];
}

void ByteReader::Skip(size_t count)
{
    Need(count);
    pos_ += count;
}

uint32_t ByteReader::CompactUnsigned()
{
    const uint8_t b = Byte();
    if (b < 254)
        return b;
    if (b == 254) {
        Need(2);
        const uint32_t v = data_[pos_] | (uint32_t(data_[pos_ + 1]) << 8);
        pos_ += 2;
        return v;
    }
    Need(4);
    const uint32_t v = data_[pos_] | (uint32_t(data_[pos_ + 1]) << 8) |
                       (uint32_t(data_[pos_ + 2]) << 16) | (uint32_t(data_[pos_ + 3]) << 24);
    pos_ += 4;
    return v;
}

int32_t ByteReader::CompactSigned()
{
    const uint8_t b = Byte();
    if (b == 0x80) {
        Need(2);
        const uint16_t v = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
        pos_ += 2;
        return static_cast<int16_t>(v);
    }
    if (b == 0x7F) {
        Need(4);
        const uint32_t v = data_[pos_] | (uint32_t(data_[pos_ + 1]) << 8) |
                           (uint32_t(data_[pos_ + 2]) << 16) | (uint32_t(data_[pos_ + 3]) << 24);
        pos_ += 4;
        return static_cast<int32_t>(v);
    }
    return static_cast<int8_t>(b);
}

std::string ByteReader::String()
{
    const uint32_t length = CompactUnsigned();
    Need(length);
    std::string s(reinterpret_cast<const char*>(data_ + pos_), length);
    pos_ += length;
    return s;
}

void ByteReader::SkipCompactSigned(int count)
{
    for (int i = 0; i < count; ++i)
        CompactSigned();
}

void ByteReader::SkipString(size_t count)
{
    for (size_t i = 0; i < count; ++i)
        Skip(CompactUnsigned());
}

void ByteReader::SkipStringList()
{
    const uint32_t count = CompactUnsigned();
    for (uint32_t i = 0; i < count; ++i)
        Skip(CompactUnsigned());
}

void ByteReader::SkipPoint(size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        CompactSigned();
        CompactSigned();
    }
}

void ByteReader::SkipColour()
{
    if (Byte() >= 16)
        Skip(3);
}

void ByteReader::SkipFont()
{
    if (CompactUnsigned() != 0)
        return;
    Skip(28);
    SkipColour();
    SkipString();
}

void ByteReader::SkipBlock()
{
    Skip(CompactUnsigned());
}

void ByteReader::SkipLineSet()
{
    const uint8_t b = Byte();
    if (b != 1 && b != 2)
        Skip(11);
}

}  // namespace midlane
