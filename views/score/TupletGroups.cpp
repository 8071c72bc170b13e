/*
 * Weighs the rests and chords of a voice range in integers and searches for the largest number of
 * equal groups. FindTupletGroups proposes group counts, CutInto tests each one against the real
 * element boundaries, and both rely on TupletWeight, where 0 means that an element takes no time.
 * If no cut works, the range stays one group.
 */
#include "views/score/TupletGroups.h"

#include "model/containers/Voice.h"
#include "model/elements/DurationItem.h"

#include <algorithm>
#include <climits>

int TupletWeight(const CVoiceItem& element)
{
    const auto* item = dynamic_cast<const CDurationItem*>(&element);
    if (!item)
        return 0;
    const int value = std::clamp(item->GetNoteValue(), CDurationItem::Breve, CDurationItem::Shortest);
    static constexpr int kDotFactor[3] = {4, 6, 7};
    // The factors 4, 6 and 7 are 1, 1.5 and 1.75 times four, which keeps dotted weights whole.
    // Note value 2 gives 256 >> 2 = 64, so 256 undotted and 384 with one dot.
    const int valueWeight = value < 0 ? 512 : 256 >> value;
    return valueWeight * kDotFactor[std::clamp(item->GetDots(), 0, 2)];
}

namespace {

// Where the groups after the first start when the range is cut into n
// groups of equal weight; empty when a boundary would fall inside an
// element.
std::vector<int> CutInto(const CVoice& voice, int first, int end, long total, int n)
{
    std::vector<int> starts;
    // Divides without remainder, because the caller only passes an n that divides total.
    const long length = total / n;
    long running = 0;
    long next = length;
    for (int i = first; i < end; ++i) {
        const CVoiceItem* element = voice.GetAt(i);
        const int weight = element ? TupletWeight(*element) : 0;
        if (weight == 0)
            continue;
        running += weight;
        if (running < next)
            continue;
        // The sum jumped past the boundary, so an element straddles it and this n is impossible.
        if (running != next)
            return {};
        // Six elements of weight 128 cut in two have length 384: the sum reaches it after the
        // third, giving first + 3, and reaches 768 after the sixth.
        starts.push_back(i + 1);
        next += length;
    }
    // The last boundary is the end of the range itself.
    if (int(starts.size()) != n)
        return {};
    starts.pop_back();
    return starts;
}

}  // namespace

std::vector<CTupletGroup> FindTupletGroups(const CVoice& voice, int first, int end, bool fromFirst)
{
    end = std::min(end, voice.GetCount());
    long total = 0;
    int smallest = INT_MAX;
    int firstNote = -1;
    for (int i = std::max(first, 0); i < end; ++i) {
        const CVoiceItem* element = voice.GetAt(i);
        const int weight = element ? TupletWeight(*element) : 0;
        if (weight == 0)
            continue;
        if (firstNote < 0)
            firstNote = i;
        total += weight;
        smallest = std::min(smallest, weight);
    }
    if (firstNote < 0)
        return {};

    std::vector<int> starts = {fromFirst ? first : firstNote};
    // Counting down makes the first cut that works the one with the most groups. The division by
    // smallest is safe from zero, since a note was found above.
    for (long n = total / smallest / 3; n >= 2; --n) {
        // Each group must be a multiple of three shortest values. Eight elements of weight 128
        // total 1024, which 3 * 128 * 2 = 768 does not divide, so they stay one group.
        if (total % (3L * smallest * n) != 0)
            continue;
        std::vector<int> later = CutInto(voice, first, end, total, int(n));
        if (!later.empty()) {
            starts.insert(starts.end(), later.begin(), later.end());
            break;
        }
    }
    std::vector<CTupletGroup> groups;
    for (size_t g = 0; g < starts.size(); ++g)
        groups.push_back({starts[g], g + 1 < starts.size() ? starts[g + 1] : end});
    return groups;
}

int CountNotesAfter(const CVoice& voice, int first, int end)
{
    int count = 0;
    end = std::min(end, voice.GetCount());
    // Starts behind the bracket's own element: first 2 and end 5 look at elements 3 and 4.
    for (int i = first + 1; i < end; ++i)
        if (const CVoiceItem* element = voice.GetAt(i); element && element->HasDuration())
            ++count;
    return count;
}
