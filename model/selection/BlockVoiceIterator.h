#pragma once
// Walks the voices or the staves of a block selection, for the commands that
// format whole voices or staves. A block within one staff walks the marked
// voices; a block over several staves of a system walks every voice of
// those staves; a block over several systems walks everything from the
// first staff of the first system to the last staff of the last.
//   CBlockVoiceIterator it;
//   for (it.InitVoices(score, selection); !it.IsAtEnd(); it.NextVoice())
//       use(it.GetVoice());
#include "model/selection/ScoreAddress.h"

#include <cstdint>

class CScoreSystems;
class CSelection;
class CStaff;
class CVoice;

class CBlockVoiceIterator {
public:
    // No score: at its end.
    CBlockVoiceIterator() = default;

    // The two addresses may come in either order.
    void InitVoices(const CScoreSystems& score, const CSelection& selection);
    void NextVoice();
    CVoice* GetVoice() const;

    void InitStaves(const CScoreSystems& score, const CSelection& selection);
    void NextStaff();
    CStaff* GetStaff() const;

    // Back to the start of the walk.
    void Reset();
    bool IsAtEnd() const { return m_bEnd != 0; }

    const ScoreAddress& GetAddress() const { return m_current; }
    const ScoreAddress& GetStart() const { return m_start; }
    const ScoreAddress& GetEnd() const { return m_end; }

private:
    enum Mode : uint8_t { modeNone, modeVoices, modeStaves };

    // The block's first and last voices (staves) from the selection, before
    // the mode widens them.
    void Begin(const CScoreSystems& score, const CSelection& selection, Mode mode);
    // Moves forward from the current address to the first voice (staff)
    // that exists, then checks the end.
    void Settle();

    const CScoreSystems* m_pScore = nullptr;
    ScoreAddress m_start;
    ScoreAddress m_end;
    ScoreAddress m_current;
    uint8_t m_bEnd = 1;
    Mode m_mode = modeNone;
};
