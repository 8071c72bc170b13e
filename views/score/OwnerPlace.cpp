#include "views/score/OwnerPlace.h"

#include "document/Score.h"
#include "graphics/GraphicObject.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/DurationItem.h"

#include <algorithm>

bool FindOwnerPlace(const Score& score, const CGraphicObject* object, OwnerPlace& place)
{
    auto* owner = object ? dynamic_cast<CDurationItem*>(object->GetOwner()) : nullptr;
    CVoice* voice = owner ? owner->GetOwner() : nullptr;
    const CStaff* staff = voice ? voice->GetOwner() : nullptr;
    const CSystem* system = staff ? staff->GetOwner() : nullptr;
    if (!system)
        return false;
    const auto& systems = score.GetSystems();
    if (system != score.GetPageSystem() && std::find(systems.begin(), systems.end(), system) == systems.end())
        return false;
    place.owner = owner;
    place.voice = voice;
    place.index = voice->IndexOf(owner);
    return place.index >= 0;
}
