// The rich-edit control: stream in and out, and the selection formats an
// editing page reads and sets.
#include "platform/richedit/RichEditCtrl.h"
#include "platform/richedit/RtfWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Works a CRichEditCtrl the way an editing page would: RTF goes in through StreamInRtf, SetSel
// picks a range, a format or a replacement acts on it, and the result is read back as text, RTF or
// selection format. A format field without a value means "differs within the selection" when read
// and "leave alone" when set. Positions count the characters of GetText, where a paragraph break
// takes one. Sizes and offsets are in twips, 20 to the point, while RTF counts half-points, so 240
// twips become \fs24.
const char* const kMixed =
    "{\\rtf1{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 Times New Roman;}{\\f1\\fswiss Arial;}}"
    "\\pard\\qc plain {\\b bold} end\\par\\pard\\qr second\\par}";

TEST(RichEditCtrl, StartsEmptyInTheDefaultFormat)
{
    CRichEditCtrl ctrl;
    EXPECT_TRUE(ctrl.IsEmpty());
    EXPECT_EQ(ctrl.GetTextLength(), 0);
    EXPECT_EQ(ctrl.StreamOutRtf(), MinimalRtf());
    // With no text to disagree, every field has a value.
    EXPECT_EQ(ctrl.GetSelectionCharFormat(), CRichCharFormat::All(RichCharStyle()));

    ctrl.StreamInRtf(kMixed);
    EXPECT_FALSE(ctrl.IsEmpty());
    // The closing \par ends the last paragraph without adding a break, so the length is 14 + 1 + 6
    // = 21.
    EXPECT_EQ(ctrl.GetText(), "plain bold end\nsecond");
    EXPECT_EQ(ctrl.GetTextLength(), 21);
    // Comparing the whole RTF shows that formats and alignment go with the text.
    ctrl.Clear();
    EXPECT_EQ(ctrl.StreamOutRtf(), MinimalRtf());
}

TEST(RichEditCtrl, SelectionShowsWhatItAgreesOn)
{
    CRichEditCtrl ctrl;
    ctrl.StreamInRtf(kMixed);
    ctrl.SetSel(0, 5);  // "plain"
    CRichCharFormat f = ctrl.GetSelectionCharFormat();
    EXPECT_EQ(f.bold, false);
    EXPECT_EQ(f.faceName, "Times New Roman");
    ctrl.SetSel(3, 9);  // "in bol": mixed bold, same face and size
    f = ctrl.GetSelectionCharFormat();
    EXPECT_FALSE(f.bold.has_value());
    // The sample gives no \fs, so this is the default 12 points: 12 * 20 = 240.
    EXPECT_EQ(f.sizeTwips, 240);
    EXPECT_EQ(f.italic, false);

    // Bold on a mixed selection sets it everywhere; off again removes it.
    CRichCharFormat bold;
    bold.bold = true;
    ctrl.SetSelectionCharFormat(bold);
    EXPECT_EQ(ctrl.GetSelectionCharFormat().bold, true);
    bold.bold = false;
    ctrl.SetSelectionCharFormat(bold);
    EXPECT_EQ(ctrl.GetSelectionCharFormat().bold, false);
    ctrl.SetSel(9, 10);  // "d" of bold keeps its own
    EXPECT_EQ(ctrl.GetSelectionCharFormat().bold, true);

    int start = 0, end = 0;
    // A reversed range is put in order, -1 as the end means the end of the text, and positions
    // outside 0 to 21 are clamped.
    ctrl.SetSel(12, 2);
    ctrl.GetSel(start, end);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 12);
    ctrl.SetSel(5, -1);
    ctrl.GetSel(start, end);
    EXPECT_EQ(end, ctrl.GetTextLength());
    ctrl.SetSel(-7, 1000);
    ctrl.GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, ctrl.GetTextLength());
}

