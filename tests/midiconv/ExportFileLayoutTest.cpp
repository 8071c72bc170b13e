// The file the export writes: header, conductor track, the opening events of
// every note track, channels, tempo and signatures.
#include "tests/midiconv/support/ExportHelpers.h"

#include <gtest/gtest.h>

using namespace scorefile;
using namespace exporttest;
using Bytes = std::vector<uint8_t>;

namespace {

Bytes Prefix(const Bytes& b, size_t n)
{
    return Bytes(b.begin(), b.begin() + long(std::min(n, b.size())));
}

TEST(ExportFileLayout, TwoTemplateScoreHeaderAndConductorBytes)
{
    Score s = ScoreWith({{Time(4, 2), Note(kQuarter, 0)}, {Time(4, 2), Note(kQuarter, 2)}}, 120);
    std::vector<uint8_t> midi;
    ASSERT_EQ(ConvertBytes(Write(s), Options(), midi), MIDLANE_SUCCESS);
    EXPECT_EQ(Prefix(midi, 14), (Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 3, 0, 0xF0}));
    smf::File f;
    std::string error;
    ASSERT_TRUE(smf::Parse(midi, f, error)) << error;
    ASSERT_EQ(f.tracks.size(), 3u);
    // Tempo 120 = 500000 us; 4/4 with 24 clocks per click; C major has no
    // key signature.
    EXPECT_EQ(f.tracks[0].raw, (Bytes{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x58,
                                      0x04, 0x04, 0x02, 0x18, 0x08, 0x00, 0xFF, 0x2F, 0x00}));
}

TEST(ExportFileLayout, NoteTrackOpensWithNameProgramAndVolume)
{
    Score s = ScoreWith({{Note(kHalf, 0)}});
    s.templates[0].program = 41;
    s.templates[0].volume = 90;
    s.templates[0].description = "Viola";
    const smf::File f = Export(s);
    ASSERT_EQ(f.tracks.size(), 2u);
    // Name, program change (one data byte), volume, note on; in the treble
    // clef step 0 is the C an octave above middle C.
    const Bytes expected{0x00, 0xFF, 0x03, 0x05, 'V',  'i',  'o',  'l', 'a', 0x00, 0xC0, 41,
                         0x00, 0xB0, 0x07, 90,   0x00, 0x90, 72,   100, 0x83, 0x60, 0x80, 72,
                         0x64, 0x00, 0xFF, 0x2F, 0x00};
    EXPECT_EQ(f.tracks[1].raw, expected);
}

TEST(ExportFileLayout, TrackNameIsTheFullNameOrTheDescription)
{
    struct Case {
        std::string description, fullName;
        bool hasName;
        std::string expected;
    } cases[] = {
        {"Flute", "", true, "Flute"},
        {"Flute", "Flauto traverso", true, "Flauto traverso"},
        {"", "", false, ""},
        // Track names go out byte for byte, also outside ASCII (Windows-1252).
        {"Fl\xFBte", "", true, "Fl\xFBte"},
    };
    for (const Case& c : cases) {
        Score s = ScoreWith({{Note(kQuarter, 0)}});
        s.templates[0].description = c.description;
        s.templates[0].fullName = c.fullName;
        const smf::File f = Export(s);
        const auto names = Metas(f.tracks[1], 0x03);
        ASSERT_EQ(names.size(), c.hasName ? 1u : 0u) << c.description;
        if (c.hasName) {
            EXPECT_EQ(names[0]->Text(), c.expected);
        }
    }
}

TEST(ExportFileLayout, SoundMapsArePassedOverAndProgramReadAfterThem)
{
    Score s = ScoreWith({{Note(kQuarter, 0)}, {Note(kQuarter, 0)}});
    s.templates[0].playingInMap = {35, 4, 36, 37, 38, 39};
    s.templates[0].playbackMap = {60, 2, 61, 62};
    s.templates[0].program = 12;
    s.templates[1].playbackMap = {128, 0};  // a flagged identity map
    s.templates[1].program = 13;
    const smf::File f = Export(s);
    ASSERT_EQ(f.tracks.size(), 3u);
    EXPECT_EQ(f.tracks[1].events[1].data[0], 12);
    EXPECT_EQ(f.tracks[2].events[1].data[0], 13);
}

TEST(ExportFileLayout, OutOfRangeProgramAndVolumeStayDataBytes)
{
    Score s = ScoreWith({{Note(kQuarter, 0)}});
    s.templates[0].program = 300;
    s.templates[0].volume = -5;
    const smf::File f = Export(s);  // the reader refuses data bytes with bit 7
    EXPECT_EQ(f.tracks[1].events[1].data[0], 127);
    EXPECT_EQ(f.tracks[1].events[2].data[1], 0);
}

