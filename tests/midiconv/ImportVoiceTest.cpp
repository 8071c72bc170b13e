// Notes placed on the grid and written as chords, tied pieces, rests,
// triplets, spelled pitches and syllables.
#include "midiconv/import/NoteValues.h"
#include "midiconv/import/PitchSpelling.h"
#include "midiconv/import/VoiceBuilder.h"
#include "tests/midiconv/support/ImportHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using importtest::Import;
using importtest::Music;
using importtest::OneStave;

// Chords as "C<level>", rests as "R<level>", whole-bar rests as "W"; "."
// per dot, "t" for a triplet, "~" when tied to the next piece.
std::string Describe(const std::vector<scoreread::Element>& elements)
{
    std::string out;
    for (const scoreread::Element& e : elements) {
        if (!out.empty())
            out += ' ';
        if (e.type == 0 && e.barCount) {
            out += "W";
            continue;
        }
        out += e.type == 1 ? 'C' : 'R';
        out += char('0' + e.level);
        out += std::string(size_t(e.dots), '.');
        if (e.triplet)
            out += 't';
        if (e.ties & 2)
            out += '~';
    }
    return out;
}

TEST(ImportVoice, SnapToGridRoundsHalfwayUp)
{
    struct Case {
        int64_t x, grid, snapped;
    } cases[] = {{35, 24, 24}, {36, 24, 48}, {12, 24, 24}, {11, 24, 0}, {0, 24, 0}, {47, 24, 48}};
    for (const Case& c : cases)
        EXPECT_EQ(midlane::SnapToGrid(c.x, c.grid), c.snapped) << c.x;
}

TEST(ImportVoice, OnsetsOnTheGrid)
{
    // D = 96, semiquaver grid 24: a note at 35 starts at 24, one at 36 at 48.
    for (uint64_t tick : {35u, 36u, 12u}) {
        midibuild::FileData f = OneStave(96);
        f.tracks[1].Note(tick, tick + 24, 72);
        const std::string expected = tick == 36 ? "R3 C4" : "R4 C4";
        const std::string music = Describe(Music(Import(f, midibuild::Options(4))));
        EXPECT_EQ(music.substr(0, expected.size()), expected) << tick << ": " << music;
    }
}

TEST(ImportVoice, PiecesRestsAndTies)
{
    struct Case {
        const char* name;
        int numerator;
        std::vector<std::pair<uint64_t, uint64_t>> notes;
        const char* music;
    } cases[] = {
        // Legato fill stops at the beat: crotchet, then a crotchet rest.
        {"crotchet then a note at 2D", 4, {{0, 96}, {192, 288}}, "C2 R2 C2 R2"},
        // A note at 1.5 D lasting 2 D: a quaver to the beat, tied to a dotted crotchet.
        {"off-beat minim", 4, {{144, 336}, {336, 384}}, "R2 R3 C3~ C2. C3"},
        // Across the bar line: two tied pieces; rests are never dotted.
        {"across the bar", 4, {{288, 480}}, "R1 R2 C2~ C2 R1 R2"},
        {"empty 3/4 bar", 3, {{288, 384}}, "W C2 R1"},
        {"crotchet alone in 3/4", 3, {{0, 96}}, "C2 R1"},
        {"chord of the shorter note", 4, {{0, 96}, {0, 192}}, "C2 R1 R2"},
    };
    for (const Case& c : cases) {
        midibuild::FileData f = OneStave(96);
        if (c.numerator != 4)
            f.tracks[0].TimeSig(0, c.numerator, 2);
        for (const auto& n : c.notes)
            f.tracks[1].Note(n.first, n.second, 72 + int(n.first % 5));
        const scoreread::Score s = Import(f, midibuild::Options(4));
        EXPECT_EQ(Describe(Music(s)), c.music) << c.name;
    }
}

