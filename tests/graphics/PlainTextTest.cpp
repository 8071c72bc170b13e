// Plain texts: lines split at CR (an LF after it skipped, a final CR
// ending an empty line), measuring and the rectangle by alignment, the
// font at the staff's size, page numbers on page texts, the colour in the
// greyed pass, the record with its font reference, and moving with the
// tracker.
#include "tests/graphics/FakeTrackerHost.h"
#include "tests/graphics/GraphicTestSupport.h"

#include "graphics/GraphicFactory.h"
#include "graphics/GraphicPageOffset.h"
#include "graphics/PlainTextObject.h"
#include "model/app/AppState.h"
#include "model/containers/Staff.h"
#include "model/containers/Voice.h"
#include "model/draw/DrawSwitches.h"
#include "model/elements/PageAnchor.h"
#include "platform/MulDiv.h"
#include "platform/dc/metafile/MetafileDC.h"
#include "platform/ui/PointerShapes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

using namespace graphictest;

namespace {

// The texts a recording holds, in order.
std::vector<meta::TextRecord> TextsDrawn(CPlainTextObject& text, const CViewMapping& mapping,
                                         const CPoint* override = nullptr)
{
    CMetafileDC dc(QRect(0, 0, 2000, 2000));
    text.Draw(dc, mapping, override);
    std::vector<meta::TextRecord> texts;
    for (const meta::Record& r : dc.Recording().Records())
        if (const auto* t = std::get_if<meta::TextRecord>(&r))
            texts.push_back(*t);
    return texts;
}

// One document unit to the pixel, the document origin (-1000, -1000) at
// pixel (0, 0).
CViewMapping Shifted()
{
    return CViewMapping(CViewMapping::kUnitsPerInchAtFullZoom, CViewMapping::kUnitsPerInchAtFullZoom, -1000, -1000);
}

TEST(PlainText, LinesEndAtEveryCarriageReturn)
{
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\rb", {"a", "b"}},
        {"a\r", {"a", ""}},
        {"a\r\n", {"a", ""}},
        {"\r", {"", ""}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"a\nb", {"a\nb"}},
        {"", {""}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        for (std::string_view line : CPlainTextObject::SplitLines(c.text))
            lines.emplace_back(line);
        EXPECT_EQ(lines, c.lines) << c.text;
    }
}

TEST(PlainText, EmptyLinesCountForTheHeightButDrawNothing)
{
    CPlainTextObject text(nullptr, "a\r\n\r\nb");
    EXPECT_EQ(text.GetLineCount(), 3);
    EXPECT_GT(text.GetLineHeight(), 0);
    EXPECT_EQ(text.GetSize().cy, 3 * text.GetLineHeight());
    EXPECT_EQ(text.GetAscent(), text.GetLineHeight() * 3 / 4);

    const auto drawn = TextsDrawn(text, Shifted());
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].text.toStdString(), "a");
    EXPECT_EQ(drawn[1].text.toStdString(), "b");
    EXPECT_EQ(drawn[1].origin.y() - drawn[0].origin.y(), 2 * text.GetLineHeight());

    // A final CR gives a last, empty line; nothing is read past the text.
    CPlainTextObject trailing(nullptr, "ab\r");
    EXPECT_EQ(trailing.GetLineCount(), 2);
}

TEST(PlainText, RectangleFollowsTheAlignmentAboutThePosition)
{
    CPlainTextObject text(nullptr, "Allegro\r\nma non troppo");
    text.SetOffset(CPoint(100, 50));
    const CPoint p = text.GetPosition();
    EXPECT_EQ(p, CPoint(500, 250));
    struct Case {
        int alignment;
        int left;
    };
    text.Measure();
    const int w = text.GetSize().cx;
    ASSERT_GT(w, 0);
    for (const Case& c : {Case{0, p.x}, Case{1, p.x - w / 2}, Case{2, p.x - w}}) {
        text.SetAlignment(c.alignment);
        text.Measure();
        const CRect r = text.GetRect();
        EXPECT_EQ(r.left, c.left) << c.alignment;
        EXPECT_EQ(r.right, c.left + w);
        EXPECT_EQ(r.top, p.y - text.GetAscent());
        EXPECT_EQ(r.Height(), 2 * text.GetLineHeight());
        // Drawn at the position itself, aligned by the context.
        const auto drawn = TextsDrawn(text, Shifted());
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_EQ(int(drawn[0].origin.y()), p.y + 1000);
    }
    // A centred text of even width lies half its width either side.
    text.SetAlignment(1);
    text.Measure();
    EXPECT_EQ(text.GetRect().left + text.GetRect().right, 2 * p.x + (w % 2));

    // The music font's glyphs sit lower: its rectangle starts half a line down.
    CFontRecord music(CFontRecord::musicFont);
    text.GetFont().SetRecord(music);
    text.Measure();
    EXPECT_EQ(text.GetRect().top, p.y - text.GetAscent() + text.GetLineHeight() / 2);
}

TEST(PlainText, FontScalesWithTheStaffsLineDistance)
{
    CStaff staff(nullptr, true);
    auto* chord = new CChord;
    staff.GetVoice(0)->InsertElement(chord);
    auto* text = new CPlainTextObject(nullptr, "pp");
    chord->AddGraphic(text);
    const CViewMapping mapping = Shifted();
    int sizes[2] = {0, 0};
    int heights[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        CSpaceEnvironment space(i == 0 ? 160 : 320);
        const auto drawn = TextsDrawn(*text, mapping);
        ASSERT_EQ(drawn.size(), 1u);
        sizes[i] = drawn[0].font.pixelSize();
        heights[i] = text->GetLineHeight();
    }
    // Twice the size, to the pixel the em height rounds to; the measured
    // line height (whole screen pixels at 100 %) about twice as well.
    EXPECT_NEAR(sizes[1], 2 * sizes[0], 1);
    EXPECT_NEAR(heights[1], 2 * heights[0], 3 * 27);
}

