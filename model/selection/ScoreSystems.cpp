/*
 * Resolves staff and voice indexes one container at a time, passing null on as soon as a level is
 * missing.
 */
#include "model/selection/ScoreSystems.h"

#include "model/containers/Staff.h"
#include "model/containers/System.h"

CStaff* CScoreSystems::GetStaff(int system, int staff) const
{
    const CSystem* s = GetSystem(system);
    return s ? s->GetStaff(staff) : nullptr;
}

CVoice* CScoreSystems::GetVoice(int system, int staff, int voice) const
{
    const CStaff* s = GetStaff(system, staff);
    return s ? s->GetVoice(voice) : nullptr;
}
