// When notes sound: durations of every note value, dots, tuplets and
// multi-bar rests, ties and the hold option, voices, pickups, and which
// chords are left out.
#include "tests/midiconv/support/ExportHelpers.h"

#include <gtest/gtest.h>

using namespace scorefile;
using namespace exporttest;

namespace {

constexpr int kMiddleC = -7;  // treble clef, no accidentals: key 60

Element Tied(Element e, bool fromPrevious, bool toNext)
{
    e.tieEnds = fromPrevious;
    e.tieBegins = toNext;
    return e;
}

// The tick at which a note after the given element starts.
uint64_t EndOf(const Element& e, std::vector<Element> before = {})
{
    before.push_back(e);
    before.push_back(Note(kQuarter, kMiddleC));
    const auto notes = Notes(Export(ScoreWith({before})).tracks[1]);
    EXPECT_FALSE(notes.empty());
    return notes.empty() ? 0 : notes.back().on;
}

TEST(ExportTiming, NoteValueDurations)
{
    struct Case {
        int value;
        int dots;
        uint64_t ticks;
    } cases[] = {
        {kBreve, 0, 1920}, {kWhole, 0, 960}, {kHalf, 0, 480},  {kQuarter, 0, 240},
        {kEighth, 0, 120}, {4, 0, 60},       {5, 0, 30},       {6, 0, 15},
        {7, 0, 7},         {kHalf, 1, 720},  {kQuarter, 2, 420}, {kQuarter, 3, 450},
        {6, 1, 22},        {kBreve, 1, 2880},
    };
    for (const Case& c : cases) {
        Element e = Note(c.value, 0);
        e.dots = c.dots;
        EXPECT_EQ(EndOf(e), c.ticks) << c.value << " dots " << c.dots;
    }
    // Codes that are no note values take no time (the note is left out).
    Element odd = Note(kQuarter, 0);
    odd.value = 10;
    EXPECT_EQ(EndOf(odd), 0u);
    // A note without value (grace note) takes none either.
    Element grace = Note(kEighth, 0);
    grace.noValue = true;
    EXPECT_EQ(EndOf(grace), 0u);
}

TEST(ExportTiming, RestDurations)
{
    EXPECT_EQ(EndOf(Rest(kQuarter, 1)), 360u);
    EXPECT_EQ(EndOf(Rest(kBreve)), 1920u);
    // A whole rest is four crotchets in every meter, as the score times it;
    // only a rest with a bar count fills bars.
    EXPECT_EQ(EndOf(Rest(kWhole), {Time(3, 2)}), 960u);
    EXPECT_EQ(EndOf(Rest(kWhole), {Time(6, 2)}), 960u);
    EXPECT_EQ(EndOf(Rest(kWhole), {Time(6, 3)}), 960u);
    EXPECT_EQ(EndOf(MultiRest(1), {Time(6, 2)}), 1440u);
    // Multi-bar rests: bars x count, whatever style their value nibble holds.
    EXPECT_EQ(EndOf(MultiRest(3, 10)), 2880u);
    EXPECT_EQ(EndOf(MultiRest(3, 0)), 2880u);
    EXPECT_EQ(EndOf(MultiRest(2, 9), {Time(6, 3)}), 1440u);
    EXPECT_EQ(EndOf(MultiRest(1, 2)), 960u);
    // A bar count times the rest even with the no-value flag.
    Element counted = MultiRest(2);
    counted.noValue = true;
    EXPECT_EQ(EndOf(counted), 1920u);
    // A rest's vertical offset is read and passed over.
    Element moved = Rest(kHalf);
    moved.verticalOffset = -3;
    EXPECT_EQ(EndOf(moved), 480u);
}

TEST(ExportTiming, TupletDurations)
{
    struct Case {
        int value;
        uint8_t tuplet;
        uint64_t ticks;
    } cases[] = {
        {kEighth, 0x03, 80},    // triplet: 2 in the time of 3
        {kQuarter, 0x12, 180},  // tripartite duplet: 3/4
        {kEighth, 0x23, 160},   // lengthened triplet
        {kEighth, 0x05, 96},    // quintuplet: 4/5
        {kEighth, 0x04, 120},   // counts 4 and 8 keep the value
        {kEighth, 0x08, 120},
        {kEighth, 0x13, 120},   // tripartite triplet: 3/3
        {kEighth, 0x16, 120},
        {kEighth, 0x1C, 120},
        {kEighth, 0x40, 120},   // count 0: no tuplet
    };
    for (const Case& c : cases) {
        Element e = Note(c.value, 0);
        e.tuplet = c.tuplet;
        EXPECT_EQ(EndOf(e), c.ticks) << std::hex << int(c.tuplet);
    }
}

TEST(ExportTiming, TiedNotesSoundAsOneWithTheHoldOnTheLast)
{
    Score s = ScoreWith({{Tied(Note(kHalf, kMiddleC), false, true),
                          Tied(Note(kQuarter, kMiddleC), true, false), Note(kQuarter, kMiddleC)}});
    const auto notes = Notes(Export(s, Options(1, 80)).tracks[1]);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0], (Sounding{0, 672, 60, 0}));
    EXPECT_EQ(notes[1], (Sounding{720, 912, 60, 0}));
}

