// The places where a system can be split without cutting a bar in any of
// its voices: the bar ends its voices share.
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/VoiceItem.h"
#include "model/signs/KeySig.h"
#include "model/signs/TimeSig.h"

#include <algorithm>
#include <climits>
#include <map>
#include <vector>

namespace {

// A bar end of one voice: the element index the next bar starts at, and the
// x of the bar line that ends the bar (a barline, a computed bar marker or a
// signature that draws the bar line itself).
struct VoiceBarEnd {
    int index = 0;
    int x = 0;
};

bool CarriesBarMarker(const CVoiceItem& item, int& x)
{
    for (const CVoiceItem* a = item.GetAttachedItem(); a; a = a->GetAttachedItem())
        if (a->GetType() == CVoiceItem::typeBarMarker) {
            x = a->GetX(false);
            return true;
        }
    return false;
}

bool DrawsOwnBarline(const CVoiceItem& item)
{
    if (item.GetType() == CVoiceItem::typeKeySig)
        return static_cast<const CKeySig&>(item).DrawsBarline();
    if (item.GetType() == CVoiceItem::typeTimeSig)
        return static_cast<const CTimeSig&>(item).DrawsBarline();
    return false;
}

// The bar ends of a voice inside its music, by their time in ticks.
std::map<int32_t, VoiceBarEnd> BarEndsOf(const CVoice& voice)
{
    std::map<int32_t, VoiceBarEnd> ends;
    const int count = voice.GetCount();
    const int32_t end = voice.GetEndTime().GetTicks();
    for (int i = 0; i < count; ++i) {
        const CVoiceItem* item = voice.GetAt(i);
        int p = -1, x = 0;
        if (item->GetType() == CVoiceItem::typeBarline) {
            p = i + 1;
            x = item->GetX(false);
        } else if (CarriesBarMarker(*item, x)) {
            p = i + 1;
        } else if (i > 0 && DrawsOwnBarline(*item)) {
            p = i;
            x = item->GetX(false) - item->GetLeftExtent();
        }
        if (p <= 0 || p >= count)
            continue;
        const int32_t t = voice.GetTimeAt(p).GetTicks();
        // The first bar line at a time is the one that ends the bar there.
        if (t > 0 && t < end)
            ends.emplace(t, VoiceBarEnd{p, x});
    }
    return ends;
}

struct VoiceEnds {
    const CVoice* voice = nullptr;
    int staff = 0;
    int index = 0;
    std::map<int32_t, VoiceBarEnd> ends;
};

// What a split at the time and rank (as Score::SplitSystem reads them from
// its address) does to the bars: -1 when a note or rest that starts at the
// time would stay in the first system; else a penalty for the signs that
// would stand on the wrong side: a voice's bar line carried into the next
// system, a signature of the next bar left at the end of the first, a sign
// behind a voice's last note opening the next system alone.
int SplitPenalty(const std::vector<VoiceEnds>& voices, CDuration time, int rank)
{
    constexpr int kBarlineMoved = 16;
    const int32_t t = time.GetTicks();
    int penalty = 0;
    for (const VoiceEnds& v : voices) {
        const int at = v.voice->FindIndexAtTime(time, rank);
        const int count = v.voice->GetCount();
        if (v.voice->GetEndTime().GetTicks() <= t) {
            penalty += count - at;
            continue;
        }
        const auto found = v.ends.find(t);
        const int next = found == v.ends.end() ? at : found->second.index;
        if (at < next)
            penalty += kBarlineMoved;
        for (int i = next; i < at; ++i) {
            if (v.voice->GetAt(i)->GetSortRank() == CVoiceItem::rankNoteOrRest)
                return -1;
            ++penalty;
        }
    }
    return penalty;
}

}  // namespace

std::vector<CSystem::CommonBarEnd> CSystem::GetCommonBarEnds() const
{
    std::vector<VoiceEnds> voices;
    int32_t musicEnd = 0;
    for (int s = 0; s < GetStaffCount(); ++s) {
        const CStaff* staff = GetStaff(s);
        for (int v = 0; v < staff->GetVoiceCount(); ++v) {
            const CVoice* voice = staff->GetVoice(v);
            voices.push_back({voice, s, v, BarEndsOf(*voice)});
            musicEnd = std::max(musicEnd, voice->GetEndTime().GetTicks());
        }
    }
    // Every time some voice ends a bar at is a candidate; it counts when
    // every voice that goes on past it ends a bar there too.
    std::map<int32_t, CDuration> times;
    for (const VoiceEnds& v : voices)
        for (const auto& [t, end] : v.ends)
            times.emplace(t, v.voice->GetTimeAt(end.index));

    std::vector<CommonBarEnd> common;
    for (const auto& [t, time] : times) {
        if (t >= musicEnd)
            continue;
        bool shared = true;
        int x = INT_MIN;
        for (const VoiceEnds& v : voices) {
            if (v.voice->GetEndTime().GetTicks() <= t)
                continue;
            const auto found = v.ends.find(t);
            if (found == v.ends.end()) {
                shared = false;
                break;
            }
            x = std::max(x, found->second.x);
        }
        if (!shared || x == INT_MIN)
            continue;
        // The place to split at: of the first elements of the next bar in
        // the voices, the one whose rank keeps every sign on its side of
        // the split best (a note or rest keeps at least the notes apart).
        CommonBarEnd best{time, x, -1, -1, -1};
        int bestPenalty = -1;
        for (const VoiceEnds& v : voices) {
            const auto found = v.ends.find(t);
            if (found == v.ends.end() || v.voice->GetEndTime().GetTicks() <= t)
                continue;
            const CVoiceItem* first = v.voice->GetAt(found->second.index);
            const int penalty = SplitPenalty(voices, time, first->GetSortRank());
            if (penalty >= 0 && (bestPenalty < 0 || penalty < bestPenalty)) {
                bestPenalty = penalty;
                best.staff = v.staff;
                best.voice = v.index;
                best.element = found->second.index;
            }
            const int note = v.voice->FindIndexAtTime(time, CVoiceItem::rankNoteOrRest);
            const int notePenalty = SplitPenalty(voices, time, CVoiceItem::rankNoteOrRest);
            if (notePenalty >= 0 && (bestPenalty < 0 || notePenalty < bestPenalty)) {
                bestPenalty = notePenalty;
                best.staff = v.staff;
                best.voice = v.index;
                best.element = note;
            }
        }
        if (bestPenalty < 0)
            continue;
        common.push_back(best);
    }
    return common;
}
