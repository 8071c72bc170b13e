// Chord layout: head heights, stem direction and length, heads on the other
// side of the stem, accidental columns, spacing extents, cross-staff chords
// and attachment points.
#include "model/elements/Chord.h"
#include "model/elements/Rest.h"
#include "platform/MulDiv.h"
#include "tests/model/ChordLayoutSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace chordtest;

namespace {

std::vector<bool> Flipped(const CChord& chord)
{
    std::vector<bool> flags;
    for (int i = 0; i < chord.GetHeadCount(); ++i)
        flags.push_back(chord.GetHead(i).IsFlipped());
    return flags;
}

void ShowAccidentals(CChord& chord, int accidental = 1)
{
    for (int i = 0; i < chord.GetHeadCount(); ++i)
        chord.GetHead(i).SetShownAccidental(accidental);
}

std::vector<int> Columns(const CChord& chord)
{
    std::vector<int> columns;
    for (int i = 0; i < chord.GetHeadCount(); ++i)
        columns.push_back(chord.GetHead(i).GetAccidentalColumn());
    return columns;
}

}  // namespace

TEST_F(ChordEnvironmentTest, HeightsFollowClefKeyAndSteps)
{
    const struct {
        CClefCode clef;
        int key;
        int step;
        int height;
    } cases[] = {
        {CClefCode(CClefCode::gClef, 3, 1), 7, 0, 1},     // treble, C major: the C in the third space
        {CClefCode(CClefCode::gClef, 3, 1), 7, -7, -6},   // middle C on its ledger line
        {CClefCode(CClefCode::fClef, 1, 1), 7, 0, -1},    // bass: the C in the second space
        {CClefCode(CClefCode::cClef, 2, 1), 7, 0, 0},     // alto: C on the middle line
        {CClefCode(CClefCode::gClef, 3, 1), 8, 0, 5},     // G major: the tonic G on top of the staff
    };
    for (const auto& c : cases) {
        auto chord = Chord({c.step});
        chord->SetClef(c.clef);
        chord->SetKey(CKey(uint8_t(c.key)));
        chord->LayoutPass();
        EXPECT_EQ(chord->GetLowestHeight(), c.height) << int(c.clef.GetCode()) << " " << c.key << " " << c.step;
        EXPECT_EQ(chord->GetHighestHeight(), c.height);
        EXPECT_EQ(chord->GetHeadHeight(0), c.height);
    }
    auto chord = Chord({-3, 4, 1});
    chord->LayoutPass();
    EXPECT_EQ(chord->GetLowestHeight(), -2);
    EXPECT_EQ(chord->GetHighestHeight(), 5);
    EXPECT_EQ(chord->GetLowestStep(), -3);
    EXPECT_EQ(chord->GetHighestStep(), 4);
}

TEST_F(ChordEnvironmentTest, StemDirectionFromNotesVoiceAndChord)
{
    const struct {
        int step;  // height = step + 1
        int voiceMode;
        int own;
        bool up;
    } cases[] = {
        {-2, 0, 0, true},    // below the middle line: up
        {-1, 0, 0, false},   // on it: down
        {3, 0, 0, false},
        {-6, -1, 0, false},  // the voice's stems point down even for low notes
        {4, 1, 0, true},
        {4, 0, 1, true},     // the chord's own direction wins
        {-6, 1, -1, false},
        {4, 0, 3, true},     // "no stem" lays out as up
    };
    for (const auto& c : cases) {
        m_env.stemMode = c.voiceMode;
        auto chord = Chord({c.step});
        chord->SetStemDirection(c.own);
        chord->LayoutPass();
        EXPECT_EQ(chord->IsStemUp(), c.up) << c.step << " " << c.voiceMode << " " << c.own;
    }
}

