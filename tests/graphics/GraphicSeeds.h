#pragma once
// The graphics reader's fuzz seeds (tests/fuzz/corpus/graphics): a reader
// byte and the record of an object list each, checked against what the
// writer writes now.
#include "tests/graphics/GraphicTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <span>
#include <string>

namespace graphictest {

struct GraphicSeed {
    const char* name;
    uint8_t reader;
    std::function<void(CGraphicObjectList&)> fill;
};

// Each seed's stored file holds its bytes; with MELVORA_UPDATE_REFERENCES
// set, the files are written instead.
inline void CheckGraphicSeeds(std::span<const GraphicSeed> seeds)
{
    const bool update = std::getenv("MELVORA_UPDATE_REFERENCES") != nullptr;
    for (const GraphicSeed& seed : seeds) {
        SCOPED_TRACE(seed.name);
        CGraphicObjectList list;
        seed.fill(list);
        Bytes bytes = {seed.reader};
        const Bytes record = WriteList(list);
        bytes.insert(bytes.end(), record.begin(), record.end());
        const std::string path = std::string(MELVORA_SOURCE_DIR) + "/tests/fuzz/corpus/graphics/" + seed.name;
        if (update) {
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        const Bytes stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(Hex(stored), Hex(bytes));
    }
}

}  // namespace graphictest
