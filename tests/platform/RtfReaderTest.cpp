// The RTF reader: what a document holds after reading, and input that is
// broken in every way a file can be.
#include "tests/platform/RichTextTestSupport.h"

#include <QTextDocument>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using richtest::ParaAt;
using richtest::Read;
using richtest::StyleAt;
using richtest::TextOf;

// Runs RTF strings through Read into a new QTextDocument and checks the text, character styles and
// paragraph styles that come out. One table of cases takes the constructs in turn, most of them
// wrapped by Rtf() around this shared font table; the later tests build their own strings for
// damaged, deeply nested or oversized input. Expected texts follow TextOf, so a paragraph end
// appears as \n and a line break as \v. Styles are looked up by character position, which makes
// the order of letters in a body part of the check.
const char* const kFonts =
    "{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 Times New Roman;}{\\f1\\fswiss\\fcharset0 Arial;}"
    "{\\f2\\fnil\\fcharset2 Melvora3;}{\\f3\\fnil Melvora3;}{\\f4\\fnil\\fcharset2 Symbol;}}";

// The body follows the font table inside the outermost group, so with \deff0 it starts in Times
// New Roman until it selects another font.
std::string Rtf(const std::string& body) { return std::string("{\\rtf1\\ansi\\deff0") + kFonts + body + "}"; }

// A null facts means the text alone settles the case; the loop tests for it before calling.
struct Case {
    const char* name;
    std::string rtf;
    QString text;
    std::function<void(const QTextDocument&)> facts;
};

