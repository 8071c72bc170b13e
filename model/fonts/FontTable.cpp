#include "model/fonts/FontTable.h"

#include "platform/StringTable.h"
#include "platform/archive/Archive.h"
#include "resources/StringIds.h"

namespace {

const CFontRecord& TextDefaultRecord()
{
    static const CFontRecord record(CFontRecord::textDefault);
    return record;
}

}  // namespace

int CFontTable::NewId()
{
    // Ids are never stored, so skipping the live ones after the wrap costs
    // nothing but keeps two entries from sharing an id.
    while (m_idInUse[m_nextId])
        ++m_nextId;
    const uint16_t id = m_nextId++;
    m_idInUse[id] = true;
    return id;
}

int CFontTable::Add(const CFontRecord& record)
{
    for (Entry& e : m_entries) {
        if (CFontRecord::IsEqual(e.record, record)) {
            ++e.refCount;
            return e.id;
        }
    }
    if (m_entries.size() >= size_t(IdCount)) {
        // Every id is taken: the description cannot get an entry of its own.
        ++m_entries.front().refCount;
        return m_entries.front().id;
    }
    Entry e;
    e.id = uint16_t(NewId());
    e.refCount = 1;
    e.record = record;
    m_entries.push_back(std::move(e));
    return m_entries.back().id;
}

void CFontTable::AddRef(int id)
{
    const int n = FindIndex(id);
    if (n >= 0)
        ++m_entries[size_t(n)].refCount;
}

void CFontTable::Release(int id)
{
    const int n = FindIndex(id);
    if (n < 0)
        return;
    Entry& e = m_entries[size_t(n)];
    if (--e.refCount == 0) {
        m_idInUse[e.id] = false;
        m_entries.erase(m_entries.begin() + n);
    }
}

int CFontTable::Replace(int id, const CFontRecord& record)
{
    const int n = FindIndex(id);
    if (n >= 0 && m_entries[size_t(n)].record == record)
        return id;
    Release(id);
    return Add(record);
}

int CFontTable::FindIndex(int id) const
{
    if (id < 0 || id >= IdCount || !m_idInUse[size_t(id)])
        return -1;
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].id == id)
            return int(i);
    return -1;
}

const CFontRecord& CFontTable::GetRecordById(int id) const
{
    const int n = FindIndex(id);
    if (n >= 0)
        return m_entries[size_t(n)].record;
    return m_entries.empty() ? TextDefaultRecord() : m_entries.front().record;
}

const CFontRecord& CFontTable::GetRecordAt(int n) const
{
    if (n < 0 || n >= GetCount())
        return TextDefaultRecord();
    return m_entries[size_t(n)].record;
}

int CFontTable::GetUsageCount(int n) const
{
    return n >= 0 && n < GetCount() ? int(m_entries[size_t(n)].refCount) : 0;
}

int CFontTable::GetIdAt(int n) const
{
    return n >= 0 && n < GetCount() ? int(m_entries[size_t(n)].id) : -1;
}

std::string CFontTable::GetComboText(int n) const
{
    return CFontRecord::GetDescription(GetRecordAt(n)) + " (" + std::to_string(GetUsageCount(n)) + " "
           + LoadString(IDS_FONT_TIMES) + ")";
}

void CFontTable::ResetSaveIndexes(CArchive& ar)
{
    ar.Context().ResetFontIndexes();
}

int CFontTable::TakeSaveIndex(CArchive& ar, int id, CFontRecord& copy) const
{
    auto& indexes = ar.Context().fontSaveIndexById;
    const auto found = indexes.find(uint32_t(id));
    if (found != indexes.end())
        return int(found->second);
    indexes.emplace(uint32_t(id), uint32_t(indexes.size()));
    copy = GetRecordById(id);
    return -1;
}

void CFontTable::MarkLoaded(CArchive& ar, int id)
{
    // The reader's own list: two full records that land on one entry keep
    // both their numbers.
    ar.Context().fontIdBySaveIndex.push_back(uint32_t(id));
}

CFontRecord CFontTable::GetLoadedRecord(const CArchive& ar, int saveIndex) const
{
    const auto& ids = ar.Context().fontIdBySaveIndex;
    if (saveIndex < 0 || size_t(saveIndex) >= ids.size())
        return TextDefaultRecord();
    const int n = FindIndex(int(ids[size_t(saveIndex)]));
    return n >= 0 ? m_entries[size_t(n)].record : TextDefaultRecord();
}

CFontTable& GetFontTable()
{
    static CFontTable table;
    return table;
}