TEST(ExportFileLayout, ChannelsByTemplateIndexSkipPercussionChannel)
{
    std::vector<std::vector<Element>> staves(17, std::vector<Element>{Note(kQuarter, 0)});
    Score s = ScoreWith(staves);
    s.templates[3].percussion = true;
    s.templates[5].channel = 3;  // fixed channels of the template are not used for the file
    const smf::File f = Export(s);
    ASSERT_EQ(f.tracks.size(), 18u);
    auto channelOf = [&](size_t t) { return Notes(f.tracks[t + 1]).at(0).channel; };
    EXPECT_EQ(channelOf(0), 0);
    EXPECT_EQ(channelOf(3), 9);  // percussion
    EXPECT_EQ(channelOf(5), 5);
    EXPECT_EQ(channelOf(8), 8);
    EXPECT_EQ(channelOf(9), 10);
    EXPECT_EQ(channelOf(14), 15);
    EXPECT_EQ(channelOf(15), 0);
    EXPECT_EQ(channelOf(16), 1);
    // Program and volume go to the track's channel as well.
    EXPECT_EQ(f.tracks[10].events[1].status, 0xCA);
}

TEST(ExportFileLayout, TempoIsTruncatedMicroseconds)
{
    struct Case {
        uint32_t tempo, us;
    } cases[] = {{120, 500000}, {125, 479999}, {60, 1000000}, {7, 8571428}, {0, 500000},
                 {1, 0xFFFFFF}};
    for (const Case& c : cases) {
        Score s = ScoreWith({{Note(kQuarter, 0)}}, c.tempo);
        const smf::File f = Export(s);
        const auto tempo = Metas(f.tracks[0], 0x51);
        ASSERT_EQ(tempo.size(), 1u);
        const uint32_t us = tempo[0]->data[0] << 16 | tempo[0]->data[1] << 8 | tempo[0]->data[2];
        EXPECT_EQ(us, c.us) << c.tempo;
    }
}

TEST(ExportFileLayout, OnlyTheFirstSystemsTempoCounts)
{
    Score s = ScoreWith({{Note(kWhole, 0)}}, 90);
    System second = s.systems[0];
    second.tempo = 200;
    s.systems.push_back(second);
    const smf::File f = Export(s);
    const auto tempo = Metas(f.tracks[0], 0x51);
    ASSERT_EQ(tempo.size(), 1u);
    EXPECT_EQ(tempo[0]->data, (Bytes{0x0A, 0x2C, 0x2A}));  // 666666
}

TEST(ExportFileLayout, KeySignaturesOnlyWhenTheKeyChanges)
{
    // G major, then C major: 1 then 0.
    Score s = ScoreWith({{Key(1), Note(kWhole, 0), Bar(), Key(0), Note(kWhole, 0)}});
    const smf::File f = Export(s);
    const auto keys = Metas(f.tracks[0], 0x59);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0]->data, (Bytes{1, 0}));
    EXPECT_EQ(keys[0]->tick, 0u);
    EXPECT_EQ(keys[1]->data, (Bytes{0, 0}));
    EXPECT_EQ(keys[1]->tick, 960u);
    // F major flats are negative.
    Score flat = ScoreWith({{Key(-1), Note(kQuarter, 0)}});
    EXPECT_EQ(Metas(Export(flat).tracks[0], 0x59).at(0)->data, (Bytes{0xFF, 0}));
}

TEST(ExportFileLayout, KeyMovesTheTonicOfTheSteps)
{
    // Steps count from the tonic: step 0 in G major is G5; step 2 with a
    // flat in F major is A flat 5.
    Score s = ScoreWith({{Key(1), Note(kQuarter, 0), Key(-1), Note(kQuarter, 2, -1)}});
    const auto notes = Notes(Export(s).tracks[1]);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].key, 79);
    EXPECT_EQ(notes[1].key, 80);
}

TEST(ExportFileLayout, AKeyHoldsInItsOwnVoiceAndSystemOnly)
{
    // System 1: G major in voice 1, none in voice 2 of the same staff.
    // System 2: no key signature. System 3: D major in voice 1, none in
    // voice 2. Every voice starts each system in C major, as the score
    // spells it; step 0 is the tonic under the key in force.
    Score s = ScoreWith({{Key(1), Note(kQuarter, 0)}});
    s.systems[0].staves[0].voices.push_back(Voice{{Note(kQuarter, 0)}});
    System second = SimpleScore(1).systems[0];
    second.staves[0].voices[0].elements.push_back(Note(kQuarter, 0));
    s.systems.push_back(second);
    System third = SimpleScore(1).systems[0];
    third.staves[0].voices[0].elements.push_back(Key(2));
    third.staves[0].voices[0].elements.push_back(Note(kQuarter, 0));
    third.staves[0].voices.push_back(Voice{{Note(kQuarter, 0)}});
    s.systems.push_back(third);

    const smf::File f = Export(s);
    std::vector<std::pair<uint64_t, int>> heard;
    for (const Sounding& n : Notes(f.tracks[1]))
        heard.emplace_back(n.on, n.key);
    EXPECT_EQ(heard, (std::vector<std::pair<uint64_t, int>>{
                         {0, 79}, {0, 72},      // G5 in voice 1, C5 in voice 2
                         {240, 72},             // C5: G major ended with its system
                         {480, 74}, {480, 72},  // D5, and C5 in voice 2
                     }));
    // The conductor follows the first voice: G, C for the system without
    // key signature, D.
    std::vector<std::pair<uint64_t, Bytes>> keys;
    for (const smf::Event* e : Metas(f.tracks[0], 0x59))
        keys.emplace_back(e->tick, e->data);
    EXPECT_EQ(keys, (std::vector<std::pair<uint64_t, Bytes>>{{0, {1, 0}}, {240, {0, 0}}, {480, {2, 0}}}));

    // A second staff in another key (a transposing instrument) gives its key
    // once and not again in every system, where the first staff stays in C.
    Score horn = ScoreWith({{Note(kQuarter, 0)}, {Key(-1), Note(kQuarter, 0)}});
    horn.systems.push_back(horn.systems[0]);
    const smf::File g = Export(horn);
    const auto hornKeys = Metas(g.tracks[0], 0x59);
    ASSERT_EQ(hornKeys.size(), 1u);
    EXPECT_EQ(hornKeys[0]->data, (Bytes{0xFF, 0}));
    EXPECT_EQ(NoteOnTicks(g.tracks[2]), (std::vector<uint64_t>{0, 240}));
    for (const Sounding& n : Notes(g.tracks[2]))
        EXPECT_EQ(n.key, 77);  // F5 both times
}

