/*
 * Keeps, draws and hit-tests a horizontal bracket with optional hooks and an ending number. Its
 * position comes from the owner's two anchor points plus offsets in object units; the inherited
 * helpers turn these into document coordinates and the view mapping turns those into device
 * pixels. Draw joins line and hooks in one stroke, or hands each part to DrawDashedRun, and then
 * writes the text from GetNumberText. GetRect and GetRegion take their area from the same offsets
 * but leave the hook switches out of account.
 */
#include "graphics/RepeatBoxObject.h"

#include "graphics/GeometryHelpers.h"
#include "graphics/GraphicFactory.h"
#include "graphics/ObjectDrawing.h"
#include "model/codings/ArchiveField.h"
#include "model/draw/ViewMapping.h"
#include "model/fonts/FontRecord.h"
#include "platform/MulDiv.h"
#include "platform/dc/DC.h"
#include "platform/dc/Region.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// The line distance at which the numbers have the text font's own size.
constexpr int kNumberFontSpace = 200;

std::string Numbered(int n)
{
    return std::string(1, char('0' + n)) + ".";
}

}  // namespace

CRepeatBoxObject::CRepeatBoxObject(CVoiceItem* owner) : CSpanObject(owner, 0, 128, -160) {}

void CRepeatBoxObject::Serialize(CArchive& ar)
{
    // The inherited part comes first in the record, so the two packed bytes must stay behind it.
    SerializeSpan(ar);
    CArchiveField f;
    // Both bytes are packed before the transfer whatever the direction: storing writes them,
    // loading overwrites them and the block below unpacks them. A new flag needs its bit in both
    // places.
    uint8_t flags = uint8_t((m_bLeftClosed ? FlagLeftClosed : 0) | (m_bRightClosed ? FlagRightClosed : 0) |
                            (m_bBroken ? FlagBroken : 0) | (m_bIndividually ? FlagIndividually : 0) |
                            (m_bOpenUpward ? FlagOpenUpward : 0));
    // First 1 and last 3 give 0x31. Each number has four bits, which is why SetNumbers stops at
    // 15.
    uint8_t numbers = uint8_t((m_nFirst & 0x0F) | (m_nLast << 4));
    f(flags).SerializeByte(ar);
    f(numbers).SerializeByte(ar);
    if (ar.IsLoading()) {
        m_bLeftClosed = (flags & FlagLeftClosed) ? 1 : 0;
        m_bRightClosed = (flags & FlagRightClosed) ? 1 : 0;
        m_bBroken = (flags & FlagBroken) ? 1 : 0;
        m_bIndividually = (flags & FlagIndividually) ? 1 : 0;
        m_bOpenUpward = (flags & FlagOpenUpward) ? 1 : 0;
        m_nFirst = numbers & 0x0F;
        m_nLast = numbers >> 4;
    }
}

CGraphicObject* CRepeatBoxObject::Clone() const
{
    return new CRepeatBoxObject(*this);
}

int CRepeatBoxObject::GetType() const
{
    return graphicRepeatBox;
}

void CRepeatBoxObject::SetNumbers(int first, int last)
{
    // The two are clamped but not put in order, since a last number below the first is how a box
    // without a number is stored. For example (1, 20) becomes 1 and 15, while (1, 0) stays and
    // shows nothing.
    m_nFirst = uint8_t(std::clamp(first, 0, 15));
    m_nLast = uint8_t(std::clamp(last, 0, 15));
}

std::string CRepeatBoxObject::GetNumberText() const
{
    if (m_nLast < m_nFirst)
        return {};
    std::string text = Numbered(m_nFirst);
    // With equal numbers neither branch adds anything, so 2 and 2 give "2." in both modes.
    if (m_bIndividually) {
        for (int n = m_nFirst + 1; n <= m_nLast; ++n)
            text += " " + Numbered(n);
    } else if (m_nLast > m_nFirst) {
        text += " - " + Numbered(m_nLast);
    }
    return text;
}

