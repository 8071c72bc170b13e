#pragma once
// The cursor and the selected range of a view: where the selection began
// (anchor), the moving end (the cursor), a block flag for rectangles of whole
// voices, staves or systems, and one selected note head of the chord at the
// moving end. A plain value: it is not updated when the score changes.
#include "model/selection/ScoreAddress.h"

#include <cstdint>

class CScoreSystems;

class CSelection {
public:
    // The single-head byte when no head is selected.
    static constexpr uint8_t NoHead = 0xFF;

    // What a selection marks (GetKind).
    enum Kind {
        kindCursor = 0,
        kindSingleHead = 1,   // one note head of a chord
        kindVoiceRange = 2,   // a range of elements in one voice
        kindVoiceBlock = 3,   // a block of voices of one staff
        kindStaffBlock = 4,   // a block of staves of one system
        kindSystems = 5,      // whole systems
        kindTimeRange = 6,    // a range in time across the voices or staves of one system
    };

    constexpr CSelection() = default;

    // Both addresses zero, no block, no head.
    void Clear() { *this = CSelection(); }
    // A plain cursor: no block and both addresses equal.
    bool IsEmpty() const { return m_block == 0 && m_anchor == m_end; }
    void CollapseToEnd();
    void CollapseToStart();
    bool IsReversed() const { return ScoreAddressLess(m_end, m_anchor); }
    void Swap();

    // The addresses in score order.
    const ScoreAddress& GetFirst() const { return IsReversed() ? m_end : m_anchor; }
    const ScoreAddress& GetLast() const { return IsReversed() ? m_anchor : m_end; }

    const ScoreAddress& GetAnchor() const { return m_anchor; }
    ScoreAddress& GetAnchor() { return m_anchor; }
    void SetAnchor(const ScoreAddress& address) { m_anchor = address; }
    const ScoreAddress& GetEnd() const { return m_end; }
    ScoreAddress& GetEnd() { return m_end; }
    void SetEnd(const ScoreAddress& address) { m_end = address; }

    bool IsBlock() const { return m_block != 0; }
    uint8_t GetBlockFlag() const { return m_block; }
    void SetBlockFlag(uint8_t flag) { m_block = flag; }
    void SetBlock(bool block) { m_block = block ? 1 : 0; }

    // The byte as stored; only 0 ... 127 count as a selected head. Whoever
    // reads a head through it checks that the element is a chord with that
    // many heads.
    uint8_t GetSingleHead() const { return m_singleHead; }
    void SetSingleHead(uint8_t head) { m_singleHead = head; }
    bool HasSingleHead() const { return int8_t(m_singleHead) >= 0; }

    // Cursor, single head, voice range, voice block, staff block, whole
    // systems or time range (Kind).
    int GetKind(const CScoreSystems& score) const;

    bool operator==(const CSelection&) const = default;

private:
    ScoreAddress m_anchor;
    ScoreAddress m_end;
    uint8_t m_block = 0;
    uint8_t m_singleHead = NoHead;
};
