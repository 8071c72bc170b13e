#include "graphics/NoteSpan.h"

#include "graphics/GraphicObject.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"


bool CollectSpannedNotes(const CGraphicObject& object, NoteFitInput& input)
{
    const CVoiceItem* owner = object.GetOwner();
    if (!owner || !owner->IsNoteOrRest())
        return false;
    const CVoice* voice = owner->GetOwner();
    const int first = voice ? voice->IndexOf(owner) : -1;
    if (first < 0)
        return false;

    // The owner and as many further rests and chords as the anchor offset
    // says; counted first so that the input is the only allocation.
    const int offset = object.GetAnchorOffset();
    int n = 1;
    int end = first + 1;
    for (; end < voice->GetCount() && n <= offset; ++end)
        if (const CVoiceItem* item = voice->GetAt(end); item && item->IsNoteOrRest())
            ++n;

    input.Allocate(n);
    int k = 0;
    for (int i = first; i < end && k < n; ++i) {
        const CVoiceItem* item = voice->GetAt(i);
        if (!item || !item->IsNoteOrRest())
            continue;
        int x = item->GetX(true);
        input.x[size_t(k)] = object.DocToUnits(x);
        if (item->IsChord()) {
            const auto* chord = static_cast<const CChord*>(item);
            input.top[size_t(k)] = chord->GetTop();
            input.bottom[size_t(k)] = chord->GetBottom();
            input.stemUp[size_t(k)] = chord->IsStemUp() ? 1 : 0;
        } else {
            // A rest counts as a note on the middle line with its stem up.
            input.top[size_t(k)] = 0;
            input.bottom[size_t(k)] = 32;
            input.stemUp[size_t(k)] = 1;
        }
        ++k;
    }
    // Fixed stems up put the object above the notes, stems down below.
    const int mode = voice->GetStemMode();
    input.direction = mode > 0 ? -1 : mode < 0 ? 1 : 0;
    return true;
}

bool CNoteSpanKey::Changed(const NoteFitInput& input)
{
    // FNV-1a over what the fitting reads; x relative to the first note, as
    // the fitted points are.
    uint64_t hash = 14695981039346656037ull;
    auto mix = [&hash](int64_t value) {
        for (int i = 0; i < 8; ++i) {
            hash ^= uint64_t(value >> (8 * i)) & 0xFF;
            hash *= 1099511628211ull;
        }
    };
    mix(input.count);
    mix(input.direction);
    for (int k = 0; k < input.count; ++k) {
        mix(int64_t(input.x[size_t(k)]) - input.x[0]);
        mix(input.top[size_t(k)]);
        mix(input.bottom[size_t(k)]);
        mix(input.stemUp[size_t(k)]);
    }
    const bool changed = m_bSeen && hash != m_hash;
    m_hash = hash;
    m_bSeen = true;
    return changed;
}
