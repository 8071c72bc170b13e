/*
 * Keeps a picture in a rectangle relative to its anchor and lets the user move and stretch it.
 * SetRect and GetRect convert between the document rectangle and the stored position, width and
 * aspect, and must stay inverse to each other, marker case included. The tracker works on its own
 * rectangle and aspect while dragging; ApplyTracker then hands the stored form of that rectangle
 * to SetRect. The picture's bytes are not touched by any of this.
 */
#include "graphics/MetafileObject.h"

#include "graphics/GraphicFactory.h"
#include "graphics/ObjectDrawing.h"
#include "graphics/TrackerHost.h"
#include "model/codings/ArchiveField.h"
#include "model/draw/ViewMapping.h"
#include "platform/MulDiv.h"
#include "platform/archive/Archive.h"
#include "platform/dc/DC.h"
#include "platform/ui/PointerShapes.h"

#include <algorithm>

namespace {

constexpr int kHandle = CGraphicObject::HandleSize;

// Height / width in 16.16, with the marker for no width.
int AspectOf(const CRect& r)
{
    const int w = r.Width();
    // A rectangle 200 wide and 100 high gives 32768; zero width would divide by zero.
    return w == 0 ? CMetafileObject::ZeroWidthAspect : MulDiv(65536, r.Height(), w);
}

}  // namespace

CMetafileObject::CMetafileObject(CVoiceItem* owner, CEnhMetaFile picture)
    : CGraphicObject(owner), m_picture(std::move(picture))
{
    // Without an owner or a valid picture the geometry stays zero. Otherwise the rectangle starts
    // at the anchor, so the stored position becomes (0, 0).
    if (owner && m_picture.IsValid()) {
        const CPoint a = GetAnchorPoint(false);
        const CSize frame = m_picture.GetHeader().FrameSize();
        SetRect(CRect(a.x, a.y, a.x + frame.cx, a.y + frame.cy));
    }
}

const std::vector<uint8_t>& CMetafileObject::GetBits() const
{
    return m_picture.IsValid() ? m_picture.GetBits() : m_unreadable;
}

void CMetafileObject::Serialize(CArchive& ar)
{
    CGraphicObject::Serialize(ar);
    CArchiveField f;
    f(m_position).SerializePoint(ar);
    f(m_nWidth).SerializeSigned(ar);
    f(m_nAspect).SerializeSigned(ar);
    if (ar.IsStoring()) {
        const std::vector<uint8_t>& bits = GetBits();
        uint32_t n = uint32_t(bits.size());
        f(n).WriteCount(ar);
        if (n)
            ar.Write(bits.data(), n);
        return;
    }
    uint32_t n = 0;
    f(n).ReadCompact(ar);
    // Checked before the buffer is allocated, so a damaged count cannot ask for a huge block.
    if (n > ar.BytesLeft())
        ThrowFormatError("picture of " + std::to_string(n) + " bytes");
    std::vector<uint8_t> bits(n);
    if (n)
        ar.Read(bits.data(), n);
    m_picture = CEnhMetaFile::FromBits(bits);
    m_unreadable.clear();
    if (!m_picture.IsValid())
        m_unreadable = std::move(bits);
    // Reached only when loading, as storing has returned above: the object read has no owner until
    // one is set.
    m_pOwner = nullptr;
}

CGraphicObject* CMetafileObject::Clone() const
{
    // Copied field by field from an empty object, so a new member must be added here or clones
    // lose it.
    auto* copy = new CMetafileObject;
    copy->m_pOwner = m_pOwner;
    copy->m_attributes = m_attributes;
    copy->m_nStep = m_nStep;
    copy->m_wFlags = m_wFlags;
    copy->m_position = m_position;
    copy->m_nWidth = m_nWidth;
    copy->m_nAspect = m_nAspect;
    copy->m_picture = m_picture;  // the bits never change: the copy shares them
    copy->m_unreadable = m_unreadable;
    return copy;
}

