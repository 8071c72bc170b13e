#pragma once
// A part of a system that draws and repaints on its own: one of its staves
// (by index) or its joins (braces, brackets, the opening line and the bar
// number). Each part keeps its own screen ink; a repaint hint names parts.

class CSystemPart {
public:
    static constexpr CSystemPart Staff(int index) { return CSystemPart(index); }
    static constexpr CSystemPart Joins() { return CSystemPart(kJoins); }

    constexpr bool IsJoins() const { return m_nStaff == kJoins; }
    // The staff's index in its system (a part of the joins has none).
    constexpr int GetStaffIndex() const { return m_nStaff; }

    constexpr bool operator==(const CSystemPart&) const = default;

private:
    static constexpr int kJoins = -1;
    constexpr explicit CSystemPart(int staff) : m_nStaff(staff) {}

    int m_nStaff;
};
