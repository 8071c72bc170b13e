#pragma once
// Which of the eleven line positions of a stave are drawn: the style at each
// position -5 ... +5 (+p lies p spaces above the middle line): 0 no line,
// 1 solid, 2 dotted (a one-pixel dotted pen; any other non-zero style draws
// solid).
#include <array>
#include <cstdint>

class CArchive;

class CStaffLineSet {
public:
    static constexpr int LowestPosition = -5;
    static constexpr int HighestPosition = 5;
    static constexpr int PositionCount = 11;
    enum Style { noLine = 0, solid = 1, dotted = 2 };

    // The five standard lines.
    CStaffLineSet() { SetFiveLines(); }

    // The middle line alone when the flag is set, else the five lines.
    void SetDefault(bool middleOnly)
    {
        if (middleOnly)
            SetMiddleLine();
        else
            SetFiveLines();
    }
    void SetMiddleLine();
    void SetFiveLines();
    bool IsMiddleLineOnly() const;
    bool IsFiveLines() const;

    // The style at a position; 0 outside -5 ... +5.
    int GetLine(int position) const;
    // Sets the style at a position; positions outside -5 ... +5 are ignored.
    void SetLine(int position, int style);
    // The lowest and highest position with a line; false (lowest 1, highest
    // -1, an empty range) when there is none.
    bool GetOuterLines(int& lowest, int& highest) const;

    // One byte: 1 the middle line alone, 2 the five lines, 0 followed by the
    // eleven style bytes from -5 up. On reading, any byte but 1 and 2 is
    // followed by the eleven bytes.
    void Serialize(CArchive& ar);

    friend bool operator==(const CStaffLineSet&, const CStaffLineSet&) = default;

private:
    std::array<uint8_t, PositionCount> m_styles{};
};
