// The test tree's own MIDI reader is what the export tests trust; it is
// checked here on files written by others.
#include "tests/midiconv/support/SmfReader.h"
#include "tests/support/Corpus.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(SmfReader, ReadsTheCorpusOfRealMidiFiles)
{
    const std::filesystem::path dir = testsupport::CorpusMidiDir();
    SKIP_WITHOUT_CORPUS(dir);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".mid")
            continue;
        ++files;
        smf::File f;
        std::string error;
        ASSERT_TRUE(smf::Parse(smf::ReadFileBytes(entry.path().string()), f, error))
            << entry.path() << ": " << error;
        EXPECT_LE(f.format, 1) << entry.path();
        EXPECT_FALSE(f.tracks.empty()) << entry.path();
        size_t notes = 0;
        for (const smf::Track& t : f.tracks)
            for (const smf::Event& e : t.events)
                notes += e.IsNoteOn();
        EXPECT_GT(notes, 0u) << entry.path();
    }
    EXPECT_GT(files, 0);
}

TEST(SmfReader, FollowsRunningStatusAndRefusesDamage)
{
    std::vector<uint8_t> file{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,
                              'M', 'T', 'r', 'k', 0, 0, 0, 14,
                              0x00, 0x90, 60, 100,  // note on
                              0x60, 60, 0,          // running status: note on, velocity 0
                              0x00, 0xC1, 5,        // program change
                              0x00, 0xFF, 0x2F, 0x00};
    smf::File f;
    std::string error;
    ASSERT_TRUE(smf::Parse(file, f, error)) << error;
    ASSERT_EQ(f.tracks.size(), 1u);
    ASSERT_EQ(f.tracks[0].events.size(), 3u);
    EXPECT_TRUE(f.tracks[0].events[1].IsNoteOff());
    EXPECT_EQ(f.tracks[0].events[1].tick, 96u);
    EXPECT_EQ(f.tracks[0].events[2].data.size(), 1u);

    std::vector<uint8_t> cut = file;
    cut.resize(cut.size() - 4);
    EXPECT_FALSE(smf::Parse(cut, f, error));
    std::vector<uint8_t> badData = file;
    badData[24] = 0x80 | 60;  // a data byte with bit 7 set
    smf::File g;
    EXPECT_FALSE(smf::Parse(badData, g, error));
}

}  // namespace
