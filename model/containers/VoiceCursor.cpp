#include "model/containers/VoiceCursor.h"

#include "model/containers/Staff.h"
#include "model/containers/Voice.h"
#include "model/elements/VoiceItem.h"
#include "model/containers/SignCodes.h"

#include <cstring>

void CVoiceCursor::Attach(const CVoice* voice, int chainMode)
{
    m_pVoice = voice;
    const CStaff* staff = voice ? voice->GetOwner() : nullptr;
    if (staff) {
        const int found = staff->IndexOfVoice(voice);
        m_nVoiceIndex = found >= 0 ? found : staff->GetVoiceCount();
    } else {
        m_nVoiceIndex = 0;
    }
    Reset(chainMode);
}

bool CVoiceCursor::Reset(int chainMode)
{
    if (chainMode != -1)
        m_nChainMode = chainMode;
    m_nIndex = 0;
    m_time.SetZero();
    if (!m_pVoice)
        return false;
    m_clef = m_pVoice->GetStaffClef();
    m_key = CKey(CKey::CMajor);
    m_meter = m_pVoice->GetStaffMeter();
    std::memset(m_scratch, 0, sizeof m_scratch);
    m_pCurrent = m_pVoice->GetAt(0);
    m_bAtEnd = m_pCurrent ? 0 : 1;
    return m_bAtEnd != 0;
}

void CVoiceCursor::Next()
{
    if (m_bAtEnd || !m_pVoice)
        return;
    if (m_nIndex >= m_pVoice->GetCount() || !m_pCurrent) {
        m_pCurrent = nullptr;
        m_bAtEnd = 1;
        return;
    }
    m_time.Add(m_pCurrent->GetDuration());
    switch (m_pCurrent->GetType()) {
    case CVoiceItem::typeClef:
        m_clef = ClefCodeOf(m_pCurrent);
        break;
    case CVoiceItem::typeKeySig:
        m_key = KeyCodeOf(m_pCurrent);
        break;
    case CVoiceItem::typeTimeSig:
        m_meter = MeterCodeOf(m_pCurrent);
        break;
    default:
        break;
    }
    if (m_nChainMode && m_pCurrent->GetAttachedItem()) {
        m_pCurrent = m_pCurrent->GetAttachedItem();
        return;
    }
    ++m_nIndex;
    m_pCurrent = m_pVoice->GetAt(m_nIndex);
    if (!m_pCurrent)
        m_bAtEnd = 1;
}

bool CVoiceCursor::SeekIndex(int n)
{
    if (n < m_nIndex)
        Reset();
    while (m_nIndex < n && !m_bAtEnd)
        Next();
    return !m_bAtEnd && m_nIndex == n;
}

bool CVoiceCursor::SeekElement(const CVoiceItem* element)
{
    if (!element)
        return false;
    if (element->GetOwner() && element->GetOwner() != m_pVoice)
        Attach(element->GetOwner(), m_nChainMode);
    if (m_pCurrent == element)
        return true;
    while (!m_bAtEnd) {
        Next();
        if (m_pCurrent == element)
            return true;
    }
    Reset();
    while (!m_bAtEnd) {
        if (m_pCurrent == element)
            return true;
        Next();
    }
    return false;
}

namespace {

// The element's index in its voice, -1 when it is not in one.
int PlaceOf(const CVoiceItem* element, const CVoice*& voice)
{
    voice = element ? element->GetOwner() : nullptr;
    return voice ? voice->IndexOf(element) : -1;
}

}  // namespace

CVoiceItem* GetPreviousChord(const CVoiceItem* element)
{
    const CVoice* voice;
    const int index = PlaceOf(element, voice);
    for (int i = index - 1; i >= 0; --i)
        if (voice->GetAt(i)->IsChord())
            return voice->GetAt(i);
    return nullptr;
}

CVoiceItem* GetNextChord(const CVoiceItem* element)
{
    const CVoice* voice;
    const int index = PlaceOf(element, voice);
    if (index < 0)
        return nullptr;
    for (int i = index + 1; i < voice->GetCount(); ++i)
        if (voice->GetAt(i)->IsChord())
            return voice->GetAt(i);
    return nullptr;
}

CVoiceItem* GetNextElement(const CVoiceItem* element)
{
    if (!element)
        return nullptr;
    if (element->GetAttachedItem())
        return element->GetAttachedItem();
    const CVoice* voice;
    int index = PlaceOf(element, voice);
    // An attached item is not in the array: it goes on after its host.
    for (int i = 0; index < 0 && voice && i < voice->GetCount(); ++i)
        for (const CVoiceItem* item = voice->GetAt(i)->GetAttachedItem(); item; item = item->GetAttachedItem())
            if (item == element)
                index = i;
    return index >= 0 ? voice->GetAt(index + 1) : nullptr;
}