void DrawDashedRun(CDC& dc, CPoint a, CPoint b, int u)
{
    // A zero u would keep the loop below from advancing.
    u = std::max(u, 1);
    const int dx = b.x > a.x ? 1 : b.x < a.x ? -1 : 0;
    const int dy = b.y > a.y ? 1 : b.y < a.y ? -1 : 0;
    // The cap leaves room for two more steps of u, so neither t + u nor the loop's last increment
    // can overflow an int.
    const int length = int(std::min<int64_t>(std::max(std::abs(int64_t(b.x) - a.x), std::abs(int64_t(b.y) - a.y)),
                                             INT32_MAX - 2 * int64_t(u)));
    // Only the dashes that can show: the part of the run in the clip.
    CRect clip;
    dc.GetClipBox(clip);
    // Distance of a clip edge from a, counted in the run's own direction. For a run to the left
    // the clip's right edge is the nearer one, hence the min and max of both edges below.
    auto along = [&](int64_t v, int64_t from, int d) { return d > 0 ? v - from : from - v; };
    int64_t first = 0, last = length;
    if (dx != 0) {
        const int64_t t0 = along(clip.left, a.x, dx), t1 = along(clip.right, a.x, dx);
        first = std::max<int64_t>(first, std::min(t0, t1) - 2 * u);
        last = std::min<int64_t>(last, std::max(t0, t1) + 2 * u);
    }
    if (dy != 0) {
        const int64_t t0 = along(clip.top, a.y, dy), t1 = along(clip.bottom, a.y, dy);
        first = std::max<int64_t>(first, std::min(t0, t1) - 2 * u);
        last = std::min<int64_t>(last, std::max(t0, t1) + 2 * u);
    }
    // Rounded down to a whole dash and gap, so the pattern stays fixed to a however the clip lies.
    // With u = 3 and first = 20 the loop starts at 18.
    const int start = int(first <= 0 ? 0 : first / (2 * u) * (2 * u));
    for (int t = start; t < last; t += 2 * u) {
        // A run of 8 pixels with u = 3 gives dashes 0 to 3 and 6 to 8, the second one cut short.
        const int stop = std::min(t + u, length);
        dc.MoveTo(a.x + dx * t, a.y + dy * t);
        dc.LineTo(a.x + dx * stop, a.y + dy * stop);
    }
}

bool CRepeatBoxObject::Draw(CDC& dc, const CViewMapping& mapping, const CPoint* positionOverride)
{
    CPoint start, end;
    GetSpanAnchors(positionOverride, start, end);
    const int leftX = mapping.DocToDeviceX(LeftX(start));
    const int rightX = mapping.DocToDeviceX(RightX(end));
    // The whole box at the start anchor's height.
    const int lineY = mapping.DocToDeviceY(LineY(start));
    const int hookY = mapping.DocToDeviceY(HeightY(start, HookHeight()));
    const COLORREF color = ObjectInkColor(m_color);

    int width = 1;
    ThicknessToDevice(width, mapping);
    const CPen oldPen = dc.SelectObject(CPen(PS_SOLID, width, color));
    // The solid box is one connected stroke: each LineTo goes on from the point before, so without
    // a left hook the pen must first be put on the line's left end.
    if (!m_bBroken) {
        if (m_bLeftClosed) {
            dc.MoveTo(leftX, hookY);
            dc.LineTo(leftX, lineY);
        } else {
            dc.MoveTo(leftX, lineY);
        }
        dc.LineTo(rightX, lineY);
        if (m_bRightClosed)
            dc.LineTo(rightX, hookY);
    } else {
        // A fifth of the hook's height, rounded to the nearest pixel. A hook of 25 pixels gets u =
        // 5 and shows dashes at 0, 10 and 20, so it ends on a dash where it meets the line.
        const int u = std::max((std::abs(hookY - lineY) + 2) / 5, 1);
        if (m_bLeftClosed)
            DrawDashedRun(dc, CPoint(leftX, hookY), CPoint(leftX, lineY), u);
        DrawDashedRun(dc, CPoint(leftX, lineY), CPoint(rightX, lineY), u);
        if (m_bRightClosed)
            DrawDashedRun(dc, CPoint(rightX, hookY), CPoint(rightX, lineY), u);
    }
    dc.SelectObject(oldPen);

    const std::string text = GetNumberText();
    if (!text.empty()) {
        CFontRecord record(CFontRecord::textDefault);
        const int space = GetOwner() ? GetLineDistance() : kNumberFontSpace;
        // The text grows with the staff: at a line distance of 100 it has half the font's own
        // size. Without an owner the size stays as it is.
        record.SetSize(MulDiv(record.GetSize(), space, kNumberFontSpace));
        CFont font;
        record.CreateGdiFont(font, mapping);
        const CFont oldFont = dc.SelectObject(font);
        const COLORREF oldColor = dc.SetTextColor(color);
        const int oldMode = dc.SetBkMode(TRANSPARENT);
        // Half a line distance right of the left end, at the hooks' end
        // level below the line (also when the hooks open upward).
        int x = m_nLeft + 16;
        UnitsToDoc(x);
        dc.TextOut(mapping.DocToDeviceX(start.x + x), mapping.DocToDeviceY(HeightY(start, m_nHeight + 64)), text);
        dc.SetBkMode(oldMode);
        dc.SetTextColor(oldColor);
        dc.SelectObject(oldFont);
    }
    return true;
}