TEST(ImportVoice, NoteWithoutNoteOffLastsOneGridStep)
{
    midibuild::FileData f = OneStave(96);
    f.tracks[1].Raw(0, {0x90, 60, 100}).Raw(96, {0x90, 64, 100}).Raw(192, {0x80, 64, 0});
    // The first note lasts G, then fills legato to the next onset at the beat.
    EXPECT_EQ(Describe(Music(Import(f, midibuild::Options(3)))), "C2 C2 R1");
}

TEST(ImportVoice, TripletsWhenAskedFor)
{
    midibuild::FileData f = OneStave(96);
    f.tracks[1].Note(0, 32, 72).Note(32, 64, 74).Note(64, 96, 76);
    MidiImportOptions o = midibuild::Options(4);
    o.triplets = 1;
    EXPECT_EQ(Describe(Music(Import(f, o))), "C3t C3t C3t R1 R2");
    o.triplets = 0;
    // On the semiquaver grid: 0, 24 (32 snaps down), 72 (64 snaps up).
    EXPECT_EQ(Describe(Music(Import(f, o))), "C4 C3 C4 R1 R2");
}

TEST(ImportVoice, PitchesSpelledInTheKey)
{
    using midlane::NotePosition;
    struct Case {
        int pitch;
        uint8_t clef;
        int key;
        int step, alteration;
    } cases[] = {
        {61, 88, 7, -7, 1}, {63, 88, 7, -6, 1}, {66, 88, 7, -4, 1}, {68, 88, 7, -3, 1},
        {70, 88, 7, -1, -1}, {72, 88, 7, 0, 0}, {84, 88, 7, 7, 0},
        {60, 74, 7, 7, 0},   // bass clef reference is 48
        {62, 88, 9, -7, 0},  // D major: D is the tonic
        {65, 88, 4, -7, 0},  // three flats: E flat major, F is the second degree... of E flat
    };
    for (const Case& c : cases) {
        const midlane::NoteSpelling n = NotePosition(c.pitch, c.clef, c.key);
        if (c.key == 4) {
            EXPECT_EQ(n.step, -6) << c.pitch;
            EXPECT_EQ(n.alteration, 0) << c.pitch;
            continue;
        }
        EXPECT_EQ(n.step, c.step) << c.pitch;
        EXPECT_EQ(n.alteration, c.alteration) << c.pitch;
    }
    // The treble clef an octave lower writes every step 7 higher.
    EXPECT_EQ(NotePosition(61, 152, 7).step, NotePosition(61, 88, 7).step + 7);
    EXPECT_EQ(NotePosition(61, 24, 7).step, NotePosition(61, 88, 7).step - 7);
    // Percussion: 14 steps up, shape 2.
    EXPECT_EQ(NotePosition(38, 83, 7).shape, 2);

    // Through the import: one chord of the five pitches, heads in the order added.
    midibuild::FileData f = OneStave(96);
    for (int p : {61, 63, 66, 68, 70})
        f.tracks[1].Note(0, 384, p);
    const std::vector<scoreread::Element> music = Music(Import(f, midibuild::Options(2)));
    ASSERT_FALSE(music.empty());
    ASSERT_EQ(music[0].heads.size(), 5u);
    const int steps[] = {-7, -6, -4, -3, -1}, alts[] = {1, 1, 1, 1, -1};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(music[0].heads[size_t(i)].step, steps[i]);
        EXPECT_EQ(music[0].heads[size_t(i)].alteration, alts[i]);
    }
}

