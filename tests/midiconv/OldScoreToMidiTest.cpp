// Version-2 score files to MIDI: the tracks, notes, lyrics, conductor
// events, pickup, repeats and status texts of the converter, and damaged
// files.
#include "midiconv/version2/OldScoreToMidi.h"
#include "tests/midiconv/support/ExportHelpers.h"
#include "tests/midiconv/support/SmfReader.h"
#include "tests/support/Version2Writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace v2write;
using exporttest::Sounding;

struct Converted {
    ConvertResult result = 0;
    std::vector<uint8_t> midi;
    smf::File file;
    std::vector<std::string> status;
};

Converted Convert(const std::vector<uint8_t>& bytes, MidiExportOptions o = {1, 100, 0, 0})
{
    Converted c;
    const midlane::StatusText status([&](const std::string& s) { c.status.push_back(s); });
    c.result = midlane::ConvertOldScoreToMidi(bytes.data(), bytes.size(), o, status, c.midi);
    if (c.result == MIDLANE_SUCCESS) {
        std::string error;
        EXPECT_TRUE(smf::Parse(c.midi, c.file, error)) << error;
    }
    return c;
}

Converted Convert(const File& f, MidiExportOptions o = {1, 100, 0, 0})
{
    return Convert(f.ToBytes(), o);
}

// One stave, one system, the elements and the end record.
File OneVoice(std::vector<Element> elements, int variant = 1)
{
    File f;
    f.variant = variant;
    StaffRecord& s = f.AddSystem().Staff(0);
    for (Element& e : elements)
        s.Add(std::move(e));
    s.Add(End());
    return f;
}

void Add(std::vector<uint8_t>& b, std::initializer_list<int> bytes)
{
    for (int x : bytes)
        b.push_back(uint8_t(x));
}

// The smallest variant-1 file with one note, written out by hand.
std::vector<uint8_t> Fixture()
{
    std::vector<uint8_t> b;
    Add(b, {0x8A, 0xE2, 0xB3, 0x74});  // magic, variant 1
    b.insert(b.end(), 36, 0);          // page block
    Add(b, {0xF8, 0x01, 0, 0});        // line spacing, a word
    b.insert(b.end(), 56, 0);          // default font
    Add(b, {1, 0});                    // first page
    Add(b, {0, 0, 0, 0});              // no header, no footer
    Add(b, {4, '$', 2, '#'});          // layout bytes with the substitutes
    Add(b, {2});                       // beam grouping
    b.insert(b.end(), 56, 0);          // names font
    Add(b, {1, 0, 0});                 // alignment, flags
    Add(b, {96, 0});                   // tempo 96
    Add(b, {1, 0});                    // one stave
    Add(b, {5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});  // programs: index 0 is 5
    Add(b, {90, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});  // volumes
    // The stave: spaces, treble clef, one-line word, the two table
    // indexes, a word, transposition 2, brackets; description "", full
    // name "\Fl", short name "".
    Add(b, {4, 0, 4, 0, 88, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0});
    Add(b, {0, 0, 0, 3, 0, '\\', 'F', 'l', 0, 0, 0, 0});
    // One system of one staff record: no lyrics, a word, kind 0, extra
    // spaces, stave 0; a block of a crotchet on step 0 and the end; two
    // records at 0 and 5, the block ends at 9.
    Add(b, {1, 0, 0x04, 0x7F, 1, 0});
    Add(b, {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0});
    Add(b, {9, 0, 0x10, 0x02, 0x00, 0x00, 0xA0, 0x00, 0x30, 0x00, 0x00});
    Add(b, {2, 0, 0, 0, 5, 0, 9, 0});
    Add(b, {0, 0});  // no pictures
    return b;
}

TEST(OldScoreToMidi, TheHandWrittenFileGivesTheseBytes)
{
    const Converted c = Convert(Fixture());
    ASSERT_EQ(c.result, MIDLANE_SUCCESS);
    std::vector<uint8_t> expected{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0, 240};
    // The conductor: the tempo 625000 us (96 a minute).
    Add(expected, {'M', 'T', 'r', 'k', 0, 0, 0, 11, 0, 0xFF, 0x51, 3, 0x09, 0x89, 0x68, 0, 0xFF, 0x2F, 0});
    // The stave: its name without the backslash and with a zero, volume
    // and program at its first element, the note (72 + 2) with velocity
    // 64 for 240 ticks.
    Add(expected, {'M', 'T', 'r', 'k', 0, 0, 0, 27});
    Add(expected, {0, 0xFF, 0x03, 3, 'F', 'l', 0});
    Add(expected, {0, 0xB0, 7, 90, 0, 0xC0, 5});
    Add(expected, {0, 0x90, 74, 64, 0x81, 0x70, 0x80, 74, 64});
    Add(expected, {0, 0xFF, 0x2F, 0});
    EXPECT_EQ(c.midi, expected);
    ASSERT_FALSE(c.status.empty());
    EXPECT_EQ(c.status.back(), "Datei erfolgreich konvertiert (8 Events, " + std::to_string(expected.size()) +
                                   " Bytes)");
}