TEST(ExportTiming, TieChainsAddEveryTiedNote)
{
    Score s = ScoreWith({{Tied(Note(kHalf, kMiddleC), false, true),
                          Tied(Note(kQuarter, kMiddleC), true, true),
                          Tied(Note(kQuarter, kMiddleC), true, false)}});
    const auto notes = Notes(Export(s, Options(1, 90)).tracks[1]);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].off, 480u + 240u + 216u);
}

TEST(ExportTiming, RepeatedNotesEndBeforeTheNextBegins)
{
    Score s = ScoreWith({{Note(kQuarter, kMiddleC), Note(kQuarter, kMiddleC),
                          Note(kQuarter, kMiddleC)}});
    const smf::File f = Export(s);
    std::vector<std::pair<uint64_t, uint8_t>> seq;
    for (const smf::Event& e : f.tracks[1].events)
        if ((e.status & 0xE0) == 0x80)
            seq.push_back({e.tick, e.status});
    const std::vector<std::pair<uint64_t, uint8_t>> expected{
        {0, 0x90}, {240, 0x80}, {240, 0x90}, {480, 0x80}, {480, 0x90}, {720, 0x80}};
    EXPECT_EQ(seq, expected);
}

TEST(ExportTiming, TwoVoicesMergeByTimeWithTheFirstVoiceFirst)
{
    Score s = ScoreWith({{Note(kHalf, kMiddleC), Note(kHalf, kMiddleC)}});
    s.systems[0].staves[0].voices.push_back(
        Voice{{Clef(88), Note(kHalf, kMiddleC + 4), Note(kHalf, kMiddleC + 4)}});
    const smf::File f = Export(s);
    std::vector<std::pair<uint64_t, int>> seq;  // tick, signed key (off negative)
    for (const smf::Event& e : f.tracks[1].events) {
        if (e.IsNoteOn())
            seq.push_back({e.tick, e.data[0]});
        else if (e.IsNoteOff())
            seq.push_back({e.tick, -e.data[0]});
    }
    const std::vector<std::pair<uint64_t, int>> expected{
        {0, 60},    {0, 67},    {480, -60}, {480, -67}, {480, 60},
        {480, 67},  {960, -60}, {960, -67}};
    EXPECT_EQ(seq, expected);
}

TEST(ExportTiming, ChordsSendEveryHeadAndSilentHeadsAreLeftOut)
{
    Head c{kMiddleC}, e{kMiddleC + 2}, g{kMiddleC + 4, 0, true};
    Score s = ScoreWith({{Chord(kQuarter, {c, e, g}), Chord(kQuarter, {g}), Note(kQuarter, kMiddleC)}});
    const auto notes = Notes(Export(s).tracks[1]);
    // The all-silent chord keeps its time.
    const std::vector<Sounding> expected{{0, 240, 60, 0}, {0, 240, 64, 0}, {480, 720, 60, 0}};
    EXPECT_EQ(notes, expected);
}

TEST(ExportTiming, InvisibleNotesFollowTheOption)
{
    Element hidden = Note(kQuarter, kMiddleC + 1);
    hidden.invisible = true;
    Score s = ScoreWith({{Note(kQuarter, kMiddleC), hidden, Rest(kQuarter), Note(kQuarter, kMiddleC)}});
    // Left out, it adds nothing to the note before it.
    const auto without = Notes(Export(s, Options(1, 100, 0)).tracks[1]);
    const std::vector<Sounding> expectedWithout{{0, 240, 60, 0}, {720, 960, 60, 0}};
    EXPECT_EQ(without, expectedWithout);
    const auto with = Notes(Export(s, Options(1, 100, 1)).tracks[1]);
    ASSERT_EQ(with.size(), 3u);
    EXPECT_EQ(with[1], (Sounding{240, 480, 62, 0}));
}

TEST(ExportTiming, TieIntoAnInvisibleNoteStillCarriesItsTime)
{
    Element hidden = Tied(Note(kQuarter, kMiddleC), true, false);
    hidden.invisible = true;
    Score s = ScoreWith({{Tied(Note(kQuarter, kMiddleC), false, true), hidden}});
    const auto notes = Notes(Export(s).tracks[1]);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].off, 480u);
}

TEST(ExportTiming, HoldNotesShortensEveryNote)
{
    Score s = ScoreWith({{Note(kQuarter, kMiddleC), Note(kEighth, kMiddleC, 1)}});
    const auto notes = Notes(Export(s, Options(1, 85)).tracks[1]);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].off, 204u);
    EXPECT_EQ(notes[1], (Sounding{240, 342, 61, 0}));
}

