#pragma once
// The shared table of font descriptions: each description is held once with
// a reference count, and handles name entries by id. The program has one
// table (GetFontTable); tests may make their own.
//
// Within one stream (file, clipboard block, snapshot) each entry written in
// full gets the next save index, so that later uses write only the number.
// The save indexes of a stream live in the archive's context, so streams in
// progress at the same time never disturb each other.
#include "model/fonts/FontHandle.h"
#include "model/fonts/FontRecord.h"

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

class CArchive;

class CFontTable {
public:
    // Ids are 16 bits wide and never stored; they wrap after 65535.
    static constexpr int IdCount = 65536;

    struct Entry {
        uint16_t id = 0;
        uint32_t refCount = 0;  // wider than an id: one font may serve many texts
        CFontRecord record;
    };

    CFontTable() = default;
    CFontTable(const CFontTable&) = delete;
    CFontTable& operator=(const CFontTable&) = delete;

    // A reference to an equal description (by CFontRecord::IsEqual), or a
    // new entry holding a copy of the record; answers its id. New ids skip
    // ids still in use when the counter wraps. With every id in use the
    // record cannot be added and the first entry's id is answered with one
    // more reference.
    int Add(const CFontRecord& record);
    // Adds one reference to the entry; unknown ids are ignored.
    void AddRef(int id);
    // One reference less; the entry goes when none is left, and the entries
    // behind it move up. Unknown ids are ignored.
    void Release(int id);
    // The id itself when the entry already holds exactly this record (byte
    // for byte), else Release(id) then Add(record).
    int Replace(int id, const CFontRecord& record);

    // Position of the entry, -1 when the id is not in the table.
    int FindIndex(int id) const;
    // The entry's record; an unknown id gives the first entry's record (the
    // text default when the table is empty).
    const CFontRecord& GetRecordById(int id) const;
    // By position, 0 ... GetCount() - 1.
    const CFontRecord& GetRecordAt(int n) const;
    int GetUsageCount(int n) const;
    int GetIdAt(int n) const;
    int GetCount() const { return int(m_entries.size()); }

    // The text a font combo box shows for entry n:
    // "Times New Roman, 12 pt (3 times)".
    std::string GetComboText(int n) const;

    // Stream numbering (see above). ResetSaveIndexes starts it afresh for the
    // stream; a fresh archive starts without indexes anyway.
    static void ResetSaveIndexes(CArchive& ar);
    // Writing: the save index the entry already has in this stream, or -1
    // after giving it the next one and copying its record into copy.
    int TakeSaveIndex(CArchive& ar, int id, CFontRecord& copy) const;
    // Reading: the entry of a full record just read takes the next index.
    static void MarkLoaded(CArchive& ar, int id);
    // Reading: the record named by save index n (0-based); the text default
    // for an index the stream never gave, or whose entry is gone.
    CFontRecord GetLoadedRecord(const CArchive& ar, int saveIndex) const;

private:
    int NewId();

    std::vector<Entry> m_entries;
    std::bitset<IdCount> m_idInUse;
    uint16_t m_nextId = 0;
};

// The process-wide table every handle without an explicit table uses. The
// application object is meant to own it; until it does, it lives here.
CFontTable& GetFontTable();