TEST(RtfReader, DocumentFactsOfEachConstruct)
{
    // One space after a control word belongs to the word, so "\b d" adds only d to the text. In
    // the skipped \pict, \bin3 swallows three braces as data and the fourth closes the group.
    const Case cases[] = {
        {"plain text", Rtf("Hello world"), "Hello world",
         [](const QTextDocument& d) {
             const RichCharStyle s = StyleAt(d, 0);
             EXPECT_EQ(s.face, "Times New Roman");
             // The default size is 12 points, at 20 twips to the point.
             EXPECT_EQ(s.sizeTwips, 240);
             // The family and pitch share one byte: \froman gives 0x10 and \fprq2 gives 2.
             EXPECT_EQ(s.pitchAndFamily, 0x12);
             EXPECT_FALSE(s.bold);
         }},
        {"bold run in a group", Rtf("a{\\b b}c\\b d\\b0 e"), "abcde",
         [](const QTextDocument& d) {
             // The closing brace restores the state from before the group, so c is plain again
             // without a \b0.
             const bool expected[] = {false, true, false, true, false};
             for (int i = 0; i < 5; ++i)
                 EXPECT_EQ(StyleAt(d, i).bold, expected[i]) << i;
         }},
        {"italic, underline, strike", Rtf("\\i a\\i0\\ul b\\ulnone\\uldb c\\ul0\\strike d"), "abcd",
         [](const QTextDocument& d) {
             EXPECT_TRUE(StyleAt(d, 0).italic);
             EXPECT_TRUE(StyleAt(d, 1).underline);
             EXPECT_FALSE(StyleAt(d, 1).italic);
             EXPECT_TRUE(StyleAt(d, 2).underline);
             EXPECT_FALSE(StyleAt(d, 3).underline);
             EXPECT_TRUE(StyleAt(d, 3).strikeOut);
         }},
        {"font and size", Rtf("\\f1\\fs36 A\\fs23 B"), "AB",
         [](const QTextDocument& d) {
             EXPECT_EQ(StyleAt(d, 0).face, "Arial");
             // f1 declares no \fprq, so the pitch bits stay zero and only the swiss family 0x20
             // remains.
             EXPECT_EQ(StyleAt(d, 0).pitchAndFamily, 0x20);
             EXPECT_EQ(StyleAt(d, 0).sizeTwips, 360);
             // \fs counts half points of 10 twips, so the odd 23 keeps its half point as 230.
             EXPECT_EQ(StyleAt(d, 1).sizeTwips, 230);
         }},
        {"plain resets the characters", Rtf("\\f1\\b\\i\\fs40\\up6 x\\plain y"), "xy",
         [](const QTextDocument& d) {
             EXPECT_EQ(StyleAt(d, 0).offsetTwips, 60);
             // \plain drops the font, bold, italic, size and offset together. The comparison with
             // a default style works because \deff0 names the same face as that default.
             EXPECT_EQ(StyleAt(d, 1), RichCharStyle());
         }},
        {"alignment per paragraph", Rtf("\\qc a\\par\\qr b\\par\\qj c\\par\\pard d"), "a\nb\nc\nd",
         [](const QTextDocument& d) {
             EXPECT_EQ(ParaAt(d, 0).alignment, RichAlignment::Center);
             EXPECT_EQ(ParaAt(d, 1).alignment, RichAlignment::Right);
             EXPECT_EQ(ParaAt(d, 2).alignment, RichAlignment::Justify);
             // Without \pard the paragraph would go on with the justified alignment of the one
             // before it.
             EXPECT_EQ(ParaAt(d, 3).alignment, RichAlignment::Left);
         }},
        {"indents and spacing", Rtf("\\li720\\ri360\\fi-180\\sb120\\sa240 x"), "x",
         [](const QTextDocument& d) {
             const RichParaStyle p = ParaAt(d, 0);
             EXPECT_EQ(p.leftIndent, 720);
             EXPECT_EQ(p.rightIndent, 360);
             // A negative first line indent hangs the first line to the left of the others.
             EXPECT_EQ(p.firstLineIndent, -180);
             EXPECT_EQ(p.spaceBefore, 120);
             EXPECT_EQ(p.spaceAfter, 240);
         }},
        {"tab stops and tabs", Rtf("\\tx2880\\tqr\\tx4320\\tqc\\tx1440\\tqdec\\tx6000 a\\tab b\tc"), "a\tb\tc",
         [](const QTextDocument& d) {
             // The stops come out sorted by position although the body gives 1440 third. A \tx
             // with no kind word before it is a left stop.
             const std::vector<RichTabStop> tabs = {{1440, RichTabKind::Center},
                                                    {2880, RichTabKind::Left},
                                                    {4320, RichTabKind::Right},
                                                    {6000, RichTabKind::Decimal}};
             EXPECT_EQ(ParaAt(d, 0).tabs, tabs);
         }},
        {"paragraphs and line breaks", Rtf("one\\par two\\line three\\par"), "one\ntwo\vthree", nullptr},
        {"the last paragraph mark ends the last paragraph", Rtf("a\\par\\par"), "a\n", nullptr},
        {"an empty paragraph keeps its mark's size", Rtf("\\fs40\\par\\fs20 x"), "\nx",
         [](const QTextDocument& d) {
             // An empty paragraph has no fragment to ask, so the size is read from the block's own
             // character format: \fs40 is 400 twips.
             EXPECT_EQ(CharStyleOf(d.firstBlock().charFormat()).sizeTwips, 400);
         }},
        {"windows-1252 bytes", Rtf("caf\\'e9 \\'80 \\'93q\\'94"), QString::fromUtf8("café € “q”"), nullptr},
        {"unicode with its fallback skipped", Rtf("\\u8364?x \\uc2\\u945\\'e1\\'e2y{\\uc0\\u946 z}\\u-3913?"),
         QString::fromUtf8("€x αyβz") + QChar(0xF0B7), nullptr},
        {"a unicode fallback ends at a group", Rtf("\\uc3\\u945{b}c"), QString::fromUtf8("αbc"), nullptr},
        {"escapes and named characters", Rtf("\\{a\\}\\\\b\\~c\\_d\\emdash\\lquote\\rquote"),
         QString::fromUtf8("{a}\\b\u00a0c\u2011d\u2014\u2018\u2019"), nullptr},
        {"music font bytes are glyph codes", Rtf("\\f2 \\'80\\'e9A\\'93\\u61570?"),
         QString(QChar(0x80)) + QChar(0xE9) + "A" + QChar(0x93) + QChar(0x82),
         [](const QTextDocument& d) {
             EXPECT_EQ(StyleAt(d, 0).face, "Melvora3");
             EXPECT_EQ(StyleAt(d, 0).charSet, 2);
         }},
        {"the music font without its character set", Rtf("\\f3 \\'80"), QString(QChar(0x80)),
         [](const QTextDocument& d) { EXPECT_TRUE(StyleAt(d, 0).IsSymbol()); }},
        {"a font table after the text still decides", "{\\rtf1\\f1 \\'80\\f0 \\'80{\\fonttbl{\\f1\\fcharset2 Melvora3;}}}",
         QString(QChar(0x80)) + QChar(0x20AC),
         [](const QTextDocument& d) { EXPECT_TRUE(StyleAt(d, 0).IsSymbol()); }},
        {"a symbol-set font", Rtf("\\f4 \\'b7"), QString(QChar(0xB7)),
         [](const QTextDocument& d) { EXPECT_EQ(StyleAt(d, 0).charSet, 2); }},
        {"colours; entry 0 is the default", "{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}"
                                            "\\cf1 r\\cf2 b\\cf0 a\\cf9 x}",
         "rbax",
         [](const QTextDocument& d) {
             EXPECT_EQ(StyleAt(d, 0).color, RGB(255, 0, 0));
             EXPECT_EQ(StyleAt(d, 1).color, RGB(0, 0, 128));
             EXPECT_EQ(StyleAt(d, 2).color, kRichAutoColor);
             // \cf9 points past the end of the table and falls back to the automatic colour, as
             // \cf0 does.
             EXPECT_EQ(StyleAt(d, 3).color, kRichAutoColor);
         }},
        {"raised and lowered", Rtf("\\up6 a\\dn4 b\\up0 c"), "abc",
         [](const QTextDocument& d) {
             EXPECT_EQ(StyleAt(d, 0).offsetTwips, 60);
             // \dn4 replaces the raise instead of adding to it: 4 half points down are -40 twips,
             // not 20.
             EXPECT_EQ(StyleAt(d, 1).offsetTwips, -40);
             EXPECT_EQ(StyleAt(d, 2).offsetTwips, 0);
         }},
        {"skipped destinations",
         Rtf("{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}{\\author A}}{\\*\\generator G;}"
             "{\\header H}{\\*\\unknown U}{\\pict\\wmetafile8 0102\\bin3 }}}}x "
             "{\\field{\\*\\fldinst HYPERLINK}{\\fldrslt shown}} end"),
         "x shown end", nullptr},
        {"table cells and rows", Rtf("\\trowd a\\cell b\\cell\\row c"), "a\tb\t\nc", nullptr},
        {"text after the outermost group is ignored", Rtf("a") + "junk{\\b b}", "a", nullptr},
        {"not RTF: plain text", "Hello\r\nW\xf6rld\rthree\nfour", QString::fromUtf8("Hello\nWörld\nthree\nfour"),
         [](const QTextDocument& d) { EXPECT_EQ(StyleAt(d, 0).face, "Times New Roman"); }},
    };
    for (const Case& c : cases) {
        // The cases share the same assertion lines, so the trace is what tells which one failed.
        SCOPED_TRACE(c.name);
        const auto document = Read(c.rtf);
        // An EXPECT lets the remaining cases run after a mismatch. When the text is wrong,
        // failures from facts may just be shifted positions.
        EXPECT_EQ(TextOf(*document), c.text);
        if (c.facts)
            c.facts(*document);
    }
}

