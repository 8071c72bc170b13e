// The piano roll of real-time recording, drawn into its surfaces: rows and
// beat lines, held notes growing green and turning blue, a release without
// its press, the split row, the quantised bars and the click's pitch.
#include "sound/pages/PianoRoll.h"

#include <QColor>

#include <gtest/gtest.h>

namespace {

QRgb Rgb(COLORREF c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

class PianoRollTest : public ::testing::Test {
protected:
    PianoRollTest() : roll(take, voice1, voice2, shared, 40, 280, 320, 280) {}

    QRgb At(int x, int y) const { return roll.RollImage().pixel(x, y) | 0xFF000000; }
    // The middle of the row of a pitch.
    int Middle(int pitch) const { return (roll.RowLower(pitch) + roll.RowUpper(pitch)) / 2; }
    void Press(int32_t ms, int key)
    {
        take.push_back({ms, 1, uint8_t(key)});
        roll.NotePressed();
    }
    void Release(int32_t ms, int key)
    {
        take.push_back({ms, 0, uint8_t(key)});
        roll.NoteReleased();
    }

    RecordedTake take;
    QuantizedVoice voice1, voice2;
    MetronomeShared shared;
    CPianoRoll roll;
};

}  // namespace

TEST_F(PianoRollTest, A280PixelRollShowsFortyRowsFromPitch40AndClicksNameTheRowAboveTheirLine)
{
    EXPECT_EQ(roll.GetRows(), 40);
    EXPECT_EQ(roll.GetLowestVisible(), 40);
    EXPECT_EQ(roll.GetBeatWidth(), 20);
    EXPECT_EQ(roll.RowLower(40), 279);
    EXPECT_EQ(roll.RowLower(60), 279 - 140);
    for (int pitch : {41, 60, 78})
        for (int dy = -3; dy <= 3; ++dy)
            EXPECT_EQ(roll.PitchAt(roll.RowLower(pitch) + dy), pitch) << pitch << " " << dy;
    EXPECT_EQ(roll.PitchAt(roll.RowLower(60) + 4), 59);
    EXPECT_EQ(roll.PitchAt(roll.RowLower(60) - 5), 61);
}

TEST_F(PianoRollTest, AQuarterBeatNoteTurnsBlueAndTheRestOfItsGreenStartWhite)
{
    roll.SetTempo(60, 4);  // a beat of 1000 ms, 20 pixels
    roll.DrawRoll();
    Press(0, 64);
    EXPECT_EQ(At(2, Middle(64)), Rgb(CPianoRoll::Green));
    EXPECT_EQ(At(8, Middle(64)), Rgb(CPianoRoll::Green));
    EXPECT_EQ(roll.HeldNoteCount(), 1);
    Release(250, 64);
    EXPECT_EQ(At(2, Middle(64)), Rgb(CPianoRoll::Blue));
    EXPECT_EQ(At(4, Middle(64)), Rgb(CPianoRoll::Blue));
    EXPECT_EQ(At(6, Middle(64)), qRgb(255, 255, 255));
    EXPECT_EQ(At(9, Middle(64)), qRgb(255, 255, 255));
    EXPECT_EQ(roll.HeldNoteCount(), 0);

    // A held note grows at every beat.
    Press(1000, 67);
    roll.SetBeat(3);
    roll.ExtendHeldNotes();
    EXPECT_EQ(At(55, Middle(67)), Rgb(CPianoRoll::Green));
}

TEST_F(PianoRollTest, AReleaseWithoutItsPressDrawsNothing)
{
    roll.DrawRoll();
    const QImage before = roll.RollImage();
    Press(100, 62);
    const QImage pressed = roll.RollImage();
    Release(200, 65);  // down before the take began
    EXPECT_TRUE(roll.RollImage() == pressed);
    EXPECT_FALSE(before == pressed);
    EXPECT_EQ(roll.HeldNoteCount(), 1);
}

TEST_F(PianoRollTest, EveryFourthBeatLineIsGreenInFourFourAndTheSplitRowIsRed)
{
    roll.SetTempo(60, 4);
    roll.DrawRoll();
    for (int beat = 0; beat < 9; ++beat)
        roll.DrawBeatLine(beat);
    for (int beat = 0; beat < 9; ++beat)
        EXPECT_EQ(At(20 * beat, 3), Rgb(beat % 4 == 0 ? CPianoRoll::Green : CPianoRoll::LightGrey)) << beat;

    roll.SetSplitPitch(50);
    roll.DrawRoll();
    EXPECT_EQ(At(100, roll.RowLower(50)), qRgb(255, 0, 0));
    EXPECT_EQ(At(100, roll.RowLower(48)), qRgb(0, 0, 0));   // C
    EXPECT_EQ(At(100, roll.RowLower(53)), Rgb(CPianoRoll::Green));  // F
    EXPECT_EQ(At(100, roll.RowLower(52)), Rgb(CPianoRoll::LightGrey));
}

TEST_F(PianoRollTest, QuantisedChordsAreShadedBarsUnderTheLinesOfThePlayedNotes)
{
    roll.SetTempo(60, 4);
    take = {{0, 1, 60}, {900, 0, 60}};
    QuantizedChord chord;
    chord.start = 0;
    chord.end = 256;
    chord.AddPitch(60);
    voice1 = {chord};
    roll.DrawRoll();
    // From RGB(32, 64, 255) at the left to lighter at the right.
    const QColor left(At(0, Middle(60) - 2)), right(At(19, Middle(60) - 2));
    EXPECT_EQ(left.red(), 32);
    EXPECT_EQ(left.blue(), 255);
    EXPECT_GT(right.red(), 180);
    // The played note's black line from press to release.
    EXPECT_EQ(At(10, Middle(60) + 1), qRgb(0, 0, 0));
}