TEST(ExportFileLayout, ClefsAndTranspositionSetTheKeys)
{
    struct Case {
        uint8_t clef;
        int transposition;
        int step;
        int key;
    } cases[] = {
        {88, 0, 0, 72},       // treble: C5
        {88 + 64, 0, 0, 60},  // treble, octave down (code 2)
        {88 - 64, 0, 0, 84},  // treble, octave up (code 0)
        {1 + 64, 0, 0, 60},   // C clef shape: one octave lower
        {2 + 64, 0, 0, 48},   // F clef shape
        {88, -12, 0, 60},
        {88, 0, -1, 71},
        {88, 0, -7, 60},      // middle C
        {88, 0, 7, 84},
    };
    for (const Case& c : cases) {
        // The template's clef holds until the first clef element.
        Score s = ScoreWith({{Note(kQuarter, c.step)}});
        s.systems[0].staves[0].voices[0].elements.erase(
            s.systems[0].staves[0].voices[0].elements.begin());
        s.templates[0].clef = c.clef;
        s.templates[0].transposition = c.transposition;
        const auto notes = Notes(Export(s).tracks[1]);
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0].key, c.key) << int(c.clef) << " " << c.step;
    }
    // A clef element changes the following heads.
    Score s = ScoreWith({{Note(kQuarter, 0), Clef(2 + 8 + 64), Note(kQuarter, 0)}});
    const auto notes = Notes(Export(s).tracks[1]);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].key, 72);
    EXPECT_EQ(notes[1].key, 48);
}

TEST(ExportFileLayout, HeadsOutsideTheMidiRangeAreDropped)
{
    Head low{-60, 0};
    Head high{60, 0};
    Head ok{0, 0};
    Score s = ScoreWith({{Chord(kQuarter, {low, ok, high})}});
    const smf::File f = Export(s);  // no data byte with bit 7 anywhere
    const auto notes = Notes(f.tracks[1]);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].key, 72);
}

TEST(ExportFileLayout, TimeSignaturesFromTheFirstStaffOnly)
{
    Score s = ScoreWith({{Time(3, 2), Note(kHalf, 0, 0), Note(kQuarter, 0), Bar(), Time(6, 3),
                          Note(kHalf, 0), Note(kEighth, 0)},
                         {Time(2, 1), Note(kHalf, 0)}});
    s.systems[0].staves[0].numerator = 3;
    const smf::File f = Export(s);
    const auto sigs = Metas(f.tracks[0], 0x58);
    ASSERT_EQ(sigs.size(), 2u);
    EXPECT_EQ(sigs[0]->data, (Bytes{3, 2, 24, 8}));
    EXPECT_EQ(sigs[0]->tick, 0u);
    EXPECT_EQ(sigs[1]->data, (Bytes{6, 3, 12, 8}));
    EXPECT_EQ(sigs[1]->tick, 720u);
}

TEST(ExportFileLayout, StaffMeterCountsWhileNoMeterIsKnown)
{
    // No time signature element: the staff record's meter 3/4 is taken.
    Score s = ScoreWith({{Note(kQuarter, 0)}});
    s.systems[0].staves[0].numerator = 3;
    const smf::File f = Export(s);
    const auto sigs = Metas(f.tracks[0], 0x58);
    ASSERT_EQ(sigs.size(), 1u);
    EXPECT_EQ(sigs[0]->data, (Bytes{3, 2, 24, 8}));
}

TEST(ExportFileLayout, ScoreWithoutTemplatesOrSystemsHasOnlyTheConductor)
{
    Score s;
    s.templates.clear();
    const smf::File f = Export(s);
    ASSERT_EQ(f.tracks.size(), 1u);
    EXPECT_EQ(f.tracks[0].raw, (Bytes{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF,
                                      0x2F, 0x00}));
    // A template with no notes still has its track with the opening events.
    Score empty;
    const smf::File g = Export(empty);
    ASSERT_EQ(g.tracks.size(), 2u);
    EXPECT_EQ(g.tracks[1].events.size(), 3u);
}

}  // namespace
