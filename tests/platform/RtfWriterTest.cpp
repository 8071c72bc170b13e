// The RTF writer: what it writes for the constructs it knows, and that every
// document reads back to the same document.
#include "tests/platform/RichTextTestSupport.h"

#include "platform/richedit/RtfWriter.h"

#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <string>

namespace {

using richtest::Read;
using richtest::SameDocument;
using richtest::StyleAt;
using richtest::TextOf;

// Writes documents with WriteRtf and checks the bytes, or what the reader makes of them. The
// documents come from RTF samples or from styled text inserted through a cursor. Exact strings pin
// the header, the escapes and the order of the tables, while the round trips compare whole
// documents and a second write. The tests lean on the reader throughout, so a change in ReadRtf
// can fail them too.
TEST(RtfWriter, MinimalRtfIsOneEmptyParagraphInTheDefaultFont)
{
    EXPECT_EQ(MinimalRtf(),
              "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deftab720{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 Times New "
              "Roman;}}\n\\pard\\plain\\f0\\fs24\\par\n}\n");
    const auto d = Read(MinimalRtf());
    // The one character is the paragraph mark: the closing \par ends the last paragraph and opens
    // no new one.
    EXPECT_EQ(d->characterCount(), 1);
    EXPECT_EQ(CharStyleOf(d->firstBlock().charFormat()), RichCharStyle());
    EXPECT_EQ(WriteRtf(*d), MinimalRtf());
}

TEST(RtfWriter, CharactersAreWrittenAsTheCodePageAllows)
{
    QTextDocument d;
    QTextCursor c(&d);
    RichCharStyle text;
    RichCharStyle music;
    music.face = "Melvora3";
    music.charSet = 2;
    // 0x20 is written as \fswiss and the 2 as \fprq2.
    music.pitchAndFamily = 0x22;
    music.sizeTwips = 480;
    c.insertText(QString::fromUtf8("a{b}\\c é€ α\t") + QChar(0x2028) + QChar(0x01) + "z", CharFormatOf(text));
    c.insertText(QString(QChar(0x80)) + QChar(0xE9) + "{" + QChar(0x263A), CharFormatOf(music));
    const std::string rtf = WriteRtf(d);
    EXPECT_NE(rtf.find("a\\{b\\}\\\\c \\'e9\\'80 \\u945?\\tab \\line z"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("{\\f1\\fswiss\\fprq2\\fcharset2 Melvora3;}"), std::string::npos) << rtf;
    // The same \'80 that means a euro sign in the text font is a glyph code here, so the font must
    // be chosen before the bytes.
    EXPECT_NE(rtf.find("\\plain\\f1\\fs48 \\'80\\'e9\\{\\u9786?"), std::string::npos) << rtf;
    // Output stays printable ASCII plus line feeds, so no code page can change it on the way.
    for (char ch : rtf)
        EXPECT_TRUE(ch == '\n' || (ch >= 0x20 && ch < 0x7F)) << int(ch);
    EXPECT_EQ(TextOf(*Read(rtf)), QString::fromUtf8("a{b}\\c é€ α\t\vz") + QChar(0x80) + QChar(0xE9) + "{" + QChar(0x263A));
}

TEST(RtfWriter, TablesListWhatIsUsedInOrderOfFirstUse)
{
    // The source numbers are out of order on purpose: f7 is used first and becomes f0, and colour
    // 3 becomes 1. The last run returns to both and must find its entries again, not add new ones.
    const auto d = Read(
        "{\\rtf1{\\fonttbl{\\f0 Unused;}{\\f5\\fswiss Arial;}{\\f7\\fmodern\\fprq1 Courier New;}}"
        "{\\colortbl;\\red9\\green9\\blue9;\\red0\\green128\\blue0;\\red255\\green0\\blue0;}"
        "\\f7\\cf3 a\\f5\\cf2 b\\cf3\\f7 c}");
    const std::string rtf = WriteRtf(*d);
    // Arial was read without a pitch, so no \fprq is written for it.
    EXPECT_NE(rtf.find("{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset0 Courier New;}{\\f1\\fswiss\\fcharset0 Arial;}}"),
              std::string::npos)
        << rtf;
    EXPECT_NE(rtf.find("{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue0;}"), std::string::npos) << rtf;
    EXPECT_EQ(rtf.find("Unused"), std::string::npos);
    EXPECT_EQ(WriteRtf(*d), rtf);  // deterministic
}

// Documents of every construct survive write and read: the same text,
// formats and paragraphs, and the second write gives the same bytes.
TEST(RtfWriter, EveryDocumentRoundTrips)
{
    const char* const samples[] = {
        "{\\rtf1}",
        "{\\rtf1\\fs40\\par\\par}",
        "{\\rtf1{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fnil\\fcharset2 Melvora3;}{\\f2\\fswiss Arial;}}"
        "{\\colortbl ;\\red255\\green0\\blue0;}"
        "\\pard\\qc\\li720\\ri360\\fi-360\\sb120\\sa60\\tx1440\\tqr\\tx4000\\tqc\\tx5000\\tqdec\\tx6000"
        "\\b Bold\\b0\\tab {\\i\\ul italic}\\tab\\strike x\\strike0 \\cf1 red\\cf0  {\\up6 up}{\\dn4 dn}\\line next\\par"
        "\\pard\\qj\\f1\\fs48 \\'80\\'81\\'e9\\par\\pard\\qr\\f2\\fs17 small \\u945? \\'e9\\par}",
        "Plain text\r\nwith two lines",
        "{\\rtf1 \\{braces\\} and \\\\ backslash\\par\\par\\par}",
    };
    for (const char* sample : samples) {
        SCOPED_TRACE(sample);
        const auto first = Read(sample);
        const std::string rtf = WriteRtf(*first);
        const auto second = Read(rtf);
        std::string why;
        // The lambda's reason lands in why, so a failure names the first difference beside the RTF
        // that caused it.
        EXPECT_TRUE(SameDocument(*first, *second, &why)) << why << "\n" << rtf;
        // SameDocument compares styles and text only; equal bytes also pin the tables and the
        // order of the words.
        EXPECT_EQ(WriteRtf(*second), rtf);
    }
}

}  // namespace
