// Seeds of the graphic list fuzz target with a record of each line-like
// kind, as the writer writes them: the test compares the files in
// tests/fuzz/corpus/graphics with freshly written lists
// (MELVORA_UPDATE_REFERENCES=1 rewrites them). The first byte of a seed is
// the fuzz target's reader choice: 4 the score's factory with drawing and
// hit tests, 6 the same for a chord owner.
#include "tests/graphics/GraphicSeeds.h"

#include "graphics/GraphicFactory.h"
#include "graphics/PolygonObject.h"
#include "graphics/RepeatBoxObject.h"
#include "graphics/SlurObject.h"

#include <gtest/gtest.h>

using namespace graphictest;

namespace {

TEST(LineKindSeeds, CorpusHoldsARecordOfEachKind)
{
    auto kind = [](int type) { return [type](CGraphicObjectList& l) { l.Add(CreateGraphicObject(type)); }; };
    const GraphicSeed seeds[] = {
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
    CheckGraphicSeeds(seeds);
}

}  // namespace
