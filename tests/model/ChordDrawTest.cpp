// Chord drawing, recorded from the device context's primitives: heads,
// dots, accidentals, stems, flags, ledger lines, ties, articulation and
// lyrics at 10 layout units per pixel (a staff space of 20 pixels, the
// middle line on row 100).
#include "model/app/AppState.h"
#include "model/draw/DrawSwitches.h"
#include "model/draw/ViewMapping.h"
#include "model/elements/Chord.h"
#include "platform/dc/DC.h"
#include "platform/dc/DcProvider.h"
#include "tests/model/ChordLayoutSupport.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <memory>
#include <vector>

using namespace chordtest;

// Readable failures.
static void PrintTo(const QPointF& p, std::ostream* os)
{
    *os << "(" << p.x() << ", " << p.y() << ")";
}
static void PrintTo(const QRectF& r, std::ostream* os)
{
    *os << "(" << r.x() << ", " << r.y() << " " << r.width() << "x" << r.height() << ")";
}

namespace {

struct TextCall {
    QPointF origin;
    QString text;
    QRgb color;
    QString family;
};
struct FillCall {
    QRectF bounds;
    QRgb color;
};
struct LineCall {
    QRectF bounds;
    int width;
    QRgb color;
};

// Notes down the drawing calls instead of painting. FillRect and FillPath share one list in call
// order, so an index into fills counts stems, arcs, beams and strokes together.
class RecordingProvider : public CDcProvider {
public:
    DcDeviceFacts Facts() const override
    {
        DcDeviceFacts f;
        f.kind = DeviceKind::Memory;
        f.raster = false;
        f.width = f.height = 1000;
        return f;
    }
    void SetClip(const QRegion*) override {}
    void FillRect(const QRect& rect, const QColor& color, DcMix) override { fills.push_back({QRectF(rect), color.rgb()}); }
    void FillPath(const QPainterPath& path, const QColor& color, DcMix, bool) override
    {
        // The bounding box stands for the whole shape; the tests judge position and size, not the
        // outline.
        fills.push_back({path.boundingRect(), color.rgb()});
    }
    void StrokePath(const QPainterPath& path, const QPen& pen, DcMix, bool) override
    {
        // Qt's boundingRect of a path leaves the pen out, so thickness shows in width alone, and a
        // fractional pen width is cut down to an integer.
        lines.push_back({path.boundingRect(), int(pen.widthF()), pen.color().rgb()});
    }
    void DrawText(const QPointF& origin, const QString& text, const QFont& font, const QColor& color, double) override
    {
        texts.push_back({origin, text, color.rgb(), font.family()});
    }
    void DrawImage(const QPoint&, const QImage&, const QRect&, DcMix) override {}
    QImage* Raster() override { return nullptr; }
    void Suspend() override {}

    void Clear()
    {
        texts.clear();
        fills.clear();
        lines.clear();
    }

    std::vector<TextCall> texts;
    std::vector<FillCall> fills;
    std::vector<LineCall> lines;
};

// Decodes a music font code the same way the device context does, so that it compares equal to the
// recorded text.
QString Glyph(unsigned char code)
{
    return CDC::DecodeText(std::string(1, char(code)), SYMBOL_CHARSET);
}

// For signs drawn as several glyphs in one call. TextsOf compares whole strings, so two separate
// calls would not match.
QString Glyphs(const char* codes)
{
    return CDC::DecodeText(codes, SYMBOL_CHARSET);
}

class ChordDrawing : public ChordEnvironmentTest {
protected:
    void SetUp() override
    {
        ChordEnvironmentTest::SetUp();
        auto provider = std::make_unique<RecordingProvider>();
        // The plain pointer is taken before ownership moves into the CDC; it stays valid as long
        // as m_dc lives.
        m_rec = provider.get();
        m_dc = std::make_unique<CDC>(std::move(provider));
        LOGFONT lf;
        // Four staff spaces of 20 pixels; a negative height asks for the character height rather
        // than the cell height.
        lf.lfHeight = -80;
        lf.lfCharSet = SYMBOL_CHARSET;
        lf.lfFaceName = "Melvora3";
        m_dc->SelectObject(CFont(lf));
        m_dc->SetBkMode(TRANSPARENT);
    }
    // A laid-out chord at x 1000 (pixel column 100).
    std::unique_ptr<CChord> Laid(std::initializer_list<int> steps, int noteValue = CDurationItem::Quarter)
    {
        // Anything a test sets on the returned chord comes after this layout pass, which is why
        // many tests call LayoutPass again before drawing.
        auto chord = Chord(steps, noteValue);
        chord->SetX(1000);
        chord->LayoutPass();
        return chord;
    }
    void Draw(CChord& chord)
    {
        // Clearing first makes the counts and indexes in the lists speak of this one drawing.
        m_rec->Clear();
        chord.Draw(*m_dc, m_mapping);
        m_dc->Flush();
    }
    std::vector<TextCall> TextsOf(const QString& text) const
    {
        std::vector<TextCall> found;
        for (const TextCall& t : m_rec->texts)
            if (t.text == text)
                found.push_back(t);
        return found;
    }

