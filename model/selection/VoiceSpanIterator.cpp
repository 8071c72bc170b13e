/*
 * Walks the elements of several voices as one sequence, with Skip settling the position after each
 * reset or step and a null voice pointer marking the end.
 */
#include "model/selection/VoiceSpanIterator.h"

#include "model/containers/Staff.h"
#include "model/containers/Voice.h"

#include <algorithm>

CVoiceSpanIterator::CVoiceSpanIterator(const CStaff* staff, int firstVoice, int lastVoice)
    : m_pStaff(staff), m_nFirst(firstVoice), m_nLast(lastVoice)
{
    Reset();
}

int CVoiceSpanIterator::LastVoice() const
{
    // A null staff gives -1, below the smallest starting voice 0, so Skip ends the walk before it
    // touches the staff.
    return m_pStaff ? std::min(m_nLast, m_pStaff->GetVoiceCount() - 1) : -1;
}

void CVoiceSpanIterator::Reset()
{
    m_nVoice = std::max(m_nFirst, 0);
    m_nElement = 0;
    Skip();
}

void CVoiceSpanIterator::Next()
{
    if (IsAtEnd())
        return;
    ++m_nElement;
    Skip();
}

void CVoiceSpanIterator::Skip()
{
    for (;;) {
        m_pVoice = m_nVoice <= LastVoice() ? m_pStaff->GetVoice(m_nVoice) : nullptr;
        if (!m_pVoice || m_nElement < m_pVoice->GetCount())
            return;
        // Looping passes over several empty voices in a row.
        m_nElement = 0;
        ++m_nVoice;
    }
}

CVoiceItem* CVoiceSpanIterator::GetCurrent() const
{
    return m_pVoice ? m_pVoice->GetAt(m_nElement) : nullptr;
}

bool CVoiceSpanIterator::IsAtEnd() const
{
    return m_pVoice == nullptr;
}
