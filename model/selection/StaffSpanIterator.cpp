/*
 * Visits the elements of a run of staves with a staff, a voice and an element counter. Reset and
 * Next only set or advance the counters, and Skip then rolls them over and looks up the voice to
 * read. A null voice pointer is the sole sign that the walk is over.
 */
#include "model/selection/StaffSpanIterator.h"

#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"

#include <algorithm>

CStaffSpanIterator::CStaffSpanIterator(const CSystem* system, int firstStaff, int lastStaff)
    : m_pSystem(system), m_nFirst(firstStaff), m_nLast(lastStaff)
{
    Reset();
}

int CStaffSpanIterator::LastStaff() const
{
    // The -1 for a null system lies below any staff counter, so Skip never dereferences the
    // system.
    return m_pSystem ? std::min(m_nLast, m_pSystem->GetStaffCount() - 1) : -1;
}

void CStaffSpanIterator::Reset()
{
    m_nStaff = std::max(m_nFirst, 0);
    m_nVoice = 0;
    m_nElement = 0;
    Skip();
}

void CStaffSpanIterator::Next()
{
    if (IsAtEnd())
        return;
    ++m_nElement;
    Skip();
}

void CStaffSpanIterator::Skip()
{
    for (;;) {
        m_pStaff = m_nStaff <= LastStaff() ? m_pSystem->GetStaff(m_nStaff) : nullptr;
        m_pVoice = nullptr;
        if (!m_pStaff)
            return;
        if (m_nVoice >= m_pStaff->GetVoiceCount()) {
            m_nVoice = 0;
            ++m_nStaff;
            continue;
        }
        m_pVoice = m_pStaff->GetVoice(m_nVoice);
        // After the last of 3 elements the counter is 3, which leads on to element 0 of the next
        // voice.
        if (m_nElement < m_pVoice->GetCount())
            return;
        m_nElement = 0;
        ++m_nVoice;
    }
}

CVoiceItem* CStaffSpanIterator::GetCurrent() const
{
    return m_pVoice ? m_pVoice->GetAt(m_nElement) : nullptr;
}

bool CStaffSpanIterator::IsAtEnd() const
{
    return m_pVoice == nullptr;
}