    CViewMapping m_mapping{2540000, 2540000, 0, 0};
    RecordingProvider* m_rec = nullptr;
    std::unique_ptr<CDC> m_dc;
};

}  // namespace

// Heights count half spaces of 10 pixels up from the middle line, so height h lies on row 100 -
// 10h: the heads at -3 and -2 are on rows 130 and 120.
TEST_F(ChordDrawing, FlippedUpperHeadSitsOneHeadWidthRightWithDotsOnBothHeads)
{
    auto chord = Laid({-4, -3});  // heights -3 and -2, stem up
    chord->SetDots(1);
    chord->LayoutPass();
    Draw(*chord);
    const auto heads = TextsOf(Glyph(229));
    ASSERT_EQ(heads.size(), 2u);
    EXPECT_EQ(heads[0].origin, QPointF(100, 130));
    EXPECT_EQ(heads[1].origin, QPointF(124, 120)) << "one head width (24 px) to the right";
    const auto dots = TextsOf(Glyph('.'));
    ASSERT_EQ(dots.size(), 2u);
    // Past the flipped head, a quarter space on; in the spaces of both heads.
    EXPECT_EQ(dots[0].origin, QPointF(129, 130));
    // The lower head is already in a space and keeps row 130. The upper one is on a line, so its
    // dot moves up to height -1, row 110. The x is the flipped head's 124 plus 5.
    EXPECT_EQ(dots[1].origin, QPointF(129, 110));
}

// Even heights are lines and odd ones spaces. Step -3 is height -2 on row 120, a line, so its dot
// goes to row 110, or to row 130 when the voice's stems point down.
TEST_F(ChordDrawing, DotOffsetsByValueAndHeadPlace)
{
    const struct {
        int step;  // height = step + 1
        int noteValue;
        int voiceMode;
        // Origin of the first dot. With s = 20 the whole note gives (5 * 20 + 4) / 8 = 13 and the
        // flagged eighth 3 * 20 / 4 = 15, both added to the head's x of 100.
        QPointF dot;
    } cases[] = {
        {-3, 2, 0, {105, 110}},   // on a line: the dot moves up a space
        {-3, 2, -1, {105, 130}},  // a voice with down stems puts it below
        {-2, 2, 0, {105, 110}},   // in a space: beside the head
        {-3, 0, 0, {113, 110}},   // whole note: (5s + 4) / 8
        {-3, 3, 0, {115, 110}},   // an eighth with a flag, stem up: 3s / 4
        {3, 3, 0, {105, 50}},     // stem down: no flag beside the head
    };
    for (const auto& c : cases) {
        m_env.stemMode = c.voiceMode;
        auto chord = Laid({c.step}, c.noteValue);
        chord->SetDots(2);
        chord->LayoutPass();
        Draw(*chord);
        const auto dots = TextsOf(Glyph('.'));
        ASSERT_EQ(dots.size(), 2u) << c.step << " " << c.noteValue;
        EXPECT_EQ(dots[0].origin, c.dot) << c.step << " " << c.noteValue << " " << c.voiceMode;
        EXPECT_EQ(dots[1].origin, c.dot + QPointF(10, 0)) << "the second dot half a space further";
    }
    m_env.stemMode = 0;
    auto hidden = Laid({-3});
    hidden->SetDots(1);
    // The dot count stays at 1; hiding must suppress the drawing by itself.
    hidden->SetDotsHidden(true);
    Draw(*hidden);
    EXPECT_TRUE(TextsOf(Glyph('.')).empty());
}

// Needs no fixture, because ArrangeChordDots works on bare heights, listed here from the lowest
// up. Odd results are spaces; a head that is alone in a space keeps its height in either
// direction.
TEST(ChordDots, ArrangeSpreadsClustersAndMerges)
{
    const struct {
        std::vector<int> heights;
        bool upward;
        std::vector<int> dots;
    } cases[] = {
        {{0}, true, {1}},
        {{0}, false, {-1}},
        {{1}, false, {1}},
        {{-3, -2}, true, {-3, -1}},      // a second: one dot each
        {{0, 2, 4}, true, {1, 3, 5}},    // a triad on lines
        {{-1, 1, 3}, true, {-1, 1, 3}},  // a triad in spaces
        {{0, 1, 2}, true, {-1, 1, 3}},   // a cluster spreads around its middle
        {{0, 4}, true, {1, 5}},          // far apart: separate
        {{0, 3}, true, {1, 3}},          // a fourth: each up one
    };
    for (const auto& c : cases) {
        // The function overwrites the heights with the dot positions, so it gets a copy of the
        // constant case.
        std::vector<int> h = c.heights;
        ArrangeChordDots(h.data(), int(h.size()), c.upward);
        EXPECT_EQ(h, c.dots);
        // Compared with 0 rather than 1, since -3 % 2 is -1 in C++.
        for (int d : h)
            EXPECT_NE(d % 2, 0) << "dots stand in spaces";
    }
}

