/*
 * Holds RTF text in a rectangle whose width is set and whose height is normally measured from the
 * text laid out at that width. Position and size are stored in object units relative to the
 * anchor, the tracker works in document units, and the text layout in twips, so most methods
 * convert on the way in or out. Dragging a handle re-measures the height in the working rectangle,
 * and ApplyTracker measures it once more for the stored width. Replacing the text alone leaves the
 * height as it was.
 */
#include "graphics/TextFieldObject.h"

#include "graphics/GraphicFactory.h"
#include "graphics/ObjectDrawing.h"
#include "graphics/TrackerHost.h"
#include "model/codings/ArchiveField.h"
#include "model/draw/ViewMapping.h"
#include "platform/MulDiv.h"
#include "platform/archive/Archive.h"
#include "platform/dc/DC.h"
#include "platform/richedit/RichTextLayoutCache.h"
#include "platform/ui/PointerShapes.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

namespace {

// A document unit is 1/100 mm, so an inch is 2540 units or 1440 twips.
int ToTwips(int doc)
{
    return MulDiv(doc, 1440, 2540);
}

// The aspect is a 16.16 fraction: 32768 at a width of 4000 gives a height of 2000.
int32_t HeightOfAspect(int32_t aspect, int width)
{
    return aspect == CTextFieldObject::ZeroWidthAspect ? 0 : MulDiv(aspect, width, 65536);
}

}  // namespace

CTextFieldObject::CTextFieldObject(CVoiceItem* owner, const std::string& rtfPath) : CGraphicObject(owner)
{
    // The text must be in place before the height is measured below.
    if (!rtfPath.empty())
        ReadRtfFile(rtfPath);
    // Placed at the anchor point: position (0, 0).
    m_nWidth = DefaultWidth;
    DocToUnits(m_nWidth);
    // MeasureHeight wants document units, so it gets the constant; m_nWidth already holds object
    // units here.
    m_nHeight = MeasureHeight(DefaultWidth);
    DocToUnits(m_nHeight);
}

bool CTextFieldObject::ReadRtfFile(const std::string& path)
{
    // Closes the file on the throwing paths as well; unique_ptr doesn't call it for a null
    // pointer.
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        throw CFileException(CFileException::openFailed, path, errno);
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
        bytes.append(buffer, n);
        // A short read means either the end of the file or an error, and ferror tells them apart.
        // A file of exactly 65536 bytes takes a second read, which returns 0.
        if (n < sizeof buffer) {
            if (std::ferror(file.get()))
                throw CFileException(CFileException::readFailed, path, errno);
            break;
        }
    }
    m_strRtf = std::move(bytes);
    return true;
}

int CTextFieldObject::MeasureHeight(int width) const
{
    const int h = RichTextLayouts().MeasureHeight(m_strRtf, ToTwips(width));
    return MulDiv(h, 2540, 1440);
}

void CTextFieldObject::Serialize(CArchive& ar)
{
    CGraphicObject::Serialize(ar);
    CArchiveField f;
    f(m_position).SerializePoint(ar);
    f(m_nWidth).SerializeSigned(ar);
    if (ar.IsStoring()) {
        int32_t aspect = 0;
        // Aspect and height are both rounded, so computing the aspect afresh could change the
        // record. An aspect of 30000 at width 3 gives height 1, but height 1 at width 3 gives back
        // 21845. The number read is therefore reused while it still yields the current height.
        if (m_readAspect && HeightOfAspect(*m_readAspect, m_nWidth) == m_nHeight)
            aspect = *m_readAspect;
        else
            aspect = m_nWidth == 0 ? ZeroWidthAspect : MulDiv(65536, m_nHeight, m_nWidth);
        f(aspect).WriteSigned(ar);
        uint32_t n = uint32_t(m_strRtf.size());
        f(n).WriteCount(ar);
        if (n)
            ar.Write(m_strRtf.data(), n);
        return;
    }
    int32_t aspect = 0;
    f(aspect).ReadSigned(ar);
    uint32_t n = 0;
    f(n).ReadCompact(ar);
    // Checked before the string is allocated, so a damaged count cannot ask for a huge buffer.
    if (n > ar.BytesLeft())
        ThrowFormatError("text field of " + std::to_string(n) + " bytes");
    // If reading the text fails, the old text, height and aspect remain, though position and width
    // have already been replaced.
    std::string rtf(n, '\0');
    if (n)
        ar.Read(rtf.data(), n);
    m_nHeight = HeightOfAspect(aspect, m_nWidth);
    m_readAspect = aspect;
    m_strRtf = std::move(rtf);
    // Loading drops an owner given at construction; storing has returned above and keeps it.
    m_pOwner = nullptr;
}

CGraphicObject* CTextFieldObject::Clone() const
{
    return new CTextFieldObject(*this);
}

int CTextFieldObject::GetType() const
{
    return graphicTextField;
}

void CTextFieldObject::SetGeometry(CPoint position, int width, int height)
{
    m_position = position;
    m_nWidth = width;
    m_nHeight = height;
}

CRect CTextFieldObject::GetRect() const
{
    CPoint p = m_position;
    UnitsToDoc(p);
    int w = m_nWidth;
    int h = m_nHeight;
    UnitsToDoc(w);
    UnitsToDoc(h);
    const CPoint a = GetAnchorPoint(false);
    return CRect(p.x + a.x, p.y + a.y, p.x + a.x + w, p.y + a.y + h);
}

