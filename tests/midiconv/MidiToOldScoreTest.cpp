// The import into the version-2 score format: the fixed bytes it writes,
// the stave records, voices, note records, lyrics and its results.
#include "midiconv/import/ImportDriver.h"
#include "midiconv/version2/MidiToOldScore.h"
#include "tests/midiconv/support/ImportHelpers.h"
#include "tests/midiconv/support/Version2Parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

struct Converted {
    ConvertResult result = 0;
    Bytes bytes;
    std::vector<std::string> status;
    v2parse::File file;
};

// Through the library's own entry, with a sink for its status texts.
Converted ToVersion2(const midibuild::FileData& f, int minDuration = 4, int barsPerSys = 0, int lyrics = 1)
{
    Converted c;
    std::vector<Bytes> bodies;
    for (const midibuild::TrackData& t : f.tracks)
        bodies.push_back(t.Body());
    std::vector<const unsigned char*> pointers;
    std::vector<size_t> sizes;
    for (const Bytes& b : bodies) {
        pointers.push_back(b.data());
        sizes.push_back(b.size());
    }
    const Bytes header = f.Header();
    midlane::ImportSource source;
    source.trackBodies = pointers.data();
    source.trackBodySizes = sizes.data();
    source.header = header.data();
    source.headerSize = header.size();
    MidiImportOptions o = midibuild::Options(minDuration, barsPerSys);
    o.lyrics = lyrics;
    const midlane::StatusText status([&](const std::string& s) { c.status.push_back(s); });
    c.result = midlane::ConvertMidiFileToScore(source, o, false, nullptr, nullptr, c.bytes, status);
    if (c.result == MIDLANE_SUCCESS) {
        std::string error;
        EXPECT_TRUE(v2parse::Parse(c.bytes, c.file, error)) << error;
    }
    return c;
}

// 96 ticks a crotchet, one stave track.
midibuild::FileData Piece()
{
    return importtest::OneStave(96);
}

Bytes Slice(const Bytes& b, size_t from, size_t n)
{
    return Bytes(b.begin() + long(from), b.begin() + long(from + n));
}

// The first font record: 10 zero bytes, weight 265, six zero bytes, 1,
// the size 16, the face in 32 bytes, the height word 0xFFC0, a zero word.
Bytes FirstFont()
{
    Bytes b(10, 0);
    b.insert(b.end(), {0x09, 0x01, 0, 0, 0, 0, 0, 0, 0x01, 16});
    const std::string face = "Times New Roman";
    b.insert(b.end(), face.begin(), face.end());
    b.resize(b.size() + 32 - face.size(), 0);
    b.insert(b.end(), {0xC0, 0xFF, 0x00, 0x00});
    return b;
}

// The others: the words 7 and 0xFFF2 and three zero words, size 10.
Bytes OtherFont()
{
    Bytes b = FirstFont();
    const Bytes head{0x07, 0x00, 0xF2, 0xFF, 0, 0, 0, 0, 0, 0};
    std::copy(head.begin(), head.end(), b.begin());
    b[19] = 10;
    return b;
}

TEST(MidiToOldScore, HeaderBytesAreFixed)
{
    midibuild::FileData f = Piece();
    f.tracks[0].Tempo(0, 600000);  // 100 crotchets a minute
    f.tracks[1].Note(0, 96, 72);
    const Converted c = ToVersion2(f);
    ASSERT_EQ(c.result, MIDLANE_SUCCESS);
    const Bytes& b = c.bytes;
    EXPECT_EQ(Slice(b, 0, 4), (Bytes{0x8A, 0xE2, 0xB3, 0x74}));
    // The page block: a double word, then sixteen words.
    EXPECT_EQ(Slice(b, 4, 36), (Bytes{0x03, 0x67, 0x00, 0x04, 1, 0, 9, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0x2C, 1,
                                      1, 0, 1, 0, 0x2C, 1, 2, 0, 20, 0, 20, 0, 20, 0, 20, 0}));
    EXPECT_EQ(Slice(b, 40, 4), (Bytes{0xF8, 0x01, 0x00, 0x01}));
    EXPECT_EQ(Slice(b, 44, 56), FirstFont());
    EXPECT_EQ(Slice(b, 100, 11), (Bytes{1, 0, 0, 0, 0, 0, 4, 36, 2, 35, 2}));
    EXPECT_EQ(Slice(b, 111, 56), OtherFont());
    EXPECT_EQ(Slice(b, 167, 3), (Bytes{2, 0, 0}));
    EXPECT_EQ(Slice(b, 170, 4), (Bytes{100, 0, 1, 0}));  // tempo, one stave
    EXPECT_EQ(c.file.pictures, 0);
    EXPECT_EQ(c.status, std::vector<std::string>{"Konvertierte Systeme: 1"});
}

