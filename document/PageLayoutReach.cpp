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
#include <climits>

namespace PageLayout {

namespace {

// The top of the highest and the bottom of the lowest ink of the system's
// chords, from where none reaches farther.
void ChordInkEdges(const CSystem& system, int32_t& top, int32_t& bottom)
{
    for (int t = 0; t < system.GetStaffCount(); ++t) {
        const CStaff* staff = system.GetStaff(t);
        for (int v = 0; v < staff->GetVoiceCount(); ++v)
            for (const CVoiceItem* element : staff->GetVoice(v)->GetElements()) {
                const auto* chord = element->IsChord() ? static_cast<const CChord*>(element) : nullptr;
                if (!chord || chord->IsInvisible())
                    continue;
                int above = 0, below = 0;
                chord->GetInkReach(above, below);
                top = std::min(top, int32_t(staff->GetOrigin().y - above));
                bottom = std::max(bottom, int32_t(staff->GetOrigin().y + below));
            }
    }
}

int32_t HighestChordInk(const CSystem& system, int32_t from)
{
    int32_t bottom = INT32_MIN;
    ChordInkEdges(system, from, bottom);
    return from;
}

// The same for the system's graphic objects: as they stand now, or with
// follow against the staff each hangs on as the system places it (moved by
// how far that staff lies from where its note finds its staff), so that
// the answer does not depend on where the pages lay when the note was last
// asked.
void ObjectInkEdges(const CSystem& system, bool follow, int32_t& top, int32_t& bottom)
{
    int64_t high = top, low = bottom;
    for (int t = 0; t < system.GetStaffCount(); ++t) {
        const CStaff* staff = system.GetStaff(t);
        for (int v = 0; v < staff->GetVoiceCount(); ++v)
            for (const CVoiceItem* element : staff->GetVoice(v)->GetElements()) {
                const CDurationItem* item = AsDurationItem(element);
                const CGraphicObjectList* objects = item ? item->GetGraphics() : nullptr;
                if (!objects || objects->GetCount() == 0)
                    continue;
                const int64_t shift =
                    follow ? int64_t(staff->GetOrigin().y) - element->GetStaffOrigin().y : 0;
                for (int n = 0; n < objects->GetCount(); ++n) {
                    CRect r = objects->GetAt(n)->GetRect();
                    r.NormalizeRect();
                    high = std::min(high, r.top + shift);
                    low = std::max(low, r.bottom + shift);
                }
            }
    }
    top = int32_t(std::clamp<int64_t>(high, INT32_MIN, INT32_MAX));
    bottom = int32_t(std::clamp<int64_t>(low, INT32_MIN, INT32_MAX));
}

int32_t HighestObjectInk(const CSystem& system, int32_t from, bool follow)
{
    int32_t bottom = INT32_MIN;
    ObjectInkEdges(system, follow, from, bottom);
    return from;
}

}  // namespace

int32_t HighestInk(const CSystem& system, int32_t from, bool music)
{
    return HighestObjectInk(system, music ? HighestChordInk(system, from) : from, false);
}

SystemReach ReachOfSystem(const CSystem& system)
{
    // One walk over the elements: the chords' ink and the objects' (as the
    // follow form above measures them).
    const CRect rect = system.GetRect();
    int64_t top = rect.top, bottom = rect.bottom;
    for (int t = 0; t < system.GetStaffCount(); ++t) {
        const CStaff* staff = system.GetStaff(t);
        const int64_t origin = staff->GetOrigin().y;
        for (int v = 0; v < staff->GetVoiceCount(); ++v)
            for (const CVoiceItem* element : staff->GetVoice(v)->GetElements()) {
                const CDurationItem* item = AsDurationItem(element);
                if (!item)
                    continue;
                if (element->IsChord()) {
                    const auto* chord = static_cast<const CChord*>(element);
                    if (!chord->IsInvisible()) {
                        int above = 0, below = 0;
                        chord->GetInkReach(above, below);
                        top = std::min(top, origin - above);
                        bottom = std::max(bottom, origin + below);
                    }
                }
                const CGraphicObjectList* objects = item->GetGraphics();
                if (!objects || objects->GetCount() == 0)
                    continue;
                const int64_t shift = origin - element->GetStaffOrigin().y;
                for (int n = 0; n < objects->GetCount(); ++n) {
                    CRect r = objects->GetAt(n)->GetRect();
                    r.NormalizeRect();
                    top = std::min(top, r.top + shift);
                    bottom = std::max(bottom, r.bottom + shift);
                }
            }
    }
    return {int32_t(std::clamp<int64_t>(rect.top - top, 0, INT32_MAX)),
            int32_t(std::clamp<int64_t>(bottom - rect.bottom, 0, INT32_MAX))};
}

int32_t ReachAboveSystem(const CSystem& system) { return ReachOfSystem(system).above; }

int32_t ReachBelowSystem(const CSystem& system) { return ReachOfSystem(system).below; }

int32_t RoomBetween(const SystemReach& above, const SystemReach& below)
{
    return int32_t(std::min<int64_t>(int64_t(above.below) + below.above, INT32_MAX));
}

}  // namespace PageLayout
