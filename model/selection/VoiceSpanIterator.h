#pragma once
// Every element of the voices first ... last (inclusive) of one staff, voice
// by voice; empty voices are passed over.
#include "model/selection/RangeIterator.h"

class CStaff;
class CVoice;

class CVoiceSpanIterator : public CRangeIterator {
public:
    // A null staff gives an empty walk.
    CVoiceSpanIterator(const CStaff* staff, int firstVoice, int lastVoice);

    void Reset() override;
    void Next() override;
    CVoiceItem* GetCurrent() const override;
    bool IsAtEnd() const override;

    int GetVoiceIndex() const { return m_nVoice; }
    int GetElementIndex() const { return m_nElement; }

private:
    // Moves on from an exhausted or empty voice.
    void Skip();
    // The last voice that exists and lies in the span.
    int LastVoice() const;

    const CStaff* m_pStaff;
    CVoice* m_pVoice = nullptr;
    int m_nFirst;
    int m_nLast;
    int m_nVoice = 0;
    int m_nElement = 0;
};
