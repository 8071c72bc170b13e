// A strip of music symbols drawn with the music font through the device
// context, placed the way the score drawing places them, on five staff lines
// at a staff space of 20 pixels (font em = four staff spaces). The reference
// image is for a person to judge: clefs on their lines, heads filling a space,
// accidentals centred on their step, rests in their usual places.
#include "model/font/MusicFont.h"
#include "model/font/MusicGlyphs.h"
#include "platform/dc/DC.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/RenderCompare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

constexpr int S = 20;           // staff space in pixels
constexpr int RowHeight = 10 * S;
constexpr int Width = 1400;

class Strip {
public:
    Strip(CDC& dc, int row) : m_dc(dc), m_middle(RowHeight * row + RowHeight / 2 + S) {}

    void Lines(int x0, int x1)
    {
        int w = std::max(1, (S * 24 + 128) / 256);
        for (int p = -2; p <= 2; ++p)
            m_dc.FillSolidRect(x0, m_middle - p * S - w / 2, x1 - x0, w, RGB(0, 0, 0));
    }
    // y of a height in half spaces above the middle line.
    int Y(int halfSpaces) const { return m_middle - S * halfSpaces / 2; }
    int Middle() const { return m_middle; }

    void Glyph(int x, int y, unsigned char code) { m_dc.TextOut(x, y, std::string(1, char(code))); }
    void Text(int x, int y, const std::string& text) { m_dc.TextOut(x, y, text); }

    void Clef(int x, unsigned char glyph, int line, int octaveShift = 0)
    {
        int gx = x - S * 360 / 256;
        int gy = m_middle + S * (line - 2);
        Glyph(gx, gy, glyph);
        if (octaveShift)
            Glyph(gx + S, gy + octaveShift * S / 128, MusicGlyph::OctaveSign);
    }

    static int HeadWidth(int value)
    {
        const int widths[] = {512, 384, 307, 307};
        return S * widths[std::clamp(value + 1, 0, 3)] / 256;
    }

    // A note as the chord drawing draws it: head, stem, flag, ledger lines.
    void Note(int x, int height, int value, bool up, unsigned char head = 0)
    {
        if (!head)
            head = value < 0 ? MusicGlyph::HeadBreve : value == 0 ? MusicGlyph::HeadWhole
                 : value == 1 ? MusicGlyph::HeadHalf : MusicGlyph::HeadBlack;
        int hw = HeadWidth(value);
        for (int p = 3; p <= height / 2; ++p)
            m_dc.FillSolidRect(x - 12 * S / 32, Y(2 * p) - 1, hw + 24 * S / 32, std::max(1, S / 6), RGB(0, 0, 0));
        for (int p = -3; p >= height / 2 && height < 0; --p)
            m_dc.FillSolidRect(x - 12 * S / 32, Y(2 * p) - 1, hw + 24 * S / 32, std::max(1, S / 6), RGB(0, 0, 0));
        Glyph(x, Y(height), head);
        if (value < 1)
            return;
        int w = std::max(1, (S * 24 + 128) / 256);
        int length = value <= 4 ? 7 : value + 4;
        int beams = value - 2;
        if (up) {
            int sx = x + S * 307 / 256;
            int top = Y(height + length);
            m_dc.FillSolidRect(sx - w, top, w, Y(height) - S * 43 / 256 - top, RGB(0, 0, 0));
            if (beams > 0)
                Glyph(sx, top, MusicGlyph::FlagUp[beams - 1]);
        } else {
            int bottom = Y(height - length);
            int from = Y(height) + S * 43 / 256;
            m_dc.FillSolidRect(x, from, w, bottom - from, RGB(0, 0, 0));
            if (beams > 0)
                Glyph(x, bottom, MusicGlyph::FlagDown[beams - 1]);
        }
    }

    void Accidental(int noteX, int height, unsigned char glyph)
    {
        int x = glyph == MusicGlyph::DoubleFlat ? noteX - 2 * S : noteX - S;
        Glyph(x, Y(height), glyph);
    }

    void Rest(int x, int value, int dots = 0)
    {
        Glyph(x, m_middle, MusicGlyph::Rest[value + 1]);
        for (int d = 0; d < dots; ++d)
            Glyph(x + S / 4 + d * S / 2, m_middle - S / 2, MusicGlyph::Dot);
    }