TEST(ExportTiming, PickupBarMovesTheTrackButNotTheConductorsStart)
{
    Score s = ScoreWith({{Time(4, 2), Note(kQuarter, kMiddleC), Bar(), Time(3, 2),
                          Note(kWhole, kMiddleC, 0)}});
    s.systems[0].staves[0].voices[0].elements.back().dots = 0;
    const smf::File f = Export(s);
    EXPECT_EQ(NoteOnTicks(f.tracks[1]), (std::vector<uint64_t>{720, 960}));
    const auto sigs = Metas(f.tracks[0], 0x58);
    ASSERT_EQ(sigs.size(), 2u);
    EXPECT_EQ(sigs[0]->tick, 0u);
    // The meter change after the pickup lands on the shifted bar line.
    EXPECT_EQ(sigs[1]->tick, 960u);
}

// A single or repeat-start barline before any music, as a score that opens
// with a repeat sign has, makes no pickup: a whole silent bar there would
// move every bar of the file by one against the conductor's bar lines. A
// short first bar after it still is one.
TEST(ExportTiming, BarlineAtTheStartIsNoPickup)
{
    struct Case {
        const char* name;
        std::vector<Element> music;
        MidiExportOptions options;
        std::vector<uint64_t> onsets;
    } cases[] = {
        {"repeat start", {Bar(kRepeatStart), Note(kQuarter, kMiddleC), Note(kHalf, kMiddleC)},
         Options(), {0, 240}},
        {"single", {Bar(kSingle), Note(kQuarter, kMiddleC)}, Options(), {0}},
        // Written out, the section plays again right after its end.
        {"repeat start, repeats written out",
         {Bar(kRepeatStart), Note(kWhole, kMiddleC), Bar(kRepeatEnd), Note(kQuarter, kMiddleC)},
         Options(1, 100, 0, 1), {0, 960, 1920}},
        {"then a short bar",
         {Bar(kRepeatStart), Note(kQuarter, kMiddleC), Bar(), Note(kQuarter, kMiddleC)}, Options(),
         {720, 960}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const smf::File f = Export(ScoreWith({c.music}), c.options);
        EXPECT_EQ(NoteOnTicks(f.tracks[1]), c.onsets);
        const auto sigs = Metas(f.tracks[0], 0x58);
        ASSERT_EQ(sigs.size(), 1u);
        EXPECT_EQ(sigs[0]->tick, 0u);
    }
}

TEST(ExportTiming, PickupIsPerTrackAndTheSmallerOneInLowerVoices)
{
    Score s = ScoreWith({{Note(kQuarter, kMiddleC), Bar(), Note(kQuarter, kMiddleC)},
                         {Note(kHalf, kMiddleC), Bar(), Note(kQuarter, kMiddleC)}});
    s.systems[0].staves[0].voices.push_back(
        Voice{{Clef(88), Note(kHalf, kMiddleC, 0), Note(kQuarter, kMiddleC), Bar()}});
    const smf::File f = Export(s);
    // Track 1: voice 0 asks for 720, voice 1 (three beats before its
    // barline) for 240, and the smaller one counts.
    EXPECT_EQ(NoteOnTicks(f.tracks[1]), (std::vector<uint64_t>{240, 240, 480, 720}));
    EXPECT_EQ(NoteOnTicks(f.tracks[2]), (std::vector<uint64_t>{480, 960}));
}

TEST(ExportTiming, SystemsStartTogetherInEveryTrack)
{
    Score s = ScoreWith({{Note(kWhole, kMiddleC)}, {Note(kQuarter, kMiddleC)}});
    System second = s.systems[0];
    second.staves[0].voices[0].elements = {Note(kQuarter, kMiddleC)};
    second.staves[1].voices[0].elements = {Note(kQuarter, kMiddleC)};
    s.systems.push_back(second);
    // A third system without the second template.
    System third = second;
    third.staves.pop_back();
    s.systems.push_back(third);
    const smf::File f = Export(s);
    EXPECT_EQ(NoteOnTicks(f.tracks[1]), (std::vector<uint64_t>{0, 960, 1200}));
    EXPECT_EQ(NoteOnTicks(f.tracks[2]), (std::vector<uint64_t>{0, 960}));
    // A voice added in a later system starts with that system.
    Score voices = ScoreWith({{Note(kWhole, kMiddleC)}});
    System more = voices.systems[0];
    more.staves[0].voices.push_back(Voice{{Note(kQuarter, kMiddleC + 2)}});
    voices.systems.push_back(more);
    const auto notes = Notes(Export(voices).tracks[1]);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[1].on, 960u);
    EXPECT_EQ(notes[2], (Sounding{960, 1200, 64, 0}));
}

}  // namespace
