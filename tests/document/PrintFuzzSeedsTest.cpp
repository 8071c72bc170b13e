// The committed seeds of the print fuzz target (tests/fuzz/corpus/print)
// beside those its build gathers (the models and the score file reader's
// seeds, tests/fuzz/CMakeLists.txt): the version-2 reader's seeds as whole
// files (there their first byte picks the variant's magic). The damaged
// model of a report lies there too, as it was reported. With
// MELVORA_UPDATE_REFERENCES set they are written afresh.
#include "document/ScoreFile.h"
#include "tests/support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

TEST(PrintFuzzSeeds, TheVersion2SeedsAreWholeFiles)
{
    const fs::path corpus = fs::path(MELVORA_SOURCE_DIR) / "tests/fuzz/corpus/version2";
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(corpus))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<uint8_t> seed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(seed.empty()) << file;
        const uint32_t magic = Version2Magic + seed[0] % 3;
        std::vector<uint8_t> whole{uint8_t(magic), uint8_t(magic >> 8), uint8_t(magic >> 16), uint8_t(magic >> 24)};
        whole.insert(whole.end(), seed.begin() + 1, seed.end());
        fuzzseeds::CheckSeed("print", "v2-" + file.filename().string(), whole);
    }
}
