// The quantisation grid from the options or from the shortest note, and
// the split of a format-0 file into a conductor track and channel tracks.
#include "midiconv/import/Format0Split.h"
#include "midiconv/import/NoteValues.h"
#include "tests/midiconv/support/ImportHelpers.h"
#include "tests/midiconv/support/SmfReader.h"

#include <gtest/gtest.h>

namespace {

using importtest::ImportBytes;
using importtest::OneStave;

TEST(ImportGrid, GridAndCheckValueForEveryChoice)
{
    struct Case {
        int choice, division;
        int64_t grid, check;
    } cases[] = {
        {0, 96, 384, 96}, {1, 96, 192, 96}, {2, 96, 96, 96}, {3, 96, 48, 96}, {4, 96, 24, 96},
        {5, 96, 12, 96},  {6, 96, 6, 96},   {7, 96, 0, 96},  {6, 120, 7, 112}, {3, 97, 48, 96},
        {6, 8, 0, 0},
    };
    for (const Case& c : cases) {
        int64_t grid = -1, check = -1;
        midlane::GridForChoice(c.choice, c.division, grid, check);
        EXPECT_EQ(grid, c.grid) << c.choice << " at " << c.division;
        EXPECT_EQ(check, c.check) << c.choice << " at " << c.division;
    }
}

TEST(ImportGrid, AutomaticGridFromTheShortestNote)
{
    struct Case {
        int64_t shortest;
        int division;
        int64_t grid;
    } cases[] = {{25, 120, 30}, {8, 120, 7}, {45, 120, 60}, {23, 120, 30}, {-1, 120, 7},
                 {1000, 120, 7}, {2, 120, 7}, {96, 96, 96}, {72, 96, 96}, {71, 96, 48}};
    for (const Case& c : cases)
        EXPECT_EQ(midlane::AutomaticGrid(c.shortest, c.division), c.grid) << c.shortest;
}

TEST(ImportGrid, AGridThatDoesNotDivideTheDivisionGivesNineWhenChecked)
{
    midibuild::FileData f = OneStave(120);
    f.tracks[1].Note(0, 120, 60).Note(120, 240, 62);
    std::vector<uint8_t> score;
    MidiImportOptions o = midibuild::Options(6);
    EXPECT_EQ(ImportBytes(f.Bytes(), o, score), MIDLANE_GRID_MISMATCH);
    EXPECT_TRUE(score.empty());
    o.checkGrid = 0;
    EXPECT_EQ(ImportBytes(f.Bytes(), o, score), MIDLANE_SUCCESS);

    // Automatic: the shortest note of 8 ticks gives 7, which does not fit.
    midibuild::FileData g = OneStave(120);
    g.tracks[1].Note(0, 8, 60).Note(120, 240, 62);
    o = midibuild::Options(7);
    EXPECT_EQ(ImportBytes(g.Bytes(), o, score), MIDLANE_GRID_MISMATCH);
    o.checkGrid = 0;
    EXPECT_EQ(ImportBytes(g.Bytes(), o, score), MIDLANE_SUCCESS);
    // 25 ticks gives 30, which fits.
    midibuild::FileData h = OneStave(120);
    h.tracks[1].Note(0, 25, 60).Note(120, 240, 62);
    o = midibuild::Options(7);
    EXPECT_EQ(ImportBytes(h.Bytes(), o, score), MIDLANE_SUCCESS);
}

TEST(ImportGrid, SmallDivisionsStillConvert)
{
    // Below 16 ticks per crotchet the finest grids are 0 ticks: one tick is used.
    for (int division : {1, 3, 15}) {
        midibuild::FileData f = OneStave(division);
        f.tracks[1].Note(0, uint64_t(division), 60).Note(uint64_t(division), 4u * division, 64);
        for (int choice : {6, 7}) {
            MidiImportOptions o = midibuild::Options(choice);
            o.checkGrid = 0;
            std::vector<uint8_t> score;
            EXPECT_EQ(ImportBytes(f.Bytes(), o, score), MIDLANE_SUCCESS) << division;
        }
    }
}

// ---------------------------------------------------------------- split

smf::File Split(const midibuild::FileData& f)
{
    const std::vector<uint8_t> bytes = f.Bytes();
    std::vector<uint8_t> copy;
    EXPECT_EQ(midlane::SplitFormat0Bytes(bytes.data(), bytes.size(), copy), MIDLANE_SUCCESS);
    smf::File out;
    std::string error;
    EXPECT_TRUE(smf::Parse(copy, out, error)) << error;
    EXPECT_EQ(out.format, 1);
    return out;
}

midibuild::FileData Format0()
{
    midibuild::FileData f;
    f.format = 0;
    f.tracks.resize(1);
    return f;
}

TEST(ImportSplit, WithoutChannelEventsOnlyTheConductor)
{
    midibuild::FileData f = Format0();
    f.tracks[0].Tempo(0, 500000).Text(0, 3, "Title");
    const smf::File s = Split(f);
    ASSERT_EQ(s.tracks.size(), 1u);
    EXPECT_EQ(s.tracks[0].events.size(), 2u);
}

TEST(ImportSplit, EventsGoToTheirTracks)
{
    midibuild::FileData f = Format0();
    midibuild::TrackData& t = f.tracks[0];
    t.Text(0, 3, "Name").Meta(0, 0x00, {0, 1}).Meta(0, 0x20, {3}).Meta(0, 0x09, {'p'});
    t.Text(0, 5, "la").Note(10, 20, 60, 3);       // the lyric goes to channel 3's track
    t.Text(20, 5, "li").Note(30, 40, 62, 1);      // and this one to channel 1's
    t.Raw(40, {0xF0, 0x02, 0x7E, 0xF7});          // system exclusive: conductor
    t.Text(50, 5, "lo");                          // after the last channel event
    const smf::File s = Split(f);
    ASSERT_EQ(s.tracks.size(), 3u);  // conductor, channel 1, channel 3

    std::vector<uint8_t> conductorTypes;
    for (const smf::Event& e : s.tracks[0].events)
        conductorTypes.push_back(e.status == 0xFF ? e.metaType : e.status);
    EXPECT_EQ(conductorTypes, (std::vector<uint8_t>{3, 0xF0, 5}));
    EXPECT_EQ(s.tracks[0].events[2].Text(), "lo");

    auto lyrics = [](const smf::Track& tr) {
        std::string out;
        for (const smf::Event& e : tr.events)
            if (e.status == 0xFF && e.metaType == 5)
                out += e.Text();
        return out;
    };
    EXPECT_EQ(lyrics(s.tracks[1]), "li");
    EXPECT_EQ(lyrics(s.tracks[2]), "la");
    // Absolute times survive the split.
    EXPECT_EQ(s.tracks[2].events.back().tick, 20u);
    EXPECT_EQ(s.tracks[1].events.front().tick, 20u);
}

TEST(ImportSplit, EveryStatusByteIsWrittenOut)
{
    // Running status through a meta event in the source.
    midibuild::FileData f = Format0();
    f.tracks[0].endOfTrack = false;
    std::vector<uint8_t> body = {0x00, 0x90, 60, 100, 0x00, 0xFF, 0x01, 0x01, 'x',
                                 0x10, 62, 100, 0x10, 60, 0, 0x00, 62, 0, 0x00, 0xFF, 0x2F, 0x00};
    std::vector<uint8_t> file = f.Header(1);
    file.insert(file.end(), {'M', 'T', 'r', 'k', 0, 0, 0, uint8_t(body.size())});
    file.insert(file.end(), body.begin(), body.end());
    std::vector<uint8_t> copy;
    ASSERT_EQ(midlane::SplitFormat0Bytes(file.data(), file.size(), copy), MIDLANE_SUCCESS);
    smf::File s;
    std::string error;
    ASSERT_TRUE(smf::Parse(copy, s, error)) << error;
    ASSERT_EQ(s.tracks.size(), 2u);
    const std::vector<uint8_t> expected = {0x00, 0x90, 60, 100, 0x10, 0x90, 62, 100, 0x10, 0x90,
                                           60,   0,    0x00, 0x90, 62, 0, 0x00, 0xFF, 0x2F, 0x00};
    EXPECT_EQ(s.tracks[1].raw, expected);
}

TEST(ImportSplit, UsedChannelsAndTheNextChannel)
{
    midibuild::TrackData t;
    t.Text(0, 5, "x").Note(0, 10, 60, 4).Program(10, 3, 11);
    const std::vector<uint8_t> body = t.Body();
    bool used[16];
    EXPECT_EQ(midlane::CountUsedChannels(body.data(), body.size(), used), 2);
    EXPECT_TRUE(used[4]);
    EXPECT_TRUE(used[11]);
    EXPECT_EQ(midlane::GetNextEventChannel(body.data(), body.size(), 0, 0), 4);
    // A data byte at the position takes the running status's channel.
    const std::vector<uint8_t> running = {0x00, 61, 100};
    EXPECT_EQ(midlane::GetNextEventChannel(running.data(), running.size(), 0, 0x97), 7);
    EXPECT_EQ(midlane::GetNextEventChannel(running.data(), running.size(), 0, 0), -1);
}

TEST(ImportSplit, DamagedSources)
{
    midibuild::FileData f = Format0();
    f.tracks[0].Note(0, 10, 60);
    std::vector<uint8_t> bytes = f.Bytes();
    std::vector<uint8_t> copy;
    // Not a track chunk first.
    std::vector<uint8_t> other = bytes;
    other[14] = 'X';
    EXPECT_EQ(midlane::SplitFormat0Bytes(other.data(), other.size(), copy), MIDLANE_NOT_MIDI);
    // A body shorter than its length.
    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 2);
    EXPECT_EQ(midlane::SplitFormat0Bytes(cut.data(), cut.size(), copy), MIDLANE_READ_ERROR);
    // A meta event whose length runs past the end ends the walk.
    std::vector<uint8_t> meta = f.Header(1);
    const std::vector<uint8_t> body = {0x00, 0x90, 60, 100, 0x00, 0xFF, 0x03, 0x7F, 'a'};
    meta.insert(meta.end(), {'M', 'T', 'r', 'k', 0, 0, 0, uint8_t(body.size())});
    meta.insert(meta.end(), body.begin(), body.end());
    ASSERT_EQ(midlane::SplitFormat0Bytes(meta.data(), meta.size(), copy), MIDLANE_SUCCESS);
    smf::File s;
    std::string error;
    ASSERT_TRUE(smf::Parse(copy, s, error)) << error;
    ASSERT_EQ(s.tracks.size(), 2u);
    EXPECT_EQ(s.tracks[0].events.size(), 0u);
    EXPECT_EQ(s.tracks[1].events.size(), 1u);
}

}  // namespace
