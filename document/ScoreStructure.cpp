// Splitting and joining systems, and replacing one in the array. None of
// these record undo themselves: the commands and undo actions that call them
// do.
#include "document/Score.h"

#include "document/actions/SelectionRecord.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/VoiceItem.h"

#include <algorithm>

CSystem* Score::ReplaceSystemAt(int index, CSystem* system)
{
    if (!system || index < 0 || index >= GetSystemCount())
        return nullptr;
    CSystem* old = m_systems[size_t(index)];
    system->SetOwner(this);
    m_systems[size_t(index)] = system;
    m_bNumberingStale = true;
    system->PlaceStaves();
    system->Format();
    return old;
}

namespace {

// The start times of every voice, all a split of a batch needs; the format
// comes at the batch's end.
void TimesOnly(CSystem& system)
{
    for (int i = 0; i < system.GetStaffCount(); ++i) {
        CStaff* staff = system.GetStaff(i);
        for (int v = 0; v < staff->GetVoiceCount(); ++v)
            staff->GetVoice(v)->ComputeTimes();
    }
    system.SetFlags(system.GetFlags() | CSystem::FlagFormatPending);
}

}  // namespace

bool Score::SplitSystem(ScoreAddress& address, bool format)
{
    if (m_systems.empty()) {
        m_systems.reserve(16);
        auto* system = new CSystem(this, CSystem::modeOneStaff);
        InsertSystemAt(0, system);
        system->Format();
        const CVoice* voice = GetVoice(0, 0, 0);
        address.Set(0, 0, 0, voice ? voice->GetCount() : 0);
        LayoutPages(false);
        RepaintAllViews(*this);
        return true;
    }

    const int n = address.system;
    CVoice* voice = GetVoice(address);
    if (!voice)
        return false;

    // Start times must be current before the split time is read.
    if (m_nActiveSystem >= 0)
        SetActiveSystem(-1, 0);

    CSystem* system = m_systems[size_t(n)];
    auto* second = new CSystem(*system);
    InsertSystemAt(n + 1, second);

    CDuration time;
    int rank = 0;
    const int e = std::clamp(address.element, 0, voice->GetCount());
    if (const CVoiceItem* element = voice->GetAt(e)) {
        time = element->GetStart();
        rank = element->GetSortRank();
    } else {
        time.SetUndefined();
    }

    for (int i = 0; i < system->GetStaffCount(); ++i)
        system->GetStaff(i)->SplitAt(time, rank, *second->GetStaff(i));

    address.system = n + 1;
    address.element = 0;
    second->PlaceStaves();
    if (!format) {
        TimesOnly(*system);
        TimesOnly(*second);
        return true;
    }
    system->Format();
    second->Format();

    // The cursor goes behind the clef, key and time signatures that open
    // the new system.
    if (const CVoice* moved = GetVoice(address)) {
        int i = 0;
        while (i < moved->GetCount() && !moved->GetAt(i)->HasDuration())
            ++i;
        address.element = i;
    }

    LayoutPages(false);
    RepaintAllViews(*this);
    return true;
}

namespace {

// The index of the staff with the template index, -1 when there is none.
int StaffWithTemplate(const CSystem& system, int templateIndex)
{
    for (int i = 0; i < system.GetStaffCount(); ++i)
        if (system.GetStaff(i)->GetTemplateIndex() == templateIndex)
            return i;
    return -1;
}

// Notes and rests before index.
int CountDurations(const CVoice& voice, int index)
{
    int count = 0;
    for (int i = 0; i < index && i < voice.GetCount(); ++i)
        count += voice.GetAt(i)->HasDuration() ? 1 : 0;
    return count;
}

// The index of the note or rest that has count of them before it; the end
// when there is none.
int IndexOfDuration(const CVoice& voice, int count)
{
    for (int i = 0; i < voice.GetCount(); ++i)
        if (voice.GetAt(i)->HasDuration() && count-- == 0)
            return i;
    return voice.GetCount();
}

}  // namespace

bool Score::JoinSystems(ScoreAddress& address, bool format)
{
    const int n = address.system;
    if (n < 1 || n >= GetSystemCount())
        return false;
    CSystem* above = m_systems[size_t(n - 1)];
    CSystem* below = m_systems[size_t(n)];
    const CStaff* addressed = below->GetStaff(address.staff);
    if (!addressed || !addressed->GetVoice(address.voice))
        return false;

    // End times must be current before the join time is computed.
    if (m_nActiveSystem >= 0)
        SetActiveSystem(-1, 0);

    // Giving the systems each other's staves moves staff indexes; the
    // addressed staff is found again by its template.
    const int templateIndex = addressed->GetTemplateIndex();
    const CVoice* lowerVoice = addressed->GetVoice(address.voice);
    const int e = std::clamp(address.element, 0, lowerVoice->GetCount());
    const bool atEnd = e == lowerVoice->GetCount();
    const CVoiceItem* target = lowerVoice->GetAt(e);
    // Notes and rests all survive the join (only signatures may go as
    // redundant), so a cursor on one is followed by counting them.
    const bool onDuration = target && target->HasDuration();
    int durations = CountDurations(*lowerVoice, e);

    for (int i = 0; i < below->GetStaffCount(); ++i)
        above->InsertStaff(below->GetStaff(i)->GetTemplateIndex(), true);
    for (int i = 0; i < above->GetStaffCount(); ++i)
        below->InsertStaff(above->GetStaff(i)->GetTemplateIndex(), true);
    const int s = std::max(StaffWithTemplate(*above, templateIndex), 0);

    CDuration time;
    {
        const CVoice* upper = GetVoice(n - 1, s, address.voice);
        if (upper)
            durations += CountDurations(*upper, upper->GetCount());
        if (!upper)
            upper = GetVoice(n - 1, s, 0);
        const CDuration end = upper ? upper->GetEndTime() : CDuration();
        time = AddDurations(end, lowerVoice->GetTimeAt(e));
    }

    for (int i = 0; i < above->GetStaffCount() && i < below->GetStaffCount(); ++i)
        above->GetStaff(i)->Append(*below->GetStaff(i));

    delete RemoveSystemAt(n);
    address.system = n - 1;
    address.staff = s;
    above->PlaceStaves();
    if (!format) {
        // The joins of a batch: the one format comes at its end.
        above->SetFlags(above->GetFlags() | CSystem::FlagFormatPending);
        address.element = 0;
        return true;
    }
    above->Format();

    // The cursor stays on the same music: on its note or rest, at the end,
    // or else on the first element at the join time.
    if (const CVoice* voice = GetVoice(address)) {
        if (atEnd)
            address.element = voice->GetCount();
        else if (onDuration)
            address.element = IndexOfDuration(*voice, durations);
        else
            address.element = voice->FindIndexAtTime(time, -1);
    } else {
        address.voice = 0;
        address.element = 0;
    }

    LayoutPages(false);
    RepaintAllViews(*this);
    return true;
}
