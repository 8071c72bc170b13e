// Clefs, key and time signatures drawn with the music font on a five-line
// staff, 20 pixels to the staff space with the middle line at pixel row 100
// (so the staff lines lie at rows 60, 80, 100, 120, 140). Reference images
// are for a person to judge; the checks beside them measure where the ink
// falls.
#include "model/app/AppState.h"
#include "model/font/MusicGlyphs.h"
#include "model/signs/Clef.h"
#include "model/signs/KeySig.h"
#include "model/signs/TimeSig.h"
#include "tests/model/SignTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class SignRenderTest : public signtest::SignDrawingTest {
protected:
    // Draws an element standing at document x.
    void DrawAt(CVoiceItem& item, int x)
    {
        item.SetX(x);
        item.Draw(*m_dc, m_mapping);
    }

    // Whether the image holds a pixel of exactly this colour.
    bool HasColor(COLORREF color)
    {
        const QImage& image = Finished();
        const QRgb wanted = qRgb(GetRValue(color), GetGValue(color), GetBValue(color));
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) == (wanted & 0xFFFFFF))
                    return true;
        return false;
    }

    // Rows of the pixels that differ between two images.
    static std::pair<int, int> DifferingRows(const QImage& a, const QImage& b)
    {
        int first = -1, last = -1;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y)) {
                    if (first < 0)
                        first = y;
                    last = y;
                }
        return {first, last};
    }

    struct Glyph {
        int x, y;  // device pixels
        unsigned char code;
    };
    // The image of the glyphs alone, drawn straight with the music font.
    QImage GlyphsAlone(const std::vector<Glyph>& glyphs)
    {
        NewImage(Width, Height);
        for (const Glyph& g : glyphs)
            m_dc->TextOut(g.x, g.y, std::string(1, char(g.code)));
        return Finished().copy();
    }
    // The element alone at document x.
    QImage ElementAlone(CVoiceItem& item, int x)
    {
        NewImage(Width, Height);
        DrawAt(item, x);
        return Finished().copy();
    }

    QImage DrawClefAlone(uint8_t code, bool narrow = false)
    {
        NewImage(Width, Height);
        CClef clef(code);
        clef.SetNarrow(narrow);
        DrawAt(clef, 1000);
        return Finished().copy();
    }
};

TEST_F(SignRenderTest, TrebleStaffWithThreeSharps)
{
    DrawStaffLines();
    CClef clef;
    DrawAt(clef, 500);
    CKeySig key(10);
    DrawAt(key, 1000);
    EXPECT_IMAGE_MATCHES(Finished(), "sign_treble_three_sharps");

    // Alone: sharps at heights 4, 1, 5 (half spaces above the middle line,
    // 10 pixels each), one staff space apart from x.
    EXPECT_EQ(ElementAlone(key, 1000),
              GlyphsAlone({{100, 60, MusicGlyph::Sharp}, {120, 90, MusicGlyph::Sharp}, {140, 50, MusicGlyph::Sharp}}));
}

TEST_F(SignRenderTest, KeySignatureUsesTheClefInForce)
{
    // Under the bass clef two flats sit on the second line and in the top
    // space (heights -2 and 1).
    CKeySig key(5);
    key.SetClef(CClefCode(CClefCode::fClef, 1, 1));
    EXPECT_EQ(ElementAlone(key, 1000), GlyphsAlone({{100, 120, MusicGlyph::Flat}, {120, 90, MusicGlyph::Flat}}));
}

TEST_F(SignRenderTest, ThreeSharpsToOneFlatWithRedundantNaturals)
{
    DrawStaffLines();
    CClef clef;
    DrawAt(clef, 500);
    CKeySig three(10);
    DrawAt(three, 1000);
    CKeySig change(6);
    change.SetKey(CKey(10));
    DrawAt(change, 2000);
    EXPECT_IMAGE_MATCHES(Finished(), "sign_key_change_redundant");

    // Naturals at the old sharps' places, then the flat on the middle line.
    EXPECT_EQ(ElementAlone(change, 1000),
              GlyphsAlone({{100, 60, MusicGlyph::Natural},
                           {120, 90, MusicGlyph::Natural},
                           {140, 50, MusicGlyph::Natural},
                           {160, 100, MusicGlyph::Flat}}));

    // Without redundant naturals only the flat is drawn, at x.
    m_staff.redundantKeys = false;
    EXPECT_EQ(ElementAlone(change, 1000), GlyphsAlone({{100, 100, MusicGlyph::Flat}}));

    // Two flats to none: two naturals either way.
    CKeySig none(7);
    none.SetKey(CKey(5));
    const QImage naturals = GlyphsAlone({{100, 100, MusicGlyph::Natural}, {120, 70, MusicGlyph::Natural}});
    EXPECT_EQ(ElementAlone(none, 1000), naturals);
    m_staff.redundantKeys = true;
    EXPECT_EQ(ElementAlone(none, 1000), naturals);
}