// The upper head's flat takes the column nearest the heads: 100 - 20 = 80. The lower head's sharp
// goes 40/32 of 20, that is 25 pixels, further left: 55.
TEST_F(ChordDrawing, AccidentalsStandLeftOfTheHeadsAndVanishUnderAnIncomingTie)
{
    auto chord = Laid({-2, 0});  // a third: columns 40 and 0
    chord->GetHead(0).SetShownAccidental(1);
    chord->GetHead(1).SetShownAccidental(-1);
    chord->LayoutPass();
    Draw(*chord);
    const auto sharps = TextsOf(Glyph('S'));
    const auto flats = TextsOf(Glyph('Q'));
    ASSERT_EQ(sharps.size(), 1u);
    ASSERT_EQ(flats.size(), 1u);
    EXPECT_EQ(flats[0].origin, QPointF(80, 90)) << "one space left of the head";
    EXPECT_EQ(sharps[0].origin, QPointF(55, 110)) << "the second column 40/32 space further left";

    // No layout pass follows, so it is the drawing itself that leaves the accidentals out under
    // the tie, while both heads remain.
    chord->SetTies(true, false);
    Draw(*chord);
    EXPECT_TRUE(TextsOf(Glyph('S')).empty());
    EXPECT_TRUE(TextsOf(Glyph('Q')).empty());
    EXPECT_EQ(TextsOf(Glyph(229)).size(), 2u);
}

// The double flat, triple flat and triple sharp start two spaces left of the head at 60, the
// single-width signs one space left at 80.
TEST_F(ChordDrawing, WideAndBracketedAccidentals)
{
    const struct {
        int shown;
        const char* glyphs;
        double x;
    } cases[] = {
        {-3, "QP", 60}, {-2, "P", 60}, {0, "R", 80}, {2, "T", 80}, {3, "ST", 60},
    };
    for (const auto& c : cases) {
        auto chord = Laid({0});
        chord->GetHead(0).SetShownAccidental(c.shown);
        Draw(*chord);
        const auto found = TextsOf(Glyphs(c.glyphs));
        ASSERT_EQ(found.size(), 1u) << c.shown;
        EXPECT_EQ(found[0].origin.x(), c.x) << c.shown;
    }

    auto bracketed = Laid({0});
    bracketed->GetHead(0).SetShownAccidental(1);
    bracketed->GetHead(0).SetAccidentalMode(CNoteHead::accForced);
    bracketed->GetHead(0).SetAccidentalBracketed(true);
    bracketed->GetHead(0).SetAccidentalShift(-2);
    Draw(*bracketed);
    // Shifted two quarter spaces and a quarter for the brackets.
    const auto sharp = TextsOf(Glyph('S'));
    ASSERT_EQ(sharp.size(), 1u);
    // From the usual 80, the shift of -2 takes 2 * 5 pixels and the brackets another 5, which
    // leaves 65.
    EXPECT_EQ(sharp[0].origin, QPointF(65, 90));
    std::vector<TextCall> brackets;
    for (const TextCall& t : m_rec->texts)
        if (t.text == "(" || t.text == ")")
            brackets.push_back(t);
    ASSERT_EQ(brackets.size(), 2u);
    EXPECT_EQ(brackets[0].text, "(");
    // The expected places fall halfway between pixels, so 0.6 accepts rounding to either side.
    EXPECT_NEAR(brackets[0].origin.x(), 52.5, 0.6);
    EXPECT_NEAR(brackets[1].origin.x(), 82.5, 0.6);
    EXPECT_EQ(brackets[0].origin.y(), 100) << "half a space lower";
    EXPECT_NE(brackets[0].family, sharp[0].family) << "the brackets come from a text font";
}

TEST_F(ChordDrawing, StemsAttachAtTheHeadsSide)
{
    // Stem up: at the right edge of the head, from just above the lowest
    // head to 3.5 spaces above the highest.
    auto up = Laid({-5, -3});  // heights -4, -2
    Draw(*up);
    // Heads are recorded as texts, so the single fill is the stem.
    ASSERT_EQ(m_rec->fills.size(), 1u);
    // The stem's right edge is the head's, 122 + 2 = 124. It ends 7 half spaces above height -2,
    // at height 5 or row 50, and starts at row 137, 3 pixels above the lowest head's centre.
    EXPECT_EQ(m_rec->fills[0].bounds, QRectF(122, 50, 2, 87));
    // Extents are in sixteenths of a half space and grow downwards, so the stem end at height 5 is
    // -5 * 16 and the lowest head at height -4 is 4 * 16.
    EXPECT_EQ(up->GetTop(), -5 * 16);
    EXPECT_EQ(up->GetBottom(), 4 * 16);

    // Stem down: at the left edge, from just below the highest head.
    auto down = Laid({3, 5});  // heights 4, 6
    Draw(*down);
    ASSERT_EQ(m_rec->fills.size(), 1u);
    // The mirror image: from 3 pixels below the highest head's row 40 down to row 130, which is
    // height 4 - 7 = -3.
    EXPECT_EQ(m_rec->fills[0].bounds, QRectF(100, 43, 2, 87));
    EXPECT_EQ(down->GetTop(), -6 * 16);
    EXPECT_EQ(down->GetBottom(), 3 * 16);

    // Whole notes have none.
    auto whole = Laid({-3}, CDurationItem::Whole);
    Draw(*whole);
    EXPECT_TRUE(m_rec->fills.empty());
}

