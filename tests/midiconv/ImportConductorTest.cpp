// The conductor track's tempo, signatures and bar grid, and the properties
// read from a stave track.
#include "midiconv/import/Conductor.h"
#include "midiconv/import/TrackEvents.h"
#include "tests/midiconv/support/MidiFileBuilder.h"

#include <gtest/gtest.h>

namespace {

using midibuild::TrackData;
using namespace midlane;

struct Parsed {
    explicit Parsed(const TrackData& t) : body(t.Body()), track(ParseTrack(body.data(), body.size())) {}
    std::vector<uint8_t> body;
    ParsedTrack track;
};

TEST(ImportConductor, KeyCodesFromTheSignedSharpCount)
{
    TrackData t;
    t.Meta(0, 0x59, {0xFD, 0}).Key(384, 2).Key(768, -7).Key(1152, 7);
    Parsed p(t);
    const ConductorTrack c(p.track, 96);
    EXPECT_EQ(c.KeySignatureAt(0), 4);
    EXPECT_EQ(c.KeySignatureAt(383), 4);
    EXPECT_EQ(c.KeySignatureAt(384), 9);
    EXPECT_EQ(c.KeySignatureAt(800), 0);
    EXPECT_EQ(c.KeySignatureAt(5000), 14);
    EXPECT_EQ(c.NextKeyChange(1).position, 384);
    EXPECT_EQ(c.NextKeyChange(1).key, 9);
    EXPECT_EQ(c.NextKeyChange(1153).position, -1);

    TrackData none;
    Parsed q(none);
    EXPECT_EQ(ConductorTrack(q.track, 96).KeySignatureAt(100), 7);
}

TEST(ImportConductor, TempoFromTheFirstTempoEvent)
{
    struct Case {
        std::vector<uint32_t> tempi;
        int expected;
    } cases[] = {{{500000}, 120}, {{400000}, 150}, {{}, 120}, {{0}, 120}, {{400000, 500000}, 150}};
    for (const Case& c : cases) {
        TrackData t;
        for (size_t i = 0; i < c.tempi.size(); ++i)
            t.Tempo(i * 96, c.tempi[i]);
        Parsed p(t);
        EXPECT_EQ(ConductorTrack(p.track, 96).Tempo(), c.expected);
    }
}

TEST(ImportConductor, ClefFromTheNotesPlayed)
{
    // 20 high notes and 21 low ones between 50 and 59: bass clef.
    TrackData piano;
    for (int i = 0; i < 20; ++i)
        piano.Note(uint64_t(i) * 10, uint64_t(i) * 10 + 5, 60 + i % 12);
    for (int i = 0; i < 21; ++i)
        piano.Note(uint64_t(i) * 10, uint64_t(i) * 10 + 5, 50 + i % 10);
    EXPECT_EQ(ChooseClef(Parsed(piano).track), 74);

    TrackData drums;
    drums.Program(0, 5, 9).Note(0, 10, 80, 9).Note(10, 20, 30, 9);
    EXPECT_EQ(ChooseClef(Parsed(drums).track), 83);

    struct Case {
        std::vector<int> pitches;
        uint8_t clef;
    } cases[] = {
        {{60, 65, 62}, 152},  // treble, all low in its range: sounds an octave lower
        {{76, 80, 90}, 24},   // treble an octave higher
        {{60, 72, 79}, 88},   // treble
        {{40, 45, 30}, 138},  // bass an octave lower
        {{55, 58, 59}, 10},   // bass an octave higher
        {{48, 55, 40}, 74},   // bass
        {{}, 88},             // no notes
    };
    for (const Case& c : cases) {
        TrackData t;
        for (size_t i = 0; i < c.pitches.size(); ++i)
            t.Note(i * 10, i * 10 + 5, c.pitches[i]);
        EXPECT_EQ(ChooseClef(Parsed(t).track), c.clef) << c.pitches.size();
    }
}

TEST(ImportConductor, BarsOfTracksOnTheBarGrid)
{
    TrackData conductor;  // no time signature: 4/4
    Parsed c(conductor);
    const ConductorTrack grid(c.track, 96);
    int64_t bars = 0, end = 0;
    grid.BarCount(3 * 384, bars, end);
    EXPECT_EQ(bars, 3);
    EXPECT_EQ(end, 3 * 384);
    grid.BarCount(3 * 384 + 1, bars, end);
    EXPECT_EQ(bars, 4);
    EXPECT_EQ(end, 4 * 384);
    grid.BarCount(0, bars, end);
    EXPECT_EQ(bars, 0);

    // 3/4 from a tick in the middle of bar 2: it takes effect at its start.
    TrackData changing;
    changing.TimeSig(384 + 100, 3, 2);
    Parsed ch(changing);
    const ConductorTrack g2(ch.track, 96);
    EXPECT_EQ(g2.TimeSignatureAt(383).numerator, 4);
    EXPECT_EQ(g2.TimeSignatureAt(384).numerator, 3);
    EXPECT_EQ(g2.NextTimeSignatureChange(1).position, 384);
    EXPECT_EQ(g2.BarStart(3), 384 + 2 * 288);
    g2.BarCount(384 + 288 + 1, bars, end);
    EXPECT_EQ(bars, 3);
    EXPECT_EQ(end, 384 + 2 * 288);
}

TEST(ImportConductor, SignaturesWithoutABarLengthAreIgnored)
{
    // Numerator 0, an exponent above 12, and a beat shorter than a tick
    // (1/256 at 48 ticks per crotchet) leave 4/4 in force.
    TrackData t;
    t.Meta(0, 0x58, {0, 2, 24, 8}).Meta(10, 0x58, {3, 13, 24, 8}).Meta(20, 0x58, {3, 8, 24, 8});
    Parsed p(t);
    const ConductorTrack c(p.track, 48);
    EXPECT_EQ(c.TimeSignatureAt(1000).numerator, 4);
    EXPECT_EQ(c.TimeSignatureAt(1000).denominator, 4);
    EXPECT_EQ(c.Segments().size(), 1u);
    // The same event with a denominator that has a beat is used.
    TrackData u;
    u.Meta(0, 0x58, {6, 3, 24, 8});
    Parsed q(u);
    const ConductorTrack d(q.track, 48);
    EXPECT_EQ(d.TimeSignatureAt(0).numerator, 6);
    EXPECT_EQ(d.TimeSignatureAt(0).denominator, 8);
    EXPECT_EQ(d.BeatOf(d.TimeSignatureAt(0)), 24);
}

TEST(ImportConductor, SystemEndsRunOnPastTheConductorUpToTheLimit)
{
    TrackData conductor;
    conductor.TimeSig(0, 4, 2);
    conductor.endTick = 12 * 384;  // the conductor reaches the twelfth bar
    Parsed c(conductor);
    const ConductorTrack g(c.track, 96);
    EXPECT_EQ(g.SystemEndTick(0, 4, 10 * 384), 4 * 384 - 1);
    EXPECT_EQ(g.SystemEndTick(8, 4, 10 * 384), 12 * 384 - 1);

    TrackData shortConductor;
    Parsed s(shortConductor);
    const ConductorTrack h(s.track, 96);
    EXPECT_EQ(h.SystemEndTick(8, 4, 10 * 384), 10 * 384 - 1);
}

TEST(ImportConductor, TrackPropertiesAndTexts)
{
    TrackData t;
    t.Text(0, 3, std::string("Oboe\0\0", 6)).Program(0, 40, 2).Volume(0, 90, 2).Note(0, 10, 70, 2);
    Parsed p(t);
    EXPECT_EQ(FindTrackText(p.track, 3), "Oboe");
    EXPECT_EQ(FindTrackText(p.track, 2), "");
    EXPECT_EQ(GetTrackProgram(p.track), 40);
    EXPECT_EQ(GetTrackVolume(p.track), 90);
    EXPECT_EQ(GetTrackChannel(p.track), 2);

    TrackData bare;
    bare.Text(0, 3, std::string("\0", 1)).Note(0, 10, 60, 0).Note(10, 20, 60, 1);
    Parsed b(bare);
    EXPECT_EQ(FindTrackText(b.track, 3), "");
    EXPECT_EQ(GetTrackProgram(b.track), 0);
    EXPECT_EQ(GetTrackVolume(b.track), 100);
    EXPECT_EQ(GetTrackChannel(b.track), 255);
}

TEST(ImportConductor, ReadsStopAtTheEndOfTheBody)
{
    // A text whose length runs past the body, a quantity of five bytes,
    // and a stray data byte before any status.
    const std::vector<uint8_t> bodies[] = {
        {0x00, 0xFF, 0x03, 0x20, 'a', 'b'},
        {0x80, 0x80, 0x80, 0x80, 0x00, 0x90, 60, 100},
        {0x00, 0x40, 0x00, 0x90, 60, 100, 0x10, 0xFF, 0x51, 0x03, 0x07},
    };
    for (const std::vector<uint8_t>& body : bodies) {
        const ParsedTrack p = ParseTrack(body.data(), body.size());
        for (const TrackEvent& e : p.events)
            EXPECT_LE(size_t(e.dataOffset) + e.length, body.size());
    }
    const ParsedTrack stray = ParseTrack(bodies[2].data(), bodies[2].size());
    ASSERT_EQ(stray.events.size(), 1u);
    EXPECT_EQ(stray.events[0].status, 0x90);
    EXPECT_EQ(stray.events[0].data1, 60);
    EXPECT_TRUE(ParseTrack(bodies[1].data(), bodies[1].size()).events.empty());
}

}  // namespace
