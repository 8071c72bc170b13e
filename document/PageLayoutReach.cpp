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

// The top of the highest ink of the system's graphic objects, from when none
// reaches higher: as they stand now, or with follow against the staff each
// hangs on as the system places it (moved by how far that staff lies from
// where its note finds its staff), so that the answer does not depend on
// where the pages lay when the note was last asked.
int32_t HighestObjectInk(const CSystem& system, int32_t from, bool follow)
{
    int64_t highest = from;
    for (int t = 0; t < system.GetStaffCount(); ++t) {
        const CStaff* staff = system.GetStaff(t);
        for (int v = 0; v < staff->GetVoiceCount(); ++v)
            for (const CVoiceItem* element : staff->GetVoice(v)->GetElements()) {
                const auto* item = dynamic_cast<const CDurationItem*>(element);
                const CGraphicObjectList* objects = item ? item->GetGraphics() : nullptr;
                if (!objects || objects->GetCount() == 0)
                    continue;
                const int64_t shift =
                    follow ? int64_t(staff->GetOrigin().y) - element->GetStaffOrigin().y : 0;
                for (int n = 0; n < objects->GetCount(); ++n) {
                    CRect r = objects->GetAt(n)->GetRect();
                    r.NormalizeRect();
                    highest = std::min(highest, r.top + shift);
                }
            }
    }
    return int32_t(std::clamp<int64_t>(highest, INT32_MIN, INT32_MAX));
}

}  // namespace

int32_t HighestInk(const CSystem& system, int32_t from, bool music)
{
    return HighestObjectInk(system, music ? HighestChordInk(system, from) : from, false);
}

int32_t ReachAboveSystem(const CSystem& system)
{
    const int32_t top = system.GetOrigin().y;
    return std::max(0, top - HighestObjectInk(system, HighestChordInk(system, top), true));
}

}  // namespace PageLayout
