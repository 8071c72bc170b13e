#include "graphics/GroupObject.h"

#include "graphics/GraphicFactory.h"
#include "graphics/GraphicNesting.h"
#include "model/codings/ArchiveField.h"
#include "model/draw/ViewMapping.h"
#include "model/elements/DurationItem.h"
#include "platform/archive/Archive.h"
#include "platform/dc/DC.h"
#include "platform/dc/Region.h"
#include "platform/ui/PointerShapes.h"
#include "graphics/TrackerHost.h"

#include <algorithm>

void CGroupObject::Serialize(CArchive& ar)
{
    CGraphicObject::Serialize(ar);
    CArchiveField f;
    f(m_point).SerializePoint(ar);
    if (ar.IsStoring()) {
        m_members.Serialize(ar, nullptr);
        return;
    }
    const CGraphicNestingGuard nesting;
    m_members.Serialize(ar, nullptr);
    m_pOwner = nullptr;
}

CGraphicObject* CGroupObject::Clone() const
{
    auto* group = new CGroupObject(m_pOwner);
    group->m_attributes = m_attributes;
    group->m_nStep = m_nStep;
    group->m_wFlags = m_wFlags;
    group->m_point = m_point;
    for (const CGraphicObject* member : m_members.GetObjects())
        group->m_members.Add(member->Clone());
    return group;
}

int CGroupObject::GetType() const
{
    return graphicGroup;
}

void CGroupObject::SetOwner(CVoiceItem* owner)
{
    CGraphicObject::SetOwner(owner);
    m_members.SetOwner(owner);
}

bool CGroupObject::Draw(CDC& dc, const CViewMapping& mapping, const CPoint* positionOverride)
{
    for (CGraphicObject* member : m_members.GetObjects())
        member->Draw(dc, mapping, positionOverride);
    return true;
}

CGraphicTracker* CGroupObject::CreateTracker()
{
    auto* tracker = new CGroupTracker;
    tracker->Attach(this);
    return tracker;
}

CRect CGroupObject::GetRect() const
{
    if (m_members.IsEmpty()) {
        const CPoint a = GetAnchorPoint(false);
        return CRect(a.x, a.y, a.x, a.y);
    }
    // Edges together rather than GDI's union, which would drop a member
    // without area (a level line) and leave a group of such members
    // nowhere to be hit.
    CRect all = m_members.GetAt(0)->GetRect();
    all.NormalizeRect();
    for (int i = 1; i < m_members.GetCount(); ++i) {
        CRect r = m_members.GetAt(i)->GetRect();
        r.NormalizeRect();
        all = CRect(std::min(all.left, r.left), std::min(all.top, r.top), std::max(all.right, r.right),
                    std::max(all.bottom, r.bottom));
    }
    return all;
}

void CGroupObject::GetRegion(const CViewMapping& mapping, CRgn& region) const
{
    region = CRgn();
    bool first = true;
    for (const CGraphicObject* member : m_members.GetObjects()) {
        CRgn part;
        member->GetRegion(mapping, part);
        if (first)
            region.CopyRgn(part);
        else
            region.CombineRgn(region, &part, RGN_OR);
        first = false;
    }
}

CRect CGroupObject::GetBoundsRect(const CViewMapping& /*mapping*/) const
{
    return GetRect();
}

bool CGroupObject::ApplyTracker(CGraphicTracker& tracker)
{
    const CSize d = tracker.GetDragOffset();
    Offset(d.cx, d.cy);
    return true;
}

void CGroupObject::Offset(int dx, int dy)
{
    for (CGraphicObject* member : m_members.GetObjects())
        member->Offset(dx, dy);
}

bool CGroupObject::Ungroup()
{
    CVoiceItem* owner = GetOwner();
    if (!owner || !owner->IsNoteOrRest())
        return false;
    return static_cast<CDurationItem*>(owner)->UngroupGraphic(this);
}

CGraphicObject* CGroupObject::TransposingMember() const
{
    for (CGraphicObject* member : m_members.GetObjects())
        if (member->GetTransposeMode() > 0)
            return member;
    return nullptr;
}

int CGroupObject::GetTransposeMode() const
{
    const CGraphicObject* member = TransposingMember();
    return member ? member->GetTransposeMode() : 0;
}

int CGroupObject::GetStep() const
{
    const CGraphicObject* member = TransposingMember();
    return member ? member->GetStep() : 0;
}

bool CGroupObject::SetStep(int step)
{
    CGraphicObject* member = TransposingMember();
    return member ? member->SetStep(step) : false;
}

void CGroupObject::AddMember(CGraphicObject* object)
{
    object->SetOwner(m_pOwner);
    m_members.Add(object);
}

std::vector<CGraphicObject*> CGroupObject::TakeMembers()
{
    std::vector<CGraphicObject*> members = m_members.GetObjects();
    while (!m_members.IsEmpty())
        m_members.RemoveAt(m_members.GetCount() - 1);
    return members;
}

// ---------------------------------------------------------------- tracker

int CGroupTracker::GetHandleCursor(int /*n*/) const
{
    return pointer::Arrow;
}

bool CGroupTracker::UngroupInstead()
{
    return m_pObject && m_pObject->Ungroup();
}

void CGroupTracker::DrawOutline(CDC& dc, const CViewMapping& mapping)
{
    CRect r = m_rect;
    mapping.DocToDeviceRect(r);
    dc.Rectangle(r);
}
