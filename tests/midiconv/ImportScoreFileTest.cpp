// The bytes of the score file the import writes, its systems, and the
// round trip back to MIDI for music on the grid.
#include "midiconv/import/ScoreOutput.h"
#include "midiconv/midlane.h"
#include "tests/midiconv/support/ImportHelpers.h"
#include "tests/midiconv/support/SmfReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace {

using importtest::ImportBytes;
using importtest::OneStave;

std::vector<uint8_t> Bytes(const std::string& s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

bool StartsWith(const std::vector<uint8_t>& bytes, size_t at, const std::vector<uint8_t>& part)
{
    return bytes.size() >= at + part.size() && std::equal(part.begin(), part.end(), bytes.begin() + long(at));
}

TEST(ImportScoreFile, HeaderTextsAndFlags)
{
    for (int landscape : {0, 1}) {
        midibuild::FileData f = OneStave(96);
        f.tracks[0].Text(0, 2, "Info");
        f.tracks[1].Note(0, 96, 60);
        MidiImportOptions o = midibuild::Options(2);
        o.landscape = landscape;
        std::vector<uint8_t> b;
        ASSERT_EQ(ImportBytes(f.Bytes(), o, b), MIDLANE_SUCCESS);
        std::vector<uint8_t> head = {0x71, 0x6E, 0x64, 0x33, 0x2D, 0x76, 0x3A, 0x61, 4};
        const std::vector<uint8_t> info = Bytes("Info");
        head.insert(head.end(), info.begin(), info.end());
        head.push_back(0x00);
        head.push_back(0x1C);
        const std::vector<uint8_t> creator = Bytes("erstellt von Melvora convert");
        head.insert(head.end(), creator.begin(), creator.end());
        // The score flags: notes move for graphics, as in a new score;
        // bit 4 is the orientation the program reads.
        const uint8_t flags = uint8_t(0x01 | (landscape ? 0x10 : 0x00));
        head.insert(head.end(), {0x4B, 0x10, flags});
        EXPECT_TRUE(StartsWith(b, 0, head));
        ASSERT_GE(b.size(), 4u);
        EXPECT_EQ(std::vector<uint8_t>(b.end() - 4, b.end()), (std::vector<uint8_t>{0, 0, 0, 0}));
        scoreread::Score s;
        std::string error;
        ASSERT_TRUE(scoreread::Read(b, s, error)) << error;
        EXPECT_EQ(s.info[0], "Info");
        EXPECT_EQ(s.flags, flags);
        // Layout values pass through unchanged.
        EXPECT_EQ(s.smallLine, 120);
        EXPECT_EQ(s.normalLine, 200);
        EXPECT_EQ(s.sysDist, 2);
        EXPECT_EQ(s.topSysSpace, 4);
        EXPECT_EQ(s.barNumbers, 1);
        EXPECT_EQ(s.systems[0].beamMode, 3);
        EXPECT_EQ(s.systems[0].flags, 0x12);
        EXPECT_EQ(s.templates[0].above, 4);
        EXPECT_EQ(s.templates[0].barlineMode, 3);
    }
}

TEST(ImportScoreFile, TemplatesFromTheTracks)
{
    midibuild::FileData f;
    f.tracks.resize(4);
    f.tracks[1].Program(0, 40).Volume(0, 90).Note(0, 96, 72);
    f.tracks[2].Note(0, 96, 72, 1);
    f.tracks[3].Note(0, 96, 38, 9).Note(96, 192, 42, 9);
    std::vector<uint8_t> b;
    ASSERT_EQ(ImportBytes(f.Bytes(), midibuild::Options(2), b), MIDLANE_SUCCESS);
    // Program 40 and volume 90 as two one-byte values; none gives 0 and 100.
    const std::vector<uint8_t> programVolume = {0x28, 0x5A};
    EXPECT_NE(std::search(b.begin(), b.end(), programVolume.begin(), programVolume.end()), b.end());
    scoreread::Score s;
    std::string error;
    ASSERT_TRUE(scoreread::Read(b, s, error)) << error;
    ASSERT_EQ(s.templates.size(), 3u);
    EXPECT_EQ(s.templates[0].program, 40);
    EXPECT_EQ(s.templates[0].volume, 90);
    EXPECT_EQ(s.templates[1].program, 0);
    EXPECT_EQ(s.templates[1].volume, 100);
    EXPECT_EQ(s.templates[2].clef, 83);
    EXPECT_TRUE(s.templates[2].percussion);
    EXPECT_EQ(s.templates[2].transposition, -24);
    ASSERT_EQ(s.joins.size(), 1u);
    EXPECT_EQ(s.joins[0].first, 0);
    EXPECT_EQ(s.joins[0].last, 2);
    EXPECT_EQ(s.joins[0].kind, 0);
    for (const scoreread::Staff& st : s.systems[0].staves)
        EXPECT_EQ(st.voices.size(), 1u);
}

TEST(ImportScoreFile, OneStaveHasNoJoin)
{
    midibuild::FileData f = OneStave(96);
    f.tracks[1].Note(0, 96, 60);
    std::vector<uint8_t> b;
    ASSERT_EQ(ImportBytes(f.Bytes(), midibuild::Options(2), b), MIDLANE_SUCCESS);
    scoreread::Score s;
    std::string error;
    ASSERT_TRUE(scoreread::Read(b, s, error)) << error;
    EXPECT_TRUE(s.joins.empty());
    // Clef, time signature, the crotchet, a minim and a crotchet rest, the final barline.
    ASSERT_EQ(s.systems.size(), 1u);
    ASSERT_EQ(s.systems[0].staves.size(), 1u);
    ASSERT_EQ(s.systems[0].staves[0].voices.size(), 1u);
    EXPECT_EQ(s.ElementCount(), 6u);
}

TEST(ImportScoreFile, CompactCodings)
{
    struct Case {
        int32_t value;
        std::vector<uint8_t> bytes;
    } signedCases[] = {{-24, {0xE8}},
                       {40000, {0x7F, 0x40, 0x9C, 0x00, 0x00}},
                       {127, {0x80, 0x7F, 0x00}},
                       {126, {0x7E}},
                       {-127, {0x81}},
                       {-128, {0x80, 0x80, 0xFF}}};
    for (const Case& c : signedCases) {
        midlane::ScoreOutput out;
        out.CompactSigned(c.value);
        EXPECT_EQ(out.Bytes(), c.bytes) << c.value;
    }
    struct UCase {
        uint32_t value;
        std::vector<uint8_t> bytes;
    } unsignedCases[] = {{253, {0xFD}}, {254, {0xFE, 0xFE, 0x00}}, {65536, {0xFF, 0, 0, 1, 0}}};
    for (const UCase& c : unsignedCases) {
        midlane::ScoreOutput out;
        out.CompactUnsigned(c.value);
        EXPECT_EQ(out.Bytes(), c.bytes) << c.value;
    }
    // A buffer stops at its limit.
    midlane::ScoreOutput small(4);
    small.CompactUnsigned(1);
    EXPECT_THROW(small.CompactUnsigned(70000), midlane::OutputFull);
}

// ---------------------------------------------------------------- systems

int Bars(const scoreread::System& s)
{
    return s.staves.at(0).bars;
}

TEST(ImportScoreFile, BarsPerSystem)
{
    midibuild::FileData f = OneStave(96);
    for (int bar = 0; bar < 10; ++bar)
        f.tracks[1].Note(uint64_t(bar) * 384, uint64_t(bar) * 384 + 192, 60 + bar);
    struct Case {
        int perSystem;
        std::vector<int> bars;
    } cases[] = {{0, {10}}, {4, {4, 4, 2}}, {10, {10}}, {3, {3, 3, 3, 1}}, {1, std::vector<int>(10, 1)}};
    for (const Case& c : cases) {
        const scoreread::Score s = importtest::Import(f, midibuild::Options(2, c.perSystem));
        std::vector<int> bars;
        for (const scoreread::System& sys : s.systems) {
            bars.push_back(Bars(sys));
            EXPECT_EQ(sys.flags, &sys == &s.systems[0] ? 0x12 : 0x02);
        }
        EXPECT_EQ(bars, c.bars) << c.perSystem;
        // Only the last system ends with the final barline.
        const auto& last = s.systems.back().staves[0].voices[0].elements;
        EXPECT_EQ(last.back().type, 5);
        EXPECT_EQ(last.back().code, 2);
        if (s.systems.size() > 1) {
            EXPECT_NE(s.systems[0].staves[0].voices[0].elements.back().type, 5);
        }
    }
}

TEST(ImportScoreFile, LongConductorFillsTheLastSystem)
{
    // The conductor reaches bar 12: the last of three 4-bar systems is full.
    midibuild::FileData f = OneStave(96);
    f.tracks[0].endTick = 12 * 384;
    for (int bar = 0; bar < 10; ++bar)
        f.tracks[1].Note(uint64_t(bar) * 384, uint64_t(bar) * 384 + 96, 60);
    const scoreread::Score s = importtest::Import(f, midibuild::Options(2, 4));
    ASSERT_EQ(s.systems.size(), 3u);
    EXPECT_EQ(Bars(s.systems[2]), 4);
}

TEST(ImportScoreFile, NotesAcrossASystemEndAreTied)
{
    midibuild::FileData f = OneStave(96);
    f.tracks[1].Note(0, 288, 60).Note(288, 480, 62).Note(480, 768, 64);
    const scoreread::Score s = importtest::Import(f, midibuild::Options(2, 1));
    ASSERT_EQ(s.systems.size(), 2u);
    // The note from 288 to 480 is a crotchet tied over the system end.
    const auto& v0 = s.systems[0].staves[0].voices[0].elements;
    const auto& v1 = s.systems[1].staves[0].voices[0].elements;
    ASSERT_GE(v1.size(), 2u);
    EXPECT_EQ(v0[v0.size() - 1].ties & 2, 2);
    EXPECT_EQ(v1[1].type, 1);
    EXPECT_EQ(v1[1].ties & 1, 1);
}

// ---------------------------------------------------------------- round trip

struct Sounding {
    int64_t on, off;  // in 1/960 of a crotchet
    int pitch;
    bool operator<(const Sounding& o) const
    {
        return std::tie(on, pitch, off) < std::tie(o.on, o.pitch, o.off);
    }
    bool operator==(const Sounding& o) const = default;
};

std::vector<Sounding> NotesOf(const smf::File& f)
{
    std::vector<Sounding> out;
    for (const smf::Track& t : f.tracks) {
        for (size_t i = 0; i < t.events.size(); ++i) {
            const smf::Event& e = t.events[i];
            if (!e.IsNoteOn())
                continue;
            for (size_t j = i + 1; j < t.events.size(); ++j) {
                const smf::Event& g = t.events[j];
                if (g.IsNoteOff() && g.data[0] == e.data[0] && g.Channel() == e.Channel()) {
                    out.push_back({int64_t(e.tick) * 960 / f.division,
                                   int64_t(g.tick) * 960 / f.division, e.data[0]});
                    break;
                }
            }
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(ImportScoreFile, MusicOnTheGridExportsToTheSameNotes)
{
    // Chords, ties across bars and systems, rests, a dotted note, a key and
    // a time change, two staves; every note ends at the next onset or on a
    // beat, so that legato filling changes nothing.
    midibuild::FileData f;
    f.division = 120;
    f.tracks.resize(3);
    f.tracks[0].Tempo(0, 500000).Key(0, -2).TimeSig(0, 4, 2).TimeSig(4 * 480, 3, 2);
    midibuild::TrackData& up = f.tracks[1];
    up.Note(0, 480, 72).Note(0, 480, 76).Note(480, 600, 74).Note(600, 660, 75).Note(660, 720, 77);
    up.Note(960, 1680, 79).Note(1680, 1920, 70);              // dotted minim, crotchet
    up.Note(1800 + 120, 2400 + 240, 80);                      // across the bar into 3/4
    up.Note(2880, 3120, 61).Note(3120, 3360, 66);
    midibuild::TrackData& down = f.tracks[2];
    down.Note(0, 1920, 48, 1).Note(1920, 3360, 43, 1).Note(1920, 3360, 50, 1);
    for (int perSystem : {0, 1, 2}) {
        std::vector<uint8_t> score;
        ASSERT_EQ(ImportBytes(f.Bytes(), midibuild::Options(4, perSystem), score), MIDLANE_SUCCESS);
        scoreread::Score s;
        std::string error;
        ASSERT_TRUE(scoreread::Read(score, s, error)) << error;
        unsigned char* block = nullptr;
        size_t size = 0;
        const MidiExportOptions eo{1, 100, 0, 0};
        ASSERT_EQ(ConvertQNDToMID(nullptr, score.data(), score.size(), nullptr, &block, &size, &eo,
                                  nullptr, nullptr, 0, 100),
                  MIDLANE_SUCCESS);
        const std::vector<uint8_t> midi(block, block + size);
        MidlaneFree(block);
        smf::File back, source;
        ASSERT_TRUE(smf::Parse(midi, back, error)) << error;
        ASSERT_TRUE(smf::Parse(f.Bytes(), source, error)) << error;
        EXPECT_EQ(NotesOf(back), NotesOf(source)) << perSystem;
    }
}

// The import writes a whole rest inside a 6/4 bar; the export times it as
// the score does (four crotchets), so the next bar starts where it should.
TEST(ImportScoreFile, WholeRestInsideALongerBarKeepsTheLaterNotesInPlace)
{
    midibuild::FileData f = OneStave(96);
    f.tracks[0].TimeSig(0, 6, 2);
    f.tracks[1].Note(0, 96, 60).Note(96, 192, 62).Note(576, 672, 64);
    const scoreread::Score s = importtest::Import(f, midibuild::Options(2));
    const std::vector<scoreread::Element> music = importtest::Music(s);
    ASSERT_GE(music.size(), 3u);
    EXPECT_EQ(music[2].type, 0);
    EXPECT_EQ(music[2].level, 0);
    EXPECT_EQ(music[2].barCount, 0u);
    EXPECT_EQ(importtest::NoteOns(importtest::RoundTrip(f, midibuild::Options(2))),
              (std::vector<std::pair<uint64_t, int>>{{0, 60}, {240, 62}, {1440, 64}}));
}

}  // namespace