// Takes the height from the rectangle as given, whereas ApplyTracker measures it from the text.
void CTextFieldObject::SetRect(const CRect& rect)
{
    const CPoint a = GetAnchorPoint(false);
    CPoint p(rect.left - a.x, rect.top - a.y);
    DocToUnits(p);
    m_position = p;
    m_nWidth = rect.Width();
    DocToUnits(m_nWidth);
    m_nHeight = rect.Height();
    DocToUnits(m_nHeight);
}

CRect CTextFieldObject::GetBoundsRect(const CViewMapping& mapping) const
{
    CRect bounds;
    // The anchor mark can lie well away from the text, so the bounds have to cover both.
    bounds.UnionRect(InflateInPixels(GetRect(), mapping, HandleSize, HandleSize), GetAnchorMarkRect(mapping, false));
    return bounds;
}

void CTextFieldObject::Offset(int dx, int dy)
{
    OffsetInUnits(m_position, dx, dy);
}

bool CTextFieldObject::Draw(CDC& dc, const CViewMapping& mapping, const CPoint* positionOverride)
{
    CRect r = GetRect();
    // The layout width comes from the document rectangle before it is converted to device units,
    // so line breaks don't depend on the zoom. The shared pointer keeps the layout alive while it
    // is drawn.
    const int widthTwips = ToTwips(r.Width());
    const int heightTwips = ToTwips(r.Height());
    const std::shared_ptr<const CRichTextLayout> layout = RichTextLayouts().Get(m_strRtf, widthTwips);
    if (positionOverride) {
        const CPoint a = GetAnchorPoint(false);
        // The override replaces the anchor point, so the rectangle moves by the difference between
        // the two.
        r.OffsetRect(positionOverride->x - a.x, positionOverride->y - a.y);
    }
    mapping.DocToDeviceRect(r);
    layout->Draw(dc, r, heightTwips);
    return true;
}

CGraphicTracker* CTextFieldObject::CreateTracker()
{
    auto* tracker = new CTextFieldTracker;
    tracker->Attach(this);
    return tracker;
}

bool CTextFieldObject::ApplyTracker(CGraphicTracker& tracker)
{
    // The cast is unchecked, so callers must pass the tracker type that CreateTracker makes.
    auto& t = static_cast<CTextFieldTracker&>(tracker);
    const CRect r = t.StoredRect();
    const CPoint a = GetAnchorPoint(false);
    CPoint p(r.left - a.x, r.top - a.y);
    DocToUnits(p);
    m_position = p;
    int right = r.right - a.x;
    int left = r.left - a.x;
    // Each edge is converted by itself and then subtracted, so position plus width gives exactly
    // the converted right edge. Converting the width directly could round that edge to a
    // neighbouring unit.
    m_nWidth = DocToUnits(right) - DocToUnits(left);
    // GetRect already uses the new position and width here, so the height fits the width as stored
    // after rounding.
    m_nHeight = MeasureHeight(GetRect().Width());
    DocToUnits(m_nHeight);
    // Attaching again brings the tracker's rectangle in line with the rounded position and the
    // measured height.
    t.Attach(this);
    return true;
}

// ---------------------------------------------------------------- tracker

void CTextFieldTracker::Attach(CGraphicObject* object)
{
    TakeObject(object);
    m_rect = object ? Shown(object->GetRect()) : CRect();
}

CPoint CTextFieldTracker::GetHandlePoint(int n) const
{
    switch (n) {
    case 1: return CPoint(m_rect.left, m_rect.top);
    case 2: return CPoint(m_rect.right, m_rect.top);
    default: return CPoint(0, 0);
    }
}

CSize CTextFieldTracker::GetHandleOffset(int n) const
{
    const int h = CGraphicObject::HandleSize;
    switch (n) {
    case 1: return CSize(-h, h);
    case 2: return CSize(h, h);
    default: return CSize(0, 0);
    }
}

int CTextFieldTracker::GetHandleCursor(int /*n*/) const
{
    return pointer::Cross;
}

void CTextFieldTracker::MoveHandle(int n, CPoint devicePoint, CTrackerHost& view)
{
    CPoint p = devicePoint;
    view.TrackerMapping().DeviceToDocPoint(p);
    if (n == 1 || n == 2) {
        // Where on the handle the mouse took it; the edge keeps that
        // distance and stops at the minimum width itself, wherever the
        // handle was taken.
        const int grab = m_grabOffset.cx - GetHandleOffset(n).cx;
        if (n == 1)
            m_rect.left = std::min(p.x - grab, m_rect.right - MinWidth);
        else
            m_rect.right = std::max(p.x - grab, m_rect.left + MinWidth);
        const auto* field = static_cast<const CTextFieldObject*>(m_pObject);
        // Measured only after the side edge has moved, since the text re-flows at the new width;
        // the top edge stays fixed. Without an object the height is kept.
        m_rect.bottom = m_rect.top + (field ? field->MeasureHeight(m_rect.Width()) : m_rect.Height());
    } else if (n == HitBody) {
        m_rect.OffsetRect(p.x - m_current.x, p.y - m_current.y);
    }
    // The raw point can be kept even when an edge has stopped at its limit, because edges are
    // placed from the absolute mouse position. Only the body moves by the difference from this
    // point.
    m_current = p;
}

void CTextFieldTracker::DrawOutline(CDC& dc, const CViewMapping& mapping)
{
    // The working rectangle already includes the page offset, so it only needs converting to
    // device units.
    CRect r = m_rect;
    mapping.DocToDeviceRect(r);
    dc.Rectangle(r);
}
