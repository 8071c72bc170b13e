// A template system record from outside: the first byte picks the file
// revision (0 the oldest, else the current one), the rest is the record.
// Reading must never crash; what reads must write and read back unchanged,
// and the layout queries must stay defined on whatever was read.
#include "FuzzStart.h"
#include "model/templates/TemplateSystem.h"
#include "platform/archive/Archive.h"


#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

std::vector<uint8_t> Write(CTemplateSystem& ts)
{
    CArchive ar = CArchive::ForWriting();
    ts.Serialize(ar);
    return ar.TakeData();
}

}  // namespace

// The font lookups of arbitrary font names leave fontconfig patterns in
// Qt's font caches, which are never freed at exit; that is not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzTarget(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    CTemplateSystem ts;
    CArchive ar = CArchive::ForReading(std::span<const uint8_t>(data + 1, size - 1));
    if (data[0] == 0)
        ar.Context().fileRevision = 0;
    try {
        ts.Serialize(ar);
    } catch (const CException&) {
        if (ts.GetCount() != 1)
            std::abort();  // a failed read must leave the template system as it was
        return 0;
    }
    if (ts.GetCount() < 1 || ts.GetCount() > CTemplateSystem::MaxStaveTemplates)
        std::abort();
    for (const StaveJoin& j : ts.GetJoins())
        if (j.first < 0 || j.first > j.last || j.last >= ts.GetCount() || j.kind > 1)
            std::abort();

    // Layout on whatever was read.
    (void)ts.GetExtent();
    (void)ts.StaveFromY(int32_t(size) * 100);
    (void)ts.GetTopSystemSpace();
    (void)ts.GetMaxGroupSpacing(0, ts.GetCount());

    const std::vector<uint8_t> first = Write(ts);
    CTemplateSystem back;
    CArchive again = CArchive::ForReading(first);
    back.Serialize(again);
    if (again.BytesLeft() != 0 || Write(back) != first)
        std::abort();
    return 0;
}
