// The gallery file fuzz target starts from galleries of the graphics
// reader's seeds (each list the score's factory reads without an owner
// element, written with a name per object or with none) and of the gallery
// file test's own lists; the stored seeds must be what the writer writes
// now (MELVORA_UPDATE_REFERENCES=1 rewrites them).
#include "graphics/GalleryFile.h"
#include "graphics/GraphicFactory.h"
#include "graphics/GraphicObjectList.h"
#include "graphics/LineObject.h"
#include "graphics/SlurObject.h"
#include "platform/archive/Archive.h"
#include "tests/support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::vector<uint8_t> Gallery(const CGraphicObjectList& list, const std::vector<std::string>& names)
{
    CArchive ar = CArchive::ForWriting();
    WriteGallery(ar, list, names);
    return ar.TakeData();
}

TEST(GalleryFuzzSeeds, AreGalleriesOfTheGraphicSeeds)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> seeds;
    for (const auto& entry : fs::directory_iterator(fs::path(MELVORA_SOURCE_DIR) / "tests/fuzz/corpus/graphics"))
        seeds.push_back(entry.path());
    std::sort(seeds.begin(), seeds.end());
    int written = 0;
    for (const fs::path& seed : seeds) {
        std::ifstream in(seed, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The lists of the score's factory; a gallery has no owner element,
        // and a seed written for another reader is none of its lists.
        if (bytes.empty() || (bytes[0] & 1) != 0)
            continue;
        SCOPED_TRACE(seed.filename().string());
        CGraphicObjectList list;
        CArchive ar = CArchive::ForReading(std::span<const uint8_t>(bytes).subspan(1));
        try {
            list.Serialize(ar, nullptr, &CreateGraphicObject);
        } catch (const CArchiveException&) {
            list.DeleteAll();
            continue;
        }
        std::vector<std::string> names;
        for (int i = 0; i < list.GetCount(); ++i)
            names.push_back("entry " + std::to_string(i + 1));
        // Every other seed without its names, which the reader fits.
        if (written++ % 2)
            names.clear();
        fuzzseeds::CheckSeed("gallery", seed.filename().string(), Gallery(list, names));
        list.DeleteAll();
    }
    EXPECT_GE(written, 5);

    CGraphicObjectList list;
    list.Add(new CLineObject(nullptr));
    list.Add(new CSlurObject(nullptr));
    fuzzseeds::CheckSeed("gallery", "more_names", Gallery(list, {"a", "b", "c"}));
    list.DeleteAll();
}

}  // namespace
