#include "model/codings/ArchiveField.h"

#include "platform/StringTable.h"
#include "resources/StringIds.h"

#include <stdexcept>

namespace {

constexpr COLORREF kPalette[16] = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
    0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};

// Reads N bytes and hands them to assign, also when the stream ends inside
// them: the field then gets the zero-filled bytes before the error goes on.
template <size_t N, class Assign>
void ReadInto(CArchive& ar, uint8_t (&bytes)[N], Assign assign)
{
    try {
        ar.Read(bytes, N);
    } catch (const CArchiveException& e) {
        if (e.GetCause() == CArchiveException::endOfFile)
            assign();
        throw;
    }
    assign();
}

uint16_t Word(const uint8_t* b) { return uint16_t(b[0] | (b[1] << 8)); }
uint32_t Dword(const uint8_t* b)
{
    return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

void WriteUnsigned(CArchive& ar, uint32_t v)
{
    if (v < 254) {
        ar.WriteByte(uint8_t(v));
    } else if (v <= 0xFFFF) {
        const uint8_t b[3] = {0xFE, uint8_t(v), uint8_t(v >> 8)};
        ar.Write(b, 3);
    } else {
        const uint8_t b[5] = {0xFF, uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        ar.Write(b, 5);
    }
}

void WriteSignedValue(CArchive& ar, int32_t v)
{
    if (v >= -127 && v <= 126) {
        ar.WriteByte(uint8_t(v));
    } else if (v >= -32768 && v <= 32767) {
        const uint8_t b[3] = {0x80, uint8_t(v), uint8_t(v >> 8)};
        ar.Write(b, 3);
    } else {
        const uint8_t b[5] = {0x7F, uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        ar.Write(b, 5);
    }
}

// The compact unsigned value; the value is 0 when the stream ends before its
// first byte, else built from zero-filled bytes, before end-of-data is raised.
template <class Assign>
void ReadUnsigned(CArchive& ar, Assign assign)
{
    uint8_t first[1];
    ReadInto(ar, first, [&] { assign(uint32_t(first[0])); });
    if (first[0] == 0xFE) {
        uint8_t b[2];
        ReadInto(ar, b, [&] { assign(uint32_t(Word(b))); });
    } else if (first[0] == 0xFF) {
        uint8_t b[4];
        ReadInto(ar, b, [&] { assign(Dword(b)); });
    }
}

template <class Assign>
void ReadSignedValue(CArchive& ar, Assign assign)
{
    uint8_t first[1];
    ReadInto(ar, first, [&] { assign(int32_t(int8_t(first[0]))); });
    if (first[0] == 0x80) {
        uint8_t b[2];
        ReadInto(ar, b, [&] { assign(int32_t(int16_t(Word(b)))); });
    } else if (first[0] == 0x7F) {
        uint8_t b[4];
        ReadInto(ar, b, [&] { assign(int32_t(Dword(b))); });
    }
}

uint32_t ReadUnsignedValue(CArchive& ar)
{
    uint32_t v = 0;
    ReadUnsigned(ar, [&](uint32_t x) { v = x; });
    return v;
}

}  // namespace

void CArchiveField::ThrowNotAnInteger()
{
    throw std::logic_error("archive field: integer coding on a field that is not an integer");
}

CPoint& CArchiveField::Point() const
{
    if (m_kind != Kind::point)
        throw std::logic_error("archive field: point coding on a field that is not a point");
    return *static_cast<CPoint*>(m_field);
}

std::string& CArchiveField::String() const
{
    if (m_kind != Kind::string)
        throw std::logic_error("archive field: string coding on a field that is not a string");
    return *static_cast<std::string*>(m_field);
}

void CArchiveField::WriteByte(CArchive& ar) const { ar.WriteByte(uint8_t(GetInteger())); }

void CArchiveField::ReadByte(CArchive& ar) const
{
    CheckInteger();  // before anything is read
    uint8_t b[1];
    ReadInto(ar, b, [&] { SetInteger(b[0]); });
}

void CArchiveField::SerializeByte(CArchive& ar) const
{
    ar.IsStoring() ? WriteByte(ar) : ReadByte(ar);
}

void CArchiveField::WriteWord(CArchive& ar) const { ar.WriteWord(uint16_t(GetInteger())); }

void CArchiveField::ReadWord(CArchive& ar) const
{
    CheckInteger();
    uint8_t b[2];
    ReadInto(ar, b, [&] { SetInteger(Word(b)); });
}

void CArchiveField::SerializeWord(CArchive& ar) const
{
    ar.IsStoring() ? WriteWord(ar) : ReadWord(ar);
}

void CArchiveField::WriteDword(CArchive& ar) const { ar.WriteDword(uint32_t(GetInteger())); }

void CArchiveField::ReadDword(CArchive& ar) const
{
    CheckInteger();
    uint8_t b[4];
    ReadInto(ar, b, [&] { SetInteger(Dword(b)); });
}

void CArchiveField::SerializeDword(CArchive& ar) const
{
    ar.IsStoring() ? WriteDword(ar) : ReadDword(ar);
}

void CArchiveField::WriteCount(CArchive& ar) const
{
    WriteUnsigned(ar, uint32_t(GetInteger()));
}

void CArchiveField::WriteCompact(CArchive& ar) const
{
    // Signed comparisons: a negative value would otherwise leave a single
    // byte that reads back as an escape; the five-byte form keeps its bits.
    WriteUnsigned(ar, uint32_t(int32_t(GetInteger())));
}

void CArchiveField::ReadCompact(CArchive& ar) const
{
    CheckInteger();
    ReadUnsigned(ar, [&](uint32_t v) { SetInteger(v); });
}

void CArchiveField::SerializeCompact(CArchive& ar) const
{
    ar.IsStoring() ? WriteCompact(ar) : ReadCompact(ar);
}

void CArchiveField::WriteSigned(CArchive& ar) const
{
    WriteSignedValue(ar, int32_t(GetInteger()));
}

void CArchiveField::ReadSigned(CArchive& ar) const
{
    CheckInteger();
    ReadSignedValue(ar, [&](int32_t v) { SetInteger(v); });
}

void CArchiveField::SerializeSigned(CArchive& ar) const
{
    ar.IsStoring() ? WriteSigned(ar) : ReadSigned(ar);
}

void CArchiveField::WriteColor(CArchive& ar) const
{
    COLORREF rgb = COLORREF(GetInteger()) & 0xFFFFFF;
    if (rgb == 0) {
        ar.WriteByte(0);
        return;
    }
    if (rgb == 0xFFFFFF) {
        ar.WriteByte(15);
        return;
    }
    for (int i = 1; i <= 14; ++i) {
        if (kPalette[i] == rgb) {
            ar.WriteByte(uint8_t(i));
            return;
        }
    }
    const uint8_t b[4] = {0xFF, GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)};
    ar.Write(b, 4);
}

void CArchiveField::ReadColor(CArchive& ar) const
{
    COLORREF before = COLORREF(GetInteger());
    uint8_t first[1];
    ReadInto(ar, first, [&] { SetInteger(kPalette[0]); });
    if (first[0] < 16) {
        SetInteger(kPalette[first[0]]);
        return;
    }
    // Red, green and blue; the top byte keeps what it held.
    uint8_t b[3];
    ReadInto(ar, b, [&] { SetInteger((before & 0xFF000000u) | RGB(b[0], b[1], b[2])); });
}

void CArchiveField::SerializeColor(CArchive& ar) const
{
    ar.IsStoring() ? WriteColor(ar) : ReadColor(ar);
}

void CArchiveField::WritePoint(CArchive& ar) const
{
    const CPoint& p = Point();
    WriteSignedValue(ar, p.x);
    WriteSignedValue(ar, p.y);
}

void CArchiveField::ReadPoint(CArchive& ar) const
{
    CPoint& p = Point();
    ReadSignedValue(ar, [&](int32_t v) { p.x = v; });
    ReadSignedValue(ar, [&](int32_t v) { p.y = v; });
}

void CArchiveField::SerializePoint(CArchive& ar) const
{
    ar.IsStoring() ? WritePoint(ar) : ReadPoint(ar);
}

void CArchiveField::WriteString(CArchive& ar) const
{
    const std::string& s = String();
    WriteUnsigned(ar, uint32_t(s.size()));
    ar.Write(s.data(), s.size());
}

void CArchiveField::ReadString(CArchive& ar) const
{
    std::string& s = String();
    s.clear();
    uint32_t length = ReadUnsignedValue(ar);
    if (length > ar.BytesLeft())
        ThrowFormatError("string longer than the rest of the stream");
    s.resize(length);
    ar.Read(s.data(), length);
}

void CArchiveField::SerializeString(CArchive& ar) const
{
    ar.IsStoring() ? WriteString(ar) : ReadString(ar);
}

void SerializeStringArray(CArchive& ar, std::vector<std::string>& strings)
{
    if (ar.IsStoring()) {
        WriteUnsigned(ar, uint32_t(strings.size()));
        for (std::string& s : strings)
            CArchiveField(s).WriteString(ar);
        return;
    }
    strings.clear();
    // Every string takes at least its length byte.
    strings.resize(ReadBoundedCount(ar, 1));
    for (std::string& s : strings)
        CArchiveField(s).ReadString(ar);
}

uint32_t ReadBoundedCount(CArchive& ar, size_t minItemBytes)
{
    uint32_t count = ReadUnsignedValue(ar);
    if (minItemBytes == 0)
        minItemBytes = 1;
    if (count > ar.BytesLeft() / minItemBytes)
        ThrowFormatError("count larger than the rest of the stream can hold");
    return count;
}

COLORREF PaletteColor(int index)
{
    return index >= 0 && index < 16 ? kPalette[index] : 0;
}

std::string PaletteColorName(int index)
{
    if (index < 0 || index >= 16)
        return {};
    return LoadString(IDS_PALETTE_NAME_FIRST + unsigned(index));
}