TEST(RtfReader, TheDefaultFontIsTheOneDeffNames)
{
    // \deff1 has to win over the first table entry, and \plain has to return to that font, not to
    // f0.
    const auto d = Read("{\\rtf1\\deff1{\\fonttbl{\\f0 Courier New;}{\\f1\\fswiss Arial;}}a\\f0 b\\plain c\\f7 d}");
    EXPECT_EQ(StyleAt(*d, 0).face, "Arial");
    EXPECT_EQ(StyleAt(*d, 1).face, "Courier New");
    EXPECT_EQ(StyleAt(*d, 2).face, "Arial");
    EXPECT_EQ(StyleAt(*d, 3).face, "Arial");  // an unknown number: the default font
}

TEST(RtfReader, FontTablesWithoutGroupsAndWithExtras)
{
    // Here a semicolon ends an entry instead of a brace. The nested \panose and \falt groups must
    // add nothing to the face name around them.
    const auto d = Read(
        "{\\rtf1{\\fonttbl\\f0\\fnil Courier;\\f1\\froman{\\*\\panose 02020603050405020304}Georgia{\\*\\falt Geo};}"
        "\\f1 x}");
    EXPECT_EQ(StyleAt(*d, 0).face, "Georgia");
    EXPECT_EQ(TextOf(*d), "x");
}

// Every prefix of a full document reads (a file cut anywhere) and keeps the
// text before the cut.
TEST(RtfReader, EveryTruncationReads)
{
    // The four bytes of \bin4 are exactly \'zz, so the bad hex digits are data and the two braces
    // after them still close their groups.
    const std::string full = Rtf(
        "{\\colortbl ;\\red1\\green2\\blue3;}\\pard\\qc\\tx720\\li20 {\\b\\cf1 Bold}\\tab caf\\'e9\\u8364?"
        "{\\*\\x {\\pict\\bin4 \\'zz}}\\par\\f2\\'80 end");
    for (size_t n = 0; n <= full.size(); ++n) {
        // The view ends at the cut but the string behind it goes on, so the reader has to stop by
        // length and not by a terminator.
        const auto d = Read(std::string_view(full).substr(0, n));
        // An empty document already counts one character, its paragraph mark, hence the 1 on top
        // of one character per byte read.
        EXPECT_LE(d->characterCount(), int(n) + 1);
    }
    // A hex escape has no delimiter, so the space after \'80 is text.
    EXPECT_EQ(TextOf(*Read(full)), QString::fromUtf8("Bold\tcafé€\n") + QChar(0x80) + " end");
}

