// Pictures of chords on a five-line staff, drawn with the music font at a
// staff space of 20 pixels, for a musician to judge: heads on lines and
// spaces, stems at the heads' side, flags, dots, accidentals in columns,
// ledger lines, ties, articulation, tremolo, beams and lyrics.
#include "model/draw/ViewMapping.h"
#include "model/elements/Chord.h"
#include "model/font/MusicFont.h"
#include "platform/dc/DC.h"
#include "tests/model/ChordLayoutSupport.h"
#include "tests/support/RenderCompare.h"

#include <QImage>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace chordtest;

namespace {

class ChordPicture : public ChordEnvironmentTest {
protected:
    void SetUp() override
    {
        ChordEnvironmentTest::SetUp();
        RemoveMusicFont();
        ASSERT_TRUE(InstallMusicFont(MELVORA_PROGRAM_DIR, "Melvora3"));
    }
    void TearDown() override
    {
        RemoveMusicFont();
        ChordEnvironmentTest::TearDown();
    }

    // A chord of the voice at x, laid out after it joins the voice.
    CChord& Add(std::initializer_list<int> steps, int noteValue, int x)
    {
        m_chords.push_back(Chord(steps, noteValue));
        CChord& chord = *m_chords.back();
        chord.SetX(x);
        chord.SetIndex(unsigned(m_chords.size() - 1));
        m_env.items.push_back(&chord);
        return chord;
    }
    // Every chord laid out again, then stem ends for the beam groups (as the
    // beam layout would give them: a level beam d half spaces from the
    // middle line).
    void LayOut()
    {
        for (auto& chord : m_chords)
            chord->LayoutPass();
    }
    // Places the chords one after the other by their extents, with a
    // staff space between them, as a plain spacing would.
    void Space(int x)
    {
        for (auto& chord : m_chords) {
            x += chord->GetLeftExtent();
            chord->SetX(x);
            x += chord->GetStoredRightExtent() + 200;
        }
    }
    static void Beam(std::vector<CChord*> group, bool up, int endHeight)
    {
        group[0]->SetBeamGroupSize(int(group.size()) - 1);
        for (CChord* chord : group) {
            chord->SetStemUp(up);
            chord->FlipSeconds();
            chord->SetBeamStemFixed(true);
            chord->SetStemEnd(-endHeight * 100);
        }
    }
    QImage Render(int width, int height, int originY)
    {
        m_env.origin = CPoint(0, originY);
        const CViewMapping mapping(2540000, 2540000, 0, 0);
        QImage image = testsupport::WhiteImage(width, height);
        CImageDC dc(image);
        LOGFONT lf;
        lf.lfHeight = -mapping.ScaleX(4 * m_env.space);
        lf.lfCharSet = SYMBOL_CHARSET;
        lf.lfFaceName = "Melvora3";
        dc.SelectObject(CFont(lf));
        dc.SetBkMode(TRANSPARENT);
        for (int p = -2; p <= 2; ++p)
            dc.FillSolidRect(0, mapping.DocToDeviceY(originY - p * m_env.space), width, 1, RGB(0, 0, 0));
        for (auto& chord : m_chords)
            chord->Draw(dc, mapping);
        dc.Flush();
        return image;
    }

    std::vector<std::unique_ptr<CChord>> m_chords;
};

}  // namespace

// Treble clef, C major: step 0 is the C in the third space.
TEST_F(ChordPicture, NotesAccidentalsDotsAndLedgerLines)
{
    Add({0}, 2, 500).GetHead(0).SetShownAccidental(1);               // C sharp, stem down
    Add({-4, -3}, 2, 1200).SetDots(1);                               // a second, stem up, dotted
    {
        CChord& triad = Add({-6, -4, -2}, 1, 1900);                  // D F A half notes
        triad.GetHead(0).SetShownAccidental(1);
        triad.GetHead(1).SetShownAccidental(1);
        triad.GetHead(2).SetShownAccidental(-1);
    }
    Add({-3}, 3, 2700);                                              // eighth, flag up
    Add({4}, 4, 3300);                                               // sixteenth, flag down
    Add({-9}, 1, 3900);                                              // half note, two ledger lines below
    Add({9}, 0, 4500);                                               // whole note, ledger lines above
    Add({-2, -1}, 2, 5100).SetStemDirection(CChord::stemNone);       // no stem
    {
        CChord& down = Add({6, 7}, 2, 5800);                         // second above the staff, stem down
        down.SetDots(2);
    }
    {
        CChord& bracketed = Add({-1}, 2, 6600);
        bracketed.GetHead(0).SetShownAccidental(2);
        bracketed.GetHead(0).SetAccidentalMode(CNoteHead::accForced);
        bracketed.GetHead(0).SetAccidentalBracketed(true);
    }
    Add({-7, -5, -3, 0}, -1, 7300);                                  // breve chord
    Add({-5}, 5, 8000).SetDots(1);                                   // dotted 32nd
    LayOut();
    Space(200);
    const QImage image = Render(960, 240, 1300);
    EXPECT_IMAGE_MATCHES(image, "chord_draw_notes");
}

