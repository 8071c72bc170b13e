// Where an object hangs: the anchor point of its owner element (or of the
// end anchor element a spanning object reaches), and the marks the editor
// shows at those points.
#include "graphics/GraphicObject.h"

#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/draw/ViewMapping.h"
#include "model/elements/Chord.h"
#include "model/templates/StaveTemplate.h"

namespace {

// The vertical move of a chord drawn on a neighbouring staff: only between
// staves whose templates agree in size, as the notes themselves move.
int CrossStaffShift(const CVoiceItem* element)
{
    if (!element->IsChord())
        return 0;
    const int shift = static_cast<const CChord*>(element)->GetStaffShift();
    if (shift == 0)
        return 0;
    const CVoice* voice = element->GetOwner();
    const CStaff* staff = voice ? voice->GetOwner() : nullptr;
    const CSystem* system = staff ? staff->GetOwner() : nullptr;
    if (!system)
        return 0;
    const int k = system->IndexOfStaff(staff);
    const CStaff* target = k >= 0 ? system->GetStaff(k + shift) : nullptr;
    if (!target || target->GetTemplate().m_bSmall != staff->GetTemplate().m_bSmall)
        return 0;
    return target->GetY() - staff->GetY();
}

}  // namespace

const CVoiceItem* FindEndAnchor(const CVoiceItem* owner, int offset)
{
    const CVoice* voice = owner ? owner->GetOwner() : nullptr;
    if (!voice || offset <= 0)
        return owner;
    const int start = voice->IndexOf(owner);
    if (start < 0)
        return owner;
    const CVoiceItem* element = owner;
    int counted = 0;
    for (int i = start + 1; i < voice->GetCount() && counted < offset; ++i) {
        const CVoiceItem* item = voice->GetAt(i);
        if (item && item->IsNoteOrRest()) {
            element = item;
            ++counted;
        }
    }
    return element;
}

CPoint CGraphicObject::GetAnchorPoint(bool end) const
{
    const CVoiceItem* owner = GetOwner();
    if (!owner)
        return CPoint(0, 0);
    const CVoiceItem* element = end && GetAnchorOffset() != 0 ? FindEndAnchor(owner, GetAnchorOffset()) : owner;

    const CPoint attach = element->GetAttachPoint(m_attributes.m_nVertRef, m_attributes.m_nHorzRef);
    // The staff's reference line; its x is the system origin's x.
    const CPoint staffOrigin = element->GetStaffOrigin();
    CPoint point(attach.x + element->GetX(true) + staffOrigin.x, attach.y + staffOrigin.y);

    if (m_bPlacingMark) {
        const CVoice* voice = element->GetOwner();
        const CStaff* staff = voice ? voice->GetOwner() : nullptr;
        const int n = staff ? staff->GetVoiceCount() : 1;
        if (n > 1) {
            const int i = element->GetVoiceIndex();
            point.y += (element->GetStaffSpace() * (2 * i - n + 1) + 1) / 2;
        }
    }
    point.y += CrossStaffShift(element);
    return point;
}

CRect CGraphicObject::GetAnchorMarkRect(const CViewMapping& mapping, bool end) const
{
    struct PlacingGuard {
        bool& flag;
        explicit PlacingGuard(bool& f) : flag(f) { flag = true; }
        ~PlacingGuard() { flag = false; }
    };
    CPoint point;
    {
        PlacingGuard guard(m_bPlacingMark);
        point = GetAnchorPoint(end && GetAnchorOffset() != 0);
    }
    mapping.DocToDevicePoint(point);
    CRect mark;
    if (IsPageLevel()) {
        mark = CRect(point.x, point.y, point.x + 2 * HandleSize, point.y + 2 * HandleSize);
    } else {
        // Both marks sit right of the anchor, side by side.
        const int dx = end ? 3 * HandleSize : HandleSize;
        mark = CRect(point.x - HandleSize + dx, point.y - HandleSize, point.x + HandleSize + dx,
                     point.y + HandleSize);
    }
    mapping.DeviceToDocRect(mark);
    return mark;
}
