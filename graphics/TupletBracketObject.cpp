#include "graphics/TupletBracketObject.h"

#include "graphics/GeometryHelpers.h"
#include "graphics/GraphicFactory.h"
#include "graphics/NoteSpan.h"
#include "graphics/ObjectDrawing.h"
#include "model/app/AdaptFlags.h"
#include "model/codings/ArchiveField.h"
#include "model/draw/DrawPrimitives.h"
#include "model/draw/ViewMapping.h"
#include "platform/dc/DC.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// A segment's smoothing surface is its box, as large as a slur's at most;
// a larger one (only damaged geometry or extreme zoom makes one), or one
// that lies outside the visible area, goes out as the beam's plain polygon,
// which the device clips at no cost.
constexpr int64_t kMaxSmoothPixels = 4096 * 2048;

void DrawSegment(CDC& dc, CPoint a, CPoint b, int thickness, COLORREF color)
{
    const int64_t width = std::abs(int64_t(b.x) - a.x) + 1;
    const int64_t height = std::abs(int64_t(b.y) - a.y) + std::max(thickness, 1) + 1;
    CRect clip;
    dc.GetClipBox(clip);
    const CRect box(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1,
                    std::max(a.y, b.y) + std::max(thickness, 1) + 1);
    CRect shown;
    const bool visible = clip.IsRectEmpty() || shown.IntersectRect(clip, box);
    if (width * height <= kMaxSmoothPixels && visible) {
        DrawBeam(&dc, a.x, a.y, b.x, b.y, thickness, 0, 0, color);
        return;
    }
    const CBrush oldBrush = dc.SelectObject(CBrush(color));
    const CGdiObject oldPen = dc.SelectStockObject(NULL_PEN);
    const CPoint shape[] = {a, b, {b.x, b.y + thickness}, {a.x, a.y + thickness}};
    dc.Polygon(shape, 4);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

}  // namespace

CTupletBracketObject::CTupletBracketObject(CVoiceItem* owner) : CLineObject(owner)
{
    m_start = CPoint(0, 0);
    m_end = CPoint(16, 0);
}

void CTupletBracketObject::Serialize(CArchive& ar)
{
    SerializeLine(ar);
    CArchiveField f;
    f(m_nPlacement).SerializeByte(ar);
    f(m_nNumber).SerializeByte(ar);
}

CGraphicObject* CTupletBracketObject::Clone() const
{
    return new CTupletBracketObject(*this);
}

int CTupletBracketObject::GetType() const
{
    return graphicTupletBracket;
}

std::string CTupletBracketObject::GetNumberGlyphs() const
{
    std::string text = std::to_string(m_nNumber);
    for (char& c : text)
        c = char(uint8_t(c) - 58);
    return text;
}

bool CTupletBracketObject::Draw(CDC& dc, const CViewMapping& mapping, const CPoint* positionOverride)
{
    CPoint start = StartPointFor(positionOverride);
    CPoint end = EndPointFor(positionOverride);
    mapping.DocToDevicePoint(start);
    mapping.DocToDevicePoint(end);
    const COLORREF color = ObjectInkColor(m_color);
    int width = m_nWidth;
    ThicknessToDevice(width, mapping);
    const CPen oldPen = dc.SelectObject(CPen(PS_SOLID, width, color));
    const CBrush oldBrush = dc.SelectObject(CBrush(color));
    const std::string digits = std::to_string(m_nNumber);
    const int mx = Midway(start.x, end.x);
    const int my = Midway(start.y, end.y);
    auto deviceX = [&](int units) {
        UnitsToDoc(units);
        return mapping.ScaleX(units);
    };

    if (m_nPlacement != placeNone) {
        // One line distance each side of the midpoint per digit, at most
        // half the bracket.
        const int h = std::min(deviceX(32 * int(digits.size())), (end.x - start.x) / 2);
        const int v = end.x != start.x ? int(int64_t(h) * (end.y - start.y) / (end.x - start.x)) : 0;
        int hook = m_nPlacement == placeAbove ? 32 : -32;
        UnitsToDoc(hook);
        mapping.ScaleYInPlace(hook);
        const int t = deviceX(3);
        if (m_nNumber == NoNumber) {
            DrawSegment(dc, start, end, t, color);
        } else {
            DrawSegment(dc, start, CPoint(mx - h, my - v), t, color);
            DrawSegment(dc, CPoint(mx + h, my + v), end, t, color);
        }
        dc.MoveTo(start);
        dc.LineTo(start.x, start.y + hook);
        dc.MoveTo(end);
        dc.LineTo(end.x, end.y + hook);
    }
    if (m_nNumber != NoNumber) {
        const CObjectMusicFont font(dc, mapping, *this);
        const uint32_t oldAlign = dc.SetTextAlign(TA_CENTER | TA_BASELINE);
        const COLORREF oldColor = dc.SetTextColor(color);
        dc.TextOut(mx, my, GetNumberGlyphs());
        dc.SetTextColor(oldColor);
        dc.SetTextAlign(oldAlign);
    }
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
    return true;
}

void CTupletBracketObject::AdaptToNotes()
{
    if (!g_bAdjustTupletBrackets)
        return;
    NoteFitInput input;
    if (CollectSpannedNotes(*this, input))
        Fit(input);
}

void CTupletBracketObject::AdaptToChangedNotes()
{
    NoteFitInput input;
    if (CollectSpannedNotes(*this, input) && m_notesSeen.Changed(input) && g_bAdjustTupletBrackets)
        Fit(input);
}

void CTupletBracketObject::Fit(const NoteFitInput& input)
{
    input.FitBracketEnds(m_start, m_end);
    if (m_nPlacement != placeNone)
        m_nPlacement = input.stemUp[0] ? placeAbove : placeBelow;
}
