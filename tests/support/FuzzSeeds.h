#pragma once
// A fuzz target's seed corpus (tests/fuzz/corpus/<target>/) made from a
// test's fixtures: each seed file must hold what the fixture gives now, so
// the seeds follow the formats; with MELVORA_UPDATE_REFERENCES set the
// files are written instead.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fuzzseeds {

inline void CheckSeed(const std::string& target, const std::string& name, const std::vector<uint8_t>& bytes)
{
    const std::filesystem::path folder = std::filesystem::path(MELVORA_SOURCE_DIR) / "tests/fuzz/corpus" / target;
    const std::filesystem::path path = folder / name;
    if (std::getenv("MELVORA_UPDATE_REFERENCES")) {
        std::filesystem::create_directories(folder);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "missing seed " << path;
    const std::vector<uint8_t> stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(stored, bytes) << "seed " << path << " differs from its fixture";
}

}  // namespace fuzzseeds
