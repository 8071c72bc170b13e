// Points to places in the score: page, system, staff, voice, element,
// chord head and graphic object under a point.
#include "document/Score.h"

#include "document/PageLayout.h"
#include "graphics/GraphicObject.h"
#include "graphics/GraphicPageOffset.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/draw/ViewMapping.h"
#include "model/elements/Chord.h"
#include "model/elements/PageAnchor.h"

#include <algorithm>

// Turns a point in the score into what lies under it. The point is narrowed step by step: page to
// system, system origin to staff, staff y to voice, and x to element, each step working on
// coordinates relative to the container found before it. The cursor, element, chord and graphic
// searches all begin with the system choice here, which takes the lowest system on the page whose
// origin is above the point and answers -1 only for a score without systems. The graphic search
// also leaves the page offset of its hit in shared state.
int Score::SystemFromPoint(CPoint point) const
{
    const int count = GetSystemCount();
    if (count == 0)
        return -1;
    const int page = PageLayout::PageFromPoint(*this, point);
    auto [first, last] = PageLayout::GetPageSystems(*this, page);
    // Pages not laid out yet (or stale) fall back to every system.
    if (first < 0 || first >= count || last < first) {
        first = 0;
        last = count - 1;
    }
    last = std::min(last, count - 1);
    for (int n = last; n >= first; --n)
        if (m_systems[size_t(n)]->GetOrigin().y < point.y)
            return n;
    // A point above all origins of the page, such as one in the top margin, still gets the page's
    // first system.
    return first;
}

void Score::CursorFromPoint(ScoreAddress& address, CPoint point) const
{
    // Set before any lookup, so an early return leaves the start of the score, or the part of the
    // address resolved so far, and not the caller's old values.
    address.Set(0, 0, 0, 0);
    const int s = SystemFromPoint(point);
    if (s < 0)
        return;
    const CSystem* system = m_systems[size_t(s)];
    const CPoint origin = system->GetOrigin();
    address.system = s;
    address.staff = system->StaffFromY(point.y - origin.y);
    const CStaff* staff = system->GetStaff(address.staff);
    if (!staff)
        return;
    address.voice = staff->VoiceFromY(point.y - origin.y - staff->GetY());
    if (const CVoice* voice = staff->GetVoice(address.voice))
        address.element = voice->FindIndexAtX(point.x - origin.x);
}

CVoiceItem* Score::ElementFromPoint(const CViewMapping& mapping, CPoint point) const
{
    CPageAnchor* pageAnchor = GetPageAnchor();
    if (m_bPageView && pageAnchor) {
        // The marker has a fixed size on screen, so its side is converted to document units at the
        // current zoom before the test. It is tested ahead of the music and wins where both lie
        // under the point.
        CSize side(2 * CGraphicObject::HandleSize, 2 * CGraphicObject::HandleSize);
        mapping.UnscaleSize(side);
        const CPoint corner = GetPagePosition(0);
        const CRect marker(corner.x, corner.y, corner.x + side.cx, corner.y + side.cy);
        if (marker.PtInRect(point))
            return pageAnchor;
    }
    const int s = SystemFromPoint(point);
    if (s < 0)
        return nullptr;
    const CSystem* system = m_systems[size_t(s)];
    const CPoint origin = system->GetOrigin();
    const CStaff* staff = system->GetStaff(system->StaffFromY(point.y - origin.y));
    if (!staff)
        return nullptr;
    const CVoice* voice = staff->GetVoice(staff->VoiceFromY(point.y - origin.y - staff->GetY()));
    if (!voice)
        return nullptr;
    return voice->GetAt(voice->FindNearestIndexAtX(point.x - origin.x));
}

