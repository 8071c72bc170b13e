// Inserting notes played in real time: rests for the silences, written note
// values with dots and ties for every played length, each key spelled in
// the clef and key in force at the insertion point.
#include "model/containers/TimedNotes.h"
#include "model/containers/Voice.h"
#include "model/containers/VoiceCursor.h"
#include "model/elements/Chord.h"
#include "model/elements/NoteHead.h"
#include "model/elements/Rest.h"

#include <algorithm>
#include <bit>

namespace {

// The largest written value not above d units (1/128 whole notes): its
// length and note value code (0 whole ... 7 1/128).
void LargestValue(uint32_t d, uint32_t& c, int& value)
{
    if (d >= 128) {
        c = 128;
        value = 0;
        return;
    }
    c = std::bit_floor(d);
    value = 7 - std::countr_zero(c);
}

bool SpellKey(int key, CClefCode clef, CKey signature, int& step, int& alteration)
{
    // As played; a black key as the spelling flags of the black keys say.
    CChord::SpellPlayedKey(key, clef, signature, 0, step, alteration);
    return step >= CNoteHead::MinStep && step <= CNoteHead::MaxStep;
}

}  // namespace

void CVoice::InsertTimedNotes(const TimedNoteList& list, bool second, int index)
{
    const QuantizedVoice& events = second ? list.voice2 : list.voice1;
    if (events.empty())
        return;
    const int shift = list.tickValue + 1;
    auto units = [shift](uint32_t later, uint32_t earlier) -> uint32_t {
        if (later <= earlier || shift < 0 || shift > 31)
            return 0;
        return (later - earlier) >> shift;
    };

    CVoiceCursor cursor;
    cursor.Attach(this);
    cursor.SeekIndex(index);
    const CClefCode clef = cursor.GetClef();
    const CKey key = cursor.GetKey();
    index = std::clamp(index, 0, GetCount());

    auto rests = [&](uint32_t g) {
        while (g > 0) {
            uint32_t c;
            int value;
            LargestValue(g, c, value);
            InsertElement(new CRest(value, 0), index++);
            g -= c;
        }
    };

    rests(units(events.front().start, 0));
    for (size_t e = 0; e < events.size(); ++e) {
        const QuantizedChord& event = events[e];
        uint32_t d = units(event.end, event.start);
        bool first = true;
        while (d > 0) {
            uint32_t c;
            int value;
            LargestValue(d, c, value);
            int dots = 0;
            if (c < 128) {
                if (c % 4 == 0 && d >= 7 * c / 4) {
                    dots = 2;
                    c = 7 * c / 4;
                } else if (c % 2 == 0 && d >= 3 * c / 2) {
                    dots = 1;
                    c = 3 * c / 2;
                }
            }
            CChord* chord = nullptr;
            for (int k = 0; k < event.count && k < QuantizedChord::MaxPitches; ++k) {
                int step, alteration;
                if (!SpellKey(event.pitches[k], clef, key, step, alteration))
                    continue;  // beyond what a head can hold
                if (!chord) {
                    chord = new CChord(value, dots, step, alteration);
                    continue;
                }
                const int head = chord->ToggleHead(step);
                if (head >= 0)
                    chord->GetHead(head).SetAlteration(alteration);
            }
            d -= c;
            if (chord) {
                chord->SetTies(!first, d > 0);
                InsertElement(chord, index++);
            } else {
                InsertElement(new CRest(value, dots), index++);
            }
            first = false;
        }
        if (e + 1 < events.size())
            rests(units(events[e + 1].start, event.end));
    }
}
