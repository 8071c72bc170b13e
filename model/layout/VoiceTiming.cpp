// The timing and re-index passes of a voice: start times with the context
// in force, then indexes, cleared beam bookkeeping and each element's own
// layout.
#include "model/containers/Voice.h"
#include "model/containers/VoiceCursor.h"
#include "model/elements/DurationItem.h"

void CVoice::ComputeTimes()
{
    if (m_elements.empty())
        return;
    CVoiceCursor cursor;
    cursor.Attach(this, 0);
    CDuration time;
    CVoiceItem* last = nullptr;
    for (; !cursor.IsAtEnd(); cursor.Next()) {
        CVoiceItem* element = cursor.GetElement();
        element->SetStart(time);
        element->SetClef(cursor.GetClef());
        element->SetKey(cursor.GetKey());
        element->SetMeter(cursor.GetMeter());
        time = AddDurations(time, element->GetDuration());
        last = element;
    }
    if (last)
        m_endTime = AddDurations(last->GetStart(), last->GetDuration());
}

void CVoice::UpdateElements()
{
    for (size_t i = 0; i < m_elements.size(); ++i) {
        CVoiceItem* element = m_elements[i];
        element->SetIndex(unsigned(i));
        if (element->HasDuration()) {
            auto* item = static_cast<CDurationItem*>(element);
            item->SetBeamGroupSize(0);
            item->SetBeamStemFixed(false);
        }
        element->LayoutPass();
    }
}
