/*
 * Steps an index through one voice, from the first index, raised to 0 if negative, up to an
 * exclusive end.
 */
#include "model/selection/SingleVoiceIterator.h"

#include "model/containers/Voice.h"

#include <algorithm>

CSingleVoiceIterator::CSingleVoiceIterator(const CVoice* voice, int first, int end)
    : m_pVoice(voice), m_nFirst(first), m_nEnd(end)
{
    Reset();
}

void CSingleVoiceIterator::Reset()
{
    // An index from before an edit may lie outside the voice.
    m_nCurrent = std::max(m_nFirst, 0);
}

void CSingleVoiceIterator::Next()
{
    if (!IsAtEnd())
        ++m_nCurrent;
}

CVoiceItem* CSingleVoiceIterator::GetCurrent() const
{
    return IsAtEnd() ? nullptr : m_pVoice->GetAt(m_nCurrent);
}

bool CSingleVoiceIterator::IsAtEnd() const
{
    // The count is read at each test, so an end of 9 in a voice of 6 elements stops at 6.
    return !m_pVoice || m_nCurrent >= std::min(m_nEnd, m_pVoice->GetCount());
}
