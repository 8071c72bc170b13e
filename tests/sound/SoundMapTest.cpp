// Sound maps: the overview and markers, reversing, the .qnk file and the
// pitch names of the map list; values above 127 from damaged files.
#include "sound/core/SoundMap.h"

#include "platform/files/ReplacingFile.h"
#include "tests/support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// Each test passes a name of its own, so that they do not overwrite each other's files.
std::string TempFile(const char* name)
{
    return (std::filesystem::temp_directory_path() / (std::string("melvora-") + name)).string();
}

// A tuple lets one EXPECT_EQ check all four counts, in the order unchanged reversible, unchanged
// not reversible, changed reversible, changed not reversible.
std::tuple<int, int, int, int> Overview(const SoundMap& map)
{
    const SoundMapOverview o = ComputeSoundMapOverview(map);
    return {o.unchangedReversible, o.unchangedNotReversible, o.changedReversible, o.changedNotReversible};
}

}  // namespace

TEST(SoundMap, OverviewAndMarkersOfIdentitySharedAndSwappedKeys)
{
    SoundMap map = IdentitySoundMap();
    EXPECT_EQ(Overview(map), std::make_tuple(128, 0, 0, 0));
    for (int k = 0; k < 128; ++k)
        EXPECT_EQ(SoundMapMarkerOf(map, SoundMapCounts(map), k), SoundMapMarker::none);

    // 36 and 38 sent to 42.
    map[36] = 42;
    map[38] = 42;
    // Key 42 still leads to itself but now shares that value with 36 and 38, so it is the one
    // unchanged key that cannot be reversed. 36 and 38 are the two changed ones, which leaves 125.
    EXPECT_EQ(Overview(map), std::make_tuple(125, 1, 0, 2));
    auto n = SoundMapCounts(map);
    EXPECT_EQ(SoundMapMarkerOf(map, n, 36), SoundMapMarker::notReversible);
    EXPECT_EQ(SoundMapMarkerOf(map, n, 38), SoundMapMarker::notReversible);
    EXPECT_EQ(SoundMapMarkerOf(map, n, 42), SoundMapMarker::shared);
    // Key 40 leads to itself and no other key leads there, so it gets no marker.
    EXPECT_EQ(SoundMapMarkerOf(map, n, 40), SoundMapMarker::none);

    // A swap.
    map = IdentitySoundMap();
    map[36] = 38;
    map[38] = 36;
    // After a swap each value still has exactly one key, so both changed keys stay reversible.
    EXPECT_EQ(Overview(map), std::make_tuple(126, 0, 2, 0));
    n = SoundMapCounts(map);
    EXPECT_EQ(SoundMapMarkerOf(map, n, 36), SoundMapMarker::reversible);
    EXPECT_EQ(SoundMapMarkerOf(map, n, 38), SoundMapMarker::reversible);
}

TEST(SoundMap, ValuesAbove127CountAsChangedNotReversibleAndAreNeverIndexed)
{
    SoundMap map = IdentitySoundMap();
    map[10] = 200;
    map[11] = 255;
    EXPECT_EQ(Overview(map), std::make_tuple(126, 0, 0, 2));
    const auto n = SoundMapCounts(map);
    // Key 10 was the only one leading to 10, so that value now has no key. The values 200 and 255
    // lie outside the 128 entries and must not be used as indexes.
    EXPECT_EQ(n[10], 0);
    EXPECT_EQ(SoundMapMarkerOf(map, n, 10), SoundMapMarker::notReversible);
    EXPECT_EQ(FormatPitchName(map[10], 0), "");
    // Reversing from such a map skips those entries.
    SoundMap reversed = IdentitySoundMap();
    ReverseSoundMap(reversed, map);
    for (uint8_t v : reversed)
        EXPECT_LT(v, 128);
    // Nothing leads to 10 in the damaged map, so the entry keeps what it held before the call.
    // ReverseSoundMap writes only the entries it finds a source for, which is why the target
    // starts as the identity.
    EXPECT_EQ(reversed[10], 10);
}

TEST(SoundMap, ReversingASwapGivesTheSwapAndSharedValuesAreAmbiguous)
{
    SoundMap playback = IdentitySoundMap();
    playback[36] = 38;
    playback[38] = 36;
    EXPECT_FALSE(IsSoundMapAmbiguous(playback));
    SoundMap playingIn = IdentitySoundMap();
    ReverseSoundMap(playingIn, playback);
    // A swap is its own inverse: 36 to 38 and 38 to 36 read the same in both directions.
    EXPECT_EQ(playingIn, playback);

    SoundMap shared = IdentitySoundMap();
    shared[40] = 42;
    // Keys 40 and 42 both lead to 42, so there is no single key to go back to.
    EXPECT_TRUE(IsSoundMapAmbiguous(shared));
    SoundMap fromShared = IdentitySoundMap();
    ReverseSoundMap(fromShared, shared);
    EXPECT_EQ(fromShared[42], 42);  // the highest of 40 and 42 wins
    EXPECT_EQ(fromShared[40], 40);  // reached by nothing: kept
}

