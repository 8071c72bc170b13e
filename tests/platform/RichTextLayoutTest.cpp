// Layout in twips: line heights, breaking, the page limit, indents, tabs
// and alignment.
#include "platform/richedit/RichEditCtrl.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Checks where the layout puts lines and runs, without drawing anything. LayOut streams RTF into a
// control and returns its layout for a width; RunsOfLine and AdvanceOf then let a test compare a
// run's start and measured end with the expected edge. All distances are twips, 1440 to the inch,
// with y growing downwards. HeightTwips is the bare height of the lines, while MeasureHeight caps
// it at 32000 and adds 20. This function supplies filler with words of uneven length and a space
// after each, so that lines break at irregular places.
std::string Words(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i % 3 == 0 ? "harmony " : i % 3 == 1 ? "and " : "counterpoint ");
    return text;
}

// The control is gone when this returns, so the layout has to stand on its own.
CRichTextLayout LayOut(const std::string& rtf, int width)
{
    CRichEditCtrl ctrl;
    ctrl.StreamInRtf(rtf);
    return ctrl.Layout(width);
}

// The runs of one line, in order.
std::vector<CRichTextRun> RunsOfLine(const CRichTextLayout& layout, int line)
{
    std::vector<CRichTextRun> runs;
    for (const CRichTextRun& r : layout.Runs())
        if (r.line == line)
            runs.push_back(r);
    return runs;
}

// Measures a run independently of the layout. The font height is negative twips, so using it as
// the pixel size gives an advance in twips. Hinting and kerning are off because either would shift
// the sum away from the layout's unhinted widths. Spaces at the ends are trimmed, since a space at
// a line break may hang past the edge.
double AdvanceOf(const CRichTextRun& run)
{
    QFont font(QString::fromStdString(run.font.lfFaceName));
    font.setPixelSize(-run.font.lfHeight);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return QFontMetricsF(font).horizontalAdvance(run.text.trimmed());
}

TEST(RichTextLayout, AnEmptyControlIsOneEmptyLinePlusTwenty)
{
    CRichEditCtrl empty;
    const int oneLine = LayOut("{\\rtf1 x}", 4000).HeightTwips();
    // Times New Roman 12 pt: a line of ascent, descent and leading, a
    // little more than the 240 twips of the size.
    EXPECT_GT(oneLine, 240);
    EXPECT_LT(oneLine, 320);
    // Even a width of 1 gives one line, as there is no text to break.
    for (int width : {1, 500, 4000, 20000})
        EXPECT_EQ(empty.MeasureHeight(width), oneLine + 20) << width;
    EXPECT_EQ(empty.Layout(4000).Lines().size(), 1u);
    EXPECT_TRUE(empty.Layout(4000).Runs().empty());
}

TEST(RichTextLayout, TallTextMeasuresAtMostThePage)
{
    // 200 lines of 24 points need at least 200 * 480 = 96000 twips, three times the page.
    std::string rtf = "{\\rtf1\\fs48 ";
    for (int i = 0; i < 200; ++i)
        rtf += "line\\par ";
    rtf += "}";
    CRichEditCtrl ctrl;
    ctrl.StreamInRtf(rtf);
    const CRichTextLayout layout = ctrl.Layout(4000);
    EXPECT_TRUE(layout.Truncated());
    // The last line may start above the limit and end below it, so the layout can exceed 32000;
    // MeasureHeight cuts that back, giving 32000 + 20.
    EXPECT_GE(layout.HeightTwips(), 32000);
    // Formatting stops at the page: lines start above it.
    EXPECT_LT(layout.Lines().back().top, 32000);
    EXPECT_EQ(ctrl.MeasureHeight(4000), 32020);
    EXPECT_FALSE(LayOut("{\\rtf1 short}", 4000).Truncated());
}

TEST(RichTextLayout, WideningLowersTheHeightWhenTheTextReflows)
{
    CRichEditCtrl ctrl;
    ctrl.StreamInRtf("{\\rtf1 " + Words(40) + "}");
    // Each width doubles the one before, enough to save at least one line every time, so the
    // comparison can be strict.
    int previous = ctrl.MeasureHeight(1500);
    for (int width : {3000, 6000, 12000}) {
        const int height = ctrl.MeasureHeight(width);
        EXPECT_LT(height, previous) << width;
        previous = height;
    }
    // Once it all fits on one line, more width changes nothing.
    EXPECT_EQ(ctrl.MeasureHeight(100000), ctrl.MeasureHeight(200000));
    // Words(40) has 333 characters; even at a full 240 twips each they need less than 80000.
    EXPECT_EQ(ctrl.Layout(100000).Lines().size(), 1u);
    // A word longer than the line breaks inside.
    EXPECT_GT(LayOut("{\\rtf1 counterpointcounterpoint}", 600).Lines().size(), 2u);
}

TEST(RichTextLayout, LinesStayInsideTheWidthAndKeepEveryCharacter)
{
    const std::string text = Words(30);
    const CRichTextLayout layout = LayOut("{\\rtf1 " + text + "}", 3000);
    QString all;
    for (const CRichTextRun& run : layout.Runs()) {
        EXPECT_GE(run.x, 0);
        EXPECT_LE(run.x + AdvanceOf(run), 3000.5) << run.text.toStdString();
        // Joining the untrimmed texts proves that spaces at line breaks stay in their runs and
        // nothing is lost or doubled.
        all += run.text;
    }
    EXPECT_EQ(all, QString::fromStdString(text));
    // Lines touch: no gap and no overlap between neighbours.
    for (size_t i = 1; i < layout.Lines().size(); ++i)
        EXPECT_EQ(layout.Lines()[i].top, layout.Lines()[i - 1].bottom);
}