TEST_F(ChordPicture, TiesArticulationTremoloBeamsAndLyrics)
{
    // Two tied quarters, a tied chord.
    Add({-3}, 2, 500).SetTies(false, true);
    Add({-3}, 2, 1200).SetTies(true, false);
    CChord& chordA = Add({-5, -3, 0}, 2, 1900);
    chordA.SetTies(false, true);
    CChord& chordB = Add({-5, -3, 0}, 2, 2600);
    chordB.SetTies(true, false);
    chordB.GetHead(2).SetShownAccidental(1);  // hidden under the tie
    // Articulation.
    Add({-3}, 2, 3300).SetArticulation(CChord::artStaccato);
    Add({4}, 2, 3900).SetArticulation(CChord::artTenuto);
    Add({-1}, 2, 4500).SetArticulation(CChord::artNormalAccent);
    Add({2}, 2, 5100).SetArticulation(CChord::artStrongAccent);
    // A half note with three tremolo strokes.
    Add({-3}, 1, 5800).SetTremoloBars(3);
    // Beams: two eighths, the second invisible; then 16th, 16th, 8th, 16th.
    CChord& e1 = Add({-3}, 3, 6500);
    CChord& e2 = Add({-1}, 3, 7100);
    e2.SetInvisible(true);
    CChord& s1 = Add({2}, 4, 7800);
    CChord& s2 = Add({3}, 4, 8300);
    CChord& s3 = Add({4}, 3, 8800);
    CChord& s4 = Add({1}, 4, 9300);
    LayOut();
    Beam({&e1, &e2}, true, 6);
    Beam({&s1, &s2, &s3, &s4}, false, -3);

    // Lyrics, two verses.
    const char* verse1[] = {"Hal", "le", "lu", "jah", "Glo", "ri", "a", "in", "ex", "cel", "sis", "De", "o", "and", "all"};
    for (size_t i = 0; i < m_chords.size() && i < std::size(verse1); ++i) {
        CLyricSyllable syllable;
        syllable.m_strSyllable = verse1[i];
        syllable.m_bHyphen = (i == 0 || i == 1 || i == 2 || i == 4 || i == 5 || i == 8 || i == 9 || i == 11) ? 1 : 0;
        if (i == 0)
            syllable.m_strLabel = "1.";
        m_chords[i]->SetSyllable(0, syllable);
    }
    CLyricSyllable oh;
    oh.m_strSyllable = "Oh";
    oh.m_bExtender = 1;
    oh.m_strLabel = "2.";
    m_chords[0]->SetSyllable(1, oh);
    CLyricSyllable end;
    end.m_strSyllable = "sing";
    end.m_bHyphen = 1;
    m_chords.back()->SetSyllable(1, end);
    LayOut();
    Space(900);
    Beam({&e1, &e2}, true, 6);
    Beam({&s1, &s2, &s3, &s4}, false, -3);

    const QImage image = Render(1320, 260, 1000);
    EXPECT_IMAGE_MATCHES(image, "chord_draw_ties_beams_lyrics");
}

TEST_F(ChordPicture, CrossStaffChordIntoAnEmptyVoice)
{
    // The staff below (bass clef, 8 spaces lower) has no elements: the
    // chord takes the stave template's clef and stands on that staff.
    m_env.hasStaffBelow = true;
    Add({-3}, 2, 500);
    CChord& moved = Add({-7, -5}, 2, 1200);
    moved.SetStaffShift(1);
    Add({-3}, 2, 1900);
    LayOut();
    QImage image = Render(300, 320, 1000);
    {
        CImageDC dc(image);
        for (int p = -2; p <= 2; ++p)
            dc.FillSolidRect(0, (1000 + 1600 - p * 200) / 10, image.width(), 1, RGB(0, 0, 0));
        dc.Flush();
    }
    EXPECT_IMAGE_MATCHES(image, "chord_draw_cross_staff");
}