TEST_F(SignRenderTest, CommonTimeAndAllaBreveAsSymbols)
{
    struct Case {
        CMeter meter;
        unsigned char drawnAs;
    };
    const Case cases[] = {
        {CMeter(4, 2, true), MusicGlyph::CommonTime},
        {CMeter(2, 1, true), MusicGlyph::AllaBreve},
    };
    for (const Case& c : cases) {
        CTimeSig sig(c.meter.GetWord());
        EXPECT_EQ(ElementAlone(sig, 1000), GlyphsAlone({{100, 100, c.drawnAs}})) << c.drawnAs;
    }

    // The symbol flag on a meter without a symbol form draws the numbers.
    CTimeSig flagged(CMeter(3, 2, true).GetWord());
    CTimeSig numbers(CMeter(3, 2).GetWord());
    EXPECT_EQ(ElementAlone(flagged, 1000), ElementAlone(numbers, 1000));
    // 4/4 without the flag: a 4 one space above the middle line and one
    // below.
    CTimeSig four(CMeter(4, 2).GetWord());
    EXPECT_EQ(ElementAlone(four, 1000), GlyphsAlone({{100, 80, '4'}, {100, 120, '4'}}));

    NewImage(Width, Height);
    DrawStaffLines();
    CClef clef;
    DrawAt(clef, 500);
    CTimeSig common(CMeter(4, 2, true).GetWord());
    DrawAt(common, 1000);
    CTimeSig alla(CMeter(2, 1, true).GetWord());
    DrawAt(alla, 1800);
    DrawAt(four, 2600);
    CTimeSig twelve(CMeter(12, 3).GetWord());
    DrawAt(twelve, 3400);
    EXPECT_IMAGE_MATCHES(Finished(), "sign_time_signatures");
}

TEST_F(SignRenderTest, NumbersAreCentredOverEachOther)
{
    // 12/8: the wider numerator starts at x, the 8 is centred under it;
    // 3/16 the other way round.
    struct Case {
        CMeter meter;
        bool upperWider;
    };
    const Case cases[] = {{CMeter(12, 3), true}, {CMeter(3, 4), false}};
    for (const Case& c : cases) {
        NewImage(Width, Height);
        CTimeSig sig(c.meter.GetWord());
        DrawAt(sig, 1000);
        const QImage& image = Finished();
        auto columns = [&](int y0, int y1) {
            int first = Width, last = -1;
            for (int y = y0; y < y1; ++y)
                for (int x = 0; x < Width; ++x)
                    if (IsInk(image.pixel(x, y))) {
                        first = std::min(first, x);
                        last = std::max(last, x);
                    }
            return std::pair<int, int>(first, last);
        };
        const auto upper = columns(0, 100);
        const auto lower = columns(101, Height);
        ASSERT_GE(upper.second, 0);
        ASSERT_GE(lower.second, 0);
        EXPECT_NEAR((upper.first + upper.second) / 2.0, (lower.first + lower.second) / 2.0, 1.5);
        const auto& wider = c.upperWider ? upper : lower;
        EXPECT_GE(wider.first, 100);
        EXPECT_LE(wider.first, 104);
    }
}

TEST_F(SignRenderTest, OctaveSignsBelowAndAbove)
{
    const QImage plain = DrawClefAlone(88);
    // Octave code 2: an "H" below the staff's bottom line, nothing else.
    const QImage below = DrawClefAlone(88 + 64);
    const auto belowRows = DifferingRows(plain, below);
    ASSERT_GE(belowRows.first, 0);
    EXPECT_GT(belowRows.first, 140);
    // Octave code 0: above the top line.
    const QImage above = DrawClefAlone(88 - 64);
    const auto aboveRows = DifferingRows(plain, above);
    ASSERT_GE(aboveRows.first, 0);
    EXPECT_LT(aboveRows.second, 60);

    // The sign is the octave glyph centred under the clef glyph's ink (from
    // 2 to 563 of its 1/256 spaces, the "8" 229 wide), 40/256 space below
    // its lowest point (555), the sign 307 high on its baseline.
    NewImage(Width, Height);
    CClef clef(88);
    DrawAt(clef, 1000);
    const int gx = 1000 - 200 * 360 / 256;
    m_dc->TextOut(DeviceX(gx + 200 * ((2 + 563 - 229) / 2) / 256), DeviceY(1200 + 200 * (555 + 40 + 307) / 256),
                  std::string(1, char(MusicGlyph::OctaveSign)));
    EXPECT_EQ(Finished(), below);

    // The picture: the staff moved down two spaces to leave room for the
    // signs. Treble, treble an octave down and up, bass an octave down,
    // alto, percussion, a narrow treble an octave down.
    m_staff.origin.y = 1400;
    m_staff.ResetGeometry();
    NewImage(560, 280);
    DrawStaffLines();
    const uint8_t clefs[] = {88, 88 + 64, 88 - 64, 0x4A + 64, 0x51, 0x53};
    int x = 600;
    for (uint8_t code : clefs) {
        CClef c(code);
        DrawAt(c, x);
        x += 700;
    }
    CClef narrow(88 + 64);
    narrow.SetNarrow(true);
    DrawAt(narrow, x);
    EXPECT_IMAGE_MATCHES(Finished(), "sign_clef_octave_signs");
}

