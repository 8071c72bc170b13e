#include "model/containers/Voice.h"

#include "model/containers/SignCodes.h"
#include "model/containers/Staff.h"
#include "model/containers/VoiceCursor.h"
#include "model/elements/DurationItem.h"
#include "model/elements/ItemEnvironment.h"
#include "model/elements/VoiceItem.h"

#include <algorithm>

CVoice::CVoice(CStaff* owner) : m_pOwner(owner)
{
}

CVoice::CVoice(CStaff* owner, const CVoice& other)
    : m_lyricsFont(other.m_lyricsFont),
      m_nLyricBaseline(other.m_nLyricBaseline),
      m_nVerseDistance(other.m_nVerseDistance),
      m_nStemMode(other.m_nStemMode),
      m_pOwner(owner)
{
}

CVoice::~CVoice()
{
    DeleteElements();
}

CVoice* CVoice::Clone() const
{
    CVoice* voice = new CVoice(m_pOwner, *this);
    voice->m_endTime = m_endTime;
    voice->m_elements.reserve(m_elements.size());
    for (const CVoiceItem* element : m_elements) {
        CVoiceItem* copy = element->Clone();
        voice->Adopt(copy);
        voice->m_elements.push_back(copy);
    }
    return voice;
}

void CVoice::Adopt(CVoiceItem* element) const
{
    if (element)
        element->SetOwner(const_cast<CVoice*>(this));
}

CVoiceItem* CVoice::GetAt(int n) const
{
    return n >= 0 && n < GetCount() ? m_elements[size_t(n)] : nullptr;
}

int CVoice::InsertElement(CVoiceItem* element, int index)
{
    Adopt(element);
    if (index < 0 || index > GetCount())
        index = GetCount();
    m_elements.insert(m_elements.begin() + index, element);
    return index;
}

CVoiceItem* CVoice::SetElementAt(int index, CVoiceItem* element)
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    Adopt(element);
    CVoiceItem* old = m_elements[size_t(index)];
    m_elements[size_t(index)] = element;
    return old;
}

CVoiceItem* CVoice::RemoveElementAt(int index, int n)
{
    const std::vector<CVoiceItem*> removed = DetachElements(index, n);
    return removed.empty() ? nullptr : removed.front();
}

std::vector<CVoiceItem*> CVoice::DetachElements(int index, int n)
{
    if (index < 0 || index >= GetCount() || n <= 0)
        return {};
    n = std::min(n, GetCount() - index);
    std::vector<CVoiceItem*> removed(m_elements.begin() + index, m_elements.begin() + index + n);
    m_elements.erase(m_elements.begin() + index, m_elements.begin() + index + n);
    return removed;
}

void CVoice::DeleteElements()
{
    std::vector<CVoiceItem*> elements;
    elements.swap(m_elements);
    for (CVoiceItem* element : elements)
        delete element;
}

int CVoice::IndexOf(const CVoiceItem* element) const
{
    const auto it = std::find(m_elements.begin(), m_elements.end(), element);
    return it == m_elements.end() ? -1 : int(it - m_elements.begin());
}

// Lookups by x.

int CVoice::FindIndexAtX(int x) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (m_elements[size_t(i)]->GetX(false) >= x)
            return i;
    return GetCount();
}

int CVoice::FindNearestIndexAtX(int x) const
{
    const int n = GetCount();
    if (n == 0)
        return 0;
    const int i = FindIndexAtX(x);
    if (i == 0)
        return 0;
    if (i == n)
        return n - 1;
    const int left = x - m_elements[size_t(i - 1)]->GetX(false);
    const int right = m_elements[size_t(i)]->GetX(false) - x;
    return right < left ? i : i - 1;
}

void CVoice::HitTestX(int x, int& index, bool& between) const
{
    const int n = GetCount();
    between = false;
    if (n == 0) {
        index = -1;
        return;
    }
    const int s = GetStaffSpace();
    x -= s / 2;
    if (x < m_elements.front()->GetX(false) - s) {
        index = 0;
        between = true;
        return;
    }
    if (x > m_elements.back()->GetX(false) + 2 * s) {
        index = n;
        between = true;
        return;
    }
    int i = 0;
    while (i < n && m_elements[size_t(i)]->GetX(false) <= x)
        ++i;
    if (i == 0) {
        index = 0;
        return;
    }
    if (i == n) {
        index = n - 1;
        return;
    }
    const int d = m_elements[size_t(i - 1)]->GetX(false);
    const int e = m_elements[size_t(i)]->GetX(false);
    const int q = (e - d) / 4;
    if (x < d + q) {
        index = i - 1;
    } else if (x < e - q) {
        index = i;
        between = true;
    } else {
        index = i;
    }
}

int CVoice::GetXAtIndex(int n) const
{
    if (IsEmpty())
        return 0;
    if (n >= GetCount()) {
        const CVoiceItem* last = m_elements.back();
        return last->GetX(false) + last->GetRightSpace();
    }
    const CVoiceItem* element = m_elements[size_t(std::max(n, 0))];
    return element->GetX(false) - element->GetLeftExtent();
}