    // Articulation signs 1-8 on a note, as the chord drawing places them.
    void Articulation(int noteX, int value, int code, bool above, int height)
    {
        int centre = noteX + HeadWidth(value) / 2;
        if (code == 1) {
            Glyph(centre - (27 * S + 8) / 16, Y(height), MusicGlyph::Dot);
            return;
        }
        if (code == 2 || code == 3) {
            // Staccato and tenuto: the tenuto one space further out.
            int out = above ? 2 : -2;
            if (code == 3)
                Glyph(centre - (27 * S + 8) / 16, Y(height), MusicGlyph::Dot);
            Glyph(centre - (15 * S + 8) / 16, Y(code == 3 ? height + out : height), MusicGlyph::Tenuto);
            return;
        }
        const unsigned char upper[] = {201, 202, 203, 204, 205};
        const unsigned char lower[] = {206, 202, 203, 204, 207};
        int x = centre - S / 2;
        if (code == 4 || code == 6)
            x += (S + 2) / 4;
        if (code == 8)
            x += (S + 1) / 2;
        int y = Y(height);
        int out = above ? -1 : 1;
        if (code == 5)
            y += out * (S * 2 + 4) / 8;
        if (code == 6)
            y += out * (S * 2 + 2) / 4;
        Glyph(x, y, above ? upper[code - 4] : lower[code - 4]);
    }

private:
    CDC& m_dc;
    int m_middle;
};

class MusicFontRenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RemoveMusicFont();
        ASSERT_TRUE(InstallMusicFont(MELVORA_PROGRAM_DIR, "Melvora3"));
    }
    void TearDown() override { RemoveMusicFont(); }

    static LOGFONT MusicFont(int em)
    {
        LOGFONT lf;
        lf.lfHeight = -em;
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = SYMBOL_CHARSET;
        lf.lfPitchAndFamily = 2;
        lf.lfFaceName = "Melvora3";
        return lf;
    }

    CMessageBoxRecorder m_messages;
};