TEST_F(SignRenderTest, NoClefDrawsNothingAndUnknownShapesDrawTheTrebleClef)
{
    const QImage empty = testsupport::WhiteImage(Width, Height);
    EXPECT_EQ(DrawClefAlone(CClefCode(CClefCode::noClef, 2, 1).GetCode()), empty);
    NewImage(Width, Height);
    DrawClefSymbol(*m_dc, 200, 1000, 1000, m_mapping, 0x5D, false);  // shape 5
    EXPECT_EQ(Finished(), DrawClefAlone(88));
}

TEST_F(SignRenderTest, ColourRules)
{
    // The element's own colour, restored afterwards.
    m_dc->SetTextColor(RGB(0, 0, 0));
    CClef clef;
    clef.SetColor(RGB(255, 0, 0));
    DrawAt(clef, 1000);
    EXPECT_TRUE(HasColor(RGB(255, 0, 0)));
    EXPECT_EQ(m_dc->GetTextColor(), RGB(0, 0, 0));

    // Colour 0 keeps the colour the staff drawing set.
    NewImage(Width, Height);
    m_dc->SetTextColor(RGB(0, 0, 255));
    CKeySig key(10);
    DrawAt(key, 1000);
    EXPECT_TRUE(HasColor(RGB(0, 0, 255)));
    EXPECT_FALSE(HasColor(RGB(0, 0, 0)));

    // An inactive voice on screen: the inactive-voice colour, whatever the
    // element's colour.
    NewImage(Width, Height);
    SetItemColorDisplay(true);
    SetItemCurrentVoice(false);
    CTimeSig sig(CMeter(3, 2).GetWord());
    sig.SetColor(RGB(255, 0, 0));
    DrawAt(sig, 1000);
    EXPECT_TRUE(HasColor(g_DisplayColors[1]));
    EXPECT_FALSE(HasColor(RGB(255, 0, 0)));
    EXPECT_EQ(m_dc->GetTextColor(), RGB(0, 0, 0));

    // The current voice keeps its colours.
    NewImage(Width, Height);
    SetItemCurrentVoice(true);
    DrawAt(sig, 1000);
    EXPECT_TRUE(HasColor(RGB(255, 0, 0)));
}

TEST_F(SignRenderTest, SignaturesDrawTheBarLineOfABarThatEndsAtThem)
{
    // Rows between the staff lines show the strokes alone: a thin line is
    // 2 pixels (3/32 of 20), the gap 6 (10/32).
    CKeySig key;  // no accidentals to draw, only the bar line
    key.SetFlags(CKeySig::flagBarline);
    DrawAt(key, 1000);
    // A double bar line whose right stroke ends at x - 50 (pixel 95).
    EXPECT_EQ(InkRuns(70), (std::vector<std::pair<int, int>>{{85, 87}, {93, 95}}));

    NewImage(Width, Height);
    CTimeSig none(CMeter::None().GetWord());
    none.SetFlags(CTimeSig::flagBarline);
    DrawAt(none, 1000);
    // One stroke at x - 100 (pixel 90), from the barline top to its bottom.
    EXPECT_EQ(InkRuns(70), (std::vector<std::pair<int, int>>{{90, 92}}));
    EXPECT_EQ(InkRuns(61), InkRuns(139));
    EXPECT_TRUE(InkRuns(59).empty());
    EXPECT_TRUE(InkRuns(141).empty());

    // Joined to the next staff, the bar line runs on down.
    m_staff.geometry.barlineBottom = 1900;
    NewImage(Width, Height);
    DrawAt(none, 1000);
    EXPECT_EQ(InkRuns(185), (std::vector<std::pair<int, int>>{{90, 92}}));

    // Without the flag, no bar line.
    NewImage(Width, Height);
    CKeySig plain;
    DrawAt(plain, 1000);
    EXPECT_TRUE(InkRuns(70).empty());
}

TEST_F(SignRenderTest, SignsDrawInTheMusicPassOnly)
{
    SetItemDrawPasses(true, false, true);
    CClef clef;
    DrawAt(clef, 1000);
    CKeySig key(3);
    DrawAt(key, 1500);
    CTimeSig sig;
    DrawAt(sig, 2500);
    EXPECT_EQ(Finished(), testsupport::WhiteImage(Width, Height));
}

}  // namespace