TEST(RichEditCtrl, TheMusicFontOnOneCharacterChangesOnlyIt)
{
    CRichEditCtrl ctrl;
    ctrl.StreamInRtf("{\\rtf1 ab}");
    // With nothing selected, ReplaceSel inserts: the new character lands at 1, between "a" and
    // "b", and SetSel(1, 2) then covers just it.
    ctrl.SetSel(1, 1);
    ctrl.ReplaceSel(QString(QChar(0xE9)));
    ctrl.SetSel(1, 2);
    CRichCharFormat music;
    music.faceName = "Melvora3";
    music.charSet = 2;
    music.pitchAndFamily = 0x22;
    music.sizeTwips = 480;
    music.offsetTwips = 0;
    music.bold = music.italic = music.underline = music.strikeOut = false;
    ctrl.SetSelectionCharFormat(music);

    const std::string rtf = ctrl.StreamOutRtf();
    // Every run starts from \plain and names its font and size again, so "b" is back at \f0\fs24
    // after the 480 twips (\fs48) of the symbol.
    EXPECT_NE(rtf.find("\\plain\\f0\\fs24 a\\plain\\f1\\fs48 \\'e9\\plain\\f0\\fs24 b"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("{\\f1\\fswiss\\fprq2\\fcharset2 Melvora3;}"), std::string::npos) << rtf;
    ctrl.SetSel(0, 3);
    const CRichCharFormat all = ctrl.GetSelectionCharFormat();
    EXPECT_FALSE(all.faceName.has_value());
    EXPECT_FALSE(all.charSet.has_value());
    EXPECT_EQ(all.bold, false);
}

TEST(RichEditCtrl, OffsetSizeAndColourReachTheRtf)
{
    CRichEditCtrl ctrl;
    ctrl.StreamInRtf("{\\rtf1 x}");
    ctrl.SetSel(0, 1);
    CRichCharFormat change;
    change.offsetTwips = 40;
    change.sizeTwips = 530;
    change.color = RGB(0, 0, 255);
    ctrl.SetSelectionCharFormat(change);
    EXPECT_NE(ctrl.StreamOutRtf().find("\\fs53\\cf1\\up4 x"), std::string::npos) << ctrl.StreamOutRtf();
    // Emptied first, so that the second call leaves the size alone.
    change = {};
    change.color = kRichAutoColor;
    change.offsetTwips = -20;
    ctrl.SetSelectionCharFormat(change);
    const CRichCharFormat f = ctrl.GetSelectionCharFormat();
    EXPECT_EQ(f.color, kRichAutoColor);
    EXPECT_EQ(f.offsetTwips, -20);
    EXPECT_EQ(ctrl.StreamOutRtf().find("colortbl"), std::string::npos);
}

TEST(RichEditCtrl, ParagraphAlignmentOverTheSelection)
{
    CRichEditCtrl ctrl;
    ctrl.StreamInRtf(kMixed);
    ctrl.SetSel(2, 2);
    EXPECT_EQ(ctrl.GetParaFormat().alignment, RichAlignment::Center);
    // The break is at 14 and "second" starts at 15, so the range touches a centred and a
    // right-aligned paragraph.
    ctrl.SetSel(2, 17);  // both paragraphs
    EXPECT_FALSE(ctrl.GetParaFormat().alignment.has_value());
    CRichParaFormat left;
    left.alignment = RichAlignment::Left;
    ctrl.SetParaFormat(left);
    EXPECT_EQ(ctrl.GetParaFormat().alignment, RichAlignment::Left);
    EXPECT_EQ(ctrl.GetText(), "plain bold end\nsecond");
    int start = 0, end = 0;
    ctrl.GetSel(start, end);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 17);
}

TEST(RichEditCtrl, ReplaceSelTakesTheFormatAtTheStart)
{
    CRichEditCtrl ctrl;
    ctrl.StreamInRtf("{\\rtf1 {\\b bold}plain}");
    ctrl.SetSel(2, 6);  // "ldpl"
    // \r\n and a lone \r each become one break, so five characters replace four: "bo" + "X\nY\nZ"
    // + "ain".
    ctrl.ReplaceSel("X\r\nY\rZ");
    EXPECT_EQ(ctrl.GetText(), "boX\nY\nZain");
    // X is bold like the "l" it replaced at 2, although the selection ended in plain text.
    ctrl.SetSel(2, 3);
    EXPECT_EQ(ctrl.GetSelectionCharFormat().bold, true);
    int start = 0, end = 0;
    ctrl.GetSel(start, end);
    ctrl.SetSel(7, 7);
    ctrl.GetSel(start, end);
    EXPECT_EQ(start, 7);
}

TEST(RichEditCtrl, DefaultFormatOfAnEmptyControl)
{
    CRichEditCtrl ctrl;
    CRichCharFormat arial;
    arial.faceName = "Arial";
    arial.charSet = 0;
    arial.pitchAndFamily = 0x22;
    arial.sizeTwips = 200;
    ctrl.SetDefaultCharFormat(arial);
    EXPECT_EQ(ctrl.GetDefaultCharFormat().face, "Arial");
    EXPECT_NE(ctrl.StreamOutRtf().find("Arial;}}\n\\pard\\plain\\f0\\fs20\\par"), std::string::npos)
        << ctrl.StreamOutRtf();
    ctrl.ReplaceSel("typed");
    ctrl.SetSel(0, 5);
    EXPECT_EQ(ctrl.GetSelectionCharFormat().faceName, "Arial");
    // Clear goes back to the default set above, not to the built-in 240 twips.
    ctrl.Clear();
    EXPECT_EQ(ctrl.GetSelectionCharFormat().sizeTwips, 200);
}

// An empty line takes the size set at the caret: its height follows.
TEST(RichEditCtrl, TheFormatAtTheCaretOfAnEmptyLineSetsItsHeight)
{
    CRichEditCtrl ctrl;
    const int small = ctrl.MeasureHeight(4000);
    CRichCharFormat big;
    // Four times the default 240. Asking only for more than three times leaves room for the fixed
    // part of the measured height, which does not grow.
    big.sizeTwips = 960;
    ctrl.SetSelectionCharFormat(big);
    EXPECT_GT(ctrl.MeasureHeight(4000), small * 3);
    EXPECT_NE(ctrl.StreamOutRtf().find("\\fs96\\par"), std::string::npos);
}

}  // namespace