int CMetafileObject::GetType() const
{
    return graphicMetafile;
}

void CMetafileObject::SetGeometry(CPoint position, int width, int aspect)
{
    m_position = position;
    m_nWidth = width;
    m_nAspect = aspect;
}

CRect CMetafileObject::GetRect() const
{
    CRect r(m_position.x, m_position.y, m_position.x, m_position.y);
    // With the marker the width field holds the height. Otherwise a width of 64 and an aspect of
    // 32768 give a height of 32.
    if (m_nAspect == ZeroWidthAspect) {
        r.bottom += m_nWidth;
    } else {
        r.right += m_nWidth;
        r.bottom += MulDiv(m_nAspect, m_nWidth, 65536);
    }
    UnitsToDoc(r);
    r.OffsetRect(GetAnchorPoint(false));
    return r;
}

void CMetafileObject::SetRect(const CRect& rect)
{
    const CPoint a = GetAnchorPoint(false);
    CRect r = rect;
    r.OffsetRect(-a.x, -a.y);
    DocToUnits(r);
    m_position = r.TopLeft();
    // Tested after the conversion to units, because it is the converted width that divides below.
    if (r.left == r.right) {
        m_nAspect = ZeroWidthAspect;
        m_nWidth = r.Height();
    } else {
        m_nWidth = r.Width();
        m_nAspect = MulDiv(65536, r.Height(), m_nWidth);
    }
}

CRect CMetafileObject::GetBoundsRect(const CViewMapping& mapping) const
{
    CRect bounds;
    // The handles stand two handle sizes outside, and the third covers their own extent. The
    // anchor mark may lie apart from the picture, hence the union.
    bounds.UnionRect(InflateInPixels(GetRect(), mapping, 3 * HandleSize, 3 * HandleSize), GetAnchorMarkRect(mapping, false));
    return bounds;
}

void CMetafileObject::Offset(int dx, int dy)
{
    OffsetInUnits(m_position, dx, dy);
}

bool CMetafileObject::Draw(CDC& dc, const CViewMapping& mapping, const CPoint* positionOverride)
{
    if (!m_picture.IsValid())
        return true;
    CRect r = GetRect();
    if (positionOverride) {
        const CPoint a = GetAnchorPoint(false);
        r.OffsetRect(positionOverride->x - a.x, positionOverride->y - a.y);
    }
    mapping.DocToDeviceRect(r);
    m_picture.Play(dc, r);
    return true;
}

CGraphicTracker* CMetafileObject::CreateTracker()
{
    auto* tracker = new CPictureTracker;
    tracker->Attach(this);
    return tracker;
}

bool CMetafileObject::ApplyTracker(CGraphicTracker& tracker)
{
    SetRect(static_cast<CPictureTracker&>(tracker).StoredRect());
    return true;
}

// ---------------------------------------------------------------- tracker

void CPictureTracker::Attach(CGraphicObject* object)
{
    TakeObject(object);
    const auto* picture = static_cast<const CMetafileObject*>(object);
    m_rect = picture ? Shown(picture->GetRect()) : CRect();
    // Taken from the object and not worked out from the rectangle, so rounding in document units
    // does not alter the ratio.
    m_nAspect = picture ? picture->GetAspect() : 0;
}

CPoint CPictureTracker::GetHandlePoint(int n) const
{
    const int xm = (m_rect.left + m_rect.right) / 2;
    const int ym = (m_rect.top + m_rect.bottom) / 2;
    switch (n) {
    case 1: return CPoint(m_rect.left, m_rect.top);
    case 2: return CPoint(xm, m_rect.top);
    case 3: return CPoint(m_rect.right, m_rect.top);
    case 4: return CPoint(m_rect.right, ym);
    case 5: return CPoint(m_rect.right, m_rect.bottom);
    case 6: return CPoint(xm, m_rect.bottom);
    case 7: return CPoint(m_rect.left, m_rect.bottom);
    case 8: return CPoint(m_rect.left, ym);
    default: return CPoint(0, 0);
    }
}