TEST(MidiToOldScore, StaveRecordsTablesAndNames)
{
    midibuild::FileData f = Piece();
    f.tracks.resize(4);
    f.tracks[1].Text(0, 0x03, "  Flute \0").Program(0, 73, 2).Volume(0, 90, 2).Note(0, 96, 84, 2);
    f.tracks[2].Note(0, 96, 60);  // no name, no program: channel 0
    f.tracks[3].Program(0, 33, 4).Volume(0, 70, 5).Note(0, 96, 40, 4);
    const Converted c = ToVersion2(f);
    ASSERT_EQ(c.result, MIDLANE_SUCCESS);
    ASSERT_EQ(c.file.staves.size(), 3u);
    // w 4, w 6, the clef, two zero words, the channel twice, a zero word,
    // the bracket codes.
    EXPECT_EQ(c.file.staves[0].fixed, (Bytes{4, 0, 6, 0, 88, 0, 0, 0, 0, 2, 0, 2, 0, 0, 0, '1', '1', '1'}));
    EXPECT_EQ(c.file.staves[1].fixed, (Bytes{4, 0, 6, 0, 81, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '5', '5', '5'}));
    EXPECT_EQ(c.file.staves[2].fixed, (Bytes{4, 0, 6, 0, 74, 0, 0, 0, 0, 4, 0, 4, 0, 0, 0, '8', '8', '8'}));
    EXPECT_EQ(c.file.staves[0].description, "Flute");
    EXPECT_EQ(c.file.staves[0].fullName, "Flute");
    EXPECT_EQ(c.file.staves[1].description, "unbenannt");
    EXPECT_EQ(c.file.staves[1].fullName, "");
    EXPECT_EQ(c.file.staves[2].shortName, "");
    // Programs default to 1, volumes to 100; each at the channel of its
    // event; bit 7 of the first program byte set.
    Bytes programs(16, 1), volumes(16, 100);
    programs[0] |= 0x80;
    programs[2] = 73;
    programs[4] = 33;
    volumes[2] = 90;
    volumes[5] = 70;
    EXPECT_EQ(c.file.programs, programs);
    EXPECT_EQ(c.file.volumes, volumes);
}

TEST(MidiToOldScore, OneStaveHasNoBracketAndAStaveRecordOfItsOwn)
{
    midibuild::FileData f = Piece();
    f.tracks[1].Note(0, 96, 62);
    const Converted c = ToVersion2(f);
    ASSERT_EQ(c.result, MIDLANE_SUCCESS);
    EXPECT_EQ(c.file.staves[0].fixed, (Bytes{4, 0, 6, 0, 88, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x5F, 0x5F, 0x5F}));
}

