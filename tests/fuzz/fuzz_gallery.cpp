// Arbitrary bytes read as a gallery file (.qng). Every input must read, be
// refused as no gallery, or fail with the archive's error, never crash,
// hang or leak; what was there before stays as it was unless the whole
// file read. A gallery that reads has one name per object, and what it
// writes reads again and writes the same bytes.
#include "FuzzStart.h"
#include "graphics/GalleryFile.h"
#include "graphics/GraphicObjectList.h"
#include "platform/archive/Archive.h"


#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Write(const CGraphicObjectList& objects, const std::vector<std::string>& names)
{
    CArchive ar = CArchive::ForWriting();
    WriteGallery(ar, objects, names);
    return ar.TakeData();
}

// 1 read, 0 refused, -1 the archive's error.
int Read(std::span<const uint8_t> bytes, CGraphicObjectList& objects, std::vector<std::string>& names)
{
    CArchive ar = CArchive::ForReading(bytes);
    try {
        return ReadGallery(ar, objects, names) ? 1 : 0;
    } catch (const CException&) {
        return -1;
    }
}

}  // namespace

// Qt's font caches, which are never freed at exit; that is not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzTarget(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    CGraphicObjectList objects;
    std::vector<std::string> names = {"kept"};
    if (Read(std::span<const uint8_t>(data, size), objects, names) != 1) {
        if (!objects.IsEmpty() || names != std::vector<std::string>{"kept"})
            std::abort();
        return 0;
    }
    if (int(names.size()) != objects.GetCount())
        std::abort();
    const std::vector<uint8_t> first = Write(objects, names);
    CGraphicObjectList again;
    std::vector<std::string> againNames;
    if (Read(first, again, againNames) != 1 || againNames != names)
        std::abort();
    if (Write(again, againNames) != first)
        std::abort();
    return 0;
}
