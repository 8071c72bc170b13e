#include "graphics/GraphicObject.h"

#include "graphics/GeometryHelpers.h"
#include "graphics/GraphicEditors.h"
#include "graphics/GraphicFactory.h"
#include "graphics/GraphicObjectList.h"
#include "model/codings/ArchiveField.h"
#include "model/draw/ViewMapping.h"
#include "model/elements/DurationItem.h"
#include "platform/MulDiv.h"
#include "platform/archive/Archive.h"
#include "platform/dc/Region.h"

#include <algorithm>

void CGraphicObject::Serialize(CArchive& ar)
{
    m_attributes.Serialize(ar);
    CArchiveField f;
    f(m_nStep).SerializeSigned(ar);
    f(m_wFlags).SerializeWord(ar);
}

void CGraphicObject::SetAnchorOffset(int offset)
{
    offset = std::clamp(offset, 0, MaxAnchorOffset);
    m_wFlags = uint16_t((m_wFlags & ~AnchorOffsetMask) | offset);
}

void CGraphicObject::SetBehindNotes(bool on)
{
    m_wFlags = uint16_t(on ? (m_wFlags | FlagBehindNotes) : (m_wFlags & ~FlagBehindNotes));
}

bool CGraphicObject::IsVisibleOnPage(int page) const
{
    if ((m_wFlags & FlagFirstPage) && page == 1)
        return true;
    if ((m_wFlags & FlagOddPages) && page % 2 != 0 && page != 1)
        return true;
    return (m_wFlags & FlagEvenPages) && page % 2 == 0;
}

bool CGraphicObject::IsPageLevel() const
{
    const CVoiceItem* owner = GetOwner();
    return owner && owner->GetType() == PageAnchorType;
}

// Units.

int CGraphicObject::GetLineDistance() const
{
    const CVoiceItem* owner = GetOwner();
    const int space = owner ? owner->GetStaffSpace() : UnownedLineDistance;
    // A staff without a usable line distance would make every conversion
    // meaningless; the unowned one keeps the object drawable.
    return space > 0 ? space : UnownedLineDistance;
}

void CGraphicObject::UnitsToDoc(int& value) const
{
    value = MulDiv(value, GetLineDistance(), 32);
}

void CGraphicObject::UnitsToDoc(CPoint& point) const
{
    UnitsToDoc(point.x);
    UnitsToDoc(point.y);
}

void CGraphicObject::UnitsToDoc(CRect& rect) const
{
    UnitsToDoc(rect.left);
    UnitsToDoc(rect.top);
    UnitsToDoc(rect.right);
    UnitsToDoc(rect.bottom);
}

int CGraphicObject::DocToUnits(int& value) const
{
    return value = MulDiv(value, 32, GetLineDistance());
}

void CGraphicObject::DocToUnits(CPoint& point) const
{
    DocToUnits(point.x);
    DocToUnits(point.y);
}

void CGraphicObject::DocToUnits(CRect& rect) const
{
    DocToUnits(rect.left);
    DocToUnits(rect.top);
    DocToUnits(rect.right);
    DocToUnits(rect.bottom);
}

void CGraphicObject::OffsetInUnits(CPoint& point, int dx, int dy) const
{
    UnitsToDoc(point);
    point.Offset(dx, dy);
    DocToUnits(point);
}

int CGraphicObject::ThicknessToDevice(int& thickness, const CViewMapping& mapping) const
{
    int value = MulDiv(thickness, GetLineDistance(), 10);
    mapping.ScaleYInPlace(value);
    return thickness = std::max(value, 1);
}

std::string CGraphicObject::GetTypeName() const
{
    return GetGraphicTypeName(GetType());
}

int CGraphicObject::GetIconIndex() const
{
    return GetGraphicIconIndex(GetType());
}

bool CGraphicObject::EditProperties()
{
    return RunGraphicEditor(*this);
}

// Hit testing.

