#pragma once
// Walks the elements a selection marks, whatever its kind. Callers loop:
//   for (auto it = CRangeIterator::Create(sel, score); it && !it->IsAtEnd(); it->Next())
//       use(it->GetCurrent());
// An iterator is valid only while the part of the score it walks is not
// changed.
#include <memory>

class CScoreSystems;
class CSelection;
class CVoiceItem;

class CRangeIterator {
public:
    virtual ~CRangeIterator() = default;

    // Back to the first element of the range.
    virtual void Reset() = 0;
    virtual void Next() = 0;
    // Null once the range is exhausted.
    virtual CVoiceItem* GetCurrent() const = 0;
    CVoiceItem* GetCurrentElement() const { return GetCurrent(); }
    virtual bool IsAtEnd() const = 0;

    // The iterator for the selection's kind, null for a plain cursor. The
    // walk runs from the earlier of the two addresses to the later.
    static std::unique_ptr<CRangeIterator> Create(const CSelection& selection, const CScoreSystems& score);
};