// An eighth, so that both the stem and the flag would be there to lose. With no stem, top and
// bottom collapse onto the head at height -2.
TEST_F(ChordDrawing, NoStemNoFlagForStemDirectionThree)
{
    auto chord = Laid({-3}, 3);
    chord->SetStemDirection(CChord::stemNone);
    chord->LayoutPass();
    Draw(*chord);
    EXPECT_TRUE(m_rec->fills.empty());
    EXPECT_TRUE(TextsOf(Glyph(230)).empty());
    EXPECT_EQ(m_rec->texts.size(), 1u) << "the head alone";
    EXPECT_EQ(chord->GetTop(), 2 * 16);
    EXPECT_EQ(chord->GetBottom(), 2 * 16);
}

TEST_F(ChordDrawing, FlagsByBeamCountAndDirection)
{
    const unsigned char up[5] = {230, 231, 232, 233, 223};
    const unsigned char down[5] = {234, 235, 236, 237, 224};
    // Values 3 to 7 have one to five flags and index the glyph tables from 0.
    for (int value = 3; value <= 7; ++value) {
        auto low = Laid({-3}, value);
        Draw(*low);
        const auto flag = TextsOf(Glyph(up[value - 3]));
        ASSERT_EQ(flag.size(), 1u) << value;
        // At the stem point x and the stem end.
        const int end = -2 + low->GetStemLength();
        // The end is computed from the chord's own stem length, so the check holds for whatever
        // length a value gets; with 7 half spaces it would be height 5, row 50.
        EXPECT_EQ(flag[0].origin, QPointF(124, 100 - 10 * end)) << value;

        auto high = Laid({5}, value);
        Draw(*high);
        const auto flagDown = TextsOf(Glyph(down[value - 3]));
        ASSERT_EQ(flagDown.size(), 1u) << value;
        EXPECT_EQ(flagDown[0].origin, QPointF(100, 100 - 10 * (6 - high->GetStemLength()))) << value;
    }
}

TEST_F(ChordDrawing, BeamedEighthHasNoFlagAndEndsAtTheStemEnd)
{
    auto chord = Laid({-3}, 3);
    chord->SetBeamStemFixed(true);
    // Layout units, negative upwards: 900 / 10 = 90 pixels above the middle line, which is row 10.
    chord->SetStemEnd(-900);
    Draw(*chord);
    EXPECT_TRUE(TextsOf(Glyph(230)).empty());
    ASSERT_EQ(m_rec->fills.size(), 1u);
    EXPECT_EQ(m_rec->fills[0].bounds.top(), 10) << "the beam layout's stem end";
    // Its dots sit a quarter space on, as for any note in a beam group.
    chord->SetDots(1);
    Draw(*chord);
    const auto dots = TextsOf(Glyph('.'));
    ASSERT_EQ(dots.size(), 1u);
    // An unbeamed eighth's dot starts at 115 to clear the flag; here there is none, so the quarter
    // note's 105 applies.
    EXPECT_EQ(dots[0].origin.x(), 105);
}

TEST_F(ChordDrawing, LedgerLinesReachTheHead)
{
    // A half note two spaces below the staff: lines at positions -3 and -4.
    auto chord = Laid({-9}, 1);
    Draw(*chord);
    ASSERT_EQ(m_rec->lines.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const LineCall& line = m_rec->lines[i];
        // The position counts whole spaces, so lines -3 and -4 are on rows 160 and 180. The ends
        // reach some 7 pixels beyond the head, which spans 100 to 124.
        EXPECT_NEAR(line.bounds.center().y(), 160 + 20 * int(i), 0.5);
        EXPECT_NEAR(line.bounds.left(), 93, 0.6);
        EXPECT_NEAR(line.bounds.right(), 131.5, 1.1);
        EXPECT_EQ(line.width, 3);
    }
    // Inside the staff and in the space just outside it: none.
    for (int step : {-6, 4}) {
        // Heights -5 and 5 touch the staff from outside. The outer lines are at 4 and -4, and the
        // first ledger line would come at 6 or -6.
        auto inside = Laid({step}, 1);
        Draw(*inside);
        EXPECT_TRUE(m_rec->lines.empty()) << step;
    }
    // Above the staff.
    auto high = Laid({5}, 1);  // height 6: on the line at position 3
    Draw(*high);
    ASSERT_EQ(m_rec->lines.size(), 1u);
    EXPECT_NEAR(m_rec->lines[0].bounds.center().y(), 40, 0.5);
}