TEST(ImportVoice, SyllablesWithHyphensAndExtenders)
{
    struct Case {
        std::string raw, text;
        bool hyphen, extender;
    } cases[] = {{"Hel-", "Hel", true, false}, {"end_", "end", false, true}, {"la", "la", false, false},
                 {"-", "", true, false}, {"a- ", "a-", true, false}};
    for (const Case& c : cases) {
        std::string text;
        bool hyphen = false, extender = false;
        midlane::SplitSyllable(c.raw, text, hyphen, extender);
        EXPECT_EQ(text, c.text) << c.raw;
        EXPECT_EQ(hyphen, c.hyphen) << c.raw;
        EXPECT_EQ(extender, c.extender) << c.raw;
    }

    midibuild::FileData f = OneStave(96);
    f.tracks[1].Text(0, 5, std::string("Hel-\0", 5)).Note(0, 96, 72);
    f.tracks[1].Text(96, 5, "end_").Note(96, 192, 74);
    const std::vector<scoreread::Element> music = Music(Import(f, midibuild::Options(2)));
    ASSERT_GE(music.size(), 2u);
    ASSERT_EQ(music[0].verses.size(), 1u);
    EXPECT_EQ(music[0].verses[0].text, "Hel");
    EXPECT_TRUE(music[0].verses[0].hyphen);
    ASSERT_EQ(music[1].verses.size(), 1u);
    EXPECT_EQ(music[1].verses[0].text, "end");
    EXPECT_TRUE(music[1].verses[0].extender);

    // Without the option no verses.
    MidiImportOptions o = midibuild::Options(2);
    o.lyrics = 0;
    EXPECT_TRUE(Music(Import(f, o))[0].verses.empty());
}

// Steps of the heads of one chord, as the program reads them: one head per
// step, so a repeated step would lose a note.
std::set<int> StepsOf(const scoreread::Element& e)
{
    std::set<int> steps;
    for (const scoreread::Head& h : e.heads)
        EXPECT_TRUE(steps.insert(h.step).second) << "two heads on step " << h.step;
    return steps;
}

TEST(ImportVoice, ChordSpellingGivesEveryHeadItsOwnStep)
{
    // Treble clef, C major: steps from C5 (0); F4 is -4, E4 -5, G4 -3.
    struct Case {
        const char* name;
        std::vector<int> pitches;
        std::vector<std::pair<int, int>> heads;  // step, alteration per pitch
    } cases[] = {
        {"no conflict", {60, 64, 67}, {{-7, 0}, {-5, 0}, {-3, 0}}},
        // The later note moves to the free step above, with a flat.
        {"F then F sharp", {65, 66}, {{-4, 0}, {-3, -1}}},
        // A natural after its raised degree: the step below, with a sharp.
        {"F sharp then F", {66, 65}, {{-4, 1}, {-5, 1}}},
        // Both neighbours of F are taken: E moves to the step below, so
        // that F can take E's step with a sharp (one double accidental
        // rather than two).
        {"both neighbours taken", {66, 67, 64, 65}, {{-4, 1}, {-3, 0}, {-6, 2}, {-5, 1}}},
        // The lowered seventh and the natural seventh.
        {"B flat and B", {70, 71}, {{-1, -1}, {0, -1}}},
    };
    for (const Case& c : cases) {
        const midlane::ChordSpelling got = midlane::SpellChord(c.pitches, 88, 7);
        EXPECT_TRUE(got.left.empty()) << c.name;
        ASSERT_EQ(got.heads.size(), c.heads.size()) << c.name;
        for (size_t i = 0; i < c.heads.size(); ++i) {
            EXPECT_EQ(got.heads[i].step, c.heads[i].first) << c.name << " head " << i;
            EXPECT_EQ(got.heads[i].alteration, c.heads[i].second) << c.name << " head " << i;
        }
    }
    // Seven adjacent semitones cannot all take a step of their own: the
    // one that does not fit is handed back.
    const midlane::ChordSpelling dense = midlane::SpellChord({60, 61, 62, 63, 64, 65, 66}, 88, 7);
    EXPECT_EQ(dense.heads.size(), 6u);
    EXPECT_EQ(dense.left.size(), 1u);
    // Fifteen adjacent semitones, the most a chord holds, always fit into
    // two chords, in every key and clef.
    for (uint8_t clef : {88, 74, 83, 152, 24}) {
        for (int key = 0; key <= 14; ++key) {
            for (int low = 0; low + 14 <= 127; ++low) {
                std::vector<int> cluster;
                for (int p = low; p < low + 15; ++p)
                    cluster.push_back(p);
                const midlane::ChordSpelling first = midlane::SpellChord(cluster, clef, key);
                const midlane::ChordSpelling second = midlane::SpellChord(first.left, clef, key);
                ASSERT_TRUE(second.left.empty()) << int(clef) << " " << key << " " << low;
                EXPECT_EQ(first.heads.size() + second.heads.size(), 15u);
            }
        }
    }
}