CSize CPictureTracker::GetHandleOffset(int n) const
{
    if (n < 1 || n > 8)
        return CSize(0, 0);
    const int out = 2 * kHandle;
    const int x = (n == 1 || n == 7 || n == 8) ? -out : (n == 2 || n == 6) ? 0 : out;
    const int y = (n == 1 || n == 2 || n == 3) ? -out : (n == 4 || n == 8) ? 0 : out;
    return CSize(x, y);
}

int CPictureTracker::GetHandleCursor(int n) const
{
    return n >= 1 && n <= 8 ? pointer::Cross : pointer::Arrow;
}

// Called after edge drags only, so the next corner drag keeps the new shape. Corner drags leave
// the ratio alone, and it survives even when the rectangle is shrunk to nothing.
void CPictureTracker::FollowShape()
{
    m_nAspect = AspectOf(m_rect);
}

void CPictureTracker::MoveHandle(int n, CPoint devicePoint, CTrackerHost& view)
{
    CPoint p = devicePoint;
    view.TrackerMapping().DeviceToDocPoint(p);
    const CSize d = p - m_current;
    CRect& r = m_rect;
    switch (n) {
    case HitBody:
        r.OffsetRect(d.cx, d.cy);
        break;
    case 2:
        // An edge stops at the opposite one, so the rectangle never turns inside out.
        r.top = std::min(r.top + d.cy, r.bottom);
        FollowShape();
        break;
    case 4:
        r.right = std::max(r.right + d.cx, r.left);
        FollowShape();
        break;
    case 6:
        r.bottom = std::max(r.bottom + d.cy, r.top);
        FollowShape();
        break;
    case 8:
        r.left = std::min(r.left + d.cx, r.right);
        FollowShape();
        break;
    case 1:
    case 3:
    case 5:
    case 7: {
        // The corner is set from the pointer position less the grab offset, not by adding d, so
        // the clamping and fitting of earlier calls do not accumulate.
        CPoint q(p.x - m_grabOffset.cx, p.y - m_grabOffset.cy);
        const bool left = n == 1 || n == 7;
        const bool top = n == 1 || n == 3;
        q.x = left ? std::min(q.x, r.right) : std::max(q.x, r.left);
        q.y = top ? std::min(q.y, r.bottom) : std::max(q.y, r.top);
        const int w = left ? r.right - q.x : q.x - r.left;
        const int h = top ? r.bottom - q.y : q.y - r.top;
        int width = r.Width();
        int height = r.Height();
        // A flat or zero-width rectangle has no usable ratio and grows only along its one extent;
        // this also keeps a zero aspect out of the division below.
        if (m_nAspect == 0) {
            width = w;
        } else if (m_nAspect == CMetafileObject::ZeroWidthAspect) {
            height = h;
        } else if (h < MulDiv(w, m_nAspect, 65536)) {
            // The larger fit wins, so the rectangle reaches the pointer both ways: at aspect
            // 32768, w 120 and h 40 give 120 by 60, while h 80 gives 160 by 80.
            width = w;
            height = MulDiv(w, m_nAspect, 65536);
        } else {
            height = h;
            width = MulDiv(65536, h, m_nAspect);
        }
        // The corner opposite the dragged one stays fixed.
        if (left)
            r.left = r.right - width;
        else
            r.right = r.left + width;
        if (top)
            r.top = r.bottom - height;
        else
            r.bottom = r.top + height;
        break;
    }
    default:
        break;
    }
    m_current = p;
}

void CPictureTracker::DrawOutline(CDC& dc, const CViewMapping& mapping)
{
    CRect r = m_rect;
    mapping.DocToDeviceRect(r);
    dc.Rectangle(r);
}
