#include "platform/StringTable.h"

#include "platform/StringTableData.h"

#include <algorithm>

namespace {

const StringTableEntry* Find(unsigned id)
{
    const StringTableEntry* end = kStringTable + kStringTableSize;
    const StringTableEntry* it = std::lower_bound(
        kStringTable, end, id, [](const StringTableEntry& e, unsigned key) { return e.id < key; });
    return it != end && it->id == id ? it : nullptr;
}

}  // namespace

std::string LoadString(unsigned id)
{
    const StringTableEntry* e = Find(id);
    return e ? std::string(e->text, e->length) : std::string();
}

bool HasString(unsigned id)
{
    return Find(id) != nullptr;
}