TEST(MidiToOldScore, ClefsByTheRangeOfTheNotes)
{
    struct Case {
        std::vector<int> pitches;
        int channel;
        uint8_t clef;
    } cases[] = {
        {{72, 74, 60}, 0, 88},      // high
        {{62, 60, 64}, 0, 81},      // middle
        {{60, 61, 40, 41}, 0, 81},  // middle and low tie: middle
        {{40, 45, 62}, 0, 74},      // low
        {{62, 63, 64}, 0, 88},      // all high and middle: high wins ties
        {{40}, 9, 83},              // percussion channel
    };
    for (const Case& k : cases) {
        midibuild::TrackData t;
        uint64_t at = 0;
        for (int p : k.pitches)
            t.Note(at, at + 10, p, k.channel), at += 20;
        const std::vector<uint8_t> body = t.Body();
        EXPECT_EQ(midlane::oldscore::ClefByte(midlane::ParseTrack(body.data(), body.size())), k.clef)
            << int(k.clef);
    }
    const midlane::ParsedTrack empty;
    EXPECT_EQ(midlane::oldscore::ClefByte(empty), 255);
}

TEST(MidiToOldScore, PieceValuesByTheirLengthInHemidemisemiquavers)
{
    using P = midlane::oldscore::Piece;
    struct Case {
        int64_t n;
        P piece;
    } cases[] = {
        {1, {6, 0, 1}},    {2, {5, 0, 2}},    {3, {5, 1, 3}},    {4, {4, 0, 4}},    {5, {4, 0, 4}},
        {6, {4, 1, 6}},    {7, {4, 2, 7}},    {8, {3, 0, 8}},    {11, {3, 0, 8}},   {12, {3, 1, 12}},
        {13, {3, 1, 12}},  {14, {3, 2, 14}},  {15, {3, 2, 14}},  {16, {2, 0, 16}},  {23, {2, 0, 16}},
        {24, {2, 1, 24}},  {27, {2, 1, 24}},  {28, {2, 2, 28}},  {31, {2, 2, 28}},  {32, {1, 0, 32}},
        {47, {1, 0, 32}},  {48, {1, 1, 48}},  {55, {1, 1, 48}},  {56, {1, 2, 56}},  {63, {1, 2, 56}},
        {64, {0, 0, 64}},  {95, {0, 0, 64}},  {96, {0, 1, 96}},  {111, {0, 1, 96}}, {112, {0, 2, 112}},
        {500, {0, 2, 112}},
    };
    for (const Case& c : cases) {
        const P p = midlane::oldscore::PieceFor(c.n);
        EXPECT_EQ(std::make_tuple(p.value, p.dots, p.units),
                  std::make_tuple(c.piece.value, c.piece.dots, c.piece.units))
            << c.n;
    }
}

TEST(MidiToOldScore, PitchesAsStepsFromTheTonic)
{
    using midlane::oldscore::OldNotePosition;
    struct Case {
        int pitch;
        uint8_t clef;
        int key;
        int step, alteration;
    } cases[] = {
        {72, 88, 7, 0, 0},    // treble C5 is step 0
        {73, 88, 7, 0, 1},    // raised C in C major
        {82, 88, 7, 5, 1},    // raised A, not lowered B
        {73, 88, 8, -3, -1},  // G major: a raised note is the next step lowered
        {79, 88, 8, 0, 0},    // G major's tonic
        {48, 74, 7, 0, 0},    // bass clef
        {60, 81, 7, 0, 0},    // alto clef
        {38, 83, 7, -6, 0},   // percussion adds 14 to -20
    };
    for (const Case& c : cases) {
        const auto h = OldNotePosition(c.pitch, c.clef, c.key);
        EXPECT_EQ(std::make_pair(h.step, h.alteration), std::make_pair(c.step, c.alteration)) << c.pitch;
    }
}

