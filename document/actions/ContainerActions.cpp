#include "document/actions/ContainerActions.h"

#include "document/Score.h"
#include "document/actions/SelectionRecord.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"

namespace {

// A voice that goes or comes back changes the layout of its whole system:
// the other voices' places, the signatures, the staff's lines.
void FormatSystemOf(CStaff* staff)
{
    if (CSystem* system = staff ? staff->GetOwner() : nullptr)
        system->Format();
}

}  // namespace

// Removing a voice.

CRemoveVoiceAction::CRemoveVoiceAction(Score& score, CStaff* staff, int voiceIndex)
    : m_score(score), m_staff(PathOf(score, staff)), m_nVoice(voiceIndex),
      m_pHeld(staff ? staff->RemoveVoiceAt(voiceIndex) : nullptr)
{
}

CRemoveVoiceAction::~CRemoveVoiceAction() = default;

bool CRemoveVoiceAction::Redo(ScoreAddress&, bool last)
{
    if (!m_pHeld)
        if (CStaff* staff = Resolve(m_score, m_staff)) {
            m_pHeld.reset(staff->RemoveVoiceAt(m_nVoice));
            FormatSystemOf(staff);
        }
    if (last)
        RepaintAllViews(m_score);
    return true;
}

bool CRemoveVoiceAction::Undo(ScoreAddress&, bool last)
{
    if (m_pHeld)
        if (CStaff* staff = Resolve(m_score, m_staff)) {
            staff->InsertVoiceAt(m_nVoice, m_pHeld.release());
            FormatSystemOf(staff);
        }
    if (last)
        RepaintAllViews(m_score);
    return true;
}

// Removing a staff.

CRemoveStaffAction::CRemoveStaffAction(Score& score, CSystem* system, int staffIndex)
    : m_score(score), m_system(PathOf(score, system)), m_nStaff(staffIndex),
      m_pHeld(system ? system->RemoveStaffAt(staffIndex) : nullptr)
{
}

CRemoveStaffAction::~CRemoveStaffAction() = default;

void CRemoveStaffAction::FollowUp(bool last)
{
    // The staves placed anew and the system laid out for them, whichever
    // action of the step this is.
    if (CSystem* system = Resolve(m_score, m_system)) {
        system->PlaceStaves();
        system->Format();
    }
    if (!last)
        return;
    m_score.LayoutPages(false);
    RepaintAllViews(m_score);
}

bool CRemoveStaffAction::Redo(ScoreAddress&, bool last)
{
    if (!m_pHeld)
        if (CSystem* system = Resolve(m_score, m_system))
            m_pHeld.reset(system->RemoveStaffAt(m_nStaff));
    FollowUp(last);
    return true;
}

bool CRemoveStaffAction::Undo(ScoreAddress&, bool last)
{
    if (m_pHeld)
        if (CSystem* system = Resolve(m_score, m_system))
            system->InsertStaffAt(m_nStaff, m_pHeld.release());
    FollowUp(last);
    return true;
}
