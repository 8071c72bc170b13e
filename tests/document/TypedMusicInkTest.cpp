// Typed music on the printed page: the dots of dotted notes keep off the
// next head, ties keep their length and stay off the next chord's stem, no
// head lies on a head of another chord, whatever the note values, and the
// accidentals of two voices keep off each other. Each case is a new score with one bar typed into its voice,
// printed into a device that keeps each symbol's ink.
#include "tests/document/PageInkCensus.h"
#include "tests/support/ContainerEnvironmentGuard.h"

#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/elements/LyricSyllable.h"
#include "model/elements/Rest.h"
#include "model/font/MusicFont.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>

namespace {

// Steps of a new score's treble staff: the G on the second line and the A
// above it (stems up); the D and E in the upper half (stems down).
constexpr int D4 = -5, F4 = -4, G4 = -3, A4 = -2, B4 = -1, C5 = 0, D5 = 1, E5 = 2;

CChord* NewChord(int value, std::initializer_list<int> steps)
{
    auto* chord = new CChord(value, 0, *steps.begin(), 0);
    for (auto it = steps.begin() + 1; it != steps.end(); ++it)
        chord->ToggleHead(*it);
    return chord;
}

// The music of a score as text: per voice each element's kind, start and
// length, a chord's heads, ties and syllables.
std::string MusicOf(const Score& score)
{
    std::ostringstream out;
    for (int n = 0; n < score.GetSystemCount(); ++n) {
        const CSystem& system = *score.GetSystem(n);
        out << "system " << n << "\n";
        for (int t = 0; t < system.GetStaffCount(); ++t) {
            const CStaff& staff = *system.GetStaff(t);
            for (int v = 0; v < staff.GetVoiceCount(); ++v) {
                out << " voice " << t << "." << v << ":";
                for (const CVoiceItem* element : staff.GetVoice(v)->GetElements()) {
                    out << " " << element->GetType() << "@" << element->GetStart().GetTicks() << "+"
                        << element->GetDuration().GetTicks();
                    if (!element->IsChord())
                        continue;
                    const auto& chord = *static_cast<const CChord*>(element);
                    for (int h = 0; h < chord.GetHeadCount(); ++h)
                        out << (h ? "," : "(") << chord.GetHead(h).GetStep() << "/" << chord.GetHead(h).GetAlteration();
                    out << ")" << (chord.IsTied(0) ? "<" : "") << (chord.IsTied(1) ? ">" : "");
                    CLyricSyllable syllable;
                    if (chord.GetSyllable(0, syllable))
                        out << "'" << syllable.m_strSyllable;
                }
                out << "\n";
            }
        }
    }
    return out.str();
}

std::vector<char> SavedBytes(Score& score, const QTemporaryDir& folder, const char* name)
{
    const std::string path = folder.filePath(name).toStdString();
    EXPECT_TRUE(score.OnSaveDocument(path));
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

class TypedMusicInk : public ::testing::Test {
    ContainerEnvironmentGuard m_environment;

protected:
    void SetUp() override
    {
        RemoveMusicFont();
        ASSERT_TRUE(InstallMusicFont(MELVORA_PROGRAM_DIR, "Melvora3"));
        ASSERT_TRUE(score.OnNewDocument());
    }
    void TearDown() override { RemoveMusicFont(); }

    CVoice& Voice() { return *score.GetSystem(0)->GetStaff(0)->GetVoice(0); }
    // A second voice on the staff: the upper and the lower voice, their
    // stems up and down unless they follow the notes.
    std::pair<CVoice*, CVoice*> TwoVoices(bool stemsByTheNotes = false)
    {
        CStaff& staff = *score.GetSystem(0)->GetStaff(0);
        EXPECT_EQ(staff.AddVoice(1, true), 1);
        CVoice* upper = staff.GetVoice(0);
        CVoice* lower = staff.GetVoice(1);
        if (!stemsByTheNotes) {
            upper->SetStemMode(1);
            lower->SetStemMode(-1);
        }
        return {upper, lower};
    }
    void Layout()
    {
        score.GetSystem(0)->Format();
        score.LayoutPages(false);
    }
    int Count(InkMark::Kind kind)
    {
        const std::vector<InkMark> marks = PrintedPageInk(score, 0);
        return int(std::count_if(marks.begin(), marks.end(), [&](const InkMark& m) { return m.kind == kind; }));
    }

    Score score;
};

TEST_F(TypedMusicInk, NoDotLiesOnTheNextHead)
{
    struct Case {
        const char* name;
        int dotted;  // note value of the dotted note
        int pairs;   // pairs of a dotted note and one of half its value's length
        int low, high;
    };
    const Case cases[] = {
        {"dotted 32nds and 64ths", 6, 16, G4, A4},
        {"dotted 32nds and 64ths, stems down", 6, 16, D5, E5},
        {"dotted 16ths and 32nds", 5, 8, G4, A4},
        {"dotted eighths and 16ths", 4, 4, G4, A4},
        {"dotted eighths and 16ths, stems down", 4, 4, D5, E5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(score.OnNewDocument());
        for (int i = 0; i < c.pairs; ++i) {
            Voice().InsertElement(new CChord(c.dotted, 1, c.low, 0));
            Voice().InsertElement(new CChord(c.dotted + 1, 0, c.high, 0));
        }
        Layout();
        EXPECT_EQ(Count(InkMark::Dot), c.pairs);
        const InkCensus census = PrintedPagesCensus(score);
        EXPECT_EQ(census.dotOnHead, 0) << census.details;
    }
}

// A flagged note's dot stands past its flag; a lone dotted note after a
// rest has no beam.
TEST_F(TypedMusicInk, NoDotOfAFlaggedNoteLiesOnTheNextHead)
{
    for (int value : {4, 5, 6}) {
        SCOPED_TRACE(value);
        ASSERT_TRUE(score.OnNewDocument());
        for (int i = 0; i < 4; ++i) {
            Voice().InsertElement(new CRest(CDurationItem::Quarter, 0));
            Voice().InsertElement(new CChord(value, 1, G4, 0));
            Voice().InsertElement(new CChord(value, 0, A4, 0));
        }
        Layout();
        const InkCensus census = PrintedPagesCensus(score);
        EXPECT_EQ(census.dotOnHead, 0) << census.details;
    }
}

// A sixteenth's hook toward the next chord of its group keeps clear of
// that chord's accidental, whichever way the stems point and however the
// pair is dotted. The altered note and its natural take turns, so each
// pair shows an accidental.
TEST_F(TypedMusicInk, NoBeamHookRunsIntoTheNextAccidental)
{
    struct Case {
        const char* name;
        int firstValue, firstDots, firstStep;
        int secondValue, secondDots, secondStep, alteration;
    };
    const Case cases[] = {
        {"a 16th and a dotted eighth a sixth higher, flat", 5, 0, F4, 4, 1, C5, -1},
        {"a 16th and a dotted eighth a ninth higher, flat", 5, 0, D4, 4, 1, E5, -1},
        {"a 32nd and a double-dotted eighth, sharp", 6, 0, G4, 4, 2, B4, 1},
        {"a 32nd and a double-dotted eighth, stems down", 6, 0, E5, 4, 2, D5, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(score.OnNewDocument());
        for (int i = 0; i < 4; ++i) {
            Voice().InsertElement(new CChord(c.firstValue, c.firstDots, c.firstStep, 0));
            Voice().InsertElement(new CChord(c.secondValue, c.secondDots, c.secondStep, i % 2 ? 0 : c.alteration));
        }
        Layout();
        EXPECT_EQ(Count(InkMark::Accidental), 4);
        const InkCensus census = PrintedPagesCensus(score);
        EXPECT_EQ(census.accidentalOnHook, 0) << census.details;
        EXPECT_EQ(census.Total(), 0) << census.details;
    }
}

// Two voices on one staff: the second voice's heads keep clear of the
// first voice's dots.
TEST_F(TypedMusicInk, NoDotLiesOnAHeadOfAnotherVoice)
{
    auto [upperVoice, lowerVoice] = TwoVoices();
    CVoice& upper = *upperVoice;
    CVoice& lower = *lowerVoice;
    for (int i = 0; i < 4; ++i) {
        upper.InsertElement(new CChord(4, 1, G4, 0));
        upper.InsertElement(new CChord(5, 0, G4, 0));
    }
    for (int i = 0; i < 32; ++i)
        lower.InsertElement(new CChord(6, 0, A4, 0));
    Layout();
    EXPECT_EQ(Count(InkMark::Dot), 4);
    const InkCensus census = PrintedPagesCensus(score);
    EXPECT_EQ(census.dotOnHead, 0) << census.details;
}

TEST_F(TypedMusicInk, TiesBetweenCloseNotesKeepTheirLength)
{
    // Sixty-fourths tied in pairs, and a tie that ends at a rest.
    constexpr int pairs = 12;
    std::vector<CChord*> chords;
    for (int i = 0; i < 2 * pairs; ++i) {
        auto* chord = new CChord(7, 0, i / 2 % 2 ? A4 : G4, 0);
        chord->SetTies(i % 2 == 1, i % 2 == 0);
        Voice().InsertElement(chord);
        chords.push_back(chord);
    }
    auto* last = new CChord(7, 0, G4, 0);
    last->SetTies(false, true);
    Voice().InsertElement(last);
    Voice().InsertElement(new CRest(7, 0));
    Layout();

    const int s = score.GetTemplate().m_nNormalLine;
    for (int i = 0; i < pairs; ++i)
        EXPECT_GE(chords[size_t(2 * i + 1)]->GetX(true) - chords[size_t(2 * i)]->GetX(true), 5 * s / 2) << i;
    EXPECT_EQ(Count(InkMark::Tie), pairs + 1);
    const InkCensus census = PrintedPagesCensus(score);
    EXPECT_EQ(census.tieSliver, 0) << census.details;
}

// A tie into a chord whose stem points down ends a quarter space short of
// that stem, wherever the arc meets it: the lower heads' arcs of chords
// with stems down, an arc under a note with its stem up into one with its
// stem down, the arcs of a lower voice, close notes or not. Each arc keeps
// its length.
TEST_F(TypedMusicInk, TiesEndClearOfTheNextChordsStem)
{
    struct Case {
        const char* name;
        int value;
        std::initializer_list<int> steps;
        int firstStem, secondStem;  // the chords' own stem directions
        bool lowerVoice;            // in the lower of two voices, its stems down
    };
    const Case cases[] = {
        {"chords with stems down", 2, {B4, D5}, 0, 0, false},
        {"a third with stems down, eighths", 3, {C5, E5}, 0, 0, false},
        {"stem up into stem down", 2, {G4}, CChord::stemUp, CChord::stemDown, false},
        {"the lower voice, quarters", 2, {G4}, 0, 0, true},
        {"the lower voice, 32nds", 6, {F4}, 0, 0, true},
        {"the lower voice, chords of 16ths", 5, {F4, A4}, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(score.OnNewDocument());
        CVoice* voice = &Voice();
        if (c.lowerVoice) {
            auto [upper, lower] = TwoVoices();
            for (int i = 0; i < 1 << c.value; ++i)
                upper->InsertElement(NewChord(c.value, {E5}));
            voice = lower;
        }
        const int pairs = (1 << c.value) / 2;
        for (int i = 0; i < pairs; ++i) {
            CChord* first = NewChord(c.value, c.steps);
            CChord* second = NewChord(c.value, c.steps);
            first->SetStemDirection(c.firstStem);
            second->SetStemDirection(c.secondStem);
            first->SetTies(false, true);
            second->SetTies(true, false);
            voice->InsertElement(first);
            voice->InsertElement(second);
        }
        Layout();
        EXPECT_EQ(Count(InkMark::Tie), pairs * int(c.steps.size()));
        EXPECT_EQ(Count(InkMark::Stem), 2 * pairs + (c.lowerVoice ? 1 << c.value : 0));
        const InkCensus census = PrintedPagesCensus(score);
        EXPECT_EQ(census.tieOnStem, 0) << census.details;
        EXPECT_EQ(census.tieSliver, 0) << census.details;
    }
}

// A chord with a second has one head on the other side of its stem: right
// of the stem when it points up, left when it points down. The chords
// before and after it keep clear of that head, closely spaced or not, at
// a new score's line distance, at the MIDI import's and on a small staff.
TEST_F(TypedMusicInk, NoHeadOfASecondLiesOnTheNextChord)
{
    struct Case {
        const char* name;
        int value;
        std::initializer_list<int> second;  // the chord with the second
        int other;                          // the chord before and after it
        bool rests;                         // a rest before each pair: flags, no beams
    };
    const Case cases[] = {
        {"quarters, stems up", 2, {G4, A4}, A4, false},
        {"eighths, stems up", 3, {G4, A4}, A4, false},
        {"sixteenths, stems up", 5, {G4, A4}, A4, false},
        {"32nds, stems up", 6, {G4, A4}, G4, false},
        {"flagged sixteenths, stems up", 5, {G4, A4}, A4, true},
        {"sixteenths, stems down", 5, {D5, E5}, D5, false},
        {"32nds, stems down", 6, {C5, D5}, D5, false},
        {"three steps, 32nds", 6, {F4, G4, A4}, G4, false},
    };
    for (const Case& c : cases) {
        for (int line : {200, 180, 140}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(line);
            ASSERT_TRUE(score.OnNewDocument());
            score.GetTemplate().m_nNormalLine = line;
            score.GetSystem(0)->PlaceStaves();
            const int pairs = c.rests ? 4 : 8;
            for (int i = 0; i < pairs; ++i) {
                if (c.rests)
                    Voice().InsertElement(new CRest(c.value, 0));
                Voice().InsertElement(NewChord(c.value, {c.other}));
                Voice().InsertElement(NewChord(c.value, c.second));
            }
            Layout();
            EXPECT_EQ(Count(InkMark::Head), pairs * int(1 + c.second.size()));
            const InkCensus census = PrintedPagesCensus(score);
            EXPECT_EQ(census.headOnHead, 0) << census.details;
        }
    }
}

// Two voices on one staff: where their notes lie a second apart at one
// time, or a unison of unlike heads, the lower note stands a head width to
// the right. With the upper voice's stems up and the lower one's down the
// two stems then meet, each on its own head; where the voices cross, or
// their stems follow the notes (as in an import), the lower note still
// moves. A unison of like heads is one head shared by both.
TEST_F(TypedMusicInk, HeadsOfTwoVoicesAtOneTimeKeepApart)
{
    struct Case {
        const char* name;
        int upperValue;
        std::initializer_list<int> upper;
        int lowerValue;
        std::initializer_list<int> lower;
        int apart;       // head widths the lower voice's note stands right of the upper one's
        bool automatic;  // stems follow the notes, else up in the upper voice, down in the lower
    };
    const Case cases[] = {
        {"a second, quarters", 2, {A4}, 2, {G4}, 1, false},
        {"a second, eighths", 3, {C5}, 3, {B4}, 1, false},
        {"a second, halves", 1, {A4}, 1, {G4}, 1, false},
        {"a second below a chord with a second", 2, {G4, A4}, 2, {F4}, 1, false},
        {"a unison of a half and a quarter", 1, {G4}, 2, {G4}, 1, false},
        {"a unison of two quarters", 2, {G4}, 2, {G4}, 0, false},
        {"a third", 2, {B4}, 2, {G4}, 0, false},
        {"crossed voices: the upper voice a second below", 2, {G4}, 2, {A4}, -1, false},
        {"stems by the notes, across the middle line", 2, {B4}, 2, {A4}, 1, true},
        {"stems by the notes, both up", 3, {G4}, 3, {F4}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(score.OnNewDocument());
        auto [upper, lower] = TwoVoices(c.automatic);
        std::vector<CChord*> uppers, lowers;
        // One bar of 4/4 in each voice.
        for (int i = 0; i < 1 << c.upperValue; ++i) {
            uppers.push_back(NewChord(c.upperValue, c.upper));
            upper->InsertElement(uppers.back());
        }
        for (int i = 0; i < 1 << c.lowerValue; ++i) {
            lowers.push_back(NewChord(c.lowerValue, c.lower));
            lower->InsertElement(lowers.back());
        }
        Layout();
        const InkCensus census = PrintedPagesCensus(score);
        EXPECT_EQ(census.headOnHead, 0) << census.details;
        // The notes of the two voices at the start of the bar share their
        // column; one of them is drawn to the right of it.
        EXPECT_EQ(lowers[0]->GetX(false), uppers[0]->GetX(false));
        EXPECT_EQ(lowers[0]->GetX(true) - uppers[0]->GetX(true), c.apart * uppers[0]->GetHeadWidth());
        if (!c.automatic) {
            EXPECT_TRUE(uppers[0]->IsStemUp());
            EXPECT_FALSE(lowers[0]->IsStemUp());
        }
    }
}

// The dots and accidentals of two voices a second apart: the dots of both
// stand in one column right of the two heads, the accidentals of the
// moved note left of the other voice's head and accidental.
TEST_F(TypedMusicInk, DotsAndAccidentalsOfTwoVoicesAtOneTimeKeepOffTheHeads)
{
    struct Note {
        int step;
        int alteration;
        int dots;
    };
    struct Case {
        const char* name;
        Note upper, lower;
    };
    const Case cases[] = {
        {"the upper note dotted", {A4, 0, 1}, {G4, 0, 0}},
        {"the lower note dotted", {A4, 0, 0}, {G4, 0, 1}},
        {"both dotted", {C5, 0, 1}, {B4, 0, 1}},
        {"crossed, the upper voice's note dotted", {G4, 0, 1}, {A4, 0, 0}},
        {"a sharp on the lower note", {A4, 0, 0}, {G4, 1, 0}},
        {"accidentals on both", {A4, -1, 0}, {G4, 1, 0}},
        {"crossed, a flat on the upper voice's note", {G4, -1, 0}, {A4, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(score.OnNewDocument());
        auto [upper, lower] = TwoVoices();
        // Each half bar: the note, and what fills the half up.
        for (auto [voice, note] : {std::pair{upper, c.upper}, std::pair{lower, c.lower}}) {
            for (int half = 0; half < 2; ++half) {
                voice->InsertElement(new CChord(CDurationItem::Quarter, note.dots, note.step, note.alteration));
                voice->InsertElement(new CChord(note.dots ? 3 : 2, 0, note.step, 0));
            }
        }
        Layout();
        EXPECT_EQ(Count(InkMark::Dot), 2 * (c.upper.dots + c.lower.dots));
        const InkCensus census = PrintedPagesCensus(score);
        EXPECT_EQ(census.Total(), 0) << census.details;
    }
}

// Two voices a third or more apart at one time, each with accidentals: the
// accidentals of the column never lie on each other, whichever voice they
// belong to; the lower voice's stand left of the upper one's. Voices an
// octave apart keep theirs beside their own heads.
TEST_F(TypedMusicInk, AccidentalsOfTwoVoicesAtOneTimeKeepOffEachOther)
{
    struct Note {
        std::initializer_list<int> steps;
        int alteration;  // of every head
    };
    struct Case {
        const char* name;
        Note upper, lower;
        bool automatic;
        bool apart;  // the lower voice's accidentals stand left of the upper one's
    };
    const Case cases[] = {
        {"a third, sharps", {{B4}, 1}, {{G4}, 1}, false, true},
        {"a third, a flat over a sharp", {{C5}, -1}, {{A4}, 1}, false, true},
        {"a fourth, flats", {{D5}, -1}, {{A4}, -1}, false, true},
        {"a sixth, a flat over a sharp", {{E5}, -1}, {{G4}, 1}, false, true},
        {"a chord of two flats over a sharp", {{B4, D5}, -1}, {{G4}, 1}, false, true},
        {"a third, stems by the notes", {{B4}, 1}, {{G4}, 1}, true, true},
        {"a third, double sharps", {{B4}, 2}, {{G4}, 2}, false, true},
        {"an octave, sharps", {{E5}, 1}, {{E5 - 7}, 1}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(score.OnNewDocument());
        auto [upper, lower] = TwoVoices(c.automatic);
        std::vector<CChord*> uppers, lowers;
        for (auto [voice, note, chords] : {std::tuple{upper, c.upper, &uppers}, std::tuple{lower, c.lower, &lowers}}) {
            for (int i = 0; i < 4; ++i) {
                auto* chord = NewChord(CDurationItem::Quarter, note.steps);
                for (int h = 0; h < chord->GetHeadCount(); ++h)
                    chord->GetHead(h).SetAlteration(i % 2 ? 0 : note.alteration);
                voice->InsertElement(chord);
                chords->push_back(chord);
            }
        }
        Layout();
        const int accidentals = 4 * int(c.upper.steps.size() + c.lower.steps.size());
        EXPECT_EQ(Count(InkMark::Accidental), accidentals);
        const InkCensus census = PrintedPagesCensus(score);
        EXPECT_EQ(census.accidentalOnAccidental, 0) << census.details;
        EXPECT_EQ(census.Total(), 0) << census.details;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(lowers[size_t(i)]->GetVoiceShift().accidentals > 0, c.apart) << "chord " << i;
    }
}

// A lyric line stands below the lowest ink of its staff's notes in the
// system: low notes with their ledger lines, stems and beams, the lower
// voice's stems and rests under the upper voice's syllables. Each line
// keeps one baseline; where nothing reaches down to it, it keeps the
// voice's distance.
TEST_F(TypedMusicInk, LyricsStandBelowTheLowestInkOfTheirStaff)
{
    constexpr int C4 = C5 - 7, A3 = C4 - 2, F3 = C4 - 4;
    struct Case {
        const char* name;
        int value;
        std::initializer_list<int> melody;  // steps in turn, a syllable each
        bool lowerVoice;                    // a lower voice, stems down, a rest in each half bar
        bool moves;                         // the line moves down
    };
    const Case cases[] = {
        {"quarters under the staff", 2, {C4, A3, B4 - 7, C4}, false, true},
        {"beamed eighths three ledger lines down", 3, {F3, A3}, false, true},
        {"the lower voice's stems and rests", 2, {G4, A4, B4, C5}, true, true},
        {"notes in the staff, stems up", 2, {F4, G4, A4, G4}, false, false},
        {"high notes, stems down", 3, {D5, E5}, false, false},
    };
    static const char* const words[] = {"Ev", "ning", "falls", "o", "ver", "the", "qui", "et"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(score.OnNewDocument());
        CVoice* melody = &Voice();
        if (c.lowerVoice) {
            auto [upper, lower] = TwoVoices();
            melody = upper;
            for (int half = 0; half < 4; ++half) {
                lower->InsertElement(NewChord(CDurationItem::Quarter, {D4}));
                lower->InsertElement(new CRest(CDurationItem::Quarter, 0));
            }
        }
        const int notes = 2 << c.value;
        for (int i = 0; i < notes; ++i) {
            CChord* chord = NewChord(c.value, {*(c.melody.begin() + i % int(c.melody.size()))});
            CLyricSyllable syllable;
            syllable.m_strSyllable = words[i % 8];
            chord->SetSyllable(0, syllable);
            melody->InsertElement(chord);
        }
        Layout();
        const std::vector<InkMark> marks = PrintedPageInk(score, 0);
        std::vector<double> baselines;
        for (const InkMark& m : marks)
            if (m.kind == InkMark::Text)
                baselines.push_back(m.box.bottom());
        ASSERT_EQ(baselines.size(), size_t(notes));
        for (double b : baselines)
            EXPECT_NEAR(b, baselines.front(), 0.5) << "the syllables stand on one baseline";
        const InkCensus census = PrintedPagesCensus(score);
        EXPECT_EQ(census.textOnNote, 0) << census.details;
        EXPECT_EQ(census.Total(), 0) << census.details;
        EXPECT_EQ(melody->GetLyricDrop() > 0, c.moves) << melody->GetLyricDrop();
    }
}

// What the layout moves by itself to keep symbols apart (the accidentals of
// two voices at one time, the lyric line under low notes) changes nothing
// of the music: the notes, their times and the bars are the same before
// and after it, and so is the saved score.
// Two voices a third apart with sharps and naturals in turn, a syllable
// under each note of the upper voice and rests in the lower one, four bars.
TEST_F(TypedMusicInk, TheLayoutsOwnMovesChangeNoNoteTimeOrBar)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    CSystem& system = *score.GetSystem(0);
    CStaff& staff = *system.GetStaff(0);
    auto [upperVoice, lowerVoice] = TwoVoices();
    CVoice& upper = *upperVoice;
    CVoice& lower = *lowerVoice;
    static const char* const words[] = {"Ev", "ning", "falls", "o", "ver", "the"};
    for (int i = 0; i < 16; ++i) {
        const int step = -3 + (i * 2) % 5;
        const int alteration = i % 2 ? 0 : 1;
        auto* note = new CChord(CDurationItem::Quarter, 0, step, alteration);
        CLyricSyllable syllable;
        syllable.m_strSyllable = words[i % 6];
        note->SetSyllable(0, syllable);
        upper.InsertElement(note);
        if (i % 4 == 3)
            lower.InsertElement(new CRest(CDurationItem::Quarter, 0));
        else
            lower.InsertElement(new CChord(CDurationItem::Quarter, 0, step - 2, alteration));
    }
    for (int v = 0; v < staff.GetVoiceCount(); ++v)
        staff.GetVoice(v)->ComputeTimes();
    const std::string typed = MusicOf(score);
    const std::vector<char> before = SavedBytes(score, folder, "before.qnd");

    system.Format();
    score.LayoutPages(false);
    // The layout did move something: the lower voice's accidentals, and
    // the lyric line below its stems.
    bool moved = false;
    for (const CVoiceItem* element : lower.GetElements())
        moved = moved || (element->IsChord() && static_cast<const CChord*>(element)->GetVoiceShift().accidentals > 0);
    EXPECT_TRUE(moved);
    EXPECT_GT(upper.GetLyricDrop(), 0);
    EXPECT_EQ(system.GetBarCount(), 4);
    EXPECT_EQ(MusicOf(score), typed);
    EXPECT_EQ(SavedBytes(score, folder, "after.qnd"), before);
    // Laid out again, the same.
    system.Format();
    EXPECT_EQ(MusicOf(score), typed);
}

// A rest of one voice while the other voice sounds or rests: the rest keeps
// off the other voice's heads and rests, moved up or down from its usual
// place (in whole spaces), whether the other voice's notes stand above or
// below it.
TEST_F(TypedMusicInk, RestsOfOneVoiceKeepOffTheHeadsAndRestsOfTheOther)
{
    struct Case {
        const char* name;
        bool restsBelow;  // the rests in the lower voice, the notes above
        int restValue;
        int noteValue;
        std::initializer_list<int> notes;
        bool automatic;
    };
    const Case cases[] = {
        {"quarter rests under quarters on the middle line", true, 2, 2, {B4}, false},
        {"quarter rests under a chord across the middle", true, 2, 2, {G4, B4, D5}, false},
        {"eighth rests under eighths a step below the middle", true, 3, 3, {A4}, false},
        {"16th rests under 16ths low in the staff", true, 4, 4, {F4}, false},
        {"half rests under halves on the second line", true, 1, 1, {G4}, false},
        {"whole rest under a whole on the middle line", true, 0, 0, {B4}, false},
        {"quarter rests over quarters on the middle line", false, 2, 2, {B4}, false},
        {"eighth rests over eighths high in the staff", false, 3, 3, {E5}, false},
        {"half rests over halves on the fourth line", false, 1, 1, {D5}, false},
        {"stems by the notes, rests under notes", true, 2, 2, {B4}, true},
        {"stems by the notes, rests over notes", false, 2, 2, {A4}, true},
        // Both voices rest.
        {"quarter rests in both voices", true, 2, 2, {}, false},
        {"eighth rests under quarter rests", true, 3, 2, {}, false},
        {"16th rests in both voices", true, 4, 4, {}, false},
        {"quarter rests in both voices, stems by the notes", true, 2, 2, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(score.OnNewDocument());
        auto [upper, lower] = TwoVoices(c.automatic);
        CVoice* rests = c.restsBelow ? lower : upper;
        CVoice* notes = c.restsBelow ? upper : lower;
        for (int i = 0; i < 1 << c.restValue; ++i)
            rests->InsertElement(new CRest(c.restValue, 0));
        for (int i = 0; i < 1 << c.noteValue; ++i) {
            if (c.notes.size() == 0)
                notes->InsertElement(new CRest(c.noteValue, 0));
            else
                notes->InsertElement(NewChord(c.noteValue, c.notes));
        }
        Layout();
        if (const char* folder = std::getenv("MELVORA_TEST_PAGES"))
            score.OnSaveDocument(std::string(folder) + "/rests - " + c.name + ".qnd");
        EXPECT_EQ(Count(InkMark::Rest), (1 << c.restValue) + (c.notes.size() == 0 ? 1 << c.noteValue : 0));
        const InkCensus census = PrintedPagesCensus(score);
        EXPECT_EQ(census.Total(), 0) << census.details;
    }
}

// A rest with no other voice's chord beside it, one whose place is fixed,
// and one the user moved stay where they always stood.
TEST_F(TypedMusicInk, ARestAloneFixedOrMovedKeepsItsPlace)
{
    const double space = CensusMapping().ScaleX(score.GetTemplate().m_nNormalLine);
    auto restTop = [&] {
        Layout();
        for (const InkMark& m : PrintedPageInk(score, 0))
            if (m.kind == InkMark::Rest)
                return m.box.top();
        ADD_FAILURE() << "no rest drawn";
        return 0.0;
    };
    // One voice: the rest on the middle line.
    Voice().InsertElement(new CRest(CDurationItem::Quarter, 0));
    const double middle = restTop();

    struct Case {
        const char* name;
        bool fixed;
        int offset;
        bool beside;  // a note of the upper voice at the same time
        double spacesDown;
    };
    const Case cases[] = {
        {"the lower voice's rest alone", false, 0, false, 1},
        {"a fixed rest beside a note", true, 0, true, 0},
        {"a rest the user moved down two spaces beside a note", false, -2, true, 1 + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(score.OnNewDocument());
        auto [upper, lower] = TwoVoices();
        auto* rest = new CRest(CDurationItem::Quarter, 0);
        rest->SetPositionFixed(c.fixed);
        rest->SetVerticalOffset(c.offset);
        lower->InsertElement(rest);
        if (c.beside)
            upper->InsertElement(NewChord(CDurationItem::Quarter, {B4}));
        EXPECT_NEAR(restTop() - middle, c.spacesDown * space, 1);
    }
}

}  // namespace
