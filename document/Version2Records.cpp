/*
 * Decodes the packed records of an old score format into the program's fonts and graphic objects.
 * CVersion2Bytes keeps one read position, which the reads move forward, so fields must be read in
 * the order they are stored. The font functions work instead at fixed offsets in spans whose
 * length is part of their type. ReadVersion2Object joins the two: it reads a type byte and a flag
 * byte, fills the matching structure from the reader and passes it to the maker, whose result it
 * returns.
 */
#include "document/Version2Records.h"

#include "platform/archive/ArchiveException.h"

#include <cstdlib>
#include <cstring>

// Bytes.

void CVersion2Bytes::Need(size_t count) const
{
    // Comparing with what is left, rather than adding count to the position, cannot overflow for a
    // huge count. Left() itself cannot wrap, since the position never passes the size.
    if (count > Left())
        ThrowFormatError("version-2 record runs past its bytes");
}

void CVersion2Bytes::Seek(size_t position)
{
    // A position equal to the size is allowed: it means the end, where the next read of a byte
    // fails.
    if (position > m_bytes.size())
        ThrowFormatError("version-2 offset outside its block");
    m_pos = position;
}

uint8_t CVersion2Bytes::Byte()
{
    Need(1);
    return m_bytes[m_pos++];
}

uint16_t CVersion2Bytes::Word()
{
    Need(2);
    // Low byte first: 34 12 in hex gives 0x1234.
    const uint16_t w = uint16_t(m_bytes[m_pos] | (m_bytes[m_pos + 1] << 8));
    m_pos += 2;
    return w;
}

uint32_t CVersion2Bytes::Dword()
{
    // The low half needs a statement of its own, because C++ does not fix the order in which the
    // operands of | are evaluated. With only two or three bytes left, the low half is already
    // consumed when the second Word() throws.
    const uint32_t low = Word();
    return low | (uint32_t(Word()) << 16);
}

void CVersion2Bytes::Skip(size_t count)
{
    Need(count);
    m_pos += count;
}

std::span<const uint8_t> CVersion2Bytes::Take(size_t count)
{
    Need(count);
    const std::span<const uint8_t> part = m_bytes.subspan(m_pos, count);
    m_pos += count;
    return part;
}

std::string CVersion2Bytes::ZeroTerminated()
{
    const uint8_t* begin = m_bytes.data() + m_pos;
    // The search stops at the end of the block, so a missing zero is reported and the position
    // stays where it was.
    const void* zero = std::memchr(begin, 0, Left());
    if (!zero)
        ThrowFormatError("version-2 text without its zero");
    const size_t length = size_t(static_cast<const uint8_t*>(zero) - begin);
    std::string text(reinterpret_cast<const char*>(begin), length);
    m_pos += length + 1;
    return text;
}

// Fonts.

void ConvertVersion2LogFont(std::span<const uint8_t, Version2LogFontSize> logFont, CFontRecord& font)
{
    // The cast to int16_t must come before the widening, or negative heights would turn large and
    // positive: F4 FF gives -12, not 65524.
    auto word = [&](size_t at) { return int32_t(int16_t(uint16_t(logFont[at] | (logFont[at + 1] << 8)))); };
    font.lfHeight = word(0);
    font.lfWidth = word(2);
    font.lfEscapement = word(4);
    font.lfOrientation = word(6);
    font.lfWeight = word(8);
    font.lfItalic = logFont[10];
    font.lfUnderline = logFont[11];
    font.lfStrikeOut = logFont[12];
    font.lfCharSet = logFont[13];
    font.lfOutPrecision = logFont[14];
    font.lfClipPrecision = logFont[15];
    font.lfQuality = logFont[16];
    font.lfPitchAndFamily = logFont[17];
    const char* face = reinterpret_cast<const char*>(logFont.data() + 18);
    // A name may fill its 32 bytes without a zero, so the length is bounded; 18 + 32 is exactly
    // the 50 bytes of the span.
    font.SetFaceName(std::string(face, strnlen(face, 32)));
}

CFontRecord ParseVersion2Font(std::span<const uint8_t, Version2FontRecordSize> record)
{
    CFontRecord font;
    // The logical font takes bytes 2 to 51, which puts the character height right after it at 52.
    ConvertVersion2LogFont(record.subspan<2, Version2LogFontSize>(), font);
    // The 16-bit height is a cell height of the old screen; the size comes
    // from the character height in -1/500 inch.
    const int32_t v = int16_t(uint16_t(record[52] | (record[53] << 8)));
    // 1/500 inch is 72/500 pt, or 144 thousandths of a point; v = -83 gives 11952, just under 12
    // pt.
    font.SetSize(-144 * v);
    font.m_color = 0;
    return font;
}

// Graphic objects.

