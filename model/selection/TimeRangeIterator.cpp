/*
 * Walks the voices of one system between two times. The constructor reads a time and a rank at
 * each address, puts the pairs in order, snaps them outward and calls Reset. EnterVoice turns
 * these bounds into a range of element indexes for one voice, and Advance moves from voice to
 * voice until such a range has an element left.
 */
#include "model/selection/TimeRangeIterator.h"

#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/VoiceItem.h"
#include "model/selection/ScoreSystems.h"

#include <utility>

namespace {

// The time at an address and the ordering rank of the element there (-1 at
// the voice's end, or where the address names no voice).
void TimeAt(const CScoreSystems& score, const ScoreAddress& address, CDuration& time, int& rank)
{
    time = CDuration();
    rank = -1;
    const CVoice* voice = score.GetVoice(address);
    if (!voice)
        return;
    time = voice->GetTimeAt(address.element);
    if (const CVoiceItem* element = voice->GetAt(address.element))
        rank = element->GetSortRank();
}

}  // namespace

CTimeRangeIterator::CTimeRangeIterator(const CScoreSystems& score, const ScoreAddress& a, const ScoreAddress& b)
    : m_pScore(&score)
{
    const bool ordered = !ScoreAddressLess(b, a);
    const ScoreAddress& lo = ordered ? a : b;
    const ScoreAddress& hi = ordered ? b : a;
    m_pSystem = score.GetSystem(lo.system);
    TimeAt(score, lo, m_start, m_nStartRank);
    TimeAt(score, hi, m_end, m_nEndRank);
    // Address order is not time order: the address in the upper staff may lie at tick 960 and the
    // one in a lower staff at tick 480. Each rank must move with its time.
    if (m_end.GetTicks() < m_start.GetTicks()) {
        std::swap(m_start, m_end);
        std::swap(m_nStartRank, m_nEndRank);
    } else if (m_end.GetTicks() == m_start.GetTicks() && m_nEndRank < m_nStartRank) {
        // The ticks are equal, so exchanging the ranks is enough to order the bounds.
        std::swap(m_nStartRank, m_nEndRank);
    }
    if (m_pSystem) {
        // Must come before Reset, which searches the first voice with these bounds.
        m_pSystem->SnapTimeBackward(m_start, m_nStartRank);
        m_pSystem->SnapTimeForward(m_end, m_nEndRank);
    }
    Reset();
}

void CTimeRangeIterator::EnterVoice()
{
    const CStaff* staff = m_pSystem->GetStaff(m_nStaff);
    m_pVoice = staff ? staff->GetVoice(m_nVoice) : nullptr;
    if (m_pVoice) {
        m_nElement = m_pVoice->FindIndexAtTime(m_start, m_nStartRank);
        m_nEndElement = m_pVoice->FindIndexAtTime(m_end, m_nEndRank);
    } else {
        m_nElement = 0;
        m_nEndElement = 0;
    }
}

void CTimeRangeIterator::Reset()
{
    m_nStaff = 0;
    m_nVoice = 0;
    // Catches a null system, which EnterVoice would dereference, and one without staves.
    if (IsAtEnd()) {
        m_pVoice = nullptr;
        return;
    }
    EnterVoice();
    Advance();
}

void CTimeRangeIterator::Next()
{
    if (IsAtEnd())
        return;
    ++m_nElement;
    Advance();
}

void CTimeRangeIterator::Advance()
{
    // The end index is exclusive, and a missing voice has the range 0 to 0, so it is passed over
    // like an empty one.
    while (m_nElement >= m_nEndElement) {
        const CStaff* staff = m_pSystem->GetStaff(m_nStaff);
        if (staff && m_nVoice + 1 < staff->GetVoiceCount()) {
            ++m_nVoice;
        } else {
            m_nVoice = 0;
            // Leaves the staff index equal to the staff count, which is what IsAtEnd looks for.
            if (++m_nStaff >= m_pSystem->GetStaffCount()) {
                m_pVoice = nullptr;
                return;
            }
        }
        EnterVoice();
    }
}

CVoiceItem* CTimeRangeIterator::GetCurrent() const
{
    return IsAtEnd() || !m_pVoice ? nullptr : m_pVoice->GetAt(m_nElement);
}

bool CTimeRangeIterator::IsAtEnd() const
{
    return !m_pSystem || m_nStaff >= m_pSystem->GetStaffCount();
}