namespace {

bool CarriesGraphics(const CVoiceItem* element)
{
    return element->IsNoteOrRest() && static_cast<const CDurationItem*>(element)->GetGraphics() != nullptr;
}

}  // namespace

CVoiceItem* CVoice::FindNextWithGraphics(const CVoiceItem* element, bool forward) const
{
    const int n = GetCount();
    if (n == 0)
        return nullptr;
    int start = element ? IndexOf(element) : -1;
    int steps = n;
    if (start < 0) {
        // No start element: the first (last) element is a candidate too.
        start = forward ? -1 : n;
    } else {
        steps = n - 1;
    }
    int i = start;
    for (int k = 0; k < steps; ++k) {
        i = forward ? i + 1 : i - 1;
        i = (i % n + n) % n;
        if (CarriesGraphics(m_elements[size_t(i)]))
            return m_elements[size_t(i)];
    }
    return nullptr;
}

// Lookups by time.

int CVoice::FindIndexAtTime(CDuration time, int rank) const
{
    const int32_t t = time.GetTicks();
    const int n = GetCount();
    int i = 0;
    while (i < n && m_elements[size_t(i)]->GetStart().GetTicks() < t)
        ++i;
    if (i < n && rank >= 0 && m_elements[size_t(i)]->GetStart().GetTicks() == t) {
        for (int j = i; j < n && m_elements[size_t(j)]->GetStart().GetTicks() == t; ++j)
            if (m_elements[size_t(j)]->GetSortRank() == rank)
                return j;
    }
    return i;
}

CDuration CVoice::GetTimeAt(int n) const
{
    if (n >= 0 && n < GetCount())
        return m_elements[size_t(n)]->GetStart();
    return n < 0 ? CDuration() : m_endTime;
}

void CVoice::GetContextAt(int n, CClefCode& clef, CKey& key, CMeter& meter) const
{
    CVoiceCursor cursor;
    cursor.Attach(this, 0);
    cursor.SeekIndex(n);
    clef = cursor.GetClef();
    key = cursor.GetKey();
    meter = cursor.GetMeter();
}

void CVoice::GetContextBefore(int n, CClefCode& clef, CKey& key, CMeter& meter) const
{
    n = std::min(n, GetCount());
    while (n > 0 && !m_elements[size_t(n - 1)]->HasDuration())
        --n;
    GetContextAt(n, clef, key, meter);
}

void CVoice::FindSignaturesAround(int n, CClefCode& clef, int& clefIndex, CKey& key, int& keyIndex,
                                  CMeter& meter, int& meterIndex) const
{
    clef = AbsentClef();
    key = CKey(15);
    meter = CMeter::FromWord(0);
    meter.SetNumerator(-1);
    clefIndex = keyIndex = meterIndex = -1;

    const int count = GetCount();
    n = std::clamp(n, 0, count);
    int first = n;
    while (first > 0 && !m_elements[size_t(first - 1)]->HasDuration())
        --first;
    int end = n;
    while (end < count && !m_elements[size_t(end)]->HasDuration())
        ++end;
    for (int i = first; i < end; ++i) {
        const CVoiceItem* element = m_elements[size_t(i)];
        switch (element->GetType()) {
        case CVoiceItem::typeClef:
            clef = ClefCodeOf(element);
            clefIndex = i;
            break;
        case CVoiceItem::typeKeySig:
            key = KeyCodeOf(element);
            keyIndex = i;
            break;
        case CVoiceItem::typeTimeSig:
            meter = MeterCodeOf(element);
            meterIndex = i;
            break;
        default:
            break;
        }
    }
}

bool CVoice::FindBeamGroup(int n, int& first, int& last) const
{
    for (int i = std::min(n, GetCount() - 1); i >= 0; --i) {
        const CVoiceItem* element = m_elements[size_t(i)];
        if (!element->IsChord())
            continue;
        const int size = static_cast<const CDurationItem*>(element)->GetBeamGroupSize();
        if (size > 0) {
            first = i;
            last = i + size;
            return last >= n;
        }
    }
    return false;
}

void CVoice::Draw(CDC& dc, const CViewMapping& mapping) const
{
    for (CVoiceItem* element : m_elements)
        for (CVoiceItem* item = element; item; item = item->GetAttachedItem())
            item->Draw(dc, mapping);
}

int CVoice::GetStaffSpace() const
{
    return m_pOwner ? m_pOwner->GetSpace() : CItemEnvironment::DefaultStaffSpace;
}

CMeter CVoice::GetStaffMeter() const
{
    return m_pOwner ? m_pOwner->GetMeter() : CMeter();
}

CClefCode CVoice::GetStaffClef() const
{
    return m_pOwner ? m_pOwner->GetTemplateClef() : CClefCode(CClefCode::TrebleCode);
}