namespace {

CPoint ReadPoint(CVersion2Bytes& in)
{
    // x is read before the call because the evaluation order of arguments is unspecified; two
    // reads inside it could swap x and y.
    const int x = in.Short();
    return CPoint(x, in.Short());
}

// The font of a text object by its mode's low three bits.
CFontRecord TextFont(int mode, CVersion2Bytes& in, const CFontRecord& defaultFont)
{
    // Only mode 2 consumes bytes from the reader; the others choose a font without moving it.
    switch (mode & 7) {
    case 0: {
        CFontRecord music(CFontRecord::musicFont);
        music.SetSize(18000);
        return music;
    }
    case 1: return defaultFont;
    case 2: {
        CFontRecord font = ParseVersion2Font(in.Take(Version2FontRecordSize).first<Version2FontRecordSize>());
        // Made whole points, rounding as the old program did.
        font.SetSize((font.GetSize() + 500) / 1000 * 1000);
        font.HoldToDialogRange();
        return font;
    }
    default: return CFontRecord(CFontRecord::textDefault);
    }
}

}  // namespace

// The record carries no length, so each case must consume exactly its own fields, used or not, to
// leave the reader at whatever follows.
CGraphicObject* ReadVersion2Object(CVersion2Bytes& in, const CFontRecord& defaultFont, CVersion2ObjectMaker& maker)
{
    const int type = in.SignedByte();
    const uint16_t flags = Version2ObjectFlags(in.Byte());
    switch (type) {
    case 0: {
        Version2Slur v;
        v.flags = flags;
        v.start = ReadPoint(in);
        v.control1 = ReadPoint(in);
        v.control2 = ReadPoint(in);
        v.end = ReadPoint(in);
        return maker.MakeSlur(v);
    }
    case 1: {
        Version2TupletBracket v;
        v.flags = flags;
        v.start = ReadPoint(in);
        v.end = ReadPoint(in);
        const uint8_t f = in.Byte();
        // Bit 0x01 counts only when 0x02 is set: low bits 3 give 1, 2 give 0, and 0 or 1 give 2.
        v.placement = (f & 0x02) ? ((f & 0x01) ? 1 : 0) : 2;
        v.number = in.Byte();
        return maker.MakeTupletBracket(v);
    }
    case 2: {
        const CPoint p1 = ReadPoint(in);
        const CPoint p2 = ReadPoint(in);
        Version2Hairpin v;
        v.flags = flags;
        // The opening comes from the two heights as stored; the hairpin
        // itself lies on the start's height.
        v.opening = 2 * std::abs(p1.y - p2.y);
        // Points stored right to left mark a decrescendo, but only while the low twelve flag bits
        // are zero. The ends are then swapped so that start is on the left: x values 200 and 50
        // become 50 and 200.
        v.decrescendo = (flags & 0x0FFF) == 0 && p1.x > p2.x;
        v.start = CPoint(v.decrescendo ? p2.x : p1.x, p1.y);
        v.end = CPoint(v.decrescendo ? p1.x : p2.x, p1.y);
        return maker.MakeHairpin(v);
    }
    case 3: {
        Version2StaveLines v;
        v.flags = flags;
        v.height = in.Short();
        v.leftOffset = in.Short();
        v.rightOffset = in.Short();
        return maker.MakeStaveLines(v);
    }
    case 4: {
        Version2RepeatBox v;
        v.flags = flags;
        v.height = in.Short();
        v.leftOffset = in.Short();
        v.rightOffset = in.Short();
        const uint8_t f = in.Byte();
        v.rightClosed = (f & 0x10) == 0;
        v.lastNumber = f & 0x0F;
        // A stored 0 gives first 1 and last 0, while 3 gives 3 for both.
        v.firstNumber = v.lastNumber == 0 ? 1 : v.lastNumber;
        return maker.MakeRepeatBox(v);
    }
    case 5: {
        Version2TrillLine v;
        v.flags = flags;
        v.height = in.Short();
        v.leftOffset = in.Short();
        v.rightOffset = in.Short();
        v.withTrillSign = (in.Byte() & 0x01) == 0;
        return maker.MakeTrillLine(v);
    }
    case 6: {
        Version2Text v;
        v.flags = flags;
        v.position = ReadPoint(in);
        const uint8_t mode = in.Byte();
        v.alignment = (mode & 0x08) ? 1 : 0;
        // The font must be read before the text, since in mode 2 its 56 bytes lie between the mode
        // byte and the text.
        v.font = TextFont(mode, in, defaultFont);
        v.text = in.ZeroTerminated();
        return maker.MakeText(v);
    }
    case 7: {
        Version2Line v;
        v.flags = flags;
        v.start = ReadPoint(in);
        v.end = ReadPoint(in);
        v.width = in.Byte() & 0x0F;
        in.Skip(1);  // the record's tenth byte is not used
        return maker.MakeLine(v);
    }
    case 8:
    case 9: {
        Version2Rectangle v;
        v.flags = flags;
        v.type = type;
        v.corner1 = ReadPoint(in);
        v.corner2 = ReadPoint(in);
        const uint8_t w = in.Byte();
        in.Skip(1);  // the record's tenth byte is not used
        v.width = w & 0x0F;
        v.filled = (w >> 4) != 0;
        // The high four bits choose the fill: 0 none, 2 white, other values black. So 0x23 is
        // width 3, filled white.
        v.fill = (w >> 4) == 2 ? RGB(255, 255, 255) : RGB(0, 0, 0);
        return maker.MakeRectangle(v);
    }
    default:
        // Any other type is the two bytes alone.
        return nullptr;
    }
}