// F and F sharp in C major, and the drum keys 36 and 37 on a percussion
// staff, are two heads on two steps and come back as both keys.
TEST(ImportVoice, NotesOfOneDegreeInAChordKeepBothHeads)
{
    struct Case {
        const char* name;
        int channel;
        int first, second;
    } cases[] = {{"F and F sharp", 0, 65, 66}, {"F sharp and F", 0, 66, 65}, {"drums", 9, 36, 37}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        midibuild::FileData f = OneStave(96);
        f.tracks[1].Note(0, 96, c.first, c.channel).Note(0, 96, c.second, c.channel);
        const scoreread::Score s = Import(f, midibuild::Options(2));
        const std::vector<scoreread::Element> music = Music(s);
        ASSERT_FALSE(music.empty());
        ASSERT_EQ(music[0].heads.size(), 2u);
        EXPECT_EQ(StepsOf(music[0]).size(), 2u);
        EXPECT_EQ(s.systems[0].staves[0].voices.size(), 1u);
        const auto back = importtest::NoteOns(importtest::RoundTrip(f, midibuild::Options(2)));
        EXPECT_EQ(back, (std::vector<std::pair<uint64_t, int>>{
                            {0, std::min(c.first, c.second)}, {0, std::max(c.first, c.second)}}));
    }
}

TEST(ImportVoice, ChordsKeepWhatTheScoreCanHold)
{
    // Twenty pitches and twelve syllables on one onset: the first fifteen
    // distinct pitches and the first nine syllables are kept. Fifteen
    // adjacent semitones cannot all take a step of their own: those that
    // find none sound in a second voice of the staff, which rests where the
    // first voice has no such chord.
    midibuild::FileData f = OneStave(96);
    for (int i = 0; i < 12; ++i)
        f.tracks[1].Text(0, 5, "s" + std::to_string(i));
    for (int p = 40; p < 60; ++p)
        f.tracks[1].Note(0, 384, p);
    f.tracks[1].Note(0, 384, 40);  // a repeated pitch adds no head
    f.tracks[1].Note(384, 480, 72);
    const scoreread::Score s = Import(f, midibuild::Options(0));
    ASSERT_EQ(s.systems.size(), 1u);
    const scoreread::Staff& staff = s.systems[0].staves[0];
    ASSERT_EQ(staff.voices.size(), 2u);
    const std::vector<scoreread::Element> music = Music(s);
    ASSERT_FALSE(music.empty());
    ASSERT_EQ(music[0].verses.size(), 9u);
    EXPECT_EQ(music[0].verses[8].text, "s8");
    std::vector<scoreread::Element> second;
    for (const scoreread::Element& e : staff.voices[1].elements)
        if (e.type <= 1)
            second.push_back(e);
    ASSERT_EQ(second.size(), 2u);  // the heads left over, then a rest
    EXPECT_EQ(second[0].type, 1);
    EXPECT_TRUE(second[0].verses.empty());
    EXPECT_EQ(music[0].heads.size() + second[0].heads.size(), 15u);
    EXPECT_EQ(StepsOf(music[0]).size(), music[0].heads.size());
    EXPECT_EQ(StepsOf(second[0]).size(), second[0].heads.size());
    EXPECT_EQ(second[1].type, 0);
    EXPECT_EQ(second[1].level, music[1].level);

    std::vector<std::pair<uint64_t, int>> expected;
    for (int p = 40; p < 55; ++p)
        expected.push_back({0, p});
    expected.push_back({960, 72});
    EXPECT_EQ(importtest::NoteOns(importtest::RoundTrip(f, midibuild::Options(0))), expected);

    // Across a bar line the second voice's pieces are tied like the first's:
    // every key sounds once.
    midibuild::FileData g = OneStave(96);
    for (int p = 60; p < 70; ++p)
        g.tracks[1].Note(192, 576, p);
    const scoreread::Score t = Import(g, midibuild::Options(2));
    ASSERT_EQ(t.systems[0].staves[0].voices.size(), 2u);
    std::vector<scoreread::Element> tied;
    for (const scoreread::Element& e : t.systems[0].staves[0].voices[1].elements)
        if (e.type == 1)
            tied.push_back(e);
    ASSERT_EQ(tied.size(), 2u);
    EXPECT_EQ(tied[0].ties, 2);
    EXPECT_EQ(tied[1].ties, 1);
    std::vector<std::pair<uint64_t, int>> once;
    for (int p = 60; p < 70; ++p)
        once.push_back({480, p});
    EXPECT_EQ(importtest::NoteOns(importtest::RoundTrip(g, midibuild::Options(2))), once);
}