TEST(MidiToOldScore, NotesRestsAndTiesInBars)
{
    midibuild::FileData f = Piece();
    f.tracks[0].TimeSig(0, 3, 2);
    // A crotchet on the second beat, a note from the third beat over the
    // bar line for two crotchets, then silence to the end of bar 2.
    f.tracks[1].Note(96, 192, 72).Note(192, 384, 74);
    f.tracks[1].endTick = 576;
    const Converted c = ToVersion2(f);
    ASSERT_EQ(c.result, MIDLANE_SUCCESS);
    ASSERT_EQ(c.file.systems.size(), 1u);
    const v2parse::System& s = c.file.systems[0];
    EXPECT_EQ(s.flags & 0xFF, 0x04 | 0x02);  // full names, a time signature at the start; not justified
    EXPECT_EQ(s.layout, 1);
    ASSERT_EQ(s.staffs.size(), 1u);
    const v2parse::Staff& st = s.staffs[0];
    EXPECT_EQ(st.skipped, 1);
    EXPECT_EQ(st.kind, 0);
    EXPECT_EQ(st.stave, 0);
    const auto& r = st.records;
    ASSERT_EQ(r.size(), 6u);
    // A crotchet rest carrying the meter and key (clef none, key 7 with
    // exponent 2, numerator 3), two crotchets tied over the bar line,
    // a crotchet and a minim rest, the end.
    EXPECT_TRUE(r[0].hasSignatures);
    EXPECT_EQ(std::make_tuple(r[0].clef, r[0].keyMeter, r[0].numerator), std::make_tuple(5, 7 | 2 << 4, 3));
    EXPECT_TRUE(r[0].IsRest());
    EXPECT_EQ(r[0].Value(), 2);
    EXPECT_EQ(r[1].Steps(), std::vector<int>{0});
    EXPECT_FALSE(r[1].Tied());
    EXPECT_EQ(r[2].Steps(), std::vector<int>{1});
    EXPECT_EQ(r[2].Value(), 2);
    EXPECT_TRUE(r[2].Tied());
    EXPECT_EQ(r[3].Steps(), std::vector<int>{1});
    EXPECT_FALSE(r[3].Tied());
    EXPECT_TRUE(r[4].IsRest());
    EXPECT_EQ(r[4].Value(), 1);
    EXPECT_EQ(r[4].Dots(), 0);
    EXPECT_TRUE(r[5].IsEnd());
    EXPECT_EQ(st.block.size(), size_t(st.offsets.back()));
    for (size_t i = 1; i < r.size(); ++i)
        EXPECT_FALSE(r[i].hasSignatures) << i;
    EXPECT_EQ(Slice(st.block, size_t(st.offsets[5]), 4), (Bytes{0x00, 0x30, 0x00, 0x00}));
}

TEST(MidiToOldScore, ASemibreveRestIsTwoMinimsInFourFour)
{
    midibuild::FileData f = Piece();
    f.tracks[1].Note(384, 480, 72);
    f.tracks[1].endTick = 768;
    const Converted c = ToVersion2(f);
    ASSERT_EQ(c.result, MIDLANE_SUCCESS);
    const auto& r = c.file.systems[0].staffs[0].records;
    ASSERT_GE(r.size(), 3u);
    EXPECT_TRUE(r[0].IsRest());
    EXPECT_EQ(r[0].Value(), 1);
    EXPECT_TRUE(r[1].IsRest());
    EXPECT_EQ(r[1].Value(), 1);
    EXPECT_EQ(r[2].Steps(), std::vector<int>{0});
}

TEST(MidiToOldScore, ChangesOfMeterAndKeyGoIntoTheNextRecordAsTheTriple)
{
    midibuild::FileData f = Piece();
    f.tracks[0].Key(0, 1).TimeSig(384, 3, 2).Key(384, -2);
    f.tracks[1].Note(0, 384, 79).Note(384, 480, 70);
    f.tracks[1].endTick = 672;
    const Converted c = ToVersion2(f, 4, 1);
    ASSERT_EQ(c.result, MIDLANE_SUCCESS);
    ASSERT_EQ(c.file.systems.size(), 2u);
    const auto& first = c.file.systems[0].staffs[0].records;
    EXPECT_EQ(std::make_tuple(first[0].clef, first[0].keyMeter, first[0].numerator), std::make_tuple(5, 8 | 2 << 4, 4));
    EXPECT_EQ(first[0].Steps(), std::vector<int>{0});
    // Never the flag 0x02 of a barline.
    for (const v2parse::System& s : c.file.systems)
        for (const v2parse::Record& r : s.staffs[0].records)
            EXPECT_EQ(r.flags & 0x0B, 0);
    const auto& second = c.file.systems[1].staffs[0].records;
    ASSERT_TRUE(second[0].hasSignatures);
    EXPECT_EQ(std::make_tuple(second[0].keyMeter, second[0].numerator), std::make_tuple(5 | 2 << 4, 3));
    // The B flat in B flat major is its tonic, an octave below step 0.
    EXPECT_EQ(second[0].Steps(), std::vector<int>{-7});
    // Justified (each system holds fewer bars than the piece), the second
    // with its time signature after the change.
    EXPECT_EQ(c.file.systems[0].flags & 0xFF, 0x07);
    EXPECT_EQ(c.file.systems[1].flags & 0xFF, 0x07);
    EXPECT_EQ(c.status, (std::vector<std::string>{"Konvertierte Systeme: 1", "Konvertierte Systeme: 2"}));
}

