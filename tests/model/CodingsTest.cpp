/*
 * Pins the byte forms that CArchiveField gives to numbers, colours, points and strings, and the
 * way reads fail. Most tests write a value through Written, compare the bytes, then read them back
 * into a variable that holds something else. The later tests feed hand-made bytes to the readers
 * and use ArchiveCause to tell a count that cannot fit from a stream that simply ends.
 */
#include "model/codings/ArchiveField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Gives the callback a fresh writing archive, so the result holds just the bytes of that one call.
template <class F>
Bytes Written(F write)
{
    CArchive ar = CArchive::ForWriting();
    write(ar);
    return ar.TakeData();
}

// When nothing is thrown, the failure is recorded and readOnly is returned, a cause that none of
// the callers expects, so their comparison fails too.
template <class F>
CArchiveException::Cause ArchiveCause(F f)
{
    try {
        f();
    } catch (const CArchiveException& e) {
        return e.GetCause();
    }
    ADD_FAILURE() << "no CArchiveException";
    return CArchiveException::readOnly;
}

struct UnsignedCase { uint32_t value; Bytes bytes; };

TEST(CompactUnsigned, WritesTheShortestFormAndReadsBack)
{
    // Values up to 253 take one byte. 0xFE announces two bytes and 0xFF four, low byte first, so
    // 254 can't stand for itself and becomes FE FE 00.
    const UnsignedCase cases[] = {
        {0, {0x00}},
        {253, {0xFD}},
        {254, {0xFE, 0xFE, 0x00}},
        {0x1234, {0xFE, 0x34, 0x12}},
        {65535, {0xFE, 0xFF, 0xFF}},
        {65536, {0xFF, 0x00, 0x00, 0x01, 0x00}},
        {0x12345678, {0xFF, 0x78, 0x56, 0x34, 0x12}},
        {0xFFFFFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const UnsignedCase& c : cases) {
        SCOPED_TRACE(c.value);
        uint32_t v = c.value;
        EXPECT_EQ(Written([&](CArchive& ar) { CArchiveField(v).WriteCount(ar); }), c.bytes);
        // Larger values would turn negative as int32_t; the next test covers that case with -1.
        if (c.value <= 0x7FFFFFFF) {
            int32_t s = int32_t(c.value);
            EXPECT_EQ(Written([&](CArchive& ar) { CArchiveField(s).WriteCompact(ar); }), c.bytes);
        }
        CArchive in = CArchive::ForReading(c.bytes);
        // No case has the value 7, so a read that leaves the variable alone is noticed.
        uint32_t back = 7;
        CArchiveField(back).SerializeCompact(in);
        EXPECT_EQ(back, c.value);
        EXPECT_EQ(in.BytesLeft(), 0u);
    }
}

// The signed entry point never writes a negative value as one byte, which
// would read back as an escape: the five-byte form keeps it.
TEST(CompactUnsigned, NegativeValueThroughWriteCompactReadsBack)
{
    int32_t v = -1;
    Bytes bytes = Written([&](CArchive& ar) { CArchiveField(v).WriteCompact(ar); });
    EXPECT_EQ(bytes, (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    CArchive in = CArchive::ForReading(bytes);
    int32_t back = 0;
    CArchiveField(back).ReadCompact(in);
    EXPECT_EQ(back, -1);
}

struct SignedCase { int32_t value; Bytes bytes; };

TEST(CompactSigned, WritesTheShortestFormAndReadsBack)
{
    // One byte holds -127 to 126. The two byte values left over are escapes, 0x80 for a 16-bit
    // value and 0x7F for a 32-bit one, which is why 127 and -128 already need three bytes.
    const SignedCase cases[] = {
        {0, {0x00}},
        {-1, {0xFF}},
        {-127, {0x81}},
        {126, {0x7E}},
        {127, {0x80, 0x7F, 0x00}},
        {-128, {0x80, 0x80, 0xFF}},
        {32767, {0x80, 0xFF, 0x7F}},
        {-32768, {0x80, 0x00, 0x80}},
        {32768, {0x7F, 0x00, 0x80, 0x00, 0x00}},
        {-32769, {0x7F, 0xFF, 0x7F, 0xFF, 0xFF}},
        {INT32_MIN, {0x7F, 0x00, 0x00, 0x00, 0x80}},
    };
    for (const SignedCase& c : cases) {
        SCOPED_TRACE(c.value);
        int32_t v = c.value;
        EXPECT_EQ(Written([&](CArchive& ar) { CArchiveField(v).SerializeSigned(ar); }), c.bytes);
        CArchive in = CArchive::ForReading(c.bytes);
        int32_t back = 7;
        CArchiveField(back).ReadSigned(in);
        EXPECT_EQ(back, c.value);
        EXPECT_EQ(in.BytesLeft(), 0u);
    }
    // The 16-bit form also fills a 16-bit field: FF FF arrives as -1.
    CArchive in = CArchive::ForReading(Bytes{0x80, 0xFF, 0xFF});
    int16_t narrow = 0;
    CArchiveField(narrow).ReadSigned(in);
    EXPECT_EQ(narrow, -1);
}

TEST(RawCodings, BytesWordsAndDwordsAsTheyAre)
{
    uint8_t b = 0x9A;
    uint16_t w = 0xA1B2;
    uint32_t d = 0x01020304;
    // Only the low byte of 0x1FF is written. It reads back as 0xFF, that is 255 and not -1,
    // because the byte is widened without a sign.
    int32_t lowByteOf = 0x1FF;
    Bytes bytes = Written([&](CArchive& ar) {
        // One field object is pointed at each variable in turn through its call operator, whatever
        // the variable's type.
        CArchiveField f;
        f(b).SerializeByte(ar);
        f(w).SerializeWord(ar);
        f(d).WriteDword(ar);
        f(lowByteOf).WriteByte(ar);
    });
    EXPECT_EQ(bytes, (Bytes{0x9A, 0xB2, 0xA1, 0x04, 0x03, 0x02, 0x01, 0xFF}));
    CArchive in = CArchive::ForReading(bytes);
    uint8_t b2 = 0;
    uint16_t w2 = 0;
    uint32_t d2 = 0;
    int32_t i2 = 0;
    CArchiveField f;
    f(b2).SerializeByte(in);
    f(w2).SerializeWord(in);
    f(d2).ReadDword(in);
    f(i2).ReadByte(in);
    EXPECT_EQ(b2, b);
    EXPECT_EQ(w2, w);
    EXPECT_EQ(d2, d);
    EXPECT_EQ(i2, 0xFF);
}

TEST(ColorCoding, PaletteIndexesAndExplicitColours)
{
    struct Case { COLORREF color; Bytes bytes; COLORREF readBack; };
    // A palette colour is written as its index alone. Other colours are 0xFF followed by red,
    // green and blue; since COLORREF keeps red in the lowest byte, 0x123456 gives 56 34 12.
    const Case cases[] = {
        {0x000000, {0x00}, 0x000000},
        {0xFFFFFF, {0x0F}, 0xFFFFFF},
        {0x808080, {0x07}, 0x808080},
        {0x000080, {0x01}, 0x000080},
        {0xFFFF00, {0x0E}, 0xFFFF00},
        {0x123456, {0xFF, 0x56, 0x34, 0x12}, 0x123456},
        {0x7AFFFFFF, {0x0F}, 0xFFFFFF},  // the top byte is ignored
        {0x01000000, {0x00}, 0x000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.color);
        COLORREF v = c.color;
        EXPECT_EQ(Written([&](CArchive& ar) { CArchiveField(v).SerializeColor(ar); }), c.bytes);
        CArchive in = CArchive::ForReading(c.bytes);
        COLORREF back = 0;
        CArchiveField(back).SerializeColor(in);
        EXPECT_EQ(back, c.readBack);
    }
}

TEST(ColorCoding, ExplicitColourKeepsTheTopByteAPaletteIndexClearsIt)
{
    // 0x10 is the first value past the sixteen palette indexes and already announces three colour
    // bytes, so the reader does not insist on 0xFF. The 0x0C that follows is index 12 and replaces
    // the whole value, including the 0x55 on top.
    CArchive in = CArchive::ForReading(Bytes{0x10, 0xAA, 0xBB, 0xCC, 0x0C});
    COLORREF c = 0x55000000;
    CArchiveField(c).ReadColor(in);
    EXPECT_EQ(c, 0x55CCBBAAu);
    EXPECT_EQ(GetRValue(c), 0xAA);
    CArchiveField(c).ReadColor(in);
    EXPECT_EQ(c, 0xFF0000u);
}

TEST(Palette, SixteenColoursWithTheirNames)
{
    const char* names[16] = {"black", "dark red", "dark green", "moss green", "dark blue",
                             "purple", "baltic blue", "grey", "light grey", "red",
                             "light green", "yellow", "blue", "lilac", "aquamarine", "white"};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(PaletteColorName(i), names[i]) << i;
    EXPECT_EQ(PaletteColor(9), RGB(0xFF, 0, 0));
    EXPECT_EQ(PaletteColor(12), RGB(0, 0, 0xFF));
    EXPECT_EQ(PaletteColorName(16), "");
    EXPECT_EQ(PaletteColorName(-1), "");
}

TEST(PointCoding, XThenYCompactSigned)
{
    // The two coordinates use different forms: 127 needs the three-byte escape, while -3 fits in
    // the single byte 0xFD.
    CPoint p(127, -3);
    Bytes bytes = Written([&](CArchive& ar) { CArchiveField(p).SerializePoint(ar); });
    EXPECT_EQ(bytes, (Bytes{0x80, 0x7F, 0x00, 0xFD}));
    CArchive in = CArchive::ForReading(bytes);
    CPoint back;
    CArchiveField(back).ReadPoint(in);
    EXPECT_EQ(back, p);
}

TEST(StringCoding, LengthThenBytes)
{
    std::string empty;
    EXPECT_EQ(Written([&](CArchive& ar) { CArchiveField(empty).WriteString(ar); }), Bytes{0x00});

    // 300 is 0x012C, so the length takes the form FE 2C 01 and the total is 3 + 300 bytes. The
    // first character is above 0x7F to show that such bytes pass unchanged.
    std::string s300(300, 'x');
    s300[0] = '\x80';
    Bytes bytes = Written([&](CArchive& ar) { CArchiveField(s300).SerializeString(ar); });
    ASSERT_EQ(bytes.size(), 303u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{0xFE, 0x2C, 0x01, 0x80}));
    CArchive in = CArchive::ForReading(bytes);
    std::string back = "old";
    CArchiveField(back).SerializeString(in);
    EXPECT_EQ(back, s300);
}

TEST(StringArrayCoding, ReadsExactlyTheStringsOfTheStream)
{
    std::vector<std::string> strings{"Flute", "", "Oboe"};
    Bytes bytes = Written([&](CArchive& ar) { SerializeStringArray(ar, strings); });
    EXPECT_EQ(bytes, (Bytes{3, 5, 'F', 'l', 'u', 't', 'e', 0, 4, 'O', 'b', 'o', 'e'}));
    CArchive in = CArchive::ForReading(bytes);
    // The target starts longer than the stream's three strings, so the read has to shrink it as
    // well as overwrite it.
    std::vector<std::string> back(5, "junk");
    SerializeStringArray(in, back);
    EXPECT_EQ(back, strings);

    CArchive none = CArchive::ForReading(Bytes{0});
    SerializeStringArray(none, back);
    EXPECT_TRUE(back.empty());
}

// A count the rest of the stream cannot hold is refused before anything is
// allocated for it.
TEST(BoundedReads, HugeCountsAreFormatErrors)
{
    // The length reads as 0x7FFFFFFF with two bytes left. The refused read leaves the string
    // empty, not with its old text.
    const Bytes hugeString{0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b'};
    CArchive in = CArchive::ForReading(hugeString);
    std::string s = "kept?";
    EXPECT_EQ(ArchiveCause([&] { CArchiveField(s).ReadString(in); }), CArchiveException::badFormat);
    EXPECT_TRUE(s.empty());

    const Bytes oneTooLong{0x03, 'a', 'b'};
    CArchive in2 = CArchive::ForReading(oneTooLong);
    EXPECT_EQ(ArchiveCause([&] { CArchiveField(s).ReadString(in2); }), CArchiveException::badFormat);

    // The count is 0x40000000 with two bytes left, and even an empty string takes one byte.
    const Bytes hugeArray{0xFF, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00};
    CArchive in3 = CArchive::ForReading(hugeArray);
    std::vector<std::string> strings(2);
    EXPECT_EQ(ArchiveCause([&] { SerializeStringArray(in3, strings); }), CArchiveException::badFormat);
    EXPECT_TRUE(strings.empty());

    // The second argument is the least number of bytes an item takes. Six bytes follow the count,
    // so three items of 3 bytes are refused, while two fit exactly.
    CArchive in4 = CArchive::ForReading(Bytes{0x03, 1, 2, 3, 4, 5, 6});
    EXPECT_EQ(ArchiveCause([&] { ReadBoundedCount(in4, 3); }), CArchiveException::badFormat);
    CArchive in5 = CArchive::ForReading(Bytes{0x02, 1, 2, 3, 4, 5, 6});
    EXPECT_EQ(ReadBoundedCount(in5, 3), 2u);
}

// A field the stream ends inside gets the zero-filled bytes, then the
// end-of-data error goes to the caller.
TEST(BoundedReads, TruncatedFieldsGiveZerosAndEndOfData)
{
    struct Case { Bytes bytes; uint32_t expected; };
    // Missing bytes count as zero in the value, so FE 34 gives 0x0034 and FF 78 56 gives
    // 0x00005678. The variable is set even though the call throws.
    const Case compact[] = {
        {{}, 0},
        {{0xFE}, 0},
        {{0xFE, 0x34}, 0x34},
        {{0xFF, 0x78, 0x56}, 0x5678},
    };
    for (const Case& c : compact) {
        CArchive in = CArchive::ForReading(c.bytes);
        uint32_t v = 0xDEADBEEF;
        EXPECT_EQ(ArchiveCause([&] { CArchiveField(v).ReadCompact(in); }), CArchiveException::endOfFile);
        EXPECT_EQ(v, c.expected);
    }

    // The missing high byte is zero, so the 16-bit value is 0x00FF and stays positive.
    CArchive in = CArchive::ForReading(Bytes{0x80, 0xFF});
    int32_t s = 5;
    EXPECT_EQ(ArchiveCause([&] { CArchiveField(s).ReadSigned(in); }), CArchiveException::endOfFile);
    EXPECT_EQ(s, 0xFF);

    // Only red arrives, green and blue become zero, and the explicit form still keeps the top byte
    // 0x02.
    CArchive inColor = CArchive::ForReading(Bytes{0xFF, 0x11});
    COLORREF color = 0x02FFFFFF;
    EXPECT_EQ(ArchiveCause([&] { CArchiveField(color).ReadColor(inColor); }), CArchiveException::endOfFile);
    EXPECT_EQ(color, 0x02000011u);

    CArchive inWord = CArchive::ForReading(Bytes{0x12});
    uint16_t w = 0xFFFF;
    EXPECT_EQ(ArchiveCause([&] { CArchiveField(w).SerializeWord(inWord); }), CArchiveException::endOfFile);
    EXPECT_EQ(w, 0x12);

    // A record cut off in the middle of its string array.
    std::vector<std::string> strings{"Violin", "Viola"};
    Bytes bytes = Written([&](CArchive& ar) { SerializeStringArray(ar, strings); });
    // The full record has 1 + 7 + 6 = 14 bytes. Dropping 6 leaves the count and "Violin", so the
    // count of 2 passes the bound and the error comes from the missing second string.
    bytes.resize(bytes.size() - 6);
    CArchive inArray = CArchive::ForReading(bytes);
    std::vector<std::string> back;
    EXPECT_EQ(ArchiveCause([&] { SerializeStringArray(inArray, back); }), CArchiveException::endOfFile);
}

// The mismatch between coding and field type is found before output starts, so the archive stays
// empty.
TEST(ArchiveField, CodingOnTheWrongKindOfFieldIsRefused)
{
    std::string s;
    CArchive out = CArchive::ForWriting();
    EXPECT_THROW(CArchiveField(s).WriteCompact(out), std::logic_error);
    CPoint p;
    EXPECT_THROW(CArchiveField(p).WriteString(out), std::logic_error);
    EXPECT_TRUE(out.Data().empty());
}

}  // namespace
