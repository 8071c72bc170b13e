#pragma once
// Undo actions that take a voice out of its staff or a staff out of its
// system. The construction takes the object out and the action holds it; the
// command then adds the action (add performed).
#include "document/UndoAction.h"
#include "document/actions/ActionPaths.h"

#include <memory>

class CStaff;
class CSystem;
class CVoice;
class Score;

// Voice index of staff. Redo takes it out, Undo inserts it at the index;
// when last, repaint all.
class CRemoveVoiceAction : public CUndoAction {
public:
    CRemoveVoiceAction(Score& score, CStaff* staff, int voiceIndex);
    ~CRemoveVoiceAction() override;
    bool Redo(ScoreAddress& cursor, bool last) override;
    bool Undo(ScoreAddress& cursor, bool last) override;

private:
    Score& m_score;
    CStaffPath m_staff;
    int m_nVoice = 0;
    std::unique_ptr<CVoice> m_pHeld;
};

// Staff index of system. Redo takes it out, Undo inserts it again; when
// last, place the system's staves, lay out (0 pages) and repaint all.
class CRemoveStaffAction : public CUndoAction {
public:
    CRemoveStaffAction(Score& score, CSystem* system, int staffIndex);
    ~CRemoveStaffAction() override;
    bool Redo(ScoreAddress& cursor, bool last) override;
    bool Undo(ScoreAddress& cursor, bool last) override;

private:
    void FollowUp(bool last);
    Score& m_score;
    CSystemPath m_system;
    int m_nStaff = 0;
    std::unique_ptr<CStaff> m_pHeld;
};