TEST(MidiToOldScore, TwoVoicesWhereTheTrackPlaysThemAtOnce)
{
    midibuild::FileData f = Piece();
    // A minim and a crotchet starting together.
    f.tracks[1].Note(0, 192, 60).Note(0, 96, 72);
    const Converted poly = ToVersion2(f);
    ASSERT_EQ(poly.result, MIDLANE_SUCCESS);
    // Two crotchets, two crotchets: one voice.
    midibuild::FileData g = Piece();
    g.tracks[1].Note(0, 96, 60).Note(96, 192, 72);
    const Converted mono = ToVersion2(g);
    ASSERT_EQ(mono.result, MIDLANE_SUCCESS);

    const v2parse::System& two = poly.file.systems[0];
    EXPECT_EQ(two.layout, 2);
    ASSERT_EQ(two.staffs.size(), 2u);
    EXPECT_EQ(two.staffs[0].kind, 1);
    EXPECT_EQ(two.staffs[0].skipped, 1);
    EXPECT_EQ(two.staffs[1].kind, 2);
    EXPECT_EQ(two.staffs[1].skipped, 0);
    EXPECT_EQ(two.staffs[1].stave, 0);
    EXPECT_EQ(two.staffs[0].records[0].Steps(), std::vector<int>{-7});
    EXPECT_EQ(two.staffs[0].records[0].Value(), 1);
    EXPECT_EQ(two.staffs[1].records[0].Steps(), std::vector<int>{0});
    EXPECT_EQ(two.staffs[1].records[0].Value(), 2);
    const v2parse::System& one = mono.file.systems[0];
    EXPECT_EQ(one.layout, 1);
    EXPECT_EQ(one.staffs[0].kind, 0);
    EXPECT_EQ(midlane::oldscore::VoiceCount(midlane::ParsedTrack(), {}, 0, 0, 24), 1);
}

TEST(MidiToOldScore, ANoteWithTheChordsOnsetJoinsItInOneVoice)
{
    midibuild::FileData f = Piece();
    // A crotchet and a quaver together, then crotchets: the polyphony
    // test ends at 0, one voice; the quaver stays with the chord.
    f.tracks[1].Note(0, 96, 72).Note(0, 48, 76).Note(96, 192, 74).Note(192, 288, 76);
    const Converted c = ToVersion2(f);
    ASSERT_EQ(c.result, MIDLANE_SUCCESS);
    const v2parse::System& s = c.file.systems[0];
    ASSERT_EQ(s.layout, 1);
    const auto& r = s.staffs[0].records;
    EXPECT_EQ(r[0].Steps(), (std::vector<int>{0, 2}));
    EXPECT_EQ(r[0].Value(), 2);
    EXPECT_EQ(r[1].Steps(), std::vector<int>{1});
    EXPECT_EQ(r[2].Steps(), std::vector<int>{2});
}

