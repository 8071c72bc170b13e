#pragma once
// The compact codings of every record of the score format, the clipboard
// formats and the gallery file: raw bytes, words and double words, compact
// unsigned and signed integers, colours, points, strings and string arrays,
// all little-endian, nothing aligned.
//
// A CArchiveField refers to one field of a record and codes it; a record
// reads as a chain of bind-then-code calls:
//
//     CArchiveField f;
//     f(m_tempo).SerializeCompact(ar);
//     f(m_color).SerializeColor(ar);
//
// Reading is bounded: a string length or array count that exceeds the bytes
// left in the stream is a format error (CArchiveException::badFormat), and a
// field that the stream ends inside gets the zero-filled bytes before the
// end-of-data error is raised.
#include "platform/Color.h"
#include "platform/Geometry.h"
#include "platform/archive/Archive.h"

#include <cstdint>
#include <string>
#include <vector>

class CArchiveField {
public:
    CArchiveField() = default;
    CArchiveField(uint8_t& field) : m_field(&field), m_kind(Kind::u8) {}
    CArchiveField(int8_t& field) : m_field(&field), m_kind(Kind::s8) {}
    CArchiveField(uint16_t& field) : m_field(&field), m_kind(Kind::u16) {}
    CArchiveField(int16_t& field) : m_field(&field), m_kind(Kind::s16) {}
    CArchiveField(uint32_t& field) : m_field(&field), m_kind(Kind::u32) {}  // also COLORREF
    CArchiveField(int32_t& field) : m_field(&field), m_kind(Kind::s32) {}
    CArchiveField(CPoint& field) : m_field(&field), m_kind(Kind::point) {}
    CArchiveField(std::string& field) : m_field(&field), m_kind(Kind::string) {}

    // Re-binds to another field.
    template <class T>
    CArchiveField& operator()(T& field) { return *this = CArchiveField(field); }

    // Raw byte: the low byte of the field.
    void WriteByte(CArchive& ar) const;
    void ReadByte(CArchive& ar) const;
    void SerializeByte(CArchive& ar) const;
    // Raw word: the low 16 bits.
    void WriteWord(CArchive& ar) const;
    void ReadWord(CArchive& ar) const;
    void SerializeWord(CArchive& ar) const;
    // Raw double word.
    void WriteDword(CArchive& ar) const;
    void ReadDword(CArchive& ar) const;
    void SerializeDword(CArchive& ar) const;

    // Compact unsigned: < 254 one byte; 0xFE + 16 bits; 0xFF + 32 bits.
    // WriteCount compares unsigned, WriteCompact signed; they agree on
    // 0..2^31-1. A negative value, outside the coding, is written in the
    // five-byte form so that it reads back unchanged.
    void WriteCount(CArchive& ar) const;
    void WriteCompact(CArchive& ar) const;
    void ReadCompact(CArchive& ar) const;
    void SerializeCompact(CArchive& ar) const;

    // Compact signed: -127..126 one byte; 0x80 + 16 bits; 0x7F + 32 bits.
    void WriteSigned(CArchive& ar) const;
    void ReadSigned(CArchive& ar) const;
    void SerializeSigned(CArchive& ar) const;

    // Colour: a palette index byte 0-15, or 0xFF then red, green, blue.
    void WriteColor(CArchive& ar) const;
    void ReadColor(CArchive& ar) const;
    void SerializeColor(CArchive& ar) const;

    // Point: x then y, each compact signed.
    void WritePoint(CArchive& ar) const;
    void ReadPoint(CArchive& ar) const;
    void SerializePoint(CArchive& ar) const;

    // String: compact unsigned length (unsigned comparisons), then the bytes.
    void WriteString(CArchive& ar) const;
    void ReadString(CArchive& ar) const;
    void SerializeString(CArchive& ar) const;

private:
    enum class Kind : uint8_t { none, u8, s8, u16, s16, u32, s32, point, string };

    int64_t GetInteger() const
    {
        switch (m_kind) {
        case Kind::u8: return *static_cast<uint8_t*>(m_field);
        case Kind::s8: return *static_cast<int8_t*>(m_field);
        case Kind::u16: return *static_cast<uint16_t*>(m_field);
        case Kind::s16: return *static_cast<int16_t*>(m_field);
        case Kind::u32: return *static_cast<uint32_t*>(m_field);
        case Kind::s32: return *static_cast<int32_t*>(m_field);
        default: ThrowNotAnInteger();
        }
    }
    // Truncates to the field's width.
    void SetInteger(int64_t value) const
    {
        switch (m_kind) {
        case Kind::u8: *static_cast<uint8_t*>(m_field) = uint8_t(value); return;
        case Kind::s8: *static_cast<int8_t*>(m_field) = int8_t(value); return;
        case Kind::u16: *static_cast<uint16_t*>(m_field) = uint16_t(value); return;
        case Kind::s16: *static_cast<int16_t*>(m_field) = int16_t(value); return;
        case Kind::u32: *static_cast<uint32_t*>(m_field) = uint32_t(value); return;
        case Kind::s32: *static_cast<int32_t*>(m_field) = int32_t(value); return;
        default: ThrowNotAnInteger();
        }
    }
    void CheckInteger() const
    {
        if (m_kind == Kind::none || m_kind == Kind::point || m_kind == Kind::string)
            ThrowNotAnInteger();
    }
    [[noreturn]] static void ThrowNotAnInteger();
    CPoint& Point() const;
    std::string& String() const;

    void* m_field = nullptr;
    Kind m_kind = Kind::none;
};

// String array: compact unsigned count, then each string in index order. On
// reading, the array holds exactly the strings of the stream.
void SerializeStringArray(CArchive& ar, std::vector<std::string>& strings);

// Reads a compact unsigned count of items that take at least minItemBytes
// bytes each in the stream (1 when given 0); a count the rest of the stream
// cannot hold is a format error, so no reader allocates for a count it
// cannot fill.
uint32_t ReadBoundedCount(CArchive& ar, size_t minItemBytes = 1);

// The sixteen colours of the colour coding, by index.
COLORREF PaletteColor(int index);
// The name of palette entry index ("black", "dark red", ...), empty outside
// 0-15.
std::string PaletteColorName(int index);
