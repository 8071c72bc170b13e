#include "sound/playback/PlaybackCursor.h"

#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/VoiceItem.h"
#include "model/selection/ScoreSystems.h"
#include "model/signs/Barline.h"

namespace {

int32_t Ticks(CDuration d)
{
    return d.GetTicks();
}

}  // namespace

CPlaybackCursor::CPlaybackCursor(const CScoreSystems& score, const ScoreAddress& address)
    : m_score(score), m_systemIndex(address.system)
{
    const CSystem* system = score.GetSystem(m_systemIndex);
    if (!system)
        return;
    for (int s = 0; s < system->GetStaffCount(); ++s) {
        const CStaff* staff = system->GetStaff(s);
        m_layout.push_back(staff->GetVoiceCount());
        for (int v = 0; v < staff->GetVoiceCount(); ++v) {
            Slot slot;
            slot.staff = s;
            slot.voice = v;
            const int timed = FindTimed(slot, 0, false);
            if (timed >= 0) {
                slot.element = timed;
                slot.hasEvents = true;
                slot.nextTime = ElementOf(slot)->GetStart();
                ++m_voicesLeft;
            }
            m_slots.push_back(slot);
        }
    }
    if (m_voicesLeft > 0)
        FindEarliest();
}

const CVoice* CPlaybackCursor::VoiceOf(const Slot& slot) const
{
    return m_score.GetVoice(m_systemIndex, slot.staff, slot.voice);
}

const CVoiceItem* CPlaybackCursor::ElementOf(const Slot& slot) const
{
    const CVoice* voice = VoiceOf(slot);
    return voice ? voice->GetAt(slot.element) : nullptr;
}

int CPlaybackCursor::FindTimed(const Slot& slot, int from, bool setFlags)
{
    const CVoice* voice = VoiceOf(slot);
    if (!voice)
        return -1;
    int i = from;
    for (; i < voice->GetCount(); ++i) {
        const CVoiceItem* element = voice->GetAt(i);
        if (element->HasDuration())
            break;
        if (setFlags && element->GetType() == CVoiceItem::typeBarline) {
            const int kind = static_cast<const CBarline*>(element)->GetKind();
            if (kind == CBarline::startRepeat || kind == CBarline::endStartRepeat)
                m_repeatStart = 1;
            if (kind == CBarline::endRepeat || kind == CBarline::endStartRepeat)
                m_repeatEnd = 1;
        }
    }
    return i < voice->GetCount() ? i : -1;
}

void CPlaybackCursor::FindEarliest()
{
    bool found = false;
    for (const Slot& slot : m_slots)
        if (slot.hasEvents && (!found || Ticks(slot.nextTime) < Ticks(m_now))) {
            m_now = slot.nextTime;
            found = true;
        }
    for (int i = 0; i < int(m_slots.size()); ++i)
        if (m_slots[size_t(i)].hasEvents && Ticks(m_slots[size_t(i)].nextTime) == Ticks(m_now)) {
            m_slot = i;
            return;
        }
}

const CVoiceItem* CPlaybackCursor::GetElement() const
{
    if (m_slot < 0 || m_slot >= int(m_slots.size()))
        return nullptr;
    return ElementOf(m_slots[size_t(m_slot)]);
}

bool CPlaybackCursor::IsEndEvent() const
{
    return m_slot >= 0 && m_slot < int(m_slots.size()) && !m_slots[size_t(m_slot)].onsetPending;
}

ScoreAddress CPlaybackCursor::GetAddress() const
{
    ScoreAddress address;
    address.system = m_systemIndex;
    if (m_slot >= 0 && m_slot < int(m_slots.size())) {
        const Slot& slot = m_slots[size_t(m_slot)];
        address.staff = slot.staff;
        address.voice = slot.voice;
        address.element = slot.element;
    }
    return address;
}

bool CPlaybackCursor::NextEvent()
{
    if (m_slot < 0 || m_slot >= int(m_slots.size()))
        return false;
    Slot& current = m_slots[size_t(m_slot)];
    if (!current.onsetPending) {
        // An onset right behind the end in the same voice comes next, before
        // any other voice's events at this time.
        const int timed = FindTimed(current, current.element + 1, true);
        if (timed >= 0) {
            const CVoiceItem* next = VoiceOf(current)->GetAt(timed);
            if (Ticks(next->GetStart()) == Ticks(m_now)) {
                current.element = timed;
                current.onsetPending = true;
                current.nextTime = next->GetStart();
                return true;
            }
        }
    }
    if (m_voicesLeft <= 0)
        return false;
    for (int i = m_slot + 1; i < int(m_slots.size()); ++i)
        if (m_slots[size_t(i)].hasEvents && Ticks(m_slots[size_t(i)].nextTime) == Ticks(m_now)) {
            m_slot = i;
            return true;
        }
    return false;
}

bool CPlaybackCursor::NextTime()
{
    for (Slot& slot : m_slots) {
        if (!slot.hasEvents || Ticks(slot.nextTime) > Ticks(m_now))
            continue;
        const CVoiceItem* element = ElementOf(slot);
        if (slot.onsetPending && element) {
            slot.onsetPending = false;
            slot.nextTime.Add(element->GetDuration());
            continue;
        }
        slot.onsetPending = true;
        const int timed = element ? FindTimed(slot, slot.element + 1, true) : -1;
        if (timed >= 0) {
            slot.element = timed;
            slot.nextTime = VoiceOf(slot)->GetAt(timed)->GetStart();
        } else {
            slot.hasEvents = false;
            --m_voicesLeft;
        }
    }
    if (m_voicesLeft > 0)
        FindEarliest();
    return m_voicesLeft > 0;
}

void CPlaybackCursor::SkipTo(CDuration time)
{
    while (HasEvents() && Ticks(m_now) < Ticks(time))
        if (!NextTime())
            break;
}

CPlaybackCursor::Fit CPlaybackCursor::Check() const
{
    const CSystem* system = m_score.GetSystem(m_systemIndex);
    if (!system)
        return fitGone;
    if (system->GetStaffCount() != int(m_layout.size()))
        return fitChanged;
    for (int s = 0; s < int(m_layout.size()); ++s)
        if (system->GetStaff(s)->GetVoiceCount() != m_layout[size_t(s)])
            return fitChanged;
    // Each voice's pending event must still belong to a timed element at the
    // same place in time; an edit of the elements shows there.
    for (const Slot& slot : m_slots) {
        if (!slot.hasEvents)
            continue;
        const CVoiceItem* element = ElementOf(slot);
        if (!element || !element->HasDuration())
            return fitChanged;
        CDuration expected = element->GetStart();
        if (!slot.onsetPending)
            expected.Add(element->GetDuration());
        if (Ticks(expected) != Ticks(slot.nextTime))
            return fitChanged;
    }
    return fitUnchanged;
}
