#include "model/codes/StaffLineSet.h"

#include "platform/archive/Archive.h"

namespace {

constexpr uint8_t kMiddleLineByte = 1;
constexpr uint8_t kFiveLinesByte = 2;
constexpr uint8_t kExplicitByte = 0;

}  // namespace

void CStaffLineSet::SetMiddleLine()
{
    m_styles.fill(noLine);
    SetLine(0, solid);
}

void CStaffLineSet::SetFiveLines()
{
    m_styles.fill(noLine);
    for (int p = -2; p <= 2; ++p)
        SetLine(p, solid);
}

bool CStaffLineSet::IsMiddleLineOnly() const
{
    CStaffLineSet pattern;
    pattern.SetMiddleLine();
    return *this == pattern;
}

bool CStaffLineSet::IsFiveLines() const
{
    return *this == CStaffLineSet();
}

int CStaffLineSet::GetLine(int position) const
{
    if (position < LowestPosition || position > HighestPosition)
        return noLine;
    return m_styles[size_t(position - LowestPosition)];
}

void CStaffLineSet::SetLine(int position, int style)
{
    if (position < LowestPosition || position > HighestPosition)
        return;
    m_styles[size_t(position - LowestPosition)] = uint8_t(style);
}

bool CStaffLineSet::GetOuterLines(int& lowest, int& highest) const
{
    lowest = 1;
    highest = -1;
    for (int p = LowestPosition; p <= HighestPosition; ++p) {
        if (GetLine(p) == noLine)
            continue;
        if (lowest > highest)
            lowest = p;
        highest = p;
    }
    return lowest <= highest;
}

void CStaffLineSet::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        if (IsMiddleLineOnly()) {
            ar.WriteByte(kMiddleLineByte);
        } else if (IsFiveLines()) {
            ar.WriteByte(kFiveLinesByte);
        } else {
            ar.WriteByte(kExplicitByte);
            ar.Write(m_styles.data(), m_styles.size());
        }
        return;
    }

    uint8_t kind = ar.ReadByte();
    if (kind == kMiddleLineByte) {
        SetMiddleLine();
    } else if (kind == kFiveLinesByte) {
        SetFiveLines();
    } else {
        // Read into a copy so that a record cut short leaves the set as it was.
        std::array<uint8_t, PositionCount> styles;
        ar.Read(styles.data(), styles.size());
        m_styles = styles;
    }
}