TEST_F(MusicFontRenderTest, StripOfSymbolsOnStaffLines)
{
    QImage image = testsupport::WhiteImage(Width, 4 * RowHeight + 2 * S);
    CImageDC dc(image);
    CFont font(MusicFont(4 * S));
    dc.SelectObject(font);
    dc.SetTextAlign(TA_BASELINE | TA_LEFT);
    dc.SetBkMode(TRANSPARENT);

    // Row 1: clefs, key and time signatures.
    {
        Strip st(dc, 0);
        st.Lines(10, Width - 10);
        int x = 45;
        st.Clef(x, MusicGlyph::ClefG, 3);
        // Three sharps: F on the top line, C in the third space, G above.
        st.Glyph(x + 3 * S, st.Y(4), MusicGlyph::Sharp);
        st.Glyph(x + 4 * S, st.Y(1), MusicGlyph::Sharp);
        st.Glyph(x + 5 * S, st.Y(5), MusicGlyph::Sharp);
        st.Glyph(x + 6 * S + S / 2, st.Middle(), MusicGlyph::CommonTime);
        x += 11 * S;
        st.Clef(x, MusicGlyph::ClefG, 3, -160 * 4);   // treble clef an octave up
        x += 5 * S;
        st.Clef(x, MusicGlyph::ClefF, 1, 128 * 4);    // bass clef an octave down
        st.Glyph(x + 2 * S, st.Y(-2), MusicGlyph::Flat);   // B flat
        st.Glyph(x + 3 * S, st.Y(1), MusicGlyph::Flat);    // E flat
        st.Glyph(x + 4 * S + S / 2, st.Middle(), MusicGlyph::AllaBreve);
        x += 9 * S;
        st.Clef(x, MusicGlyph::ClefC, 2);             // alto clef
        st.Glyph(x + 2 * S, st.Y(2), '3');
        st.Glyph(x + 2 * S, st.Y(-2), '4');
        x += 6 * S;
        st.Clef(x, MusicGlyph::ClefC, 1);             // tenor clef
        // 12/8: the wider text starts at x, the other is centred on it.
        int wide = dc.GetTextExtent("12").cx, narrow = dc.GetTextExtent("8").cx;
        st.Text(x + 2 * S, st.Y(2), "12");
        st.Text(x + 2 * S + (wide - narrow) / 2, st.Y(-2), "8");
        x += 7 * S;
        st.Clef(x, MusicGlyph::ClefPercussion, 2);
        x += 4 * S;
        // Clefs after the start of a voice are narrow.
        st.Clef(x, MusicGlyph::ClefGNarrow, 3);
        st.Clef(x + 3 * S, MusicGlyph::ClefFNarrow, 1);
        st.Clef(x + 6 * S, MusicGlyph::ClefCNarrow, 2);
        st.Clef(x + 9 * S, MusicGlyph::ClefG, 3, 144 * 4);  // treble clef an octave down
    }

    // Row 2: rests, then heads and stems, accidentals.
    {
        Strip st(dc, 1);
        st.Lines(10, Width - 10);
        int x = 2 * S;
        // Rests breve .. 1/128, a dotted quarter rest, the four-bar rest.
        for (int value = -1; value <= 7; ++value) {
            st.Rest(x, value);
            x += value <= 1 ? 2 * S : 3 * S / 2 + value * S / 8;
        }
        st.Rest(x, 2, 1);
        x += 3 * S;
        st.Glyph(x, st.Middle(), MusicGlyph::RestFourBars);
        x += 3 * S;
        st.Note(x, -6, -1, true);  x += 3 * S;   // breve on middle C (ledger line)
        st.Note(x, -5, 0, true);   x += 5 * S / 2; // whole note D
        st.Note(x, -4, 1, true);   x += 2 * S;   // half note E on the bottom line
        st.Note(x, -3, 2, true);   x += 2 * S;   // quarter F in the first space
        st.Note(x, 1, 2, false);   x += 2 * S;   // quarter C, stem down
        st.Note(x, 4, 1, false);   x += 2 * S;   // half note F on the top line
        st.Note(x, 8, 2, false);   x += 3 * S;   // A above the staff: ledger lines
        // Accidentals before heads.
        x += S;
        st.Accidental(x, -1, MusicGlyph::Flat);     st.Note(x, -1, 2, true);  x += 3 * S;
        st.Accidental(x, 0, MusicGlyph::Sharp);     st.Note(x, 0, 2, false); x += 3 * S;
        st.Accidental(x, -3, MusicGlyph::Natural);  st.Note(x, -3, 2, true);  x += 3 * S;
        x += S;
        st.Accidental(x, 2, MusicGlyph::DoubleFlat); st.Note(x, 2, 2, false); x += 3 * S;
        st.Accidental(x, 3, MusicGlyph::DoubleSharp); st.Note(x, 3, 2, false); x += 3 * S;
    }

    // Row 3: dots, flags, articulations.
    {
        Strip st(dc, 2);
        st.Lines(10, Width - 10);
        int x = 2 * S;
        st.Note(x, -1, 2, true);
        st.Glyph(x + S / 4, st.Y(-1), MusicGlyph::Dot);
        x += 3 * S;
        st.Note(x, -2, 1, true);
        st.Glyph(x + S / 4, st.Y(-1), MusicGlyph::Dot);
        st.Glyph(x + S / 4 + S / 2, st.Y(-1), MusicGlyph::Dot);
        x += 3 * S;
        st.Note(x, -4, 0, true);
        st.Glyph(x + (5 * S + 4) / 8, st.Y(-3), MusicGlyph::Dot);
        x += 3 * S;
        // Flags up and down, 1/8 .. 1/128.
        for (int value = 3; value <= 7; ++value) {
            st.Note(x, -3, value, true);
            x += 5 * S / 2;
        }
        for (int value = 3; value <= 7; ++value) {
            st.Note(x, 3, value, false);
            x += 2 * S;
        }
        x += S;
        for (int code = 1; code <= 8; ++code) {
            st.Note(x, -3, 2, true);
            st.Articulation(x, 2, code, false, code <= 3 ? -6 : -5);
            st.Note(x + 3 * S / 2, 3, 2, false);
            st.Articulation(x + 3 * S / 2, 2, code, true, code <= 3 ? 6 : 5);
            x += 4 * S;
        }
    }

    // Row 4: head shapes, trill, melody notes, tuplet number, repeat barline,
    // dynamics.
    {
        Strip st(dc, 3);
        st.Lines(10, Width - 10);
        int x = 2 * S;
        for (unsigned char code = 238; code <= 245; ++code) {
            st.Glyph(x, st.Y(code % 2 ? -1 : 0), code);
            x += 2 * S;
        }
        // Trill sign and wave over the staff.
        int tx = x, ty = st.Y(7);
        st.Glyph(tx, ty, MusicGlyph::Trill);
        for (int wx = tx + 72 * S / 32; wx < tx + 10 * S; wx += 2 * S)
            st.Glyph(wx, ty, MusicGlyph::TrillWave);
        // Melody notes of the search page.
        const unsigned char melody[] = {227, 0xAE, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9};
        for (unsigned char code : melody) {
            bool down = code == 0xA1 || code == 0xA3 || code == 0xA5 || code == 0xA7 || code == 0xA9;
            st.Glyph(x, st.Y(down ? 1 : -2), code);
            x += 2 * S + S / 4;
        }
        // A tuplet bracket's number on its line.
        dc.SetTextAlign(TA_BASELINE | TA_CENTER);
        dc.FillSolidRect(x, st.Y(6), 4 * S, 2, RGB(0, 0, 0));
        dc.FillSolidRect(x + 3 * S / 2, st.Y(6), S, 2, RGB(255, 255, 255));
        st.Glyph(x + 2 * S, st.Y(6), MusicGlyph::TupletDigit0 + 3);
        dc.SetTextAlign(TA_BASELINE | TA_LEFT);
        x += 5 * S;
        // End-and-start repeat barline.
        {
            int w = std::max(1, 3 * S / 32), T = 14 * S / 32, g = 10 * S / 32;
            int X = x + 3 * S, top = st.Y(4), height = 4 * S;
            int t = X - g - T - w;
            dc.FillSolidRect(t, top, w, height, RGB(0, 0, 0));
            st.Glyph(t - 68 * S / 32, st.Middle() - S / 2, MusicGlyph::Dot);
            st.Glyph(t - 68 * S / 32, st.Middle() + S / 2, MusicGlyph::Dot);
            dc.FillSolidRect(X - T, top, T, height, RGB(0, 0, 0));
            dc.FillSolidRect(X + g, top, w, height, RGB(0, 0, 0));
            st.Glyph(X + g + w - 40 * S / 32, st.Middle() - S / 2, MusicGlyph::Dot);
            st.Glyph(X + g + w - 40 * S / 32, st.Middle() + S / 2, MusicGlyph::Dot);
            x = X + 3 * S;
        }
        // Dynamics below the staff.
        st.Text(x, st.Y(-8), "pp");
        st.Text(x + 4 * S, st.Y(-8), "mf");
        st.Text(x + 8 * S, st.Y(-8), "sfz");
        st.Text(x + 13 * S, st.Y(-8), "fp");
    }

    EXPECT_TRUE(m_messages.Requests().empty());
    EXPECT_IMAGE_MATCHES(image, "music_font_strip");
}

TEST_F(MusicFontRenderTest, PaletteSymbols)
{
    // As the palette buttons draw them: centred, top-aligned at the top of a
    // button whose em is 3/8 of its height.
    const int button = 8 * S * 32 / 12 / 3 + 10;
    const int perRow = 14;
    QImage image = testsupport::WhiteImage(perRow * (button + 4) + 4, 2 * (button + 4) + 4);
    CImageDC dc(image);
    CFont font(MusicFont((button - 10) * 12 / 32));
    dc.SelectObject(font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextAlign(TA_TOP | TA_CENTER);
    const std::string symbols = "%ouveg,/~jwytVd*[+c()pfmszrn";
    for (size_t i = 0; i < symbols.size(); ++i) {
        int left = 4 + int(i % perRow) * (button + 4);
        int top = 4 + int(i / perRow) * (button + 4);
        dc.FillSolidRect(left, top, button, button, RGB(224, 224, 224));
        dc.FillSolidRect(left + 7, top + 7, button - 14, button - 14, RGB(255, 255, 255));
        dc.TextOut(left + button / 2, top + 7, std::string(1, symbols[i]));
    }
    EXPECT_IMAGE_MATCHES(image, "music_font_palette");
}

}  // namespace
