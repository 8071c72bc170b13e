// Writes the seed scores of the export's fuzz target when asked to
// (MIDLANE_WRITE_FUZZ_SEEDS=<folder>); otherwise checks that each seed
// converts, so the seeds stay meaningful.
#include "tests/midiconv/support/ExportHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace scorefile;
using namespace exporttest;

namespace {

std::vector<std::pair<std::string, Score>> Seeds()
{
    std::vector<std::pair<std::string, Score>> seeds;
    seeds.push_back({"simple", ScoreWith({{Time(4, 2), Note(kQuarter, 0), Note(kHalf, 1, 1),
                                           Rest(kQuarter), Bar()}})});

    Element tied = Note(kHalf, -7);
    tied.tieBegins = true;
    tied.verses = {Verse{"1.", "la", true, false}};
    Element tiedEnd = Note(kQuarter, -7);
    tiedEnd.tieEnds = true;
    Element box = Note(kWhole, -5);
    box.graphics = {RepeatBox(), Kind(graphicSlur), Kind(graphicPlainText)};
    Element box2 = Note(kWhole, -4);
    box2.graphics = {RepeatBox(2, 2)};
    Element tuplet = Note(kEighth, 0);
    tuplet.tuplet = 0x12;
    seeds.push_back({"repeats", ScoreWith({{Key(1), Note(kQuarter, 0), Bar(kRepeatStart), tied,
                                            tiedEnd, Bar(), box, Bar(kRepeatEnd), box2, tuplet,
                                            MultiRest(3, 10), Bar(kFinal)},
                                           {Clef(2 + 8 + 64), Note(kWhole, 0), Key(0),
                                            Time(3, 2), Rest(kWhole)}})});

    Score graphics = ScoreWith({{Note(kQuarter, 0)}});
    for (int kind = 0; kind <= 15; ++kind)
        graphics.gallery.push_back(Kind(kind));
    graphics.galleryNames = {"a"};
    graphics.pageGraphics = {Kind(graphicTransposing), Kind(graphicMetafile)};
    graphics.templates[0].playbackMap = {35, 2, 36, 37};
    graphics.templates[0].channel = 4;
    seeds.push_back({"graphics", graphics});

    Score voices = ScoreWith({{Note(kHalf, 0), Note(kHalf, 0)}, {Rest(kQuarter), Bar()}});
    voices.systems[0].staves[0].voices.push_back(Voice{{Note(kWhole, 2)}});
    voices.templates[1].percussion = true;
    voices.systems.push_back(voices.systems[0]);
    seeds.push_back({"voices", voices});
    return seeds;
}

TEST(FuzzSeeds, SeedScoresConvert)
{
    const char* folder = std::getenv("MIDLANE_WRITE_FUZZ_SEEDS");
    for (const auto& [name, score] : Seeds()) {
        const std::vector<uint8_t> bytes = Write(score);
        std::vector<uint8_t> midi;
        EXPECT_EQ(ConvertBytes(bytes, Options(1, 90, 1, 1), midi), MIDLANE_SUCCESS) << name;
        if (folder) {
            std::ofstream out(std::filesystem::path(folder) / (name + ".qnd"), std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
    }
}

}  // namespace
