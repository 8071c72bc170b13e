#pragma once
// A range in time across every voice of one system. The two addresses give
// a start and an end time (with the ordering ranks of the elements there);
// the start is snapped back and the end forward to times where every voice
// has an element boundary, and each voice, staff by staff, yields the
// elements between those two times.
#include "model/selection/RangeIterator.h"
#include "model/selection/ScoreAddress.h"
#include "model/time/Duration.h"

class CScoreSystems;
class CSystem;
class CVoice;

class CTimeRangeIterator : public CRangeIterator {
public:
    // a and b may come in either order; the system is the earlier one's.
    CTimeRangeIterator(const CScoreSystems& score, const ScoreAddress& a, const ScoreAddress& b);

    void Reset() override;
    void Next() override;
    CVoiceItem* GetCurrent() const override;
    bool IsAtEnd() const override;

    // The snapped bounds.
    CDuration GetStartTime() const { return m_start; }
    int GetStartRank() const { return m_nStartRank; }
    CDuration GetEndTime() const { return m_end; }
    int GetEndRank() const { return m_nEndRank; }

    int GetStaffIndex() const { return m_nStaff; }
    int GetVoiceIndex() const { return m_nVoice; }
    int GetElementIndex() const { return m_nElement; }

private:
    // Moves on, voice by voice and staff by staff, until a voice has an
    // element left in the range.
    void Advance();
    // Both bounds in the voice at the current staff and voice index.
    void EnterVoice();

    const CScoreSystems* m_pScore;
    CSystem* m_pSystem = nullptr;
    CVoice* m_pVoice = nullptr;
    CDuration m_start;
    int m_nStartRank = -1;
    CDuration m_end;
    int m_nEndRank = -1;
    int m_nVoice = 0;
    int m_nStaff = 0;
    int m_nElement = 0;
    int m_nEndElement = 0;
};
