// Seeds of the graphic list fuzz target with a record of each line-like
// kind, as the writer writes them: the test compares the files in
// tests/fuzz/corpus/graphics with freshly written lists
// (MELVORA_UPDATE_REFERENCES=1 rewrites them). The first byte of a seed is
// the fuzz target's reader choice: 4 the score's factory with drawing and
// hit tests, 6 the same for a chord owner.
#include "tests/graphics/GraphicTestSupport.h"

#include "graphics/GraphicFactory.h"
#include "graphics/PolygonObject.h"
#include "graphics/RepeatBoxObject.h"
#include "graphics/SlurObject.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

using namespace graphictest;

namespace {

TEST(LineKindSeeds, CorpusHoldsARecordOfEachKind)
{
    struct Seed {
        const char* name;
        uint8_t reader;
        std::function<void(CGraphicObjectList&)> fill;
    };
    auto kind = [](int type) { return [type](CGraphicObjectList& l) { l.Add(CreateGraphicObject(type)); }; };
    const Seed seeds[] = {
        {"kind_line", 4, kind(graphicLine)},
        {"kind_rectangle", 4, kind(graphicRectangle)},
        {"kind_polygon", 6,
         [](CGraphicObjectList& l) {
             CChord owner;
             auto* star = new CPolygonObject(&owner, 10);
             star->MakeStar(40);
             star->SetOwner(nullptr);
             l.Add(star);
         }},
        {"kind_wavy_line", 4, kind(graphicWavyLine)},
        {"kind_slur", 6,
         [](CGraphicObjectList& l) {
             auto* slur = new CSlurObject;
             slur->SetDashSpace(32);
             slur->SetDashFlags(75);
             slur->SetAnchorOffset(3);
             l.Add(slur);
         }},
        {"kind_stave_lines", 4, kind(graphicStaveLines)},
        {"kind_hairpin", 4, kind(graphicHairpin)},
        {"kind_repeat_box", 6,
         [](CGraphicObjectList& l) {
             auto* box = new CRepeatBoxObject;
             box->SetNumbers(1, 3);
             box->SetBroken(true);
             l.Add(box);
         }},
        {"kind_tuplet_bracket", 6, kind(graphicTupletBracket)},
        {"kind_trill_line", 4, kind(graphicTrillLine)},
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
