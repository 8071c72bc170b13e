// The seeds of the print fuzz target (tests/fuzz/corpus/print): the model
// scores the program ships and the score readers' own seeds, the version-2
// ones as whole files (their first byte picks the variant's magic there).
// With MELVORA_UPDATE_REFERENCES set they are written afresh.
#include "document/ScoreFile.h"
#include "tests/support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<fs::path> FilesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

TEST(PrintFuzzSeeds, SeedsAreTheModelsAndTheReadersSeeds)
{
    const fs::path corpus = fs::path(MELVORA_SOURCE_DIR) / "tests/fuzz/corpus";
    size_t seeds = 0;
    for (const fs::path& model : FilesIn(fs::path(MELVORA_PROGRAM_DIR) / "Models")) {
        std::string name = "model-" + model.filename().string();
        std::replace(name.begin(), name.end(), ' ', '-');
        fuzzseeds::CheckSeed("print", name, FileBytes(model));
        ++seeds;
    }
    EXPECT_GE(seeds, 5u) << "the models are missing";
    // The damaged model of a reliability report: the stave names' font size
    // and width overwritten, which crashed the PDF writer.
    std::vector<uint8_t> damaged = FileBytes(fs::path(MELVORA_PROGRAM_DIR) / "Models/String quartet.qnd");
    ASSERT_GT(damaged.size(), 0x21u);
    std::fill(damaged.begin() + 0x1d, damaged.begin() + 0x20, 0xFF);
    damaged[0x20] = 0x7F;
    fuzzseeds::CheckSeed("print", "damaged-names-font.qnd", damaged);
    for (const fs::path& file : FilesIn(corpus / "scorefile"))
        fuzzseeds::CheckSeed("print", file.filename().string(), FileBytes(file));
    for (const fs::path& file : FilesIn(corpus / "version2")) {
        const std::vector<uint8_t> seed = FileBytes(file);
        ASSERT_FALSE(seed.empty()) << file;
        const uint32_t magic = Version2Magic + seed[0] % 3;
        std::vector<uint8_t> whole{uint8_t(magic), uint8_t(magic >> 8), uint8_t(magic >> 16), uint8_t(magic >> 24)};
        whole.insert(whole.end(), seed.begin() + 1, seed.end());
        fuzzseeds::CheckSeed("print", "v2-" + file.filename().string(), whole);
    }
}
