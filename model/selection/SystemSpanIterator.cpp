/*
 * Visits the elements of a run of systems with four nested counters, from system down to element.
 * Next advances only the element counter; Skip carries an overrun outward one level at a time and
 * refreshes the cached pointers. The walk is over when Skip leaves the voice pointer null.
 */
#include "model/selection/SystemSpanIterator.h"

#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/selection/ScoreSystems.h"

#include <algorithm>

CSystemSpanIterator::CSystemSpanIterator(const CScoreSystems& score, int firstSystem, int lastSystem)
    : m_pScore(&score), m_nFirst(firstSystem), m_nLast(lastSystem)
{
    Reset();
}

int CSystemSpanIterator::LastSystem() const
{
    return std::min(m_nLast, m_pScore->GetSystemCount() - 1);
}

void CSystemSpanIterator::Reset()
{
    m_nSystem = std::max(m_nFirst, 0);
    m_nStaff = 0;
    m_nVoice = 0;
    m_nElement = 0;
    Skip();
}

void CSystemSpanIterator::Next()
{
    if (IsAtEnd())
        return;
    ++m_nElement;
    Skip();
}

void CSystemSpanIterator::Skip()
{
    for (;;) {
        // The pointers are looked up afresh on each pass and the inner ones cleared first, so that
        // returning past the last system leaves no old voice behind.
        m_pSystem = m_nSystem <= LastSystem() ? m_pScore->GetSystem(m_nSystem) : nullptr;
        m_pStaff = nullptr;
        m_pVoice = nullptr;
        if (!m_pSystem)
            return;
        if (m_nStaff >= m_pSystem->GetStaffCount()) {
            m_nStaff = 0;
            m_nVoice = 0;
            ++m_nSystem;
            continue;
        }
        m_pStaff = m_pSystem->GetStaff(m_nStaff);
        if (m_nVoice >= m_pStaff->GetVoiceCount()) {
            m_nVoice = 0;
            ++m_nStaff;
            continue;
        }
        m_pVoice = m_pStaff->GetVoice(m_nVoice);
        if (m_nElement < m_pVoice->GetCount())
            return;
        // The next voice starts at its first element; an empty voice comes through here as well,
        // as 0 < 0 fails.
        m_nElement = 0;
        ++m_nVoice;
    }
}

CVoiceItem* CSystemSpanIterator::GetCurrent() const
{
    return m_pVoice ? m_pVoice->GetAt(m_nElement) : nullptr;
}

bool CSystemSpanIterator::IsAtEnd() const
{
    return m_pVoice == nullptr;
}