TEST(RichTextLayout, ParagraphSpacingAndLineBreaks)
{
    const int plain = LayOut("{\\rtf1 a\\par b}", 4000).HeightTwips();
    // \par carries the paragraph settings on to "b", so both paragraphs get 100 + 60, including
    // the space before the first and after the last.
    EXPECT_EQ(LayOut("{\\rtf1\\sb100\\sa60 a\\par b}", 4000).HeightTwips(), plain + 2 * 160);
    const CRichTextLayout broken = LayOut("{\\rtf1 a\\line b}", 4000);
    EXPECT_EQ(broken.Lines().size(), 2u);
    EXPECT_EQ(broken.HeightTwips(), plain);
    // Raised text makes its line taller; the run sits above the baseline.
    const CRichTextLayout raised = LayOut("{\\rtf1 a{\\up20 b}}", 4000);
    EXPECT_GT(raised.HeightTwips(), LayOut("{\\rtf1 ab}", 4000).HeightTwips());
    ASSERT_EQ(raised.Runs().size(), 2u);
    EXPECT_DOUBLE_EQ(raised.Runs()[0].baseline - raised.Runs()[1].baseline, 200);
}

// Tab stops count from the left edge, whatever the indents.
TEST(RichTextLayout, TabStopsAreMeasuredFromTheLeftEdge)
{
    struct Case {
        const char* para;
        int first;  // where the first line starts
    };
    // The first line starts at \li plus \fi: 720 - 360 = 360, and 360 + 360 = 720.
    const Case cases[] = {{"", 0}, {"\\li720", 720}, {"\\li720\\fi-360", 360}, {"\\li360\\fi360", 720}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.para);
        const CRichTextLayout layout = LayOut(
            std::string("{\\rtf1\\pard") + c.para + "\\tx2880\\tqr\\tx5000 a\\tab b\\tab end\\line\\tab later}", 6000);
        const std::vector<CRichTextRun> first = RunsOfLine(layout, 0);
        // The tabs make no runs of their own, leaving "a", "b" and "end".
        ASSERT_EQ(first.size(), 3u);
        EXPECT_NEAR(first[0].x, c.first, 0.01);
        EXPECT_NEAR(first[1].x, 2880, 0.01);
        // \tqr makes 5000 a right stop, so the text after the tab ends there instead of starting
        // there.
        EXPECT_NEAR(first[2].x + AdvanceOf(first[2]), 5000, 1);
        // On a later line the stop at 2880 is still at 2880.
        const std::vector<CRichTextRun> last = RunsOfLine(layout, 1);
        ASSERT_EQ(last.size(), 1u);
        EXPECT_NEAR(last.back().x, 2880, 0.01) << last.back().text.toStdString();
    }
}

TEST(RichTextLayout, AlignmentPlacesTheLine)
{
    // Each run is copied, because its layout is a temporary that dies with the statement.
    const CRichTextRun left = LayOut("{\\rtf1 word}", 4000).Runs().at(0);
    const CRichTextRun centre = LayOut("{\\rtf1\\qc word}", 4000).Runs().at(0);
    const CRichTextRun right = LayOut("{\\rtf1\\qr word}", 4000).Runs().at(0);
    const double w = AdvanceOf(left);
    EXPECT_DOUBLE_EQ(left.x, 0);
    EXPECT_NEAR(centre.x, (4000 - w) / 2, 1);
    EXPECT_NEAR(right.x, 4000 - w, 1);
    // The right indent moves the edge to 4000 - 1000 = 3000.
    EXPECT_NEAR(LayOut("{\\rtf1\\ri1000\\qr word}", 4000).Runs().at(0).x, 3000 - w, 1);

    // Justified: every full line reaches the right edge; the last does not.
    const CRichTextLayout justified = LayOut("{\\rtf1\\qj " + Words(30) + "}", 4000);
    ASSERT_GT(justified.Lines().size(), 2u);
    const std::vector<CRichTextRun> line = RunsOfLine(justified, 0);
    EXPECT_NEAR(line.back().x + AdvanceOf(line.back()), 4000, 2);
    const std::vector<CRichTextRun> last = RunsOfLine(justified, int(justified.Lines().size()) - 1);
    // A stretched last line would end at 4000, well past this bound.
    EXPECT_LT(last.back().x + AdvanceOf(last.back()), 3900);
}

TEST(RichTextLayout, RunsCarryTheirFonts)
{
    const CRichTextLayout layout = LayOut(
        "{\\rtf1{\\fonttbl{\\f0 Times New Roman;}{\\f1\\fcharset2 Melvora3;}}{\\colortbl ;\\red200\\green0\\blue0;}"
        "\\fs30\\b\\i\\ul\\cf1 styled \\plain\\f1\\fs48 \\'e9}",
        8000);
    // \plain and the font change split the text in two; "styled " stays one run despite its four
    // attributes.
    ASSERT_EQ(layout.Runs().size(), 2u);
    const CRichTextRun& styled = layout.Runs()[0];
    // \fs30 is 15 points or 300 twips, negative because it is a character height and not a cell
    // height.
    EXPECT_EQ(styled.font.lfHeight, -300);
    EXPECT_EQ(styled.font.lfWeight, 700);
    EXPECT_TRUE(styled.font.lfItalic && styled.font.lfUnderline);
    EXPECT_EQ(styled.color, RGB(200, 0, 0));
    const CRichTextRun& music = layout.Runs()[1];
    EXPECT_EQ(music.font.lfFaceName, "Melvora3");
    EXPECT_EQ(music.font.lfCharSet, 2);
    EXPECT_EQ(music.text, QString(QChar(0xE9)));
}

}  // namespace
