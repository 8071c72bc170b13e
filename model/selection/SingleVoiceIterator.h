#pragma once
// The elements first ... end - 1 of one voice.
#include "model/selection/RangeIterator.h"

class CVoice;

class CSingleVoiceIterator : public CRangeIterator {
public:
    // A null voice gives an empty walk.
    CSingleVoiceIterator(const CVoice* voice, int first, int end);

    void Reset() override;
    void Next() override;
    CVoiceItem* GetCurrent() const override;
    bool IsAtEnd() const override;

    int GetIndex() const { return m_nCurrent; }

private:
    const CVoice* m_pVoice;
    int m_nFirst;
    int m_nEnd;
    int m_nCurrent = 0;
};
