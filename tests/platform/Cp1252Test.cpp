#include "platform/text/Cp1252.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp1252, MapsTheCodePage)
{
    struct Case { unsigned char byte; char16_t unicode; };
    const Case cases[] = {
        {0x00, 0x0000}, {0x41, 0x0041}, {0x7F, 0x007F}, {0x80, 0x20AC}, {0x82, 0x201A},
        {0x85, 0x2026}, {0x8A, 0x0160}, {0x8C, 0x0152}, {0x8E, 0x017D}, {0x91, 0x2018},
        {0x93, 0x201C}, {0x96, 0x2013}, {0x97, 0x2014}, {0x99, 0x2122}, {0x9F, 0x0178},
        {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFC, 0x00FC}, {0xFF, 0x00FF},
        // The five bytes the code page leaves undefined keep their value.
        {0x81, 0x0081}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x9D, 0x009D},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.byte));
        EXPECT_EQ(Cp1252ToUnicode(c.byte), c.unicode);
        EXPECT_EQ(UnicodeToCp1252(c.unicode), int(c.byte));
        EXPECT_EQ(FromCp1252(std::string(1, char(c.byte))), QString(QChar(c.unicode)));
    }
}

TEST(Cp1252, EveryByteStringRoundTrips)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(char(b));
    QString unicode = FromCp1252(all);
    EXPECT_EQ(unicode.size(), 256);
    EXPECT_EQ(ToCp1252(unicode), all);
    EXPECT_EQ(ToCp1252(FromCp1252("Sch\xf6ne \x84Gr\xfc\xdf" "e\x93 \x80 5")), "Sch\xf6ne \x84Gr\xfc\xdf" "e\x93 \x80 5");
}

TEST(Cp1252, CharactersOutsideThePageBecomeQuestionMarks)
{
    EXPECT_EQ(ToCp1252(QString::fromUtf8("a\u0100b")), "a?b");        // Ā
    EXPECT_EQ(ToCp1252(QString::fromUtf8("\u03c0r\u00b2")), "?r\xb2");  // πr²
    EXPECT_EQ(ToCp1252(QString(QChar(0x0080))), "?");  // a control the page replaces by €
    EXPECT_EQ(ToCp1252(QString::fromUtf8("\U0001D11E!")), "?!");       // one character, one '?'
    EXPECT_EQ(ToCp1252(QString(QChar(0xD834))), "?");  // a lone surrogate
    EXPECT_EQ(ToCp1252(QString::fromUtf8("\u20ac\u2026")), "\x80\x85");
    EXPECT_EQ(UnicodeToCp1252(0x1D11E), -1);
}

TEST(Cp1252, MusicFontTextIsLatin1NotWindows1252)
{
    const std::string symbols = "\x80\x93\xA2\xE1\xF6\xFF=";
    QString text = MusicFontText(symbols);
    ASSERT_EQ(text.size(), 7);
    EXPECT_EQ(text[0].unicode(), 0x0080);  // not the euro sign
    EXPECT_EQ(text[1].unicode(), 0x0093);  // not a quotation mark
    EXPECT_EQ(text[2].unicode(), 0x00A2);
    EXPECT_EQ(text[3].unicode(), 0x00E1);
    EXPECT_EQ(text[4].unicode(), 0x00F6);
    EXPECT_EQ(text[5].unicode(), 0x00FF);
    EXPECT_EQ(text[6].unicode(), u'=');
    EXPECT_EQ(FromCp1252(symbols)[0].unicode(), 0x20AC);
}

}  // namespace