// A note that starts a few ticks before a system's first beat belongs to
// that system, and makes one chord with the notes on the beat.
TEST(ImportVoice, ANoteSnappedOntoASystemStartJoinsItsChordThere)
{
    midibuild::FileData f = OneStave(96);
    f.tracks[1].Note(0, 96, 72);
    f.tracks[1].Text(1535, 5, "la").Note(1535, 1632, 60);  // bar 5, one tick early
    f.tracks[1].Note(1536, 1632, 64).Note(1536, 1632, 67);
    const scoreread::Score s = Import(f, midibuild::Options(4, 4));
    ASSERT_EQ(s.systems.size(), 2u);
    const std::vector<scoreread::Element>& first = s.systems[0].staves[0].voices[0].elements;
    int chords = 0;
    for (const scoreread::Element& e : first)
        chords += e.type == 1;
    EXPECT_EQ(chords, 1);
    std::vector<scoreread::Element> next;
    for (const scoreread::Element& e : s.systems[1].staves[0].voices[0].elements)
        if (e.type <= 1)
            next.push_back(e);
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(next[0].type, 1);
    EXPECT_EQ(next[0].heads.size(), 3u);
    ASSERT_EQ(next[0].verses.size(), 1u);
    EXPECT_EQ(next[0].verses[0].text, "la");
    EXPECT_EQ(Describe(next), "C2 R1 R2");
    const auto back = importtest::NoteOns(importtest::RoundTrip(f, midibuild::Options(4, 4)));
    EXPECT_EQ(back, (std::vector<std::pair<uint64_t, int>>{{0, 72}, {3840, 60}, {3840, 64}, {3840, 67}}));
}

// A chord struck a few ticks before a system's last grid step, its later
// notes snapping onto its first note's step, and the next note snapping onto
// the next system's start: the chord lasts that one step, and the next note
// starts the next system (a real file's case, shifted to its fourth bar).
TEST(ImportVoice, AChordBeforeASystemEndEndsAtTheNextSnappedOnset)
{
    midibuild::FileData f = OneStave(120);  // 30-tick grid, 480-tick bars
    f.tracks[1].Note(1895, 2015, 60).Note(1903, 2023, 64).Note(1903, 2023, 67);
    f.tracks[1].Note(1915, 2035, 72);
    const MidiImportOptions o = midibuild::Options(4, 4);
    const scoreread::Score s = Import(f, o);
    ASSERT_EQ(s.systems.size(), 2u);
    std::vector<scoreread::Element> next;
    for (const scoreread::Element& e : s.systems[1].staves[0].voices[0].elements)
        if (e.type <= 1)
            next.push_back(e);
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(next[0].type, 1);
    EXPECT_EQ(next[0].ties & 1, 0) << "nothing is carried over";
    const auto back = importtest::NoteOns(importtest::RoundTrip(f, o));
    EXPECT_EQ(back, (std::vector<std::pair<uint64_t, int>>{
                        {3780, 60}, {3780, 64}, {3780, 67}, {3840, 72}}));
}