TEST(OldScoreToMidi, EveryCutOfTheFileIsAReadError)
{
    // (The picture count at the end is not read.)
    const std::vector<uint8_t> whole = Fixture();
    for (size_t n = 0; n + 2 < whole.size(); ++n) {
        const Converted c = Convert(std::vector<uint8_t>(whole.begin(), whole.begin() + long(n)));
        EXPECT_EQ(c.result, MIDLANE_READ_ERROR) << n;
        ASSERT_FALSE(c.status.empty()) << n;
        EXPECT_EQ(c.status.back(), "Dateikonvertierung ist fehlgeschlagen!");
    }
}

TEST(OldScoreToMidi, DamagedRecordsAreReadErrors)
{
    File negative = OneVoice({Note(2, {{0, 0}})});
    negative.systems[0].staffs[0].count = -1;
    File outside = OneVoice({Note(2, {{0, 0}})});
    outside.systems[0].staffs[0].offsets = std::vector<int>{0, 300, 301};
    File systems = OneVoice({});
    systems.systemCount = -4;
    File text = OneVoice({});
    text.systems[0].staffs[0].block = Bytes{0x01, 0, 0, 0, 1, 6, 0, 1, 0, 2, 0, 1, 'a', 'b'};
    for (const File* f : {&negative, &outside, &systems, &text})
        EXPECT_EQ(Convert(*f).result, MIDLANE_READ_ERROR);
}

TEST(OldScoreToMidi, NoStavesGiveTheConductorTrackAlone)
{
    File f;
    f.staves.clear();
    const Converted c = Convert(f);
    ASSERT_EQ(c.result, MIDLANE_SUCCESS);
    ASSERT_EQ(c.file.tracks.size(), 1u);
    EXPECT_EQ(c.midi[11], 1);  // the header names one track
    ASSERT_EQ(c.file.tracks[0].events.size(), 1u);
    EXPECT_EQ(c.file.tracks[0].events[0].data, (std::vector<uint8_t>{0x07, 0xA1, 0x20}));  // 120 a minute
}

TEST(OldScoreToMidi, AStaveOfRestsIsDropped)
{
    File f;
    f.staves.resize(3);
    f.staves[1].fullName = "Rests";
    System& s = f.AddSystem();
    s.Staff(0).Add(Note(2, {{0, 0}})).Add(End());
    s.Staff(1).Add(Rest(2)).Add(Rest(1)).Add(End());
    s.Staff(2).Add(Note(2, {{2, 0}})).Add(End());
    const Converted c = Convert(f);
    ASSERT_EQ(c.result, MIDLANE_SUCCESS);
    ASSERT_EQ(c.file.tracks.size(), 3u);
    EXPECT_EQ(c.midi[11], 3);
    EXPECT_EQ(exporttest::Notes(c.file.tracks[2]), (std::vector<Sounding>{{0, 240, 76, 2}}));
}

TEST(OldScoreToMidi, KeysOfHeadsUnderClefsAndKeys)
{
    struct Case {
        int clef;
        int key;  // 15: none
        int step, alteration;
        int transposition;
        int expected;  // -1: no note
    } cases[] = {
        {88, 15, 0, 0, 0, 72},    // treble, C major
        {88, 8, 0, 0, 0, 79},     // G major
        {88, 6, 0, -1, 0, 76},    // F major, lowered
        {74, 15, 0, 0, 0, 48},    // bass
        {81, 15, 0, 0, 0, 60},    // alto
        {24, 15, 0, 0, 0, 84},    // treble an octave up (octave code 0)
        {152, 15, 0, 0, 0, 60},   // treble an octave down (code 2)
        {88, 15, 3, 1, -5, 73},   // F sharp less 5 semitones
        {74, 15, -30, 0, 0, -1},  // below key 0: no note
        {88, 15, 31, 1, 20, -1},  // above 127
        {74, 15, -29, 0, 13, 12}, // below c = 0 the step is counted down, not wrapped
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.expected);
        File f = OneVoice({Rest(2).Signatures(5, k.key, 2, 0), Note(2, {{k.step, k.alteration}})});
        f.staves[0].clef = k.clef;
        f.staves[0].transposition = k.transposition;
        const Converted c = Convert(f);
        ASSERT_EQ(c.result, MIDLANE_SUCCESS);
        std::vector<Sounding> notes;
        for (size_t t = 1; t < c.file.tracks.size(); ++t)
            notes = exporttest::Notes(c.file.tracks[t]);
        if (k.expected < 0) {
            EXPECT_TRUE(notes.empty());
            continue;
        }
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0].key, k.expected);
        EXPECT_EQ(notes[0].on, 240u);
    }
}

