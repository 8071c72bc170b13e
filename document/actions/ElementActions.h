#pragma once
// Undo actions over the elements of one voice. The voice is named by its
// path; an element out of the voice is owned by the action.
#include "document/UndoAction.h"
#include "document/actions/ActionPaths.h"
#include "document/actions/SelectionRecord.h"

#include <cstdint>
#include <memory>
#include <vector>

class CVoice;
class CVoiceItem;
class Score;

// A clone of element (the element before the command changed it) exchanged
// with the voice's element at index; add performed. The command fills
// m_after. When last: reformat the voice's system, restore m_after.
class CReplaceElementAction : public CUndoAction {
public:
    CReplaceElementAction(Score& score, CVoice* voice, const CVoiceItem* element, int index,
                          const CSelection& before = {});
    ~CReplaceElementAction() override;
    bool Redo(ScoreAddress& cursor, bool last) override;

    CSelectionRecord m_before;
    CSelectionRecord m_after;

protected:
    Score& m_score;
    CVoicePath m_voice;
    int m_nIndex = 0;
    std::unique_ptr<CVoiceItem> m_pClone;
};

// As CReplaceElementAction, but the clone is taken from the voice's element
// at index, and the voice's system is reformatted at construction.
class CReplaceElementAtAction : public CReplaceElementAction {
public:
    CReplaceElementAtAction(Score& score, CVoice* voice, int index, const CSelection& before = {});
};

// Run and add: inserts element (owned until inserted) at the address's
// element index; Undo takes it out again. Both set cursor to the address
// and make its system and staff active.
class CInsertElementAction : public CUndoAction {
public:
    CInsertElementAction(Score& score, CVoice* voice, const ScoreAddress& address, CVoiceItem* element);
    ~CInsertElementAction() override;
    bool Redo(ScoreAddress& cursor, bool last) override;
    bool Undo(ScoreAddress& cursor, bool last) override;

private:
    Score& m_score;
    CVoicePath m_voice;
    ScoreAddress m_address;
    int m_nInserted = 0;
    std::unique_ptr<CVoiceItem> m_pHeld;
};

// Elements first ... end - 1 of the voice. The command calls Redo once
// itself (cursor: the selection anchor, last false) and then adds it. Redo
// writes the range into a memory image (fonts in full) and deletes it; Undo
// reads it back at first. Both make the voice's own system and staff
// active.
class CDeleteElementsAction : public CUndoAction {
public:
    CDeleteElementsAction(Score& score, CVoice* voice, int first, int end);
    bool Redo(ScoreAddress& cursor, bool last) override;
    bool Undo(ScoreAddress& cursor, bool last) override;
    const std::vector<uint8_t>& GetImage() const { return m_image; }

private:
    Score& m_score;
    CVoicePath m_voice;
    int m_nFirst = 0;
    int m_nEnd = 0;
    std::vector<uint8_t> m_image;
};

// Run and add: takes the element at the address out and holds it (false
// when there is none); Undo puts it back. Both set cursor to the address
// and make its system and staff active.
class CRemoveElementAction : public CUndoAction {
public:
    CRemoveElementAction(Score& score, CVoice* voice, const ScoreAddress& address);
    ~CRemoveElementAction() override;
    bool Redo(ScoreAddress& cursor, bool last) override;
    bool Undo(ScoreAddress& cursor, bool last) override;

private:
    Score& m_score;
    CVoicePath m_voice;
    ScoreAddress m_address;
    std::unique_ptr<CVoiceItem> m_pHeld;
};
