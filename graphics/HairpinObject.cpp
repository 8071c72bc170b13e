/*
 * Draws and hit-tests a wedge built on the two points of the line base. GetEnds sorts those points
 * into closed and open end by direction. Draw and GetRegion then map them to pixels and spread the
 * open end by GetHalfOpening, so the picture and its hit area agree. Opening and direction share
 * one stored byte.
 */
#include "graphics/HairpinObject.h"

#include "graphics/GeometryHelpers.h"
#include "graphics/GraphicFactory.h"
#include "graphics/ObjectDrawing.h"
#include "model/codings/ArchiveField.h"
#include "model/draw/ViewMapping.h"
#include "platform/dc/DC.h"
#include "platform/dc/Region.h"

#include <algorithm>

CHairpinObject::CHairpinObject(CVoiceItem* owner, bool decrescendo) : CLineObject(owner)
{
    // Four line distances below the anchors.
    m_start = CPoint(0, 128);
    m_end = CPoint(16, 128);
    SetDecrescendo(decrescendo);
}

void CHairpinObject::Serialize(CArchive& ar)
{
    SerializeLine(ar);
    CArchiveField f;
    f(m_shape).SerializeByte(ar);
}

CGraphicObject* CHairpinObject::Clone() const
{
    return new CHairpinObject(*this);
}

int CHairpinObject::GetType() const
{
    return graphicHairpin;
}

// The default opening of 32 units gives 16 before scaling; the floor of one pixel keeps the two
// lines apart at the open end even for opening 0.
int CHairpinObject::GetHalfOpening(const CViewMapping& mapping) const
{
    int h = GetOpening() / 2;
    UnitsToDoc(h);
    mapping.ScaleYInPlace(h);
    return std::max(h, 1);
}

void CHairpinObject::GetEnds(const CPoint* positionOverride, CPoint& closed, CPoint& open) const
{
    const CPoint start = StartPointFor(positionOverride);
    const CPoint end = EndPointFor(positionOverride);
    closed = IsDecrescendo() ? end : start;
    open = IsDecrescendo() ? start : end;
}

bool CHairpinObject::Draw(CDC& dc, const CViewMapping& mapping, const CPoint* positionOverride)
{
    CPoint closed, open;
    GetEnds(positionOverride, closed, open);
    mapping.DocToDevicePoint(closed);
    mapping.DocToDevicePoint(open);
    const int h = GetHalfOpening(mapping);
    int width = m_nWidth;
    ThicknessToDevice(width, mapping);
    const CPen old = dc.SelectObject(CPen(PS_SOLID, width, ObjectInkColor(m_color)));
    // h is already in pixels, so it is added only after the points are mapped. The closed end
    // comes second, which joins both lines there.
    const CPoint points[3] = {{open.x, open.y - h}, closed, {open.x, open.y + h}};
    dc.Polyline(points, 3);
    dc.SelectObject(old);
    return true;
}

void CHairpinObject::GetRegion(const CViewMapping& mapping, CRgn& region) const
{
    CPoint closed, open;
    GetEnds(nullptr, closed, open);
    mapping.DocToDevicePoint(closed);
    mapping.DocToDevicePoint(open);
    const int h = GetHalfOpening(mapping);
    CRgn upper, lower;
    MakeThickLineRegion(upper, closed.x, closed.y, open.x, open.y - h, HandleSize);
    MakeThickLineRegion(lower, closed.x, closed.y, open.x, open.y + h, HandleSize);
    region.CombineRgn(upper, &lower, RGN_OR);
}

CRect CHairpinObject::GetBoundsRect(const CViewMapping& mapping) const
{
    // GetRect reaches only to the middle of the open end, so the half opening must be added above
    // and below.
    return InflateInPixels(GetRect(), mapping, HandleSize, HandleSize + GetHalfOpening(mapping));
}