TEST_F(ChordDrawing, LedgerLinesWidenOnlyAsFarAsTheFlippedHead)
{
    // Heights -11, -8, -7: the head at -7 is flipped to the right; lines at
    // -3, -4, -5, only the first reaching out to it.
    auto chord = Laid({-12, -9, -8});
    // The expected widths rest on these two facts, so they are checked first. Head 2 is the one at
    // height -7.
    ASSERT_TRUE(chord->IsStemUp());
    ASSERT_TRUE(chord->GetHead(2).IsFlipped());
    Draw(*chord);
    ASSERT_EQ(m_rec->lines.size(), 3u);
    // One head width of 24 more than the others: 131.5 + 24 = 155.5.
    EXPECT_NEAR(m_rec->lines[0].bounds.right(), 155.5, 1.1);
    EXPECT_NEAR(m_rec->lines[1].bounds.right(), 131.5, 1.1);
    EXPECT_NEAR(m_rec->lines[2].bounds.right(), 131.5, 1.1);
}

TEST_F(ChordDrawing, NoLedgerLinesOnAStaveWithoutLines)
{
    // At height -11 this chord would otherwise get three lines, at positions -3, -4 and -5.
    for (int p = -5; p <= 5; ++p)
        m_env.lines.SetLine(p, CStaffLineSet::noLine);
    auto chord = Laid({-12}, 1);
    Draw(*chord);
    EXPECT_TRUE(m_rec->lines.empty());
}

TEST_F(ChordDrawing, InactiveVoiceLedgerLinesTakeTheDisplayColour)
{
    // The voice is not made current here, so with the colour display on the chord counts as
    // inactive and takes colour 1.
    SetItemColorDisplay(true);
    auto chord = Laid({-9}, 1);
    Draw(*chord);
    ASSERT_FALSE(m_rec->lines.empty());
    // A COLORREF keeps red in its lowest byte and a QRgb blue, so the channels are taken apart and
    // put together again.
    EXPECT_EQ(m_rec->lines[0].color, qRgb(GetRValue(g_DisplayColors[1]), GetGValue(g_DisplayColors[1]),
                                          GetBValue(g_DisplayColors[1])));
}

TEST_F(ChordDrawing, ColoursAndInvisibleChords)
{
    auto red = Laid({-3});
    red->SetColor(RGB(200, 0, 0));
    Draw(*red);
    ASSERT_FALSE(m_rec->texts.empty());
    EXPECT_EQ(m_rec->texts[0].color, qRgb(200, 0, 0));
    ASSERT_EQ(m_rec->fills.size(), 1u);
    EXPECT_EQ(m_rec->fills[0].color, qRgb(200, 0, 0));
    // Drawing has to leave the context as it found it, since whatever is drawn next uses the same
    // one. Colour, pen, brush and alignment are all checked.
    EXPECT_EQ(m_dc->GetTextColor(), RGB(0, 0, 0)) << "the text colour was not restored";
    EXPECT_EQ(m_dc->GetCurrentPen(), CPen());
    EXPECT_EQ(m_dc->GetCurrentBrush(), CBrush());
    EXPECT_EQ(m_dc->GetTextAlign(), TA_LEFT | TA_TOP);

    auto hidden = Laid({-3});
    hidden->SetInvisible(true);
    Draw(*hidden);
    EXPECT_TRUE(m_rec->texts.empty());
    EXPECT_TRUE(m_rec->fills.empty());
    // In the current voice an invisible chord is shown after all, in its own display colour 5.
    // Both switches stay on for the triplet below, which gets colour 4.
    SetItemColorDisplay(true);
    SetItemCurrentVoice(true);
    Draw(*hidden);
    ASSERT_FALSE(m_rec->texts.empty());
    EXPECT_EQ(m_rec->texts[0].color,
              qRgb(GetRValue(g_DisplayColors[5]), GetGValue(g_DisplayColors[5]), GetBValue(g_DisplayColors[5])));

    auto triplet = Laid({-3});
    triplet->SetTuplet(CTuplet(3, false));
    Draw(*triplet);
    EXPECT_EQ(m_rec->texts[0].color,
              qRgb(GetRValue(g_DisplayColors[4]), GetGValue(g_DisplayColors[4]), GetBValue(g_DisplayColors[4])));
}

TEST_F(ChordDrawing, NothingOutsideTheMusicPass)
{
    auto chord = Laid({-3});
    // The second switch is the one turned off; the other two stay on and must not bring the chord
    // back.
    SetItemDrawPasses(true, false, true);
    Draw(*chord);
    EXPECT_TRUE(m_rec->texts.empty());
    EXPECT_TRUE(m_rec->fills.empty());
}

