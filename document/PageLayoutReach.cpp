// How high a system's ink reaches: its chords (heads with their ledger
// lines, accidentals and ties, stems, flags and beams) and the graphic
// objects of its notes and rests.
#include "document/PageLayout.h"

#include "graphics/GraphicObject.h"
#include "graphics/GraphicObjectList.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/elements/DurationItem.h"

#include <algorithm>

namespace PageLayout {

namespace {

// The top of the highest ink of the system's chords, from when none reaches
// higher.
int32_t HighestChordInk(const CSystem& system, int32_t from)
{
    int32_t highest = from;
    for (int t = 0; t < system.GetStaffCount(); ++t) {
        const CStaff* staff = system.GetStaff(t);
        for (int v = 0; v < staff->GetVoiceCount(); ++v)
            for (const CVoiceItem* element : staff->GetVoice(v)->GetElements()) {
                const auto* chord = element->IsChord() ? static_cast<const CChord*>(element) : nullptr;
                if (!chord || chord->IsInvisible())
                    continue;
                int above = 0, below = 0;
                chord->GetInkReach(above, below);
                highest = std::min(highest, int32_t(staff->GetOrigin().y - above));
            }
    }
    return highest;
}

}  // namespace

int32_t HighestInk(const CSystem& system, int32_t from, bool music)
{
    int32_t highest = music ? HighestChordInk(system, from) : from;
    for (int t = 0; t < system.GetStaffCount(); ++t) {
        const CStaff* staff = system.GetStaff(t);
        for (int v = 0; v < staff->GetVoiceCount(); ++v)
            for (const CVoiceItem* element : staff->GetVoice(v)->GetElements()) {
                const auto* item = dynamic_cast<const CDurationItem*>(element);
                const CGraphicObjectList* objects = item ? item->GetGraphics() : nullptr;
                for (int n = 0; objects && n < objects->GetCount(); ++n) {
                    CRect r = objects->GetAt(n)->GetRect();
                    r.NormalizeRect();
                    highest = std::min(highest, int32_t(r.top));
                }
            }
    }
    return highest;
}

int32_t ReachAboveSystem(const CSystem& system)
{
    const int32_t top = system.GetOrigin().y;
    return std::max(0, top - HighestChordInk(system, top));
}

}  // namespace PageLayout