CGraphicTracker* CRepeatBoxObject::CreateTracker()
{
    return MakeSpanTracker<CRepeatBoxTracker>(*this);
}

CRect CRepeatBoxObject::GetRect() const
{
    const CPoint start = GetAnchorPoint(false);
    const CPoint end = GetAnchorPoint(true);
    // The band of 64 units lies above the line here and below it otherwise; the two heights change
    // places so that the smaller one is still the top.
    if (m_bOpenUpward)
        return CRect(LeftX(start), HeightY(start, m_nHeight - 64), RightX(end), HeightY(end, m_nHeight));
    return CRect(LeftX(start), HeightY(start, m_nHeight), RightX(end), HeightY(end, m_nHeight + 64));
}

void CRepeatBoxObject::GetRegion(const CViewMapping& mapping, CRgn& region) const
{
    const CPoint start = GetAnchorPoint(false);
    const CPoint end = GetAnchorPoint(true);
    CPoint leftHook(LeftX(start), HeightY(start, HookHeight()));
    CPoint left(LeftX(start), LineY(start));
    CPoint right(RightX(end), LineY(end));
    CPoint rightHook(RightX(end), HeightY(end, HookHeight()));
    for (CPoint* p : {&leftHook, &left, &right, &rightHook})
        mapping.DocToDevicePoint(*p);
    // The region is built afresh from the left hook; the line and then the right hook are added by
    // way of a second region, and the sum ends up in the caller's.
    MakeThickLineRegion(region, leftHook.x, leftHook.y, left.x, left.y, HandleSize);
    CRgn line, hook, both;
    MakeThickLineRegion(line, left.x, left.y, right.x, right.y, HandleSize);
    MakeThickLineRegion(hook, right.x, right.y, rightHook.x, rightHook.y, HandleSize);
    both.CombineRgn(region, &line, RGN_OR);
    region.CombineRgn(both, &hook, RGN_OR);
}

void CRepeatBoxTracker::DrawOutline(CDC& dc, const CViewMapping& mapping)
{
    // One height serves both ends, so the outline is level while dragging. It uses the pen the
    // caller has selected.
    CPoint a(m_nLeftX, m_nY);
    CPoint b(m_nRightX, m_nY);
    mapping.DocToDevicePoint(a);
    mapping.DocToDevicePoint(b);
    dc.MoveTo(a);
    dc.LineTo(b);
}
