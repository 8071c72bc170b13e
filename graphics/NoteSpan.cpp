#include "graphics/NoteSpan.h"

#include "graphics/GraphicObject.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"

#include <vector>

bool CollectSpannedNotes(const CGraphicObject& object, NoteFitInput& input)
{
    const CVoiceItem* owner = object.GetOwner();
    if (!owner || !owner->IsNoteOrRest())
        return false;
    const CVoice* voice = owner->GetOwner();
    const int first = voice ? voice->IndexOf(owner) : -1;
    if (first < 0)
        return false;

    std::vector<const CVoiceItem*> spanned{owner};
    const int offset = object.GetAnchorOffset();
    for (int i = first + 1; i < voice->GetCount() && int(spanned.size()) <= offset; ++i) {
        const CVoiceItem* item = voice->GetAt(i);
        if (item && item->IsNoteOrRest())
            spanned.push_back(item);
    }

    input.Allocate(int(spanned.size()));
    for (size_t k = 0; k < spanned.size(); ++k) {
        const CVoiceItem* item = spanned[k];
        int x = item->GetX(true);
        input.x[k] = object.DocToUnits(x);
        if (item->IsChord()) {
            const auto* chord = static_cast<const CChord*>(item);
            input.top[k] = chord->GetTop();
            input.bottom[k] = chord->GetBottom();
            input.stemUp[k] = chord->IsStemUp() ? 1 : 0;
        } else {
            // A rest counts as a note on the middle line with its stem up.
            input.top[k] = 0;
            input.bottom[k] = 32;
            input.stemUp[k] = 1;
        }
    }
    // Fixed stems up put the object above the notes, stems down below.
    const int mode = voice->GetStemMode();
    input.direction = mode > 0 ? -1 : mode < 0 ? 1 : 0;
    return true;
}
