#include "midiconv/export/Repeats.h"

namespace midlane {

namespace {
// Damaged scores can hold any number of sections; the shift saturates so
// that no time can overflow.
Tick Saturated(Tick t)
{
    return t > kMaxTick ? kMaxTick : t;
}
}  // namespace

void AddRepeatMark(std::vector<RepeatSection>& list, Tick start, Tick end, Tick voltaStart,
                   int64_t stave)
{
    if (list.empty()) {
        list.push_back({start < 0 ? 0 : start, end, voltaStart, stave});
        return;
    }
    const RepeatSection& last = list.back();
    if (last.stave >= 0 && stave >= 0 && last.stave != stave)
        return;
    if (last.end >= 0)
        list.push_back({last.end, -1, -1, -1});
    RepeatSection& current = list.back();
    current.end = end;
    if (start >= 0)
        current.start = start;
    if (current.voltaStart < 0 && voltaStart >= 0)
        current.voltaStart = voltaStart;
    if (stave >= 0)
        current.stave = stave;
}

void ExpandRepeats(std::vector<NoteEvent>& events, const std::vector<RepeatSection>& sections,
                   std::vector<ConductorEvent>* conductor)
{
    // The events not yet reached by a section all carry the same running
    // shift, so the list is rebuilt in one pass: sections are compared with
    // the events' original times, and the shift is applied when copying out.
    std::vector<NoteEvent> out;
    out.reserve(events.size());
    size_t next = 0;  // first event not yet placed
    Tick shift = 0;
    for (const RepeatSection& s : sections) {
        if (s.start < 0 || s.end < 0)
            continue;
        // A section that ends before it starts comes only from damaged
        // data; playing it "again" would move music backwards in time.
        if (s.end <= s.start)
            continue;
        // A first ending outside the section has no meaning; the whole
        // section is repeated then.
        const Tick volta =
            (s.voltaStart >= s.start && s.voltaStart <= s.end) ? s.voltaStart : -1;
        size_t i = next;
        while (i < events.size() && events[i].start < s.start)
            ++i;
        if (i == events.size())
            break;
        size_t k = i;
        while (k < events.size() && events[k].start < s.end)
            ++k;
        for (size_t j = next; j < k; ++j) {
            out.push_back(std::move(events[j]));
            out.back().start += shift;
        }
        const size_t sectionBegin = out.size() - (k - i);
        const Tick length = s.end - s.start;
        for (size_t j = sectionBegin; j < sectionBegin + (k - i); ++j) {
            if (volta >= 0 && out[j].start >= volta + shift)
                break;
            NoteEvent copy = out[j];
            copy.start += length;
            out.push_back(std::move(copy));
        }
        const Tick moved = volta >= 0 ? volta - s.start : length;
        if (conductor) {
            // Also a signature standing exactly at the repeat end belongs
            // to the music after it, like the notes from there on.
            for (ConductorEvent& e : *conductor)
                if (e.time >= s.end + shift)
                    e.time = Saturated(e.time + moved);
        }
        shift = Saturated(shift + moved);
        next = k;
    }
    for (size_t j = next; j < events.size(); ++j) {
        out.push_back(std::move(events[j]));
        out.back().start += shift;
    }
    events = std::move(out);
}

}  // namespace midlane
