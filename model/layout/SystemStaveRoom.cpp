// Room between neighbouring staves where their ink would meet: an alto's
// down stems reaching the tenor's high heads, low ledger-line notes of a
// staff over the next staff's lines. The staves of the system move apart
// as far as their ink needs, as the pages do for systems; staves whose ink
// keeps apart keep their places exactly.
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/SystemOwner.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/templates/TemplateSystem.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace {

// A piece of a staff's ink: from left to right (system x), from top to
// bottom (from the staff's middle line, down positive).
struct Ink {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// The ink of the staff's chords, each a box from its left to its right
// extent (on to the next chord of its beam, which the beam covers) and from
// its highest to its lowest ink; and whether a chord of it reaches into
// another staff (a cross-staff chord).
std::vector<Ink> ChordInk(const CStaff& staff, bool& crossStaff)
{
    std::vector<Ink> ink;
    for (int v = 0; v < staff.GetVoiceCount(); ++v) {
        const CChord* previous = nullptr;
        for (const CVoiceItem* element : staff.GetVoice(v)->GetElements()) {
            if (!element->IsChord())
                continue;
            const auto* chord = static_cast<const CChord*>(element);
            if (chord->IsInvisible())
                continue;
            crossStaff = crossStaff || chord->GetStaffShift() != 0;
            const int x = chord->GetX(true);
            if (previous && previous->IsInBeamGroup() && chord->IsInBeamGroup())
                ink.back().right = std::max(ink.back().right, x);
            int above = 0, below = 0;
            chord->GetInkReach(above, below);
            ink.push_back({x - chord->GetLeftExtent(), x + chord->GetRightExtent(), -above, below});
            previous = chord;
        }
    }
    return ink;
}

// How far the lower ink must move down so that it stands clear of the
// upper ink by the clearance, with the lower staff at distance below the
// upper; 0 when it does already.
int64_t Needed(const std::vector<Ink>& upper, const std::vector<Ink>& lower, int64_t distance, int clearance)
{
    int64_t lowest = INT64_MIN;
    for (const Ink& u : upper)
        lowest = std::max<int64_t>(lowest, u.bottom);
    int64_t need = 0;
    for (const Ink& l : lower) {
        // Most of the lower ink lies far below anything above.
        if (distance + l.top >= lowest + clearance)
            continue;
        for (const Ink& u : upper)
            if (u.left < l.right && l.left < u.right)
                need = std::max<int64_t>(need, u.bottom + clearance - (distance + l.top));
    }
    return need;
}

}  // namespace

bool CSystem::FitStaveRoom()
{
    const int count = GetStaffCount();
    if (count < 2) {
        const bool had = count == 1 && m_staves[0]->GetInkRoom() != 0;
        if (had)
            m_staves[0]->SetInkRoom(0);
        return had;
    }
    const int clearance = std::max(0, GetTemplateSystem().m_nNormalLine / 4);
    std::vector<std::vector<Ink>> inks(static_cast<size_t>(count));
    std::vector<bool> cross(static_cast<size_t>(count), false);
    for (int i = 0; i < count; ++i) {
        bool crossStaff = false;
        inks[size_t(i)] = ChordInk(*m_staves[size_t(i)], crossStaff);
        cross[size_t(i)] = crossStaff;
        // The syllables are the staff's ink where their line stands (under
        // low notes it stands lower).
        for (const CStaff::InkBox& box : m_staves[size_t(i)]->GetLyricsInk())
            inks[size_t(i)].push_back({box.left, box.right, box.top, box.bottom});
    }
    const int width = std::max(m_nLineWidth, GetMusicEnd());
    std::vector<int64_t> room(static_cast<size_t>(count), 0);
    int64_t total = 0;
    for (int i = 0; i + 1 < count; ++i) {
        // A cross-staff chord is written to span the two staves.
        if (cross[size_t(i)] || cross[size_t(i) + 1])
            continue;
        const CStaff& upper = *m_staves[size_t(i)];
        const CStaff& lower = *m_staves[size_t(i) + 1];
        const int64_t distance = int64_t(lower.GetY()) - upper.GetY() - std::max(0, upper.GetInkRoom());
        // Each staff's lines are ink across the whole system.
        std::vector<Ink> above = inks[size_t(i)];
        const CStaff::Metrics u = upper.GetMetrics(), l = lower.GetMetrics();
        above.push_back({0, width, u.topLine - u.y, u.bottomLine - u.y});
        std::vector<Ink> below = inks[size_t(i) + 1];
        below.push_back({0, width, l.topLine - l.y, l.bottomLine - l.y});
        room[size_t(i)] = Needed(above, below, distance, clearance);
        total += room[size_t(i)];
    }
    // The system with its rooms and the reach of its ink above its first
    // and below its last staff stays within the page, if its staves alone
    // do: the rooms shrink alike.
    if (total > 0 && m_pOwner) {
        const CStaff& first = *m_staves.front();
        const CStaff& last = *m_staves.back();
        // The first page starts its first system no higher than the
        // template's top system space.
        int64_t top = IsFirstOfScore() ? std::max(0, GetTemplateSystem().GetTopSystemSpace()) : 0, bottom = 0;
        for (const Ink& i : inks.front())
            top = std::max<int64_t>(top, -i.top - first.GetSpaceAbove());
        for (const Ink& i : inks.back())
            bottom = std::max<int64_t>(bottom, i.bottom - last.GetSpaceBelow());
        // What the pages count besides: the bar number, lyrics, objects.
        int above = 0, below = 0;
        m_pOwner->GetInkReach(*this, above, below);
        top = std::max<int64_t>(top, above);
        bottom = std::max<int64_t>(bottom, below);
        int64_t placedRoom = 0;
        for (const CStaff* staff : m_staves)
            placedRoom += std::max(0, staff->GetInkRoom());
        const int64_t staves = int64_t(GetHeight()) - placedRoom + top + bottom;
        const int64_t left = std::max<int64_t>(0, int64_t(m_pOwner->GetPageContentHeight()) - staves);
        if (total > left) {
            for (int64_t& r : room)
                r = r * left / total;
        }
    }
    bool changed = false;
    for (int i = 0; i < count; ++i) {
        const int r = int(std::clamp<int64_t>(room[size_t(i)], 0, INT32_MAX / 4));
        if (m_staves[size_t(i)]->GetInkRoom() != r) {
            m_staves[size_t(i)]->SetInkRoom(r);
            changed = true;
        }
    }
    return changed;
}
