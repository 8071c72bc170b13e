#pragma once
// What the document tells its views after a change: which part of which
// system to repaint, packed in one word (kind in bits 28-31, staff index in
// bits 16-27, system index in bits 0-15). It travels with the document's
// update of its views under hint code 1.
#include <cstdint>

class CUpdateHint {
public:
    // The hint code the document's view update carries with such a hint.
    static constexpr int HintCode = 1;

    // The kinds, as the system repaint reads them.
    enum Kind {
        kindSystem = 0,          // the whole system
        kindNothing = 1,
        kindStaffOffscreen = 2,  // one staff, painted off-screen first
        kindJoins = 3,           // the joins of the system
        kindStaffFirstPass = 4,  // the first voice pass of one staff
        kindStaffMainPass = 5,   // the main pass of one staff
        kindStaffLastPass = 6,   // the last voice pass of one staff
    };
    // Words from here up mean nothing to the repaint.
    static constexpr uint32_t FirstIgnoredWord = 0x70000000u;

    constexpr CUpdateHint() = default;
    // The staff index keeps 12 bits and the value 16.
    constexpr CUpdateHint(int kind, int value, int index)
        : m_word(((uint32_t(index) << 16) & 0x0FFFFFFFu) | (uint32_t(value) & 0xFFFFu) | (uint32_t(kind) << 28))
    {
    }
    static constexpr CUpdateHint FromWord(uint32_t word)
    {
        CUpdateHint hint;
        hint.m_word = word;
        return hint;
    }

    constexpr int GetCode() const { return HintCode; }
    constexpr uint32_t GetWord() const { return m_word; }
    constexpr int GetKind() const { return int(m_word >> 28); }
    constexpr int GetStaffIndex() const { return int((m_word >> 16) & 0x0FFFu); }
    // The system index.
    constexpr int GetValue() const { return int(m_word & 0xFFFFu); }
    constexpr bool IsIgnored() const { return m_word >= FirstIgnoredWord; }

    constexpr bool operator==(const CUpdateHint&) const = default;

private:
    uint32_t m_word = 0;
};
