#pragma once
// A corpus MIDI file imported with the program's default settings, as the
// bytes of a score file; empty when the corpus is not there.
#include "midiconv/midlane.h"
#include "tests/support/Corpus.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

inline std::vector<uint8_t> ImportCorpusFile(const std::string& name)
{
    const std::string path = testsupport::CorpusMidiFile(name);
    if (!std::ifstream(path))
        return {};
    unsigned char* block = nullptr;
    size_t size = 0;
    const ConvertResult r =
        ConvertMIDToQND(path.c_str(), nullptr, nullptr, nullptr, 0, nullptr, &block, &size, nullptr, nullptr, nullptr, 0);
    std::vector<uint8_t> bytes(block, block + size);
    MidlaneFree(block);
    EXPECT_EQ(r, MIDLANE_SUCCESS) << name;
    return bytes;
}
