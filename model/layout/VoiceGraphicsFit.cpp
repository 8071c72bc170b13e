// The last layout step of a voice: the chords' vertical extents as the
// notes now stand (drawing sets them again, with the colour display's view
// of hidden stems), then the slurs and tuplet brackets over notes that
// moved fit themselves to them.
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"

void CVoice::FitGraphicsToNotes()
{
    bool anyGraphics = false;
    for (CVoiceItem* item : m_elements) {
        if (!item || !item->IsNoteOrRest())
            continue;
        auto* duration = static_cast<CDurationItem*>(item);
        if (item->IsChord())
            static_cast<CChord*>(item)->UpdateTopBottom(!duration->IsInvisible());
        anyGraphics = anyGraphics || duration->GetGraphics();
    }
    if (!anyGraphics)
        return;
    for (CVoiceItem* item : m_elements)
        if (item && item->IsNoteOrRest())
            static_cast<CDurationItem*>(item)->UpdateGraphicsForChangedNotes();
}
