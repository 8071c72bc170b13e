// Heads of two chords of one staff at one time: whether they would lie on
// each other, and the shift the spacing gives one of them to the right.
#include "model/elements/Chord.h"

#include "platform/MulDiv.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Heads of one look: by note value (breve, whole, half, black) and shape.
int HeadKind(int noteValue)
{
    return noteValue < 0 ? 0 : std::min(noteValue, 2) + 1;
}

}  // namespace

int CChord::GetX(bool withOffset) const
{
    return CDurationItem::GetX(withOffset) + (withOffset ? m_voiceShift.heads : 0);
}

int CChord::GetAccidentalReach() const
{
    if (IsTied(0))
        return 0;
    int largest = -1;
    for (int i = 0; i < m_nHeadCount; ++i) {
        const CNoteHead& head = m_heads[size_t(i)];
        const int shown = head.GetShownAccidental();
        if (shown >= -3 && shown <= 3)
            largest = std::max(largest, head.GetAccidentalColumn());
    }
    return largest < 0 ? 0 : MulDiv(largest + 40, GetStaffSpace(), 32);
}

int CChord::GetHeadsRight() const
{
    return (HasFlippedHead() && IsStemUp() ? 2 : 1) * GetHeadWidth();
}

bool CChord::HeadsMeet(const CChord& other, int dx) const
{
    const int hw = GetHeadWidth();
    const int otherHw = other.GetHeadWidth();
    const bool up = IsStemUp();
    const bool otherUp = other.IsStemUp();
    for (int i = 0; i < m_nHeadCount; ++i) {
        const CNoteHead& a = m_heads[size_t(i)];
        const int left = a.IsFlipped() ? (up ? hw : -hw) : 0;
        for (int j = 0; j < other.m_nHeadCount; ++j) {
            const CNoteHead& b = other.m_heads[size_t(j)];
            const int steps = std::abs(GetHeadHeight(i) - other.GetHeadHeight(j));
            if (steps > 1)
                continue;
            const int otherLeft = dx + (b.IsFlipped() ? (otherUp ? otherHw : -otherHw) : 0);
            // Side by side, a head width apart, is how a second is written.
            if (std::min(left + hw, otherLeft + otherHw) - std::max(left, otherLeft) <= 0)
                continue;
            const bool shared = steps == 0 && left == otherLeft && hw == otherHw &&
                                HeadKind(m_nNoteValue) == HeadKind(other.m_nNoteValue) &&
                                a.GetShape() == b.GetShape();
            if (!shared)
                return true;
        }
    }
    return false;
}