TEST_F(ChordDrawing, HeadGlyphsByValueAndShape)
{
    const struct {
        int noteValue;
        int shape;
        bool traditional;
        int glyph;  // -1: nothing
    } cases[] = {
        {-1, 0, false, 'U'}, {-1, 0, true, 225}, {-1, 3, false, 'U'}, {0, 0, false, 227}, {1, 0, false, 228},
        {2, 0, false, 229},  {0, 1, false, 240}, {1, 4, false, 238},  {2, 2, false, 242}, {5, 5, false, 245},
        {2, 6, false, -1},
    };
    for (const auto& c : cases) {
        m_env.traditionalBreve = c.traditional;
        auto chord = Laid({-3}, c.noteValue);
        // Without a stem there is no flag either, so the head is the sole text and can be checked
        // at index 0, even for value 5.
        chord->SetStemDirection(CChord::stemNone);
        chord->GetHead(0).SetShape(c.shape);
        Draw(*chord);
        if (c.glyph < 0) {
            EXPECT_TRUE(m_rec->texts.empty()) << c.shape;
            continue;
        }
        ASSERT_EQ(m_rec->texts.size(), 1u) << c.noteValue << " " << c.shape;
        EXPECT_EQ(m_rec->texts[0].text, Glyph(uint8_t(c.glyph))) << c.noteValue << " " << c.shape;
    }
}

// Without a voice direction the mark goes to the heads' side, opposite the stem. An up voice
// forces it above: the stem of step -3 ends on row 50 and the staccato stands on row 40.
TEST_F(ChordDrawing, ArticulationOnTheHeadSideOrTheVoicesSide)
{
    const struct {
        int step;
        int voiceMode;
        int code;
        unsigned char glyph;
        QPointF origin;
        const char* what;
    } cases[] = {
        {-3, 0, 1, '.', {78, 150}, "staccato below a stem-up note on a line: in the space below"},
        {-2, 0, 1, '.', {78, 130}, "in a space: the next space down"},
        {5, 0, 1, '.', {78, 20}, "above a stem-down note outside the staff"},
        {-3, 1, 1, '.', {90, 40}, "an up voice: at the stem, beyond its end"},
        {-3, 0, 2, 200, {93, 150}, "tenuto"},
        {-3, 0, 5, 202, {102, 155}, "accent below, a little further out"},
        {5, 0, 4, 201, {107, 20}, "staccatissimo above"},
        {-3, 0, 8, 207, {112, 150}, "heavy beat below"},
    };
    for (const auto& c : cases) {
        m_env.stemMode = c.voiceMode;
        auto chord = Laid({c.step});
        chord->SetArticulation(c.code);
        Draw(*chord);
        const auto found = TextsOf(Glyph(c.glyph));
        // The staccato's dot glyph is the augmentation dot's.
        ASSERT_EQ(found.size(), 1u) << c.what;
        EXPECT_EQ(found[0].origin, c.origin) << c.what;
    }
    m_env.stemMode = 0;
    auto both = Laid({-3});
    both->SetArticulation(CChord::artStaccatoTenuto);
    Draw(*both);
    const auto dot = TextsOf(Glyph('.'));
    const auto line = TextsOf(Glyph(200));
    ASSERT_EQ(dot.size(), 1u);
    ASSERT_EQ(line.size(), 1u);
    // One space is 20 pixels, and rows grow downwards, away from the head of this stem-up note.
    EXPECT_EQ(line[0].origin.y(), dot[0].origin.y() + 20) << "the tenuto one space further out";
}

// A chord finds its neighbours by its index in m_env.items, so index and list are changed together
// whenever the voice is rearranged below.
TEST_F(ChordDrawing, TiesRunToTheNextChordOrOutOfTheSystem)
{
    auto first = Laid({-3});
    auto second = Laid({-3});
    second->SetX(2000);
    first->SetIndex(0);
    second->SetIndex(1);
    m_env.items = {first.get(), second.get()};
    first->SetTies(false, true);
    second->SetTies(true, false);

    Draw(*first);
    ASSERT_EQ(m_rec->fills.size(), 2u) << "arc and stem";
    // The arc is drawn before the stem, which makes it fill 0 here and in the checks that follow.
    const QRectF arc = m_rec->fills[0].bounds;
    EXPECT_NEAR(arc.left(), 125, 1);
    EXPECT_NEAR(arc.right(), 200, 1);
    EXPECT_GT(arc.top(), 110) << "the arc of a stem-up note bends down below the head";

    Draw(*second);
    EXPECT_EQ(m_rec->fills.size(), 1u) << "the tie into it was drawn by the chord before";

    // A tie from the previous system: the first chord of the voice draws it
    // from four spaces to the left.
    m_env.items = {second.get()};
    second->SetIndex(0);
    Draw(*second);
    ASSERT_EQ(m_rec->fills.size(), 2u);
    // The arc ends half a space into the head, 200 + 10 = 210, and starts four spaces before that
    // less three quarters of a space: 210 - 80 + 15 = 145.
    EXPECT_NEAR(m_rec->fills[0].bounds.left(), 145, 1);
    EXPECT_NEAR(m_rec->fills[0].bounds.right(), 210, 1);

    // At the end of the voice the arc runs four spaces on, less three
    // quarters of a space.
    m_env.items = {first.get()};
    Draw(*first);
    ASSERT_EQ(m_rec->fills.size(), 2u);
    EXPECT_NEAR(m_rec->fills[0].bounds.right(), 110 + 80 - 15, 1);

    // A stem-down note's arc bends up above the head.
    auto high = Laid({5});
    high->SetTies(false, true);
    high->SetIndex(0);
    m_env.items = {high.get()};
    Draw(*high);
    ASSERT_EQ(m_rec->fills.size(), 2u);
    // The head is at height 6, row 40, so the whole arc lies above its centre.
    EXPECT_LT(m_rec->fills[0].bounds.bottom(), 40);
}

