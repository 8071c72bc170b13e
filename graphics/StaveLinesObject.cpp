/*
 * Draws a chosen set of stave lines across a span and shows a drag by drawing an altered clone of
 * the object. The span base supplies the ends, the height and the handle movement, while the line
 * set decides which positions appear and in what style.
 */
#include "graphics/StaveLinesObject.h"

#include "graphics/GraphicFactory.h"
#include "graphics/ObjectDrawing.h"
#include "model/draw/ViewMapping.h"
#include "platform/dc/DC.h"

#include <memory>

// In 1/32 line distance: the right end starts half a line distance past its anchor, and the middle
// line four line distances above the start anchor.
CStaveLinesObject::CStaveLinesObject(CVoiceItem* owner) : CSpanObject(owner, 0, 16, -128) {}

void CStaveLinesObject::Serialize(CArchive& ar)
{
    SerializeSpan(ar);
    m_lines.Serialize(ar);
}

CGraphicObject* CStaveLinesObject::Clone() const
{
    return new CStaveLinesObject(*this);
}

int CStaveLinesObject::GetType() const
{
    return graphicStaveLines;
}

bool CStaveLinesObject::Draw(CDC& dc, const CViewMapping& mapping, const CPoint* positionOverride)
{
    CPoint start, end;
    GetSpanAnchors(positionOverride, start, end);
    const int leftX = mapping.DocToDeviceX(LeftX(start));
    const int rightX = mapping.DocToDeviceX(RightX(end));
    const COLORREF color = ObjectInkColor(m_color);
    int width = 1;
    ThicknessToDevice(width, mapping);
    const CPen solid(PS_SOLID, width, color);
    const CPen dotted(PS_DOT, 1, color);
    const CPen old = dc.GetCurrentPen();
    for (int p = CStaffLineSet::LowestPosition; p <= CStaffLineSet::HighestPosition; ++p) {
        const int style = m_lines.GetLine(p);
        if (style == CStaffLineSet::noLine)
            continue;
        // One line distance is 32 units and y grows downwards, so at a height of -128 position 2
        // lies at -192. Measuring every line from the start anchor keeps it level when the end
        // anchor has another height.
        const int y = mapping.DocToDeviceY(HeightY(start, m_nHeight - 32 * p));
        dc.SelectObject(style == CStaffLineSet::dotted ? dotted : solid);
        dc.MoveTo(leftX, y);
        dc.LineTo(rightX, y);
    }
    // The earlier pen goes back before the two local pens are destroyed.
    dc.SelectObject(old);
    return true;
}

CGraphicTracker* CStaveLinesObject::CreateTracker()
{
    return MakeSpanTracker<CStaveLinesTracker>(*this);
}

CRect CStaveLinesObject::GetRect() const
{
    const CPoint start = GetAnchorPoint(false);
    const CPoint end = GetAnchorPoint(true);
    return CRect(LeftX(start), HeightY(start, m_nHeight - 64), RightX(end), HeightY(end, m_nHeight + 64));
}

void CStaveLinesTracker::DrawOutline(CDC& dc, const CViewMapping& mapping)
{
    auto* object = dynamic_cast<CStaveLinesObject*>(GetObject());
    if (!object)
        return;
    // The clone takes the dragged geometry and the outline colour, so the real object stays
    // unchanged until the tracker is applied to it.
    std::unique_ptr<CStaveLinesObject> shape(static_cast<CStaveLinesObject*>(object->Clone()));
    // This has to come before the page offset is added, because it overwrites both ends and the
    // height.
    shape->ApplyTracker(*this);
    // The working copy shows moved by the page offset; the clone's geometry
    // is the stored one.
    shape->Offset(m_pageOffset.x, m_pageOffset.y);
    shape->SetColor(OutlineColor);
    shape->Draw(dc, mapping, nullptr);
}