bool Score::ChordFromPoint(const CViewMapping& /*mapping*/, CPoint point, ScoreAddress& address, CChord*& chord,
                           int& line) const
{
    chord = nullptr;
    line = 0;
    const int s = SystemFromPoint(point);
    if (s < 0)
        return false;
    const CSystem* system = m_systems[size_t(s)];
    const CPoint origin = system->GetOrigin();
    const int k = system->StaffFromY(point.y - origin.y);
    const CStaff* staff = system->GetStaff(k);
    if (!staff)
        return false;
    // The voice is the staff's current one, not the one nearest in y as in ElementFromPoint. The
    // inner max keeps the upper bound at 0 for a staff without voices, where clamp would otherwise
    // get an upper bound below its lower one.
    const int v = std::clamp(staff->GetCurrentVoice(), 0, std::max(0, staff->GetVoiceCount() - 1));
    const CVoice* voice = staff->GetVoice(v);
    if (!voice)
        return false;
    const int e = voice->FindNearestIndexAtX(point.x - origin.x);
    if (e >= voice->GetCount())
        return false;
    // Written before the chord test: when the nearest element is no chord, the answer is false
    // with a null chord, yet the address already names that element. The earlier failures leave
    // the address untouched.
    address.Set(s, k, v, e);
    CVoiceItem* element = voice->GetAt(e);
    if (!element->IsChord())
        return false;
    chord = static_cast<CChord*>(element);
    line = chord->FindNearestHead(point.y - origin.y - staff->GetY());
    return true;
}

CGraphicObject* Score::GraphicFromPoint(CPoint devicePoint, const CViewMapping& mapping) const
{
    // Cleared first, so a hit within a system, or no hit, leaves no offset from an earlier search.
    SetGraphicPageOffset(CPoint(0, 0));
    CPoint point = devicePoint;
    mapping.DeviceToDocPoint(point);

    const int s = SystemFromPoint(point);
    if (s >= 0) {
        // A graphic can reach beyond its own system, so the neighbours are searched too: with five
        // systems, s = 0 tries 0 and 1, s = 4 tries 3 and 4. The first hit in system, staff and
        // voice order wins.
        const int last = std::min(s + 1, GetSystemCount() - 1);
        for (int n = std::max(s - 1, 0); n <= last; ++n) {
            const CSystem* system = m_systems[size_t(n)];
            for (int k = 0; k < system->GetStaffCount(); ++k) {
                const CStaff* staff = system->GetStaff(k);
                for (int v = 0; v < staff->GetVoiceCount(); ++v)
                    if (CGraphicObject* hit = staff->GetVoice(v)->HitTestGraphics(devicePoint, mapping))
                        return hit;
            }
        }
    }

    if (!m_bPageView || !m_pPageSystem)
        return nullptr;
    const CStaff* pageStaff = m_pPageSystem->GetStaff(0);
    const CVoice* pageVoice = pageStaff ? pageStaff->GetVoice(0) : nullptr;
    if (!pageVoice)
        return nullptr;
    // Page-level objects keep the geometry of the first page; each later
    // page shows them moved by its distance from the first, so the point is
    // moved back by that distance instead.
    const int pages = int(std::min({size_t(std::max(GetPageCount(), 0)), m_pageX.size(), m_pageY.size()}));
    const CPoint first = GetPagePosition(0);
    for (int j = 0; j < pages; ++j) {
        const CPoint origin = GetPagePosition(j);
        // The shift is taken in device units because the hit test expects a device point. If the
        // first page starts at device x 20 and this one at 900, a point at 950 is tested at 70.
        const CPoint shifted(devicePoint.x - (mapping.DocToDeviceX(origin.x) - mapping.DocToDeviceX(first.x)),
                             devicePoint.y - (mapping.DocToDeviceY(origin.y) - mapping.DocToDeviceY(first.y)));
        // The first page finds every object; a later page only those it
        // shows, so a hidden object does not cover a shown one.
        CGraphicObject* hit = pageVoice->HitTestGraphics(shifted, mapping, j == 0 ? INT32_MIN : j + 1);
        if (hit) {
            // Kept in document units, unlike the shift above, and zero for a hit on the first
            // page.
            SetGraphicPageOffset(CPoint(origin.x - first.x, origin.y - first.y));
            return hit;
        }
    }
    return nullptr;
}