TEST_F(ChordDrawing, TremoloStrokesAndTheGraceSlash)
{
    auto chord = Laid({-3}, 1);
    chord->SetTremoloBars(3);
    Draw(*chord);
    // The strokes are fills like the stem, 1 + 3; the half note's head is a text and does not
    // count.
    EXPECT_EQ(m_rec->fills.size(), 4u) << "stem and three strokes";

    auto grace = Laid({-3}, 3);
    grace->SetSmall(true);
    // A small note without a value turns its single tremolo bar into the slash through the stem.
    grace->SetNoValue(true);
    grace->SetTremoloBars(1);
    grace->LayoutPass();
    Draw(*grace);
    ASSERT_EQ(m_rec->fills.size(), 2u) << "stem and the slash";
    // The stem is 2 pixels wide, so this width tells the slash from a stem.
    EXPECT_GT(m_rec->fills[1].bounds.width(), 8);
}

TEST_F(ChordDrawing, LyricsUnderTheStaffWithHyphensAndExtenders)
{
    auto first = Laid({-3});
    auto second = Laid({-3});
    second->SetX(3000);
    first->SetIndex(0);
    second->SetIndex(1);
    m_env.items = {first.get(), second.get()};
    CLyricSyllable hal;
    hal.m_strSyllable = "Hal";
    hal.m_bHyphen = 1;
    hal.m_strLabel = "1.";
    first->SetSyllable(0, hal);
    CLyricSyllable lu;
    lu.m_strSyllable = "lu";
    lu.m_bHyphen = 1;
    second->SetSyllable(0, lu);
    CLyricSyllable oh;
    oh.m_strSyllable = "oh";
    oh.m_bExtender = 1;
    first->SetSyllable(1, oh);

    Draw(*first);
    std::vector<TextCall> words;
    // Text 0 is the head in the music font; whatever has another font family belongs to the
    // lyrics. They come verse by verse: syllable, label, hyphen, then the second verse.
    for (const TextCall& t : m_rec->texts)
        if (t.family != m_rec->texts[0].family)
            words.push_back(t);
    ASSERT_EQ(words.size(), 4u);
    EXPECT_EQ(words[0].text, "Hal");
    EXPECT_EQ(words[0].origin.y(), 200) << "ten half spaces below the middle line";
    // Centred under the head, whose middle is 100 + 12 = 112, the word must begin left of it.
    EXPECT_LT(words[0].origin.x(), 112);
    EXPECT_EQ(words[1].text, "1.");
    EXPECT_EQ(words[1].origin.x(), 20) << "four spaces before the note";
    EXPECT_EQ(words[2].text, "-");
    EXPECT_GT(words[2].origin.x(), 130);
    EXPECT_LT(words[2].origin.x(), 300);
    EXPECT_EQ(words[3].text, "oh");
    EXPECT_EQ(words[3].origin.y(), 230) << "the next verse three half spaces lower";
    ASSERT_EQ(m_rec->lines.size(), 1u) << "the extender";
    // The line runs to the right edge of the next chord's head, 300 + 24.
    EXPECT_NEAR(m_rec->lines[0].bounds.right(), 324, 1.1);
    EXPECT_NEAR(m_rec->lines[0].bounds.center().y(), 230, 1);

    // The last chord of the voice shows its hyphen after the syllable.
    Draw(*second);
    bool found = false;
    for (const TextCall& t : m_rec->texts)
        found = found || t.text == "lu -";
    // With no following chord to centre the hyphen towards, it is drawn in one string with the
    // syllable.
    EXPECT_TRUE(found);
    EXPECT_EQ(second->DrawLyrics(*m_dc, m_mapping, true), 1);
}

TEST_F(ChordDrawing, ErasingLyricsFillsTheirRectanglesWithTheWindowColour)
{
    auto chord = Laid({-3});
    CLyricSyllable la;
    la.m_strSyllable = "la";
    chord->SetSyllable(0, la);
    // DrawLyrics is called directly instead of through Draw, so the lists have to be cleared here.
    m_rec->Clear();
    EXPECT_EQ(chord->DrawLyrics(*m_dc, m_mapping, true), 1);
    EXPECT_TRUE(m_rec->texts.empty());
    ASSERT_EQ(m_rec->fills.size(), 1u);
    EXPECT_EQ(m_rec->fills[0].color, qRgb(255, 255, 255));
    // The rectangle must straddle the first verse's row 200 to cover the syllable.
    EXPECT_LT(m_rec->fills[0].bounds.top(), 200);
    EXPECT_GT(m_rec->fills[0].bounds.bottom(), 200);
}

