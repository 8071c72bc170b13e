#include "midiconv/import/ScoreOutput.h"

namespace midlane {

void ScoreOutput::Raw(const uint8_t* data, size_t size)
{
    if (size > limit_ - bytes_.size())
        throw OutputFull{};
    bytes_.insert(bytes_.end(), data, data + size);
}

void ScoreOutput::CompactUnsigned(uint32_t v)
{
    if (v <= 253) {
        Byte(uint8_t(v));
    } else if (v <= 0xFFFF) {
        const uint8_t b[3] = {0xFE, uint8_t(v), uint8_t(v >> 8)};
        Raw(b, 3);
    } else {
        const uint8_t b[5] = {0xFF, uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        Raw(b, 5);
    }
}

void ScoreOutput::CompactSigned(int32_t v)
{
    if (v >= -127 && v <= 126) {
        Byte(uint8_t(int8_t(v)));
    } else if (v >= -32768 && v <= 32767) {
        const uint16_t w = uint16_t(int16_t(v));
        const uint8_t b[3] = {0x80, uint8_t(w), uint8_t(w >> 8)};
        Raw(b, 3);
    } else {
        const uint32_t d = uint32_t(v);
        const uint8_t b[5] = {0x7F, uint8_t(d), uint8_t(d >> 8), uint8_t(d >> 16), uint8_t(d >> 24)};
        Raw(b, 5);
    }
}

void ScoreOutput::String(const std::string& text)
{
    CompactUnsigned(uint32_t(text.size()));
    Raw(text);
}

void ScoreOutput::FontRecord(const std::string& face)
{
    CompactUnsigned(0);
    // Logical font: height, width, escapement, orientation, weight (32-bit
    // little-endian), then italic, underline, strike-out, character set,
    // output precision, clip precision, quality, pitch and family.
    const uint32_t words[5] = {10000, 0, 0, 0, 400};
    for (uint32_t w : words) {
        const uint8_t b[4] = {uint8_t(w), uint8_t(w >> 8), uint8_t(w >> 16), uint8_t(w >> 24)};
        Raw(b, 4);
    }
    const uint8_t tail[8] = {0, 0, 0, 0, 3, 2, 0, 0x12};
    Raw(tail, 8);
    Byte(0);  // black
    String(face.substr(0, 31));
}

}  // namespace midlane
