#pragma once
// The small records of a version-2 score: little-endian numbers read from a
// block of bytes with every read checked, the 56-byte font record with its
// 16-bit logical font, and the graphic-object records of an element.
// Whatever would run past the bytes it was given raises the archive's
// format error.
#include "document/Version2Objects.h"
#include "model/fonts/FontRecord.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class CGraphicObject;

// A checked reader over bytes held in memory.
class CVersion2Bytes {
public:
    explicit CVersion2Bytes(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    size_t Position() const { return m_pos; }
    size_t Left() const { return m_bytes.size() - m_pos; }
    void Seek(size_t position);

    uint8_t Byte();
    int8_t SignedByte() { return int8_t(Byte()); }
    uint16_t Word();
    int16_t Short() { return int16_t(Word()); }
    uint32_t Dword();
    void Skip(size_t count);
    std::span<const uint8_t> Take(size_t count);
    // A text that ends at its zero byte (the zero is consumed).
    std::string ZeroTerminated();

private:
    void Need(size_t count) const;

    std::span<const uint8_t> m_bytes;
    size_t m_pos = 0;
};

constexpr size_t Version2FontRecordSize = 56;
constexpr size_t Version2LogFontSize = 50;

// The 16-bit logical font (heights and weights sign-extended, the byte
// fields, the 32-byte face name) into the same fields of a font record.
void ConvertVersion2LogFont(std::span<const uint8_t, Version2LogFontSize> logFont, CFontRecord& font);
// A whole font record: the logical font, black, and the size -144 v
// (1/1000 pt) from the character height v in -1/500 inch at offset 52.
CFontRecord ParseVersion2Font(std::span<const uint8_t, Version2FontRecordSize> record);

// Reads one graphic-object record of an element and hands it to the maker;
// answers the object made (null when the maker makes none, or for a type
// outside 0-9, whose record is its two bytes). defaultFont is the score's
// default text font (text mode 1).
CGraphicObject* ReadVersion2Object(CVersion2Bytes& in, const CFontRecord& defaultFont,
                                   CVersion2ObjectMaker& maker);
