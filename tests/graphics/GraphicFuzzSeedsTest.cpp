// The seed corpus of the graphic list fuzz target is what this writer
// produces: the test compares tests/fuzz/corpus/graphics with freshly
// written lists (MELVORA_UPDATE_REFERENCES=1 rewrites the files). The first
// byte of a seed is the fuzz target's reader choice.
#include "tests/graphics/GraphicTestSupport.h"

#include "graphics/GraphicFactory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

using namespace graphictest;

namespace {

constexpr uint8_t kScoreFactory = 0;
constexpr uint8_t kPlainObjects = 1;
constexpr uint8_t kChordOwner = 2;

CPlainObject* Plain(int type, uint16_t flags, int step, CGraphicAttributes attributes = {})
{
    auto* object = new CPlainObject(type);
    object->SetFlags(flags);
    object->SetStep(step);
    object->SetAttributes(attributes);
    return object;
}

TEST(GraphicFuzzSeeds, CorpusIsWhatTheWriterWrites)
{
    struct Seed {
        const char* name;
        uint8_t reader;
        std::function<void(CGraphicObjectList&)> fill;
    };
    const Seed seeds[] = {
        {"empty_list", kScoreFactory, [](CGraphicObjectList&) {}},
        {"empty_list_chord", kScoreFactory | kChordOwner, [](CGraphicObjectList&) {}},
        {"score_line", kScoreFactory, [](CGraphicObjectList& l) { l.Add(Plain(graphicLine, 0xE000, 0)); }},
        {"plain_line", kPlainObjects, [](CGraphicObjectList& l) { l.Add(Plain(graphicLine, 0xE000, 0)); }},
        {"plain_layers", kPlainObjects | kChordOwner,
         [](CGraphicObjectList& l) {
             l.Add(Plain(graphicSlur, 0xE003, 0, CGraphicAttributes(1, 3, 2, 0x23)));
             l.Add(Plain(graphicRectangle, 0xF000, -1));
             l.Add(Plain(graphicTransposing, 0x2000, 300));
             l.Add(Plain(graphicTrillLine, 0x8FFF, -70000));
         }},
        {"plain_every_kind", kPlainObjects,
         [](CGraphicObjectList& l) {
             for (int type = 0; type < GraphicTypeCount; ++type)
                 l.Add(Plain(type, uint16_t(0xE000 | (type & 1 ? 0x1000 : 0) | type), type - 8));
         }},
    };
    const bool update = std::getenv("MELVORA_UPDATE_REFERENCES") != nullptr;
    for (const Seed& seed : seeds) {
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

}  // namespace