TEST(MidiToOldScore, ChordsAndPercussion)
{
    midibuild::FileData f = Piece();
    f.tracks[1].Note(0, 96, 76).Note(0, 96, 72).Note(0, 96, 79).Note(0, 96, 73);
    f.tracks.resize(3);
    f.tracks[2].Note(0, 96, 38, 9);
    const Converted c = ToVersion2(f);
    ASSERT_EQ(c.result, MIDLANE_SUCCESS);
    const auto& chord = c.file.systems[0].staffs[0].records[0];
    // In ascending steps; C sharp finds its step taken by C and is
    // written as D flat.
    EXPECT_EQ(chord.flags >> 4, 4);
    EXPECT_EQ(chord.Steps(), (std::vector<int>{0, 1, 2, 4}));
    EXPECT_EQ(chord.Alterations(), (std::vector<int>{0, -1, 0, 0}));
    const auto& drum = c.file.systems[0].staffs[1].records[0];
    EXPECT_EQ(drum.mark & 0x40, 0x40);
    EXPECT_EQ(drum.Steps(), std::vector<int>{-6});
    EXPECT_EQ(c.file.staves[1].Clef(), 83);
    // Its steps are 14 higher, and its transposition two octaves down.
    EXPECT_EQ(Slice(c.file.staves[1].fixed, 13, 2), (Bytes{0xE8, 0xFF}));
    EXPECT_EQ(Slice(c.file.staves[0].fixed, 13, 2), (Bytes{0, 0}));
}

TEST(MidiToOldScore, SyllablesBecomeTheVoicesText)
{
    midibuild::FileData f = Piece();
    f.tracks[1].Text(0, 0x05, "Hal-").Note(0, 96, 72);
    f.tracks[1].Text(96, 0x05, "le").Note(96, 192, 72).Note(192, 288, 74);  // held over two notes
    f.tracks[1].Text(288, 0x05, "new york  ").Note(288, 384, 76);
    const Converted c = ToVersion2(f);
    ASSERT_EQ(c.result, MIDLANE_SUCCESS);
    EXPECT_EQ(c.file.systems[0].staffs[0].lyrics, "Hal- le$new$york");
    const Converted none = ToVersion2(f, 4, 0, 0);
    ASSERT_EQ(none.result, MIDLANE_SUCCESS);
    EXPECT_EQ(none.file.systems[0].staffs[0].lyrics, "");
}

