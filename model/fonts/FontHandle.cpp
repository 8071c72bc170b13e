#include "model/fonts/FontHandle.h"

#include "model/codings/ArchiveField.h"
#include "model/fonts/FontTable.h"
#include "platform/archive/Archive.h"

CFontHandle::CFontHandle(int kind, CFontTable* table)
    : m_table(table ? table : &GetFontTable())
{
    m_id = m_table->Add(CFontRecord(kind));
}

CFontHandle::CFontHandle(const CFontRecord& record, CFontTable* table)
    : m_table(table ? table : &GetFontTable())
{
    m_id = m_table->Add(record);
}

CFontHandle::CFontHandle(const CFontHandle& other)
    : m_table(other.m_table), m_id(other.m_id)
{
    m_table->AddRef(m_id);
}

CFontHandle::~CFontHandle()
{
    m_table->Release(m_id);
}

void CFontHandle::Assign(const CFontHandle& other)
{
    // The new reference first, so that assigning a handle of the same entry
    // never lets the entry go.
    other.m_table->AddRef(other.m_id);
    m_table->Release(m_id);
    m_table = other.m_table;
    m_id = other.m_id;
}

const CFontRecord* CFontHandle::GetRecord() const
{
    return &m_table->GetRecordById(m_id);
}

void CFontHandle::SetRecord(const CFontRecord& record)
{
    m_id = m_table->Replace(m_id, record);
}

COLORREF CFontHandle::GetColor() const
{
    return GetRecord()->m_color;
}

void CFontHandle::CreateGdiFont(CFont& font, const CViewMapping& mapping) const
{
    GetRecord()->CreateGdiFont(font, mapping);
}

void CFontHandle::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        CFontRecord copy;
        uint32_t n = uint32_t(m_table->TakeSaveIndex(ar, m_id, copy) + 1);
        CArchiveField(n).WriteCount(ar);
        if (n == 0)
            copy.Write(ar);
        return;
    }
    uint32_t n = 0;
    CArchiveField(n).ReadCompact(ar);
    if (n == 0) {
        CFontRecord record;
        record.Read(ar);
        SetRecord(record);
        CFontTable::MarkLoaded(ar, m_id);
        return;
    }
    const uint32_t index = n - 1;
    SetRecord(m_table->GetLoadedRecord(ar, index > uint32_t(INT32_MAX) ? -1 : int(index)));
}
