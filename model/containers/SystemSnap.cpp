// Snapping a time to the nearest place where every voice of the system has
// an element boundary.
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// A voice and the element the snap has reached in it. The forward snap can move index up to the
// voice's count, one past the last element, so Start must also work there.
struct VoicePlace {
    const CVoice* voice;
    int index;
    int32_t Start() const { return voice->GetTimeAt(index).GetTicks(); }
};

std::vector<VoicePlace> CollectVoices(const CSystem& system)
{
    std::vector<VoicePlace> places;
    for (int s = 0; s < system.GetStaffCount(); ++s) {
        const CStaff* staff = system.GetStaff(s);
        for (int v = 0; v < staff->GetVoiceCount(); ++v)
            places.push_back({staff->GetVoice(v), 0});
    }
    return places;
}

// The x of the snapped time (steps 3 and 4 of both snaps).
int SnappedX(const CSystem& system, const std::vector<VoicePlace>& places, CDuration& time)
{
    // Without voices the caller's time stays unchanged.
    if (places.empty())
        return system.GetOrigin().x;
    // The first voice decides the resulting time; voices standing at another time are left out of
    // the x below.
    time = places.front().voice->GetTimeAt(places.front().index);
    const int32_t t = time.GetTicks();
    bool beforeSomeEnd = false;
    for (const VoicePlace& p : places)
        beforeSomeEnd = beforeSomeEnd || t < p.voice->GetEndTime().GetTicks();
    // While some voice still goes on past the time, the leftmost x wins; once all have ended
    // there, the rightmost does. The start value suits whichever comparison follows.
    int best = beforeSomeEnd ? INT_MAX : INT_MIN;
    for (const VoicePlace& p : places) {
        if (p.Start() != t)
            continue;
        const int x = p.voice->GetXAtIndex(p.index);
        best = beforeSomeEnd ? std::min(best, x) : std::max(best, x);
    }
    if (best == INT_MAX || best == INT_MIN)
        best = 0;
    return system.GetOrigin().x + best;
}

}  // namespace

// Moves every voice back, one element at a time, until all start at the same time or those ahead
// can go no further. The time is replaced by the result, and the x returned includes the system
// origin.
int CSystem::SnapTimeBackward(CDuration& time, int rank) const
{
    std::vector<VoicePlace> places = CollectVoices(*this);
    const int32_t t = time.GetTicks();
    for (VoicePlace& p : places) {
        p.index = p.voice->FindIndexAtTime(time, rank);
        // The element found may start after the requested time; stepping back once keeps the snap
        // from beginning beyond it.
        if (p.index > 0 && p.Start() > t)
            --p.index;
    }
    for (;;) {
        int32_t lo = INT32_MAX, hi = INT32_MIN;
        for (const VoicePlace& p : places) {
            lo = std::min(lo, p.Start());
            hi = std::max(hi, p.Start());
        }
        // Also ends the loop when there are no voices, as lo then keeps the largest value and hi
        // the smallest.
        if (lo >= hi)
            break;
        bool moved = false;
        for (VoicePlace& p : places)
            if (p.Start() > lo && p.index > 0) {
                // With elements at 0, 4, 8 and 0, 6, 8, standing at 4 and 6, the second voice goes
                // back to 0, then the first follows, and the snap ends at 0.
                --p.index;
                moved = true;
            }
        if (!moved)
            break;
    }
    return SnappedX(*this, places, time);
}

int CSystem::SnapTimeForward(CDuration& time, int rank) const
{
    std::vector<VoicePlace> places = CollectVoices(*this);
    for (VoicePlace& p : places)
        p.index = p.voice->FindIndexAtTime(time, rank);
    for (;;) {
        int32_t lo = INT32_MAX, target = INT32_MIN;
        for (const VoicePlace& p : places) {
            lo = std::min(lo, p.Start());
            // The latest start is the target; voices before it advance one element per pass. One
            // at 4 with elements at 4, 6, 8 needs two passes to reach a target of 8.
            target = std::max(target, p.Start());
        }
        if (lo >= target)
            break;
        bool moved = false;
        for (VoicePlace& p : places)
            if (p.Start() < target && p.index < p.voice->GetCount()) {
                ++p.index;
                moved = true;
            }
        bool settled = true;
        // A voice that has run out of elements counts as settled, since it cannot advance to the
        // target.
        for (const VoicePlace& p : places)
            settled = settled && (p.Start() >= target || p.index >= p.voice->GetCount());
        if (!moved || settled)
            break;
    }
    return SnappedX(*this, places, time);
}
