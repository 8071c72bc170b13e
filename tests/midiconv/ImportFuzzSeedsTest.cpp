// The seeds of the import's fuzz target stay meaningful: each one converts
// and reads back with full bars.
#include "tests/midiconv/support/ImportHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(ImportFuzzSeeds, EverySeedConverts)
{
    const std::filesystem::path dir =
        std::filesystem::path(MELVORA_SOURCE_DIR) / "tests/fuzz/corpus/midlane_import";
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        SCOPED_TRACE(entry.path().string());
        ++seeds;
        for (int choice : {2, 4, 7}) {
            MidiImportOptions o = midibuild::Options(choice, 2);
            o.checkGrid = 0;
            o.triplets = 1;
            std::vector<uint8_t> score;
            ASSERT_EQ(importtest::ImportBytes(importtest::ReadBytes(entry.path()), o, score),
                      MIDLANE_SUCCESS);
            scoreread::Score s;
            std::string error;
            EXPECT_TRUE(scoreread::Read(score, s, error)) << error;
        }
    }
    EXPECT_GE(seeds, 3);
}

}  // namespace
