// Moving a score address: within a voice by elements, bars, common onsets
// or to an end, and across voices, staves and systems keeping the
// horizontal position.
#include "document/Score.h"

#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/VoiceItem.h"

#include <algorithm>

namespace {

bool IsBarline(const CVoiceItem* element)
{
    return element && element->GetType() == CVoiceItem::typeBarline;
}

bool CarriesBarMarker(const CVoiceItem* element)
{
    for (const CVoiceItem* item = element ? element->GetAttachedItem() : nullptr; item; item = item->GetAttachedItem())
        if (item->GetType() == CVoiceItem::typeBarMarker)
            return true;
    return false;
}

}  // namespace

void Score::ClampCursor(ScoreAddress& address) const
{
    // Addresses come from clients too (the remote selection), so both ends
    // are cut.
    if (m_systems.empty()) {
        address.Set(0, 0, 0, 0);
        return;
    }
    address.system = std::clamp(address.system, 0, GetSystemCount() - 1);
    const CSystem* system = m_systems[size_t(address.system)];
    address.staff = std::clamp(address.staff, 0, std::max(0, system->GetStaffCount() - 1));
    const CStaff* staff = system->GetStaff(address.staff);
    address.voice = std::clamp(address.voice, 0, staff ? std::max(0, staff->GetVoiceCount() - 1) : 0);
    const CVoice* voice = staff ? staff->GetVoice(address.voice) : nullptr;
    address.element = std::clamp(address.element, 0, voice ? voice->GetCount() : 0);
}

int Score::MoveInVoice(ScoreAddress& address, int n, int mode) const
{
    const CVoice* voice = GetVoice(address);
    if (!voice)
        return 0;
    const int c = voice->GetCount();
    const int i = std::clamp(address.element, 0, c);
    int step = 0;
    switch (mode) {
    case 0:
        step = n;
        break;
    case 2:
        step = n < 0 ? -i : c - i;
        break;
    case 3: {
        const CSystem* system = m_systems[size_t(address.system)];
        int j = i;
        if (n >= 0) {
            do
                ++j;
            while (j < c && !system->IsCommonOnset(voice->GetTimeAt(j)));
        } else if (i >= 1) {
            do
                --j;
            while (j > 0 && !system->IsCommonOnset(voice->GetTimeAt(j)));
        }
        step = j - i;
        break;
    }
    case 1: {
        int j = i;
        if (n >= 0) {
            do
                ++j;
            while (j < c && !IsBarline(voice->GetAt(j)) && !CarriesBarMarker(voice->GetAt(j - 1)));
        } else if (i >= 1) {
            do
                --j;
            while (j > 0 && !IsBarline(voice->GetAt(j)) && !CarriesBarMarker(voice->GetAt(j - 1)));
        }
        step = j - i;
        break;
    }
    default:
        break;
    }
    step = std::clamp(int64_t(i) + step, int64_t(0), int64_t(c)) - i;
    address.element = i + step;
    return step;
}

int Score::MoveCursor(ScoreAddress& address, int n, int mode) const
{
    if (m_systems.empty()) {
        address.Set(0, 0, 0, 0);
        return mode == 2 ? 0 : n;
    }
    ClampCursor(address);
    const int x = GetCursorPoint(address, -1).x - m_systems[size_t(address.system)]->GetOrigin().x;
    const int last = GetSystemCount() - 1;
    auto staffCount = [&](int s) { return m_systems[size_t(s)]->GetStaffCount(); };
    auto voiceCount = [&](int s, int k) {
        const CStaff* staff = m_systems[size_t(s)]->GetStaff(k);
        return staff ? staff->GetVoiceCount() : 0;
    };
    int result = n;

    switch (mode) {
    case 0:
        if (n < 0 && address.voice + n < 0) {
            if (address.staff > 0) {
                --address.staff;
                address.voice = std::max(0, voiceCount(address.system, address.staff) - 1);
            } else if (address.system > 0) {
                --address.system;
                address.staff = std::max(0, staffCount(address.system) - 1);
                address.voice = std::max(0, voiceCount(address.system, address.staff) - 1);
            }
        } else if (n > 0 && address.voice + n > voiceCount(address.system, address.staff) - 1) {
            if (address.staff + 1 < staffCount(address.system)) {
                ++address.staff;
                address.voice = 0;
            } else if (address.system < last) {
                ++address.system;
                address.staff = 0;
                address.voice = 0;
            }
        } else {
            address.voice += n;
        }
        break;
    case 1:
        if (n < 0 && address.staff + n < 0) {
            if (address.system > 0) {
                --address.system;
                address.staff = std::max(0, staffCount(address.system) - 1);
            }
        } else if (n > 0 && address.staff + n > staffCount(address.system) - 1) {
            if (address.system < last) {
                ++address.system;
                address.staff = 0;
            }
        } else {
            address.staff += n;
        }
        address.voice = std::min(address.voice, std::max(0, voiceCount(address.system, address.staff) - 1));
        break;
    case 2: {
        const int target = int(std::clamp(int64_t(address.system) + n, int64_t(0), int64_t(last)));
        result = target - address.system;
        const CSystem& to = *m_systems[size_t(target)];
        address.staff = m_systems[size_t(address.system)]->MatchStaff(address.staff, to);
        address.system = target;
        address.voice = std::min(address.voice, std::max(0, voiceCount(address.system, address.staff) - 1));
        break;
    }
    default:
        break;
    }

    const CVoice* voice = GetVoice(address);
    address.element = voice ? voice->FindIndexAtX(x) : 0;
    return result;
}
