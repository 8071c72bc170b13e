#pragma once
// A counted reference to one entry of a font table. Score objects hold
// handles, never records: equal descriptions share one table entry.
#include "model/fonts/FontRecord.h"

#include <cstdint>

class CArchive;
class CFontTable;
class CViewMapping;

class CFontHandle {
public:
    // A reference to the record of that kind, in the given table or the
    // process-wide one.
    explicit CFontHandle(int kind = CFontRecord::textDefault, CFontTable* table = nullptr);
    // A reference to an equal description of the record.
    explicit CFontHandle(const CFontRecord& record, CFontTable* table = nullptr);
    CFontHandle(const CFontHandle& other);
    CFontHandle& operator=(const CFontHandle& other)
    {
        Assign(other);
        return *this;
    }
    ~CFontHandle();

    // Releases this handle's reference, then refers to the other's entry
    // (and table).
    void Assign(const CFontHandle& other);

    // The record in the table; valid until the table next changes.
    const CFontRecord* GetRecord() const;
    // Refers to the given description instead; the table entry this handle
    // used is released unless it already holds exactly that record.
    void SetRecord(const CFontRecord& record);
    COLORREF GetColor() const;
    void CreateGdiFont(CFont& font, const CViewMapping& mapping) const;

    // The font reference coding: on writing, a compact n (0 at the first use
    // in the stream, followed by the full record; else the number of the
    // full record it names, counting from 1); on reading, the same.
    void Serialize(CArchive& ar);

    CFontTable* GetTable() const { return m_table; }
    int GetId() const { return m_id; }

    // Same table and entry.
    friend bool operator==(const CFontHandle& a, const CFontHandle& b)
    {
        return a.m_table == b.m_table && a.m_id == b.m_id;
    }

private:
    CFontTable* m_table;
    int m_id;
};
