// Bar boundaries and the structural edits of a voice: removing redundant
// signatures, splitting a voice at a time and appending another voice.
#include "model/containers/SignCodes.h"
#include "model/containers/Staff.h"
#include "model/containers/Voice.h"
#include "model/containers/VoiceCursor.h"
#include "model/elements/Rest.h"

int CVoice::GetBarStarts(std::vector<int>* starts) const
{
    CVoiceCursor cursor;
    cursor.Attach(this, 1);
    int32_t lastBoundary = 0;
    int32_t barLength = GetStaffMeter().GetBarLength().GetTicks();
    bool pickup = true;
    int count = 0;
    auto boundary = [&](int index) {
        ++count;
        if (starts)
            starts->push_back(index);
    };
    for (; !cursor.IsAtEnd(); cursor.Next()) {
        const CVoiceItem* element = cursor.GetElement();
        const int32_t t = cursor.GetTime().GetTicks();
        switch (element->GetType()) {
        case CVoiceItem::typeRest: {
            const int bars = static_cast<const CRest*>(element)->GetBarCount();
            if (bars >= 2) {
                for (int k = 0; k < bars - 1; ++k)
                    boundary(cursor.GetIndex() + 1);
                pickup = false;
            }
            break;
        }
        case CVoiceItem::typeTimeSig:
            if (t == 0)
                barLength = MeterCodeOf(element).GetBarLength().GetTicks();
            [[fallthrough]];
        case CVoiceItem::typeKeySig:
        case CVoiceItem::typeBarline:
            if (t > lastBoundary) {
                lastBoundary = t;
                // The end of an incomplete first bar is not a bar of its own.
                if (!(pickup && t < barLength))
                    boundary(cursor.GetIndex() + 1);
            }
            if (t != 0)
                pickup = false;
            break;
        case CVoiceItem::typeBarMarker:
            boundary(cursor.GetIndex() + 1);
            pickup = false;
            break;
        default:
            break;
        }
    }
    return count;
}

void CVoice::GetBarlineIndexes(std::vector<int>& indexes) const
{
    CVoiceCursor cursor;
    cursor.Attach(this, 1);
    for (; !cursor.IsAtEnd(); cursor.Next()) {
        const int type = cursor.GetElement()->GetType();
        if (type == CVoiceItem::typeBarline || type == CVoiceItem::typeBarMarker)
            indexes.push_back(cursor.GetIndex() + 1);
    }
    if (!indexes.empty() && indexes.back() != GetCount())
        indexes.push_back(GetCount());
}

int CVoice::RemoveRedundantSignatures(CElementRemover* remover)
{
    // Takes element i out; answers whether it went (a remover that fails
    // must not make the passes loop).
    auto remove = [&](int i) {
        const int before = GetCount();
        if (remover)
            remover->RemoveElement(*this, i);
        else
            delete RemoveElementAt(i);
        return GetCount() < before;
    };

    // Of two adjacent like signatures the later one survives.
    for (int i = GetCount() - 1; i >= 1; --i) {
        if (i >= GetCount())
            continue;
        const CVoiceItem* element = m_elements[size_t(i)];
        if (IsSignature(element) && m_elements[size_t(i - 1)]->GetType() == element->GetType())
            remove(i - 1);
    }

    CClefCode clef = AbsentClef();
    CKey key(CKey::CMajor);
    CMeter meter = GetStaffMeter();
    bool start = true;
    int i = 0;
    while (i < GetCount()) {
        const CVoiceItem* element = m_elements[size_t(i)];
        bool redundant = false;
        switch (element->GetType()) {
        case CVoiceItem::typeClef:
            redundant = ClefCodeOf(element) == clef;
            if (!redundant)
                clef = ClefCodeOf(element);
            break;
        case CVoiceItem::typeKeySig:
            redundant = KeyCodeOf(element) == key;
            if (!redundant)
                key = KeyCodeOf(element);
            break;
        case CVoiceItem::typeTimeSig: {
            const CMeter m = MeterCodeOf(element);
            const bool differs = m.GetNumerator() != meter.GetNumerator() || m.GetLog2() != meter.GetLog2();
            redundant = !differs && !start;
            if (!redundant)
                meter = m;
            break;
        }
        default:
            start = false;
            break;
        }
        if (!(redundant && remove(i)))
            ++i;
    }
    return GetCount();
}

void CVoice::SplitAt(CDuration time, int rank, CVoice& other)
{
    int c = FindIndexAtTime(time, rank);
    CClefCode clef;
    CKey key;
    CMeter meter;
    GetContextAt(c, clef, key, meter);

    const CVoiceItem* at = GetAt(c);
    if (!at || at->GetType() != CVoiceItem::typeClef)
        other.InsertElement(new CClef(clef.GetCode()));
    other.InsertElement(new CKeySig(uint8_t(key.GetCode())));
    if (other.GetOwner())
        other.GetOwner()->SetMeter(meter);

    // The first element starts the voice and stays.
    if (c == 0 && !IsEmpty())
        c = 1;
    for (CVoiceItem* element : DetachElements(c, GetCount() - c))
        other.InsertElement(element);
    other.RemoveRedundantSignatures(nullptr);
}

void CVoice::Append(CVoice& other)
{
    std::vector<CVoiceItem*> elements;
    elements.swap(other.m_elements);
    m_elements.reserve(m_elements.size() + elements.size());
    for (CVoiceItem* element : elements)
        InsertElement(element);
    RemoveRedundantSignatures(nullptr);
}
