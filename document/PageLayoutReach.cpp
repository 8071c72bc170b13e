// How far a system's ink reaches above and below it: its chords (heads with
// their ledger lines, accidentals and ties, stems, flags and beams), its
// lyric lines, its bar number and the graphic objects of its notes and
// rests.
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
#include <cstdint>

namespace PageLayout {

namespace {

// The top of the highest and the bottom of the lowest ink of the system, from
// where none reaches farther, in one walk over its elements: its chords'
// (with chords) and its graphic objects' (with objects), as they stand now or with follow
// against the staff each hangs on as the system places it (moved by how far
// that staff lies from where its note finds its staff), so that the answer
// does not depend on where the pages lay when the note was last asked.
void InkEdges(const CSystem& system, bool chords, bool objects, bool follow, int64_t& top, int64_t& bottom)
{
    // The bar number over the first staff, framed or not, is music's ink too.
    CRect number;
    if (chords && system.GetBarNumberRect(number))
        top = std::min<int64_t>(top, number.top);
    for (int t = 0; t < system.GetStaffCount(); ++t) {
        const CStaff* staff = system.GetStaff(t);
        const int64_t origin = staff->GetOrigin().y;
        for (int v = 0; v < staff->GetVoiceCount(); ++v) {
            // The lyric lines, where the layout put them under the notes.
            int lyricsTop = 0, lyricsBottom = 0;
            if (chords && staff->GetVoice(v)->GetLyricsBand(lyricsTop, lyricsBottom)) {
                top = std::min(top, origin + lyricsTop);
                bottom = std::max(bottom, origin + lyricsBottom);
            }
            for (const CVoiceItem* element : staff->GetVoice(v)->GetElements()) {
                const CDurationItem* item = AsDurationItem(element);
                if (!item)
                    continue;
                if (chords && element->IsChord()) {
                    const auto* chord = static_cast<const CChord*>(element);
                    if (!chord->IsInvisible()) {
                        int above = 0, below = 0;
                        chord->GetInkReach(above, below);
                        top = std::min(top, origin - above);
                        bottom = std::max(bottom, origin + below);
                    }
                }
                const CGraphicObjectList* list = objects ? item->GetGraphics() : nullptr;
                if (!list || list->GetCount() == 0)
                    continue;
                const int64_t shift = follow ? origin - element->GetStaffOrigin().y : 0;
                for (int n = 0; n < list->GetCount(); ++n) {
                    CRect r = list->GetAt(n)->GetRect();
                    r.NormalizeRect();
                    top = std::min(top, r.top + shift);
                    bottom = std::max(bottom, r.bottom + shift);
                }
            }
        }
    }
}

int32_t Clamped(int64_t value) { return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

}  // namespace

int32_t HighestObjectInk(const CSystem& system, int32_t from)
{
    int64_t top = from, bottom = INT64_MIN;
    InkEdges(system, false, true, false, top, bottom);
    return Clamped(top);
}

SystemReach ReachOfSystem(const CSystem& system)
{
    const CRect rect = system.GetRect();
    int64_t top = rect.top, bottom = rect.bottom;
    InkEdges(system, true, true, true, top, bottom);
    return {Clamped(std::max<int64_t>(0, rect.top - top)), Clamped(std::max<int64_t>(0, bottom - rect.bottom)),
            system.GetHeight()};
}

int32_t ChordReachAbove(const CSystem& system)
{
    const int32_t top = system.GetRect().top;
    int64_t highest = top, bottom = INT64_MIN;
    InkEdges(system, true, false, false, highest, bottom);
    return Clamped(std::max<int64_t>(0, top - highest));
}

int32_t RoomBetween(const SystemReach& above, const SystemReach& below)
{
    return int32_t(std::min<int64_t>(int64_t(above.below) + below.above, INT32_MAX));
}

}  // namespace PageLayout
