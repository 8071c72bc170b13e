// A score the program wrote, carrying one object of each line-like kind on
// its notes, on the page anchor and in the gallery
// (tests/fuzz/corpus/midlane_export/line_kinds.qnd, made by the document
// tests), converts with every note in place: the object skipper passes
// over each record exactly as long as the program writes it.
#include "tests/midiconv/support/ExportHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

TEST(ExportProgramObjects, ScoreWithEveryLineKindConvertsWithAllItsNotes)
{
    const std::filesystem::path path =
        std::filesystem::path(MELVORA_SOURCE_DIR) / "tests/fuzz/corpus/midlane_export/line_kinds.qnd";
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    const std::vector<uint8_t> score((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> midi;
    ASSERT_EQ(exporttest::ConvertBytes(score, exporttest::Options(1, 100, 0, 0), midi), MIDLANE_SUCCESS);
    smf::File file;
    std::string error;
    ASSERT_TRUE(smf::Parse(midi, file, error)) << error;
    std::vector<exporttest::Sounding> notes;
    for (const smf::Track& track : file.tracks)
        for (const exporttest::Sounding& n : exporttest::Notes(track))
            notes.push_back(n);
    // Eight quarters rising by step.
    ASSERT_EQ(notes.size(), 8u);
    for (size_t i = 1; i < notes.size(); ++i) {
        EXPECT_EQ(notes[i].on, notes[i - 1].on + 240) << i;
        EXPECT_GT(notes[i].key, notes[i - 1].key) << i;
    }
}

}  // namespace