// Generated tracks with notes crowding around system ends, of random
// lengths: every note comes back at its own onset snapped to the grid, in
// whatever system that lies.
TEST(ImportVoice, EveryNoteStartsAtItsSnappedOnset)
{
    std::mt19937 random(33);
    for (int round = 0; round < 300; ++round) {
        const int division = round % 3 == 0 ? 96 : round % 3 == 1 ? 120 : 480;
        const int minDuration = 3 + round % 2;  // quaver or semiquaver grid
        const int64_t grid = division >> (minDuration - 2);
        const int barsPerSys = 1 + round % 4;
        const int64_t systemLength = int64_t(division) * 4 * barsPerSys;
        midibuild::FileData f = OneStave(division);
        std::set<std::pair<uint64_t, int>> expected;
        for (int n = 0; n < 24; ++n) {
            const int64_t end = systemLength * (1 + int64_t(random() % 4));
            const int64_t on = std::max<int64_t>(0, end - 2 * grid + int64_t(random() % uint32_t(4 * grid)));
            const int64_t length = 1 + int64_t(random() % uint32_t(5 * grid));
            const int pitch = 55 + int(random() % 20);
            f.tracks[1].Note(uint64_t(on), uint64_t(on + length), pitch);
            expected.insert({uint64_t(midlane::SnapToGrid(on, grid) * 240 / division), pitch});
        }
        SCOPED_TRACE("round " + std::to_string(round));
        const auto back = importtest::NoteOns(
            importtest::RoundTrip(f, midibuild::Options(minDuration, barsPerSys)));
        const std::set<std::pair<uint64_t, int>> got(back.begin(), back.end());
        ASSERT_EQ(got, expected);
    }
}

TEST(ImportVoice, SpansBelowEveryValueEndTheLoop)
{
    // 120 ticks per crotchet with the truncated 7-tick grid: spans the
    // note values cannot hold come up; the writer still ends.
    midibuild::FileData f = OneStave(120);
    for (uint64_t t = 0; t < 2000; t += 9)
        f.tracks[1].Note(t, t + 5, 60 + int(t % 12));
    MidiImportOptions o = midibuild::Options(6);
    o.checkGrid = 0;
    o.triplets = 1;
    std::vector<uint8_t> bytes;
    ASSERT_EQ(importtest::ImportBytes(f.Bytes(), o, bytes), MIDLANE_SUCCESS);
    scoreread::Score s;
    std::string error;
    EXPECT_TRUE(scoreread::Read(bytes, s, error, false)) << error;
}

TEST(ImportVoice, KeyAndTimeChangesWhereTheVoiceReachesThem)
{
    midibuild::FileData f = OneStave(96);
    f.tracks[0].Key(0, 2).TimeSig(384, 3, 2).Key(384, -1);
    f.tracks[1].Note(0, 384, 74).Note(384, 672, 74);
    const scoreread::Score s = Import(f, midibuild::Options(2));
    const std::vector<scoreread::Element>& v = s.systems[0].staves[0].voices[0].elements;
    std::string kinds;
    for (const scoreread::Element& e : v)
        kinds += char('0' + e.type);
    // clef, key (D major), time 4/4, whole note, key F, time 3/4, dotted minim, final bar.
    EXPECT_EQ(kinds, "23413415") << kinds;
    EXPECT_EQ(v[1].code, 9);
    EXPECT_EQ(v[4].code, 6);
    EXPECT_EQ(v[5].numerator, 3);
}

}  // namespace