TEST(OldScoreToMidi, ChannelsByStaveAndInstrument)
{
    File f;
    f.staves.resize(11);
    f.staves[2].index12 = 9;   // instrument 9: the percussion channel
    f.staves[3].clef = 83;     // a percussion clef alone changes nothing
    System& s = f.AddSystem();
    for (int k = 0; k < 11; ++k) {
        Element e = Note(2, {{0, 0}});
        if (k == 4)
            e.Signatures(83, 15, 2, 0);  // a percussion clef inside the voice
        s.Staff(k).Add(e).Add(End());
    }
    const Converted c = Convert(f);
    ASSERT_EQ(c.result, MIDLANE_SUCCESS);
    ASSERT_EQ(c.file.tracks.size(), 12u);
    const int expected[11] = {0, 1, 9, 3, 9, 5, 6, 7, 0, 1, 2};
    for (int k = 0; k < 11; ++k) {
        const auto notes = exporttest::Notes(c.file.tracks[size_t(k + 1)]);
        ASSERT_EQ(notes.size(), 1u) << k;
        EXPECT_EQ(notes[0].channel, expected[k]) << k;
    }
    for (const smf::Event& e : c.file.tracks[1].events) {
        if (e.IsNoteOn() || e.IsNoteOff()) {
            EXPECT_EQ(e.data[1], 64);
        }
    }
    // Every tenth event written is told, and the end.
    EXPECT_EQ(c.status, (std::vector<std::string>{"Geschriebene Events: 10", "Geschriebene Events: 20",
                                                  "Geschriebene Events: 30", "Geschriebene Events: 40",
                                                  "Datei erfolgreich konvertiert (57 Events, " +
                                                      std::to_string(c.midi.size()) + " Bytes)"}));
}

TEST(OldScoreToMidi, DurationsTiesAndWhatIsPassedOver)
{
    Element grace = Note(0, {{1, 0}});
    grace.value |= 0x80;  // value 0 with bit 7: a crotchet
    Element skipped = Note(2, {{2, 0}});
    skipped.value |= 0x40;
    Element invisible = Note(3, {{3, 0}});
    invisible.Mark(0x04);
    Element triplet = Note(3, {{4, 0}});
    triplet.tuplet = 0x03;
    const File f = OneVoice({Note(2, {{0, 0}}, 1), grace, skipped, invisible, triplet,
                             Note(3, {{5, 0}}).Mark(0x08), Note(3, {{5, 0}}), Rest(0), Note(0, {{6, 0}})});
    const Converted c = Convert(f, {1, 80, 0, 0});
    ASSERT_EQ(c.result, MIDLANE_SUCCESS);
    // Dotted crotchet 360 (80 %: 288), crotchet, triplet quaver 80, the
    // tied quavers as one note, a whole-bar rest of 4/4, a semibreve.
    EXPECT_EQ(exporttest::Notes(c.file.tracks[1]),
              (std::vector<Sounding>{{0, 288, 72, 0}, {360, 552, 74, 0}, {600, 664, 79, 0}, {680, 896, 81, 0},
                                     {1880, 2648, 83, 0}}));
    const Converted visible = Convert(f, {1, 100, 1, 0});
    ASSERT_EQ(visible.result, MIDLANE_SUCCESS);
    EXPECT_EQ(exporttest::Notes(visible.file.tracks[1]).size(), 6u);
}

