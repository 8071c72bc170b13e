#pragma once
// The set of MIDI programs the stave sound page offers: at most 16
// programs, kept in ascending order without repeats. A new set holds
// program 0 only.
#include <cstdint>

class CInstrumentSet {
public:
    static constexpr int Capacity = 16;

    CInstrumentSet() : m_nCount(1) { m_nValues[0] = 0; }

    void RemoveAll() { m_nCount = 0; }
    // False when 16 programs are held (nothing changes, even for a program
    // among them); else true, with the program inserted in order unless it
    // is held already.
    bool Insert(int program);
    int GetCount() const { return m_nCount; }
    // The program at index (0 = the smallest); 0 outside the set.
    int GetAt(int index) const { return index >= 0 && index < m_nCount ? m_nValues[index] : 0; }

private:
    int32_t m_nValues[Capacity] = {};
    int32_t m_nCount;
};
