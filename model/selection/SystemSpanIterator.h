#pragma once
// Every element of the systems first ... last (inclusive) of the score:
// voice by voice, staff by staff, system by system; empty voices are passed
// over.
#include "model/selection/RangeIterator.h"

class CScoreSystems;
class CStaff;
class CSystem;
class CVoice;

class CSystemSpanIterator : public CRangeIterator {
public:
    // The score must outlive the iterator.
    CSystemSpanIterator(const CScoreSystems& score, int firstSystem, int lastSystem);

    void Reset() override;
    void Next() override;
    CVoiceItem* GetCurrent() const override;
    bool IsAtEnd() const override;

    int GetSystemIndex() const { return m_nSystem; }
    int GetStaffIndex() const { return m_nStaff; }
    int GetVoiceIndex() const { return m_nVoice; }
    int GetElementIndex() const { return m_nElement; }

private:
    void Skip();
    int LastSystem() const;

    const CScoreSystems* m_pScore;
    CSystem* m_pSystem = nullptr;
    CStaff* m_pStaff = nullptr;
    CVoice* m_pVoice = nullptr;
    int m_nFirst;
    int m_nLast;
    int m_nSystem = 0;
    int m_nStaff = 0;
    int m_nVoice = 0;
    int m_nElement = 0;
};
