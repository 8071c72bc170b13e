// Score files the program itself writes convert: the file with an object of
// each graphic kind on its notes and a page text (a fixture of the
// document tests) is skipped object by object and gives its notes.
#include "tests/midiconv/support/ExportHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace exporttest;

namespace {

TEST(ProgramFixtures, ScoreWithEveryGraphicKindConverts)
{
    const std::filesystem::path path =
        std::filesystem::path(MELVORA_SOURCE_DIR) / "tests/fuzz/corpus/scorefile/graphic-kinds.qnd";
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> midi;
    ASSERT_EQ(ConvertBytes(bytes, Options(), midi), MIDLANE_SUCCESS);
    smf::File file;
    std::string error;
    ASSERT_TRUE(smf::Parse(midi, file, error)) << error;
    int notes = 0;
    for (const auto& track : file.tracks)
        for (const auto& event : track.events)
            notes += event.IsNoteOn();
    EXPECT_EQ(notes, 16);
}

}  // namespace