TEST_F(ChordEnvironmentTest, SecondsGoToTheOtherSideOfTheStem)
{
    auto up = Chord({-4, -3});
    up->LayoutPass();
    ASSERT_TRUE(up->IsStemUp());
    EXPECT_EQ(Flipped(*up), (std::vector<bool>{false, true}));
    EXPECT_TRUE(up->HasFlippedHead());
    EXPECT_EQ(up->GetFirstFlippedHead(), 1);
    EXPECT_EQ(up->GetLastFlippedHead(), 1);

    auto down = Chord({3, 4});
    down->LayoutPass();
    ASSERT_FALSE(down->IsStemUp());
    EXPECT_EQ(Flipped(*down), (std::vector<bool>{true, false}));

    auto cluster = Chord({-5, -4, -3});
    cluster->LayoutPass();
    EXPECT_EQ(Flipped(*cluster), (std::vector<bool>{false, true, false})) << "the middle of three adjacent heads";

    auto four = Chord({-5, -4, -3, -2});
    four->LayoutPass();
    EXPECT_EQ(Flipped(*four), (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(four->GetFirstFlippedHead(), 1);
    EXPECT_EQ(four->GetLastFlippedHead(), 3);

    auto triad = Chord({-5, -3, -1});
    triad->LayoutPass();
    EXPECT_FALSE(triad->HasFlippedHead());
    EXPECT_EQ(triad->GetFirstFlippedHead(), 255);
    EXPECT_EQ(triad->GetLastFlippedHead(), 255);

    // Turning the stem and asking again moves the flipped head.
    up->SetStemUp(false);
    up->FlipSeconds();
    EXPECT_EQ(Flipped(*up), (std::vector<bool>{true, false}));
}

TEST_F(ChordEnvironmentTest, AccidentalColumns)
{
    const struct {
        std::initializer_list<int> steps;
        std::vector<int> columns;  // lowest head first
        const char* what;
    } cases[] = {
        {{-7, 0}, {0, 0}, "an octave apart: both in the first column"},
        {{-6, 0}, {40, 0}, "a seventh apart: two columns"},
        {{-2, 0}, {40, 0}, "a third apart: two columns"},
        {{-9, -5, 0}, {0, 40, 0}, "a run restarts below its first head"},
        {{-4, -2, 0}, {80, 40, 0}, "three in one run"},
    };
    for (const auto& c : cases) {
        auto chord = Chord(c.steps);
        chord->SetStemDirection(CChord::stemUp);
        ShowAccidentals(*chord);
        chord->LayoutPass();
        EXPECT_EQ(Columns(*chord), c.columns) << c.what;
    }
    // Heads without a shown accidental take no column and break no run.
    auto chord = Chord({-4, -2, 0});
    chord->SetStemDirection(CChord::stemUp);
    chord->GetHead(0).SetShownAccidental(-1);
    chord->GetHead(2).SetShownAccidental(0);
    chord->LayoutPass();
    EXPECT_EQ(chord->GetHead(0).GetAccidentalColumn(), 40);
    EXPECT_EQ(chord->GetHead(2).GetAccidentalColumn(), 0);

    // With a head flipped to the left of a down stem the columns start
    // further left.
    auto down = Chord({3, 4});
    ShowAccidentals(*down);
    down->LayoutPass();
    ASSERT_FALSE(down->IsStemUp());
    EXPECT_EQ(Columns(*down), (std::vector<int>{76, 36}));
}

TEST_F(ChordEnvironmentTest, SevenAccidentalsInOneRunKeepTheirColumn)
{
    // Seven seconds, stem down, one head flipped: the seventh accidental
    // lands in column 276, past the nine bits a head word could hold.
    auto chord = Chord({2, 3, 4, 5, 6, 7, 8});
    chord->SetStemDirection(CChord::stemDown);
    ShowAccidentals(*chord, -1);
    chord->LayoutPass();
    ASSERT_TRUE(chord->HasFlippedHead());
    EXPECT_EQ(chord->GetHead(0).GetAccidentalColumn(), 276);
    for (int i = 0; i < 7; ++i)
        EXPECT_GT(chord->GetHead(i).GetAccidentalColumn(), 0) << i;
    EXPECT_EQ(chord->GetLeftExtent(), MulDiv(276 + 40, 200, 32));
}

TEST_F(ChordEnvironmentTest, StemLength)
{
    const struct {
        int step;  // height = step + 1
        int noteValue;
        int change;
        bool small;
        int length;
    } cases[] = {
        {-3, 2, 0, false, 7},     // quarter
        {-3, 4, 0, false, 7},     // 16th
        {-3, 5, 0, false, 9},     // 32nd
        {-3, 7, 0, false, 11},    // 128th
        {-9, 2, 0, false, 8},     // two spaces below the staff: up to the middle line
        {9, 2, 0, false, 10},     // high above: down to the middle line
        {-3, 2, 2, false, 9},     // the chord's own change
        {-3, 2, 0, true, 5},      // small: two thirds
    };
    for (const auto& c : cases) {
        auto chord = Chord({c.step}, c.noteValue);
        chord->SetStemLengthChange(c.change);
        chord->SetSmall(c.small);
        chord->LayoutPass();
        EXPECT_EQ(chord->GetStemLength(), c.length) << c.step << " " << c.noteValue;
    }
    // The stem of a quarter two spaces below the staff ends on the middle line.
    auto low = Chord({-9});
    low->LayoutPass();
    ASSERT_TRUE(low->IsStemUp());
    EXPECT_EQ(low->GetHighestHeight() + low->GetStemLength(), 0);
}

TEST_F(ChordEnvironmentTest, HeadWidthAndStemPointsScaleWithTheSpace)
{
    const struct {
        int noteValue;
        bool small;
        int width;
        CPoint up;
        CPoint down;
    } cases[] = {
        {-1, false, 400, {240, 34}, {0, -34}},
        {0, false, 300, {240, 34}, {0, -34}},
        {1, false, 240, {240, 34}, {0, -34}},
        {3, false, 240, {240, 34}, {0, -34}},
        {2, true, 159, {159, 22}, {0, -22}},  // on two thirds of the space
    };
    for (const auto& c : cases) {
        CChord chord(c.noteValue);
        chord.SetSmall(c.small);
        EXPECT_EQ(chord.GetHeadWidth(), c.width) << c.noteValue;
        EXPECT_EQ(chord.GetStemPoint(true), c.up) << c.noteValue;
        EXPECT_EQ(chord.GetStemPoint(false), c.down) << c.noteValue;
        EXPECT_EQ(chord.GetStemXOffsetForBeams(true), c.up.x);
    }
}

TEST_F(ChordEnvironmentTest, Extents)
{
    const int s = 200;
    const struct {
        std::initializer_list<int> steps;
        int noteValue;
        int dots;
        bool small;
        int left;
        int right;
        const char* what;
    } cases[] = {
        {{-3}, 2, 0, false, 80 * s / 256, (320 + 80) * s / 256, "quarter"},
        {{-3}, -1, 0, false, 80 * s / 256, (440 + 80) * s / 256, "breve"},
        {{-3}, 4, 0, false, 80 * s / 256, (260 + 80) * s / 256, "16th, stem up"},
        {{3}, 4, 0, false, 80 * s / 256, (320 + 80) * s / 256, "16th, stem down: no flag beside the head"},
        // A dotted chord reaches past its last dot's ink, the margin kept.
        {{-3}, 2, 2, false, 80 * s / 256, s / 4 + s / 2 + (482 + 80) * s / 256, "two dots"},
        {{-3}, 2, 1, false, 80 * s / 256, s / 4 + (482 + 80) * s / 256, "one dot"},
        {{-3}, 3, 1, false, 80 * s / 256, 3 * s / 4 + (482 + 80) * s / 256, "dotted eighth: the dot past the flag"},
        {{-3}, 0, 1, false, 80 * s / 256, (5 * s + 4) / 8 + (482 + 80) * s / 256, "dotted whole"},
        // A head on the other side of the stem is covered with the margin
        // beyond it, wherever the width table falls short of it.
        {{-4, -3}, 2, 0, false, 80 * s / 256, 2 * 240 + 80 * s / 256, "flipped to the right"},
        {{-4, -3}, 4, 0, false, 80 * s / 256, 2 * 240 + 80 * s / 256, "16th flipped to the right"},
        {{3, 4}, 2, 0, false, 240 + 80 * s / 256, (320 + 80) * s / 256, "flipped to the left"},
        {{-4, -3}, 2, 0, true, (2 * (80 * s / 256) + 1) / 3, 2 * 159 + 80 * ((2 * s + 1) / 3) / 256,
         "small, flipped to the right"},
        {{-4, -3}, 1, 2, false, 80 * s / 256, 240 + s / 4 + s / 2 + (482 + 80) * s / 256,
         "double-dotted half flipped to the right: the dots past the moved head"},
        {{-3}, 2, 0, true, (2 * (80 * s / 256) + 1) / 3, (2 * ((320 + 80) * s / 256) + 1) / 3, "small"},
    };
    for (const auto& c : cases) {
        auto chord = Chord(c.steps, c.noteValue);
        chord->SetDots(c.dots);
        chord->SetSmall(c.small);
        chord->LayoutPass();
        EXPECT_EQ(chord->GetLeftExtent(), c.left) << c.what;
        EXPECT_EQ(chord->GetStoredRightExtent(), c.right) << c.what;
    }

    // Accidentals widen the left side; a tie from the previous system too.
    auto sharp = Chord({-3});
    sharp->GetHead(0).SetShownAccidental(1);
    sharp->LayoutPass();
    EXPECT_EQ(sharp->GetLeftExtent(), MulDiv(40, s, 32));
    auto tied = Chord({-3});
    tied->SetTies(true, false);
    tied->LayoutPass();
    EXPECT_EQ(tied->GetLeftExtent(), 600);
    tied->SetStart(CDuration::NoteValue(2, 0));
    tied->LayoutPass();
    EXPECT_EQ(tied->GetLeftExtent(), 80 * s / 256) << "a tie within the system needs no extra room";

    // Outside a staff only what the lyrics and accidentals need.
    m_env.inStaff = false;
    auto alone = Chord({-3});
    alone->LayoutPass();
    EXPECT_EQ(alone->GetLeftExtent(), 0);
    EXPECT_EQ(alone->GetStoredRightExtent(), 0);
}

TEST_F(ChordEnvironmentTest, LyricsWidenCentredSyllablesOnly)
{
    const int s = 200;
    const int m = 240 * s / 512;
    auto chord = Chord({-3});
    CLyricSyllable wide;
    wide.m_strSyllable = "Wonderful";
    chord->SetSyllable(1, wide);
    chord->LayoutPass();
    const int left = chord->GetLeftExtent();
    const int right = chord->GetStoredRightExtent();
    EXPECT_GT(left, 80 * s / 256);
    EXPECT_GT(right, (320 + 80) * s / 256);
    // Both sides are D -+ m, so they differ by the two m.
    EXPECT_EQ(right - left, 2 * m);

    m_env.moveForLyrics = false;
    chord->LayoutPass();
    EXPECT_EQ(chord->GetLeftExtent(), 80 * s / 256);

    m_env.moveForLyrics = true;
    wide.m_bAlignLeft = 1;
    chord->SetSyllable(1, wide);
    chord->LayoutPass();
    EXPECT_EQ(chord->GetLeftExtent(), 80 * s / 256) << "a left-aligned syllable takes no room before the note";
}

TEST_F(ChordEnvironmentTest, CrossStaffChordReadsTheStaffBelow)
{
    m_env.hasStaffBelow = true;
    // The bass staff below holds a chord and a rest; its elements carry the
    // bass clef.
    CRest rest;
    rest.SetClef(CClefCode(CClefCode::fClef, 1, 1));
    m_env.targetItems = {&rest};

    // Middle C in the treble voice, moved down to the bass staff: on its
    // ledger line above that staff, eight spaces lower.
    auto chord = Chord({-7});
    chord->SetStaffShift(1);
    chord->LayoutPass();
    EXPECT_EQ(chord->GetLowestHeight(), 6);
    EXPECT_EQ(chord->GetCrossStaffDistance(), 8);
    EXPECT_FALSE(chord->IsStemUp());

    // The element's clef counts, not the template's.
    rest.SetClef(CClefCode(CClefCode::cClef, 2, 1));
    chord->LayoutPass();
    EXPECT_EQ(chord->GetLowestHeight(), -6 + 6);

    // No staff there: the chord stays on its own staff.
    chord->SetStaffShift(-1);
    chord->LayoutPass();
    EXPECT_EQ(chord->GetLowestHeight(), -6);
    EXPECT_EQ(chord->GetCrossStaffDistance(), 0);
}

TEST_F(ChordEnvironmentTest, CrossStaffChordPointingAtAnEmptyVoiceUsesTheTemplateClef)
{
    m_env.hasStaffBelow = true;
    m_env.targetItems.clear();
    auto chord = Chord({-7});
    chord->SetStaffShift(1);
    chord->LayoutPass();
    EXPECT_EQ(chord->GetLowestHeight(), 6);
    EXPECT_EQ(chord->GetCrossStaffDistance(), 8);
}

TEST_F(ChordEnvironmentTest, CrossStaffLookupTakesTheNoteAtTheTimeOrTheLast)
{
    m_env.hasStaffBelow = true;
    const CClefCode treble(CClefCode::gClef, 3, 1);
    const CClefCode bass(CClefCode::fClef, 1, 1);
    CRest first;   // at 0, treble
    CChord clefChange;  // a chord standing for the element at the time
    CRest later;   // at a half, bass
    first.SetClef(treble);
    later.SetClef(bass);
    later.SetStart(CDuration::NoteValue(1, 0));
    clefChange.SetClef(treble);
    clefChange.SetStart(CDuration::NoteValue(2, 0));
    m_env.targetItems = {&first, &clefChange, &later};

    auto chord = Chord({-7});
    chord->SetStaffShift(1);
    chord->SetStart(CDuration::NoteValue(1, 0));
    chord->LayoutPass();
    EXPECT_EQ(chord->GetLowestHeight(), 6) << "the rest at the half takes the bass clef";
    chord->SetStart(CDuration::NoteValue(0, 0));
    chord->LayoutPass();
    EXPECT_EQ(chord->GetLowestHeight(), 6) << "past the end: the last element";
    chord->SetStart(CDuration());
    chord->LayoutPass();
    EXPECT_EQ(chord->GetLowestHeight(), -6) << "at 0 the treble rest";
}

TEST_F(ChordEnvironmentTest, TinyAndZeroStaffSpacesLayOutWithoutFault)
{
    m_env.hasStaffBelow = true;
    for (int space : {1, 0}) {
        m_env.space = space;
        auto chord = Chord({-9, -8, 4});
        ShowAccidentals(*chord);
        chord->SetStaffShift(1);
        CLyricSyllable syllable;
        syllable.m_strSyllable = "la";
        chord->SetSyllable(0, syllable);
        chord->LayoutPass();
        EXPECT_GE(chord->GetLeftExtent(), 0) << space;
        EXPECT_GE(chord->GetStemLength(), 0) << space;
    }
}

TEST_F(ChordEnvironmentTest, AttachPoints)
{
    const int s = 200;
    auto chord = Chord({-5, -3});  // heights -4 and -2, stem up
    chord->LayoutPass();
    chord->SetTopBottom(-(7 - 2) * 16, 4 * 16);
    const int top = -(7 - 2) * 16 * s / 32;
    const int bottom = 4 * 16 * s / 32;
    EXPECT_EQ(chord->GetAttachPoint(1, 1), CPoint(240, bottom));
    EXPECT_EQ(chord->GetAttachPoint(1, 0), CPoint(0, bottom));
    EXPECT_EQ(chord->GetAttachPoint(2, 1), CPoint(240, 2 * s / 2));
    EXPECT_EQ(chord->GetAttachPoint(3, 0), CPoint(0, top));
    EXPECT_EQ(chord->GetAttachPoint(4, 0), CPoint(0, top));
    EXPECT_EQ(chord->GetAttachPoint(5, 0), CPoint(0, bottom + s / 2));
    EXPECT_EQ(chord->GetAttachPoint(9, 0), CPoint(0, 0));

    auto down = Chord({4, 6});  // heights 5 and 7, stem down
    down->LayoutPass();
    down->SetTopBottom(-7 * 16, 2 * 16);
    EXPECT_EQ(down->GetAttachPoint(1, 1), CPoint(0, -7 * 16 * s / 32)) << "no x shift for a down stem";
    EXPECT_EQ(down->GetAttachPoint(2, 0), CPoint(0, -5 * s / 2));
    EXPECT_EQ(down->GetAttachPoint(4, 0), CPoint(0, -7 * 16 * s / 32 - s / 2));
    EXPECT_EQ(down->GetAttachPoint(5, 0), CPoint(0, 2 * 16 * s / 32));
}
