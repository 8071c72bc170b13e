/*
 * Translates between pointers into a score and index paths. PathOf climbs from an object through
 * its owners and notes the index at each level; Resolve goes down again from the system, passing
 * on null as soon as a level is not found. The staff and voice versions build on the one above
 * them, so the special system values are handled in one place.
 */
#include "document/actions/ActionPaths.h"

#include "document/Score.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"

#include <algorithm>

namespace {
// Negative and different from PageSystem, so Resolve turns it into null.
constexpr int32_t NotInScore = -2;
}

CSystemPath PathOf(const Score& score, const CSystem* system)
{
    if (!system)
        return {NotInScore};
    if (system == score.GetPageSystem())
        return {CSystemPath::PageSystem};
    const auto& systems = score.GetSystems();
    const auto it = std::find(systems.begin(), systems.end(), system);
    return {it == systems.end() ? NotInScore : int32_t(it - systems.begin())};
}

CStaffPath PathOf(const Score& score, const CStaff* staff)
{
    if (!staff || !staff->GetOwner())
        return {NotInScore, 0};
    const CSystem* system = staff->GetOwner();
    // A staff whose system is not in the score gets system -2, whatever its staff index.
    return {PathOf(score, system).system, system->IndexOfStaff(staff)};
}

CVoicePath PathOf(const Score& score, const CVoice* voice)
{
    if (!voice || !voice->GetOwner())
        return {NotInScore, 0, 0};
    const CStaffPath staff = PathOf(score, voice->GetOwner());
    return {staff.system, staff.staff, voice->GetOwner()->IndexOfVoice(voice)};
}

CSystem* Resolve(const Score& score, const CSystemPath& path)
{
    // Must precede the range check, which would reject PageSystem (-1) as negative.
    if (path.system == CSystemPath::PageSystem)
        return score.GetPageSystem();
    if (path.system < 0 || path.system >= score.GetSystemCount())
        return nullptr;
    return score.GetSystems()[size_t(path.system)];
}

CStaff* Resolve(const Score& score, const CStaffPath& path)
{
    CSystem* system = Resolve(score, CSystemPath{path.system});
    return system ? system->GetStaff(path.staff) : nullptr;
}

CVoice* Resolve(const Score& score, const CVoicePath& path)
{
    CStaff* staff = Resolve(score, CStaffPath{path.system, path.staff});
    return staff ? staff->GetVoice(path.voice) : nullptr;
}