void CGraphicObject::GetRegion(const CViewMapping& mapping, CRgn& region) const
{
    CRect rect = GetRect();
    mapping.DocToDeviceRect(rect);
    rect.NormalizeRect();
    MakeFrameRectRegion(region, rect, HandleSize, IsBehindNotes());
}

bool CGraphicObject::HitTest(CPoint devicePoint, const CViewMapping& mapping) const
{
    CRect bounds = GetBoundsRect(mapping);
    mapping.DocToDeviceRect(bounds);
    bounds.NormalizeRect();
    if (!bounds.PtInRect(devicePoint))
        return false;
    CRgn region;
    GetRegion(mapping, region);
    return region.PtInRegion(devicePoint);
}

CRect CGraphicObject::GetUpdateRect(const CViewMapping& mapping) const
{
    CRect update;
    update.UnionRect(GetBoundsRect(mapping), GetAnchorMarkRect(mapping, false));
    return update;
}

CPoint CGraphicObject::GetOrigin() const
{
    return GetRect().TopLeft();
}

// Preview.

bool CGraphicObject::DrawPreview(CDC& dc, const CRect& deviceRect)
{
    CVoiceItem* const owner = GetOwner();
    SetOwner(nullptr);
    const CRect rect = GetRect();
    const int w = rect.Width();
    const int h = rect.Height();
    const int W = deviceRect.Width();
    const int H = deviceRect.Height();
    int scale = CViewMapping::kUnitsPerInchAtFullZoom;  // one unit per pixel for an empty rectangle
    CPoint topLeft = deviceRect.TopLeft();
    if (int64_t(w) * H < int64_t(h) * W) {
        if (h > 0) {
            scale = MulDiv(CViewMapping::kUnitsPerInchAtFullZoom, H, h);
            topLeft.x += (W - MulDiv(w, H, h)) / 2;
        }
    } else if (w > 0) {
        scale = MulDiv(CViewMapping::kUnitsPerInchAtFullZoom, W, w);
        topLeft.y += (H - MulDiv(h, W, w)) / 2;
    }
    if (scale <= 0)
        scale = CViewMapping::kUnitsPerInchAtFullZoom;
    const CViewMapping mapping(scale, scale, rect.left, rect.top);
    const CPoint oldOrigin = dc.SetViewportOrg(topLeft);
    const bool result = Draw(dc, mapping, nullptr);
    dc.SetViewportOrg(oldOrigin);
    SetOwner(owner);
    return result;
}

// Stacking order.

CGraphicObjectList* CGraphicObject::GetOwnerList() const
{
    const CVoiceItem* owner = GetOwner();
    if (!owner || !owner->IsNoteOrRest())
        return nullptr;
    return static_cast<const CDurationItem*>(owner)->GetGraphics();
}

int CGraphicObject::IndexInOwnerList(int code) const
{
    const CGraphicObjectList* list = GetOwnerList();
    if (!list)
        return -1;
    const int own = list->IndexOf(this);
    return own < 0 ? -1 : list->FindInLayer(own, code);
}

bool CGraphicObject::IsInFront() const
{
    const CGraphicObjectList* list = GetOwnerList();
    const int index = IndexInOwnerList(2);
    return list && index >= 0 && list->GetAt(index) == this;
}

bool CGraphicObject::IsAtBack() const
{
    const CGraphicObjectList* list = GetOwnerList();
    const int index = IndexInOwnerList(-2);
    return list && index >= 0 && list->GetAt(index) == this;
}

bool CGraphicObject::MoveTo(int code)
{
    CGraphicObjectList* list = GetOwnerList();
    if (!list)
        return false;
    const int own = list->IndexOf(this);
    return own >= 0 && list->MoveInLayer(own, code);
}

bool CGraphicObject::MoveToFront() { return MoveTo(2); }
bool CGraphicObject::MoveToBack() { return MoveTo(-2); }
bool CGraphicObject::MoveForward() { return MoveTo(1); }
bool CGraphicObject::MoveBackward() { return MoveTo(-1); }