TEST(SoundMap, FilesHold128BytesAndShortOrDamagedFilesChangeOnlyWhatTheyHave)
{
    const std::string path = TempFile("map.qnk");
    SoundMap map = IdentitySoundMap();
    map[36] = 38;
    map[127] = 0;
    std::string error;
    ASSERT_TRUE(SaveSoundMapFile(path, map, error)) << error;
    EXPECT_EQ(std::filesystem::file_size(path), 128u);
    SoundMap loaded = IdentitySoundMap();
    // An entry that differs from the saved map shows that loading overwrites what was there: a 9
    // left in place would fail the comparison.
    loaded[5] = 9;
    ASSERT_TRUE(LoadSoundMapFile(path, loaded));
    EXPECT_EQ(loaded, map);

    {
        // The inner block closes the stream, so the bytes are in the file before it is loaded.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write("\x05\xC8\x07", 3);  // three bytes, the second 200
    }
    // Entry 0 takes 5 and entry 2 takes 7. The 200 in between is above 127, so entry 1 keeps its
    // 1, and from entry 3 on the file has nothing to give.
    SoundMap partial = IdentitySoundMap();
    ASSERT_TRUE(LoadSoundMapFile(path, partial));
    EXPECT_EQ(partial[0], 5);
    EXPECT_EQ(partial[1], 1);
    EXPECT_EQ(partial[2], 7);
    EXPECT_EQ(partial[3], 3);
    std::remove(path.c_str());
    EXPECT_FALSE(LoadSoundMapFile(path, partial));
}

// Saving replaces the old map only with a whole new one: a write that the
// disk refuses is reported, and the old file stays as it was.
TEST(SoundMap, AFailedSaveIsReportedAndKeepsTheOldMap)
{
    const std::string path = TempFile("kept.qnk");
    SoundMap old = IdentitySoundMap();
    old[40] = 41;
    std::string error;
    ASSERT_TRUE(SaveSoundMapFile(path, old, error)) << error;
    // Differs from the old map at 40 as well as at 60, so a file mixing both maps would not
    // compare equal to the old one.
    SoundMap changed = IdentitySoundMap();
    changed[60] = 61;
    for (FileWriteStep step : {FileWriteStep::createTemporary, FileWriteStep::write, FileWriteStep::sync,
                               FileWriteStep::close, FileWriteStep::replace}) {
        SCOPED_TRACE(int(step));
        // The hook makes exactly one step of the save fail in each round, from creating the
        // temporary file to replacing the old one.
        SetFileFaultHook([&](FileWriteStep s) { return s == step; });
        // Cleared so that the path found below comes from this round's message.
        error.clear();
        EXPECT_FALSE(SaveSoundMapFile(path, changed, error));
        // Removed before the round ends, because the lambda refers to the loop's step, and so that
        // the fault cannot reach later file writes.
        SetFileFaultHook(nullptr);
        EXPECT_NE(error.find(path), std::string::npos) << error;
        SoundMap loaded = IdentitySoundMap();
        ASSERT_TRUE(LoadSoundMapFile(path, loaded));
        EXPECT_EQ(loaded, old);
    }
    // A full disk, and a name that is no file: never "saved".
    EXPECT_FALSE(SaveSoundMapFile("/dev/full", changed, error));
    EXPECT_FALSE(SaveSoundMapFile(std::filesystem::temp_directory_path().string(), changed, error));
    std::remove(path.c_str());
}

// A pipe named as a sound map is refused at once instead of waited on.
TEST(SoundMap, OnlyRegularFilesAreLoaded)
{
    const std::string pipe = TempFile("pipe.qnk");
    // A pipe left by an earlier run would make mkfifo fail.
    std::remove(pipe.c_str());
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    SoundMap map = IdentitySoundMap();
    // Opening a pipe for reading normally blocks until a writer appears, and none does here.
    EXPECT_FALSE(LoadSoundMapFile(pipe, map));
    // A refused load leaves the caller's map as it was.
    EXPECT_EQ(map, IdentitySoundMap());
    std::remove(pipe.c_str());
}

// The sound-map fuzz target starts from the files of these tests' maps.
TEST(SoundMap, FuzzSeedsAreTheFilesOfTheseMaps)
{
    // A map file is just the 128 values in key order, so the map's bytes are the seed.
    auto file = [](const SoundMap& m) { return std::vector<uint8_t>(m.begin(), m.end()); };
    SoundMap shared = IdentitySoundMap();
    shared[36] = shared[38] = 42;
    SoundMap swap = IdentitySoundMap();
    std::swap(swap[36], swap[38]);
    SoundMap damaged = IdentitySoundMap();
    damaged[10] = 200;
    damaged[127] = 0;
    std::vector<uint8_t> longer = file(swap);
    // Makes 130 bytes, two more than a map holds, the first of them out of range.
    longer.insert(longer.end(), {0xFF, 7});
    fuzzseeds::CheckSeed("soundmap", "identity", file(IdentitySoundMap()));
    fuzzseeds::CheckSeed("soundmap", "shared", file(shared));
    fuzzseeds::CheckSeed("soundmap", "swap", file(swap));
    fuzzseeds::CheckSeed("soundmap", "damaged", file(damaged));
    // The same three bytes as the short file loaded above.
    fuzzseeds::CheckSeed("soundmap", "short", {0x05, 0xC8, 0x07});
    fuzzseeds::CheckSeed("soundmap", "longer", longer);
}

TEST(SoundMap, PitchNames)
{
    // From c' at 60 upwards the marks grow to c'" at 84, then a digit takes over: 96 is c4, and
    // 127 lies seven semitones above c6 at 120, so g6. Below c at 48 the letters are capitals,
    // with digits from 24 down. Key 61 has no plain letter and 128 is out of range, so both give
    // an empty name. The letters value changes 71 from h' to b'.
    struct Case {
        int key, letters;
        const char* name;
    } cases[] = {{60, 0, "c'"}, {71, 0, "h'"}, {71, 1, "b'"}, {61, 0, ""}, {36, 0, "C"}, {24, 0, "C1"},
                 {12, 0, "C2"}, {0, 0, "C3"}, {47, 0, "H"}, {48, 0, "c"}, {72, 0, "c\""}, {84, 0, "c'\""},
                 {96, 0, "c4"}, {108, 0, "c5"}, {127, 0, "g6"}, {128, 0, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(FormatPitchName(c.key, c.letters), c.name) << c.key;
}