TEST(OldScoreToMidi, SyllablesAsLyricEvents)
{
    for (int variant : {0, 1}) {
        SCOPED_TRACE(variant);
        File f = OneVoice({Note(2, {{0, 0}}), Note(2, {{1, 0}}), Note(2, {{2, 0}}), Note(2, {{3, 0}})}, variant);
        f.systems[0].staffs[0].lyrics = "Hal-le lu_~a$b\r\nx#y";
        const Converted c = Convert(f);
        ASSERT_EQ(c.result, MIDLANE_SUCCESS);
        std::vector<std::string> texts;
        const smf::Track& t = c.file.tracks[1];
        for (size_t i = 0; i < t.events.size(); ++i) {
            const smf::Event& e = t.events[i];
            if (e.status != 0xFF || e.metaType != 0x05)
                continue;
            texts.push_back(e.Text());
            // Before the note-on of its time.
            ASSERT_LT(i + 1, t.events.size());
            EXPECT_TRUE(t.events[i + 1].IsNoteOn());
            EXPECT_EQ(t.events[i + 1].tick, e.tick);
        }
        using namespace std::string_literals;
        if (variant == 0)
            EXPECT_EQ(texts, (std::vector<std::string>{"Hal-\0"s, "le\0"s, "lu\0"s, "a$b\0"s}));
        else
            EXPECT_EQ(texts, (std::vector<std::string>{"Hal-\0"s, "le\0"s, "lu\0"s, "a b\0"s}));
        const Converted off = Convert(f, {0, 100, 0, 0});
        EXPECT_TRUE(exporttest::Metas(off.file.tracks[1], 0x05).empty());
    }
}

TEST(OldScoreToMidi, TheConductorTakesTheFirstFullStavesSignatures)
{
    File f;
    f.staves.resize(2);
    System& one = f.AddSystem();
    // Stave 0 holds only its end: the signatures of stave 1 count.
    one.Staff(0).Add(End());
    StaffRecord& b = one.Staff(1);
    b.Add(Rest(2).Signatures(5, 15, 3, 6)).Add(Rest(2)).Add(Rest(2).Signatures(5, 9, 15, 0)).Add(End());
    System& two = f.AddSystem();
    two.Staff(0).Add(Note(2, {{0, 0}}).Signatures(5, 15, 3, 6)).Add(Rest(0)).Add(End());
    two.Staff(1).Add(Note(2, {{0, 0}}).Signatures(5, 15, 2, 3)).Add(End());
    const Converted c = Convert(f);
    ASSERT_EQ(c.result, MIDLANE_SUCCESS);
    std::vector<std::pair<uint64_t, std::vector<uint8_t>>> events;
    for (const smf::Event& e : c.file.tracks[0].events)
        if (e.metaType == 0x58 || e.metaType == 0x59)
            events.emplace_back(e.tick, e.data);
    // 6/8 and C major together first; D major after two crotchets; the
    // second system's 6/8 is no change; stave 1's 3/4 there is not the
    // conductor's.
    EXPECT_EQ(events, (std::vector<std::pair<uint64_t, std::vector<uint8_t>>>{
                          {0, {6, 3, 12, 8}}, {0, {0, 0}}, {480, {2, 0}}}));
}

TEST(OldScoreToMidi, TheFirstShortBarIsThePickup)
{
    const File f = OneVoice({Rest(2).Signatures(5, 15, 2, 3), Note(2, {{0, 0}}).Barline(1), Note(2, {{1, 0}}),
                             Note(2, {{2, 0}}), Note(2, {{3, 0}}).Barline(1), Note(2, {{4, 0}})});
    const Converted c = Convert(f);
    ASSERT_EQ(c.result, MIDLANE_SUCCESS);
    // One crotchet before the first barline of 3/4: the notes move by the
    // bar's other 480 ticks; the conductor's first signatures stay at 0.
    const auto notes = exporttest::Notes(c.file.tracks[1]);
    ASSERT_EQ(notes.size(), 5u);
    EXPECT_EQ(notes[0].on, 240u + 480u);
    EXPECT_EQ(exporttest::Metas(c.file.tracks[0], 0x58)[0]->tick, 0u);
    EXPECT_EQ(exporttest::Metas(c.file.tracks[1], 0x03).size(), 0u);
    // The program and volume stay at the start.
    EXPECT_EQ(c.file.tracks[1].events[0].tick, 0u);
}

TEST(OldScoreToMidi, TheSecondLayerIsMergedIntoTheFirst)
{
    File f;
    System& s = f.AddSystem();
    s.Staff(0, 1).Add(Note(1, {{0, 0}})).Add(End());
    s.Staff(0, 2).Add(Note(2, {{4, 0}})).Add(Note(2, {{5, 0}})).Add(End());
    const Converted c = Convert(f);
    ASSERT_EQ(c.result, MIDLANE_SUCCESS);
    ASSERT_EQ(c.file.tracks.size(), 2u);
    EXPECT_EQ(exporttest::Notes(c.file.tracks[1]),
              (std::vector<Sounding>{{0, 480, 72, 0}, {0, 240, 79, 0}, {240, 480, 81, 0}}));
    EXPECT_EQ(c.status.front(), "Die Spuren werden gemischt: die 1. von 2");
}