TEST(PlainText, PageTextsShowThePageNumberInTheirFirstHash)
{
    CPlainTextObject text(nullptr, "Page # of #");
    const CViewMapping mapping = Shifted();
    EXPECT_EQ(TextsDrawn(text, mapping)[0].text.toStdString(), "Page # of #");
    SetPageNumberInForce(true, 3);
    EXPECT_EQ(TextsDrawn(text, mapping)[0].text.toStdString(), "Page 3 of #");
    text.SetText("Page #");
    EXPECT_EQ(TextsDrawn(text, mapping)[0].text.toStdString(), "Page 3");
    SetPageNumberInForce(false, 0);
    EXPECT_EQ(text.GetText(), "Page #");
}

TEST(PlainText, TextColourIsTheFontsOrTheGreyOfOtherVoices)
{
    CPlainTextObject text(nullptr, "dolce");
    text.SetColor(RGB(200, 0, 0));
    const CViewMapping mapping = Shifted();
    EXPECT_EQ(TextsDrawn(text, mapping)[0].color, QColor(200, 0, 0));
    SetItemColorDisplay(true);
    SetItemCurrentVoice(false);
    const COLORREF grey = g_DisplayColors[1];
    EXPECT_EQ(TextsDrawn(text, mapping)[0].color, QColor(GetRValue(grey), GetGValue(grey), GetBValue(grey)));
    SetItemCurrentVoice(true);
    EXPECT_EQ(TextsDrawn(text, mapping)[0].color, QColor(200, 0, 0));
    SetItemColorDisplay(false);
    SetItemCurrentVoice(false);
}

TEST(PlainText, RecordCarriesTheFontOnceAndReadsBackAsWritten)
{
    CGraphicObjectList list;
    auto* first = new CPlainTextObject(nullptr, "cresc.");
    first->SetOffset(CPoint(-10, 64));
    first->SetAlignment(2);
    list.Add(first);
    list.Add(new CPlainTextObject(nullptr, "a\r\nb"));
    const Bytes bytes = WriteList(list);
    // Count, type 3, base, position (-10, 64), alignment 2, then the first
    // use of the font: 00 and the full record.
    const Bytes head = {0x02, 0x03, 0x00, 0x00, 0x00, 0x3E, 0x00, 0x00, 0xE0, 0xF6, 0x40, 0x02, 0x00};
    EXPECT_EQ(Hex(Bytes(bytes.begin(), bytes.begin() + long(head.size()))), Hex(head));
    // The second text names the same font by its number.
    const Bytes tail = {0x01, 0x04, 'a', '\r', '\n', 'b'};
    EXPECT_EQ(Hex(Bytes(bytes.end() - long(tail.size()), bytes.end())), Hex(tail));

    CGraphicObjectList read;
    CArchive ar = CArchive::ForReading(bytes);
    read.Serialize(ar, nullptr);
    ASSERT_EQ(read.GetCount(), 2);
    auto& again = static_cast<CPlainTextObject&>(*read.GetAt(1));
    EXPECT_EQ(again.GetLineCount(), 2);  // measured when read
    EXPECT_EQ(Hex(WriteList(read)), Hex(bytes));

    std::unique_ptr<CGraphicObject> copy(first->Clone());
    EXPECT_EQ(Hex(WriteObject(*copy)), Hex(WriteObject(*first)));
}

TEST(PlainText, TrackerMovesItAndPageTextsAreMovedWhereTheyShow)
{
    CPageAnchor anchor;
    auto* text = new CPlainTextObject(nullptr, "Page #");
    anchor.AddGraphic(text);
    text->SetOffset(CPoint(32, 32));
    SetGraphicPageOffset(CPoint(0, 20000));
    std::unique_ptr<CGraphicTracker> tracker(text->CreateTracker());
    EXPECT_EQ(tracker->GetHandleCount(), 0);
    const CRect shown = static_cast<CPlainTextTracker&>(*tracker).GetWorkingRect();
    CRect stored = text->GetRect();
    stored.OffsetRect(0, 20000);
    EXPECT_EQ(shown, stored);
    EXPECT_EQ(tracker->GetHandleCursor(1), pointer::Cross);

    const int k = CViewMapping::kUnitsPerInchAtFullZoom;
    FakeHost host(CViewMapping(k, k, shown.left - 100, shown.top - 100), 1000, 600);
    const CPoint inside = host.Device(CPoint((shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2));
    ASSERT_TRUE(tracker->OnMouseDown(host, 0, inside));
    tracker->OnMouseMove(host, 0, inside + CSize(100, 50));
    EXPECT_TRUE(tracker->OnMouseUp(host, 0, inside + CSize(100, 50)));
    ASSERT_EQ(host.m_steps.size(), 1u);
    EXPECT_EQ(host.m_steps[0].name, "Plain Text Stretch/move");
    const int space = text->GetLineDistance();
    EXPECT_EQ(text->GetOffset(), CPoint(32 + MulDiv(100, 32, space), 32 + MulDiv(50, 32, space)));
    SetGraphicPageOffset(CPoint(0, 0));
}

}  // namespace
