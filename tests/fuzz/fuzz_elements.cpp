// Arbitrary bytes read as element records. The first byte picks the file
// revision (its value mod 3); then come element records, each a type byte
// and the record, as in a voice's element list. Every input must either read
// or fail with an archive error; what reads must write back, and the written
// bytes must read and write again to the same bytes.
#include "FuzzStart.h"
#include "model/elements/VoiceItem.h"

#include "platform/archive/Archive.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using Items = std::vector<std::unique_ptr<CVoiceItem>>;

bool ReadAll(std::span<const uint8_t> data, int revision, Items& items)
{
    CArchive ar = CArchive::ForReading(data);
    ar.Context().fileRevision = revision;
    try {
        while (ar.BytesLeft() > 0) {
            std::unique_ptr<CVoiceItem> item(CreateVoiceItem(ar.ReadByte()));
            if (!item)
                return false;  // the voice reader calls this a format error
            item->Serialize(ar);
            items.push_back(std::move(item));
        }
    } catch (const CArchiveException&) {
        return false;
    }
    return true;
}

std::vector<uint8_t> WriteAll(const Items& items, int revision)
{
    CArchive ar = CArchive::ForWriting();
    ar.Context().fileRevision = revision;
    for (const auto& item : items) {
        ar.WriteByte(uint8_t(item->GetType()));
        item->Serialize(ar);
    }
    return ar.TakeData();
}

}  // namespace

// Qt's font caches, which are never freed at exit; that is not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

// Texts measure and lay out with Qt's fonts.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzTarget(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int revision = data[0] % 3;
    Items items;
    if (!ReadAll(std::span<const uint8_t>(data + 1, size - 1), revision, items))
        return 0;

    // Whatever was read is written in the current format, read back and
    // written again: the two writings agree.
    const std::vector<uint8_t> first = WriteAll(items, ArchiveContext::CurrentRevision);
    Items again;
    if (!ReadAll(first, ArchiveContext::CurrentRevision, again))
        std::abort();
    if (WriteAll(again, ArchiveContext::CurrentRevision) != first)
        std::abort();
    return 0;
}