TEST(OldScoreToMidi, RepeatsAreWrittenOut)
{
    // |: a b :| c, and |: d [1. e :| f
    const File plain = OneVoice({Note(2, {{0, 0}}).Barline(5), Note(2, {{1, 0}}), Note(2, {{2, 0}}).Barline(4),
                                 Note(2, {{3, 0}})});
    const Converted c = Convert(plain, {1, 100, 0, 1});
    ASSERT_EQ(c.result, MIDLANE_SUCCESS);
    std::vector<int> keys;
    std::vector<uint64_t> ons;
    for (const Sounding& n : exporttest::Notes(c.file.tracks[1])) {
        keys.push_back(n.key);
        ons.push_back(n.on);
    }
    EXPECT_EQ(keys, (std::vector<int>{72, 74, 72, 74, 76, 77}));
    EXPECT_EQ(ons, (std::vector<uint64_t>{0, 240, 480, 720, 960, 1200}));
    const Converted once = Convert(plain);
    EXPECT_EQ(exporttest::Notes(once.file.tracks[1]).size(), 4u);

    Element volta = Note(2, {{1, 0}});
    volta.Object(object::RepeatBox(0, 40, 0, 0, 0x01));
    const File ending = OneVoice({Note(2, {{0, 0}}).Barline(5), volta, Note(2, {{2, 0}}).Barline(4),
                                  Note(2, {{3, 0}})});
    const Converted e = Convert(ending, {1, 100, 0, 1});
    ASSERT_EQ(e.result, MIDLANE_SUCCESS);
    keys.clear();
    for (const Sounding& n : exporttest::Notes(e.file.tracks[1]))
        keys.push_back(n.key);
    // The replay stops where the first ending began.
    EXPECT_EQ(keys, (std::vector<int>{72, 74, 72, 76, 77}));
}

TEST(OldScoreToMidi, ObjectsArePassedOverByTheirLengths)
{
    Font font;
    Element e = Note(2, {{0, 0}});
    e.Object(object::Slur(0, 1, 2, 3, 4, 5, 6, 7, 8))
        .Object(object::TupletBracket(0, 1, 2, 3, 4, 5, 6))
        .Object(object::Hairpin(0, 1, 2, 3, 4))
        .Object(object::StaveLines(0, 1, 2, 3))
        .Object(object::RepeatBox(0, 1, 2, 3, 4))
        .Object(object::TrillLine(0, 1, 2, 3, 4))
        .Object(object::Text(0, 1, 2, 2, "with font", &font))
        .Object(object::Text(0, 1, 2, 0, "plain"))
        .Object(object::Line(0, 1, 2, 3, 4, 5))
        .Object(object::Rectangle(8, 0, 1, 2, 3, 4, 5))
        .Object(object::Rectangle(9, 0, 1, 2, 3, 4, 5))
        .Object(object::Other(11, 0))
        .Object(object::Other(-2, 0));
    const Converted c = Convert(OneVoice({e, Note(2, {{1, 0}})}));
    ASSERT_EQ(c.result, MIDLANE_SUCCESS);
    EXPECT_EQ(exporttest::Notes(c.file.tracks[1]), (std::vector<Sounding>{{0, 240, 72, 0}, {240, 480, 74, 0}}));
}

TEST(OldScoreToMidi, OnlyTheFirst63StavesAreTracks)
{
    File f;
    f.staves.resize(70);
    System& s = f.AddSystem();
    for (int k = 0; k < 70; ++k)
        s.Staff(k).Add(Note(2, {{0, 0}})).Add(End());
    const Converted c = Convert(f);
    ASSERT_EQ(c.result, MIDLANE_SUCCESS);
    EXPECT_EQ(c.file.tracks.size(), 64u);
}

TEST(OldScoreToMidi, ThroughTheExport)
{
    const std::vector<uint8_t> bytes = OneVoice({Note(2, {{0, 0}})}).ToBytes();
    std::vector<uint8_t> midi;
    ASSERT_EQ(exporttest::ConvertBytes(bytes, exporttest::Options(), midi), MIDLANE_SUCCESS);
    smf::File file;
    std::string error;
    ASSERT_TRUE(smf::Parse(midi, file, error)) << error;
    EXPECT_EQ(file.tracks.size(), 2u);
}

}  // namespace