TEST_F(ChordDrawing, LyricCaretFollowsTheCharacters)
{
    auto chord = Laid({-3});
    CLyricSyllable la;
    la.m_strSyllable = "lala";
    chord->SetSyllable(0, la);
    const CRect start = chord->GetLyricCaretRect(m_mapping, 0, 0);
    const CRect middle = chord->GetLyricCaretRect(m_mapping, 0, 2);
    // Character 9 lies beyond the four of "lala"; the caret then stands after the last one, so
    // start and end together give the middle of the word.
    const CRect end = chord->GetLyricCaretRect(m_mapping, 0, 9);
    EXPECT_EQ(start.Width(), 1);
    EXPECT_LT(start.left, middle.left);
    EXPECT_LT(middle.left, end.left);
    EXPECT_LT(start.top, 200);
    EXPECT_GT(start.bottom, 200);
    EXPECT_NEAR((start.left + end.left) / 2.0, 112, 2) << "centred under the head";
}

TEST_F(ChordDrawing, CrossStaffChordIntoAnEmptyVoiceDraws)
{
    // m_env.items stays empty, so there is no element to take a clef from.
    m_env.hasStaffBelow = true;
    auto chord = Laid({-7, -6});
    chord->SetStaffShift(1);
    chord->SetTies(true, true);
    chord->SetArticulation(CChord::artStrongAccent);
    chord->LayoutPass();
    Draw(*chord);
    const auto heads = TextsOf(Glyph(229));
    ASSERT_EQ(heads.size(), 2u);
    // Eight spaces lower, on the ledger line above the bass staff.
    EXPECT_EQ(heads[0].origin.y(), 100 + 160 - 60);
}

TEST_F(ChordDrawing, TinyStaffSpacesDrawWithoutFault)
{
    for (int space : {1, 0}) {
        // Set before the chord is made, so layout and drawing both work with it. A space of 0 is
        // where dividing by the space would fault, and the wide chord brings in ledger lines,
        // flags, dots and accidentals.
        m_env.space = space;
        auto chord = Laid({-12, -11, 9, 10}, 5);
        chord->SetDots(2);
        chord->SetTies(true, true);
        chord->SetArticulation(CChord::artHeavyBeat);
        chord->SetTremoloBars(2);
        for (int i = 0; i < chord->GetHeadCount(); ++i)
            chord->GetHead(i).SetShownAccidental(1);
        CLyricSyllable la;
        la.m_strSyllable = "la";
        la.m_bExtender = 1;
        chord->SetSyllable(0, la);
        chord->LayoutPass();
        Draw(*chord);
        EXPECT_FALSE(m_rec->texts.empty()) << space;
    }
}

TEST_F(ChordDrawing, TieArcsAlsoFillAsPlainPolygons)
{
    const bool old = SetGdiPathMode(false);
    auto chord = Laid({-3});
    chord->SetTies(false, true);
    Draw(*chord);
    // Restored before the first ASSERT, which would leave the function on failure with the global
    // switch still changed.
    SetGdiPathMode(old);
    ASSERT_EQ(m_rec->fills.size(), 2u);
    const QRectF arc = m_rec->fills[0].bounds;
    EXPECT_NEAR(arc.left(), 125, 1);
    // The chord is in no voice list, so the arc runs as at the end of a voice: 110 + 80 - 15 =
    // 175.
    EXPECT_NEAR(arc.right(), 175, 1);
    EXPECT_GT(arc.height(), 3) << "a filled crescent, not a line";
    EXPECT_EQ(m_rec->fills[0].color, qRgb(0, 0, 0));
}

TEST_F(ChordDrawing, TheFirstChordOfAGroupDrawsTheBeamEvenOverAnInvisibleNote)
{
    auto first = Laid({-3}, 3);
    auto second = Laid({-3}, 3);
    second->SetX(1600);
    first->SetIndex(0);
    second->SetIndex(1);
    second->SetInvisible(true);
    m_env.items = {first.get(), second.get()};
    // Counts the chords that follow in the group, so 1 means a pair.
    first->SetBeamGroupSize(1);
    for (CChord* c : {first.get(), second.get()}) {
        c->SetBeamStemFixed(true);
        c->SetStemEnd(-600);
    }
    Draw(*first);
    // The stem, then the beam from this stem to the invisible note's.
    ASSERT_EQ(m_rec->fills.size(), 2u);
    EXPECT_NEAR(m_rec->fills[1].bounds.left(), 124, 1);
    // The invisible note's stem would stand at its head's right edge, 160 + 24 = 184, and the beam
    // still reaches it.
    EXPECT_NEAR(m_rec->fills[1].bounds.right(), 185, 1);
    EXPECT_TRUE(TextsOf(Glyph(230)).empty());

    Draw(*second);
    // This also shows that the beam belongs to the first chord alone and is not drawn a second
    // time.
    EXPECT_TRUE(m_rec->fills.empty()) << "the invisible note itself shows nothing";
    EXPECT_TRUE(m_rec->texts.empty());
}