TEST(RtfReader, UnbalancedBracesAndStrayBackslashes)
{
    EXPECT_EQ(TextOf(*Read("{\\rtf1 a}}}} b")), "a");
    EXPECT_EQ(TextOf(*Read("{\\rtf1 {{{\\b a")), "a");
    EXPECT_EQ(TextOf(*Read("{\\rtf1 a\\")), "a");
    EXPECT_EQ(TextOf(*Read("{\\rtf1 a\\'")), "a");
    // An incomplete hex escape is dropped, but its valid digit stays as text.
    EXPECT_EQ(TextOf(*Read("{\\rtf1 a\\'4")), "a4");
    EXPECT_EQ(TextOf(*Read("{\\rtf1 a\\'4g b}")), "a4g b");
    EXPECT_EQ(TextOf(*Read("{\\rtf")), "");
    EXPECT_EQ(TextOf(*Read("")), "");
}

// Groups nested beyond the limit are skipped whole; the text around them,
// and after them, still reads.
TEST(RtfReader, DeepNestingIsBounded)
{
    const int deep = 100000;
    std::string rtf = "{\\rtf1 before";
    rtf += std::string(size_t(deep), '{') + "\\b deep" + std::string(size_t(deep), '}');
    rtf += " after}";
    const auto d = Read(rtf);
    // The reader must keep counting braces while it skips, or " after" would be lost or the outer
    // group would close too early.
    EXPECT_EQ(TextOf(*d), "before after");
    // Position 7 is the a of "after"; the \b inside the skipped groups must not reach it.
    EXPECT_FALSE(StyleAt(*d, 7).bold);

    // Fifty groups inside the outer one stay under the limit, so ordinary nesting keeps its text.
    std::string shallow = "{\\rtf1" + std::string(50, '{') + "kept" + std::string(50, '}') + "}";
    EXPECT_EQ(TextOf(*Read(shallow)), "kept");

    // Never closed at all.
    EXPECT_EQ(TextOf(*Read("{\\rtf1 x" + std::string(size_t(deep), '{'))), "x");
}

TEST(RtfReader, HugeNumbersAreClamped)
{
    const auto d = Read(Rtf("\\fs99999999999999999999999 a\\fs-5 b\\up99999999999 c\\li-99999999999999"
                            "\\sa99999999999\\tx99999999999 d\\u99999999999?e\\u-99999999999!f"
                            "\\uc99999999\\u65 ghijklmnopqrstuvwxyz{\\bin99999999999999999 lost}"));
    const QString text = TextOf(*d);
    EXPECT_TRUE(text.startsWith("abcd?e!f")) << text.toStdString();
    // The upper bound is 1638 points of 20 twips; the negative size on the next character becomes
    // half a point, 10 twips.
    EXPECT_EQ(StyleAt(*d, 0).sizeTwips, 32760);
    EXPECT_EQ(StyleAt(*d, 1).sizeTwips, 10);
    EXPECT_EQ(StyleAt(*d, 2).offsetTwips, 32760);
    const RichParaStyle p = ParaAt(*d, 0);
    // Paragraph measures are held within 22 inches either way: 22 * 1440 = 31680 twips.
    EXPECT_EQ(p.leftIndent, -31680);
    EXPECT_EQ(p.spaceAfter, 31680);
    // Stops the test here if the list is empty, because the next line indexes it.
    ASSERT_EQ(p.tabs.size(), 1u);
    EXPECT_EQ(p.tabs[0].positionTwips, 31680);
    // \uc is bounded: the A, then at most 16 fallback characters skipped.
    EXPECT_TRUE(text.endsWith("Awxyz")) << text.toStdString();
    // \bin asks for more bytes than are left, so the skip takes everything up to the end of the
    // input.
    EXPECT_FALSE(text.contains("lost"));
}

TEST(RtfReader, TablesAndWordsAreBounded)
{
    std::string fonts = "{\\rtf1{\\fonttbl";
    for (int i = 0; i < 5000; ++i)
        fonts += "{\\f" + std::to_string(i) + " Face" + std::to_string(i) + std::string(100, 'x') + ";}";
    fonts += "}{\\colortbl";
    for (int i = 0; i < 5000; ++i)
        fonts += "\\red1;";
    fonts += "}";
    // The positions are all different, so the count is held down by the limit and not by merging
    // equal stops.
    for (int i = 0; i < 1000; ++i)
        fonts += "\\tx" + std::to_string(i * 10);
    // The endless unknown word and its number have to vanish without touching the text after them.
    fonts += "\\" + std::string(10000, 'z') + "5 \\f1 a\\f4999 b}";
    const auto d = Read(fonts);
    EXPECT_EQ(TextOf(*d), "ab");
    EXPECT_EQ(StyleAt(*d, 0).face.size(), 31u);  // a face has at most 31 characters
    // With no \deff the default is f0, and its name is cut at 31 characters: "Face0" and 26 x.
    EXPECT_EQ(StyleAt(*d, 1).face, "Face0" + std::string(26, 'x'));  // beyond the bound: the default font
    EXPECT_EQ(ParaAt(*d, 0).tabs.size(), kRichMaxTabs);
}

}  // namespace