TEST(MidiToOldScore, NotesAroundASystemEndAndRepeatedKeys)
{
    using Notes = std::vector<std::pair<uint64_t, int>>;
    struct Case {
        const char* name;
        std::vector<std::array<uint64_t, 3>> notes;  // on, off, key
        Notes back;
    } cases[] = {
        // The first note is held into the next system, where the next note
        // starts its first beat: the first ends at the system end, the
        // second is struck on time.
        {"held over the system end", {{0, 480, 72}, {384, 480, 72}}, {{0, 72}, {960, 72}}},
        {"held over, another key", {{0, 480, 72}, {384, 480, 76}}, {{0, 72}, {960, 76}}},
        // A key struck again at one snapped onset, held longer, which gives
        // the stave two voices: the second voice does not sound it again.
        {"struck twice", {{0, 20, 72}, {40, 340, 72}}, {{0, 72}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        midibuild::FileData f = Piece();
        for (const auto& n : c.notes)
            f.tracks[1].Note(n[0], n[1], int(n[2]));
        EXPECT_EQ(importtest::ThroughVersion2(f.Bytes(), midibuild::Options(2, 1)), c.back);
    }
    // In one voice it is one head, not a second one on a neighbouring step
    // (a D double flat) that the program would sound as the key again.
    midibuild::FileData f = Piece();
    f.tracks[1].Note(0, 96, 72).Note(10, 96, 72).Note(10, 96, 76);
    const Converted c = ToVersion2(f, 2);
    ASSERT_EQ(c.result, MIDLANE_SUCCESS);
    EXPECT_EQ(c.file.systems[0].staffs[0].records[0].Steps(), (std::vector<int>{0, 2}));
}

// A chord whose keys cannot each have a step of their own, the format
// holding one head per step and no double sharp: E, F, F sharp and G in C
// major leave F sharp no step (its own is F's, G's is taken, and E's would
// need a double sharp), so it is not written.
TEST(MidiToOldScore, AKeyWithoutAStepOfItsOwnIsLeftOut)
{
    midibuild::FileData f = Piece();
    for (int key : {64, 65, 67, 66})
        f.tracks[1].Note(0, 96, key);
    EXPECT_EQ(importtest::ThroughVersion2(f.Bytes(), midibuild::Options(2)),
              (std::vector<std::pair<uint64_t, int>>{{0, 64}, {0, 65}, {0, 67}}));
}

// Generated tracks of chords of white keys (each its own step) with onsets
// and lengths at random, many around system ends, often two voices at once:
// every note comes back once, at its snapped onset, whether it lies in the
// first voice or the second, is carried over a system end or follows one.
TEST(MidiToOldScore, EveryNoteComesBackThroughTheFormat)
{
    static constexpr int kWhite[7] = {0, 2, 4, 5, 7, 9, 11};
    std::mt19937 random(2);
    for (int round = 0; round < 300; ++round) {
        const int division = round % 2 ? 96 : 480;
        const int minDuration = 2 + round % 3;
        const int64_t grid = division >> (minDuration - 2);
        const int barsPerSys = round % 3;
        const int64_t system = int64_t(division) * 4 * std::max(1, barsPerSys);
        midibuild::FileData f = Piece();
        f.division = division;
        for (int n = 0; n < 30; ++n) {
            const int64_t near = system * (1 + int64_t(random() % 4));
            const int64_t on = n % 2 ? int64_t(random() % uint32_t(8 * system))
                                     : std::max<int64_t>(0, near - grid + int64_t(random() % uint32_t(2 * grid)));
            const int64_t length = 1 + int64_t(random() % uint32_t(6 * grid));
            const int pitch = 48 + 12 * int(random() % 3) + kWhite[random() % 7];
            f.tracks[1].Note(uint64_t(on), uint64_t(on + length), pitch);
        }
        SCOPED_TRACE("round " + std::to_string(round));
        smf::File source;
        std::string error;
        const Bytes bytes = f.Bytes();
        ASSERT_TRUE(smf::Parse(bytes, source, error));
        ASSERT_EQ(importtest::ThroughVersion2(bytes, midibuild::Options(minDuration, barsPerSys)),
                  importtest::SnappedNoteOns(source, grid));
    }
}

TEST(MidiToOldScore, Results)
{
    midibuild::FileData f = Piece();
    f.tracks[1].Raw(0, {0x90, 60, 100});  // never ends
    const Converted open = ToVersion2(f);
    EXPECT_EQ(open.result, MIDLANE_NOT_MIDI);
    EXPECT_EQ(open.status, std::vector<std::string>{"Dateikonvertierung ist fehlgeschlagen!"});

    midibuild::FileData g = Piece();
    g.tracks[1].Note(0, 96, 60);
    const Converted automatic = ToVersion2(g, 7);
    EXPECT_EQ(automatic.result, MIDLANE_GRID_MISMATCH);
    EXPECT_EQ(automatic.status, std::vector<std::string>{"Dateikonvertierung ist fehlgeschlagen!"});

    // Through the export and a file, the destination replaced.
    importtest::TempFile src(g.Bytes(), "v2src");
    importtest::TempFile dst(Bytes{'o', 'l', 'd'}, "v2dst");
    const MidiImportOptions o = midibuild::Options(4);
    ASSERT_EQ(ConvertMIDToQND(src.Path(), nullptr, nullptr, nullptr, 0, dst.Path(), nullptr, nullptr, &o, nullptr,
                              nullptr, 1),
              MIDLANE_SUCCESS);
    const Bytes written = importtest::ReadBytes(dst.Path());
    ASSERT_GE(written.size(), 4u);
    EXPECT_EQ(Slice(written, 0, 4), (Bytes{0x8A, 0xE2, 0xB3, 0x74}));
}

}  // namespace
