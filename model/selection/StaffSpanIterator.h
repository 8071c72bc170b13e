#pragma once
// Every element of the staves first ... last (inclusive) of one system:
// voice by voice, then staff by staff; empty voices are passed over.
#include "model/selection/RangeIterator.h"

class CStaff;
class CSystem;
class CVoice;

class CStaffSpanIterator : public CRangeIterator {
public:
    // A null system gives an empty walk.
    CStaffSpanIterator(const CSystem* system, int firstStaff, int lastStaff);

    void Reset() override;
    void Next() override;
    CVoiceItem* GetCurrent() const override;
    bool IsAtEnd() const override;

    int GetStaffIndex() const { return m_nStaff; }
    int GetVoiceIndex() const { return m_nVoice; }
    int GetElementIndex() const { return m_nElement; }

private:
    void Skip();
    int LastStaff() const;

    const CSystem* m_pSystem;
    CStaff* m_pStaff = nullptr;
    CVoice* m_pVoice = nullptr;
    int m_nFirst;
    int m_nLast;
    int m_nStaff = 0;
    int m_nVoice = 0;
    int m_nElement = 0;
};
