// The drawing of a system: the graphic objects behind the music of every
// staff first, then the staves' music, the joins of the template system with
// the opening line and the bar number, and last the graphic objects in
// front, so that nothing of one staff's music hides behind another staff's
// background objects.
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/SystemOwner.h"
#include "model/draw/Brace.h"
#include "model/draw/DrawPrimitives.h"
#include "model/draw/ViewMapping.h"
#include "model/elements/LyricMeasure.h"
#include "model/elements/VoiceItem.h"
#include "model/fonts/FontHandle.h"
#include "model/fonts/FontRecord.h"
#include "model/templates/TemplateSystem.h"
#include "platform/dc/DC.h"
#include "platform/dc/SysColor.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Template values come from files: products are taken in 64 bits and held
// well inside the int range.
int Bounded(int64_t v)
{
    return int(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2));
}

// The y (from the system origin) of a staff's upper or lower barline end.
int BarlineEndY(const CStaff& staff, bool upper)
{
    const CStaveTemplate& stave = staff.GetTemplate();
    const int end = upper ? stave.m_nUpperBarlineEnd : stave.m_nLowerBarlineEnd;
    return Bounded(int64_t(staff.GetY()) + int64_t(staff.GetSpace()) * (5 - end));
}

// The line distance the joins and the bar number are drawn with: a damaged
// value is held where the brace geometry stays in range (no line distance
// reaches 65 cm), as the format holds it.
int JoinLineDistance(const CTemplateSystem& templates)
{
    return std::clamp(templates.m_nNormalLine, 0, 1 << 16);
}

}  // namespace

void CSystem::DrawJoins(CDC& dc, const CRect& /*clip*/, const CViewMapping& mapping) const
{
    const CTemplateSystem& templates = GetTemplateSystem();
    const int nl = JoinLineDistance(templates);
    const CPoint origin = GetOrigin();

    for (const StaveJoin& join : templates.GetJoins()) {
        int first = join.first;
        int last = join.last;
        if (!MapTemplateRange(first, last))
            continue;
        const int top = origin.y + BarlineEndY(*m_staves[size_t(first)], true);
        const int bottom = origin.y + BarlineEndY(*m_staves[size_t(last)], false);
        DrawBrace(&dc, nl, origin.x, top, bottom, mapping, join.kind, m_color);
    }

    if (GetStaffCount() >= 2) {
        const int top = mapping.DocToDeviceY(origin.y + BarlineEndY(*m_staves.front(), true));
        const int bottom = mapping.DocToDeviceY(origin.y + BarlineEndY(*m_staves.back(), false));
        const int width = std::max(mapping.ScaleX(Bounded(3 * int64_t(nl) / 32)), 1);
        DrawVerticalLine(&dc, mapping.DocToDeviceX(origin.x), top, width, bottom - top, m_color);
    }

    DrawBarNumber(dc, mapping);
    SetItemDrawPasses(true, true, true);
}

bool CSystem::GetBarNumberPlace(std::string& text, CFontRecord& font, CPoint& baseline) const
{
    if (!m_pOwner || !m_pOwner->ShowsBarNumbers() || m_nFirstBarNumber < 2 || m_staves.empty())
        return false;
    const int64_t nl = JoinLineDistance(GetTemplateSystem());
    const CPoint origin = GetOrigin();
    // The place is kept in half line distances.
    baseline.x = Bounded(origin.x + (nl * m_pOwner->GetBarNumberX() + 1) / 2);
    baseline.y = Bounded(int64_t(origin.y) + m_staves.front()->GetY() - (nl * m_pOwner->GetBarNumberY() + 1) / 2);
    const CFontHandle* handle = m_pOwner->GetBarNumberFont();
    font = handle ? *handle->GetRecord() : CFontRecord(CFontRecord::textDefault);
    char number[16];
    std::snprintf(number, sizeof number, "%d", m_nFirstBarNumber);
    text = number;
    return true;
}

namespace {

// How far a bar number's frame reaches beyond the text of height h: a
// sixth of it (rounded up); the framed number stands that much higher
// (an ellipse twice), so that the frame, not the digits, keeps the
// place's distance from the clef under it.
int FrameMargin(int height)
{
    return (height + 3) / 6;
}

int FrameRise(int frame, int t)
{
    return frame == 1 ? t : frame == 2 ? 2 * t : 0;
}

}  // namespace

bool CSystem::GetBarNumberRect(CRect& rect) const
{
    std::string text;
    CFontRecord font;
    CPoint baseline;
    if (!GetBarNumberPlace(text, font, baseline))
        return false;
    const CSize size = MeasureLyricText(font, text);
    int ascent = 0, height = 0;
    GetLyricFontMetrics(font, ascent, height);
    const int frame = m_pOwner->GetBarNumberFrame();
    const int t = FrameMargin(size.cy);
    const int y = baseline.y - FrameRise(frame, t);
    if (frame == 1)
        rect = CRect(baseline.x - t, y - size.cy + t, baseline.x + size.cx + t, y + t);
    else if (frame == 2)
        rect = CRect(baseline.x - 2 * t, y - size.cy, baseline.x + size.cx + 2 * t, y + 2 * t);
    else
        rect = CRect(baseline.x, y - ascent, baseline.x + size.cx, y - ascent + height);
    return true;
}

void CSystem::DrawBarNumber(CDC& dc, const CViewMapping& mapping) const
{
    std::string text;
    CFontRecord record;
    CPoint baseline;
    if (!GetBarNumberPlace(text, record, baseline))
        return;
    CFont font;
    record.CreateGdiFont(font, mapping);
    const COLORREF color = m_pOwner->GetBarNumberFont() ? record.m_color : 0;
    const CFont oldFont = dc.SelectObject(font);
    const COLORREF oldColor = color != 0 ? dc.SetTextColor(color) : dc.GetTextColor();
    const uint32_t oldAlign = dc.SetTextAlign(TA_BASELINE | TA_LEFT);
    const int oldMode = dc.SetBkMode(TRANSPARENT);

    const int x = mapping.DocToDeviceX(baseline.x);
    int y = mapping.DocToDeviceY(baseline.y);
    const int frame = m_pOwner->GetBarNumberFrame();
    const bool framed = frame == 1 || frame == 2;
    const CSize size = framed ? dc.GetTextExtent(text) : CSize();
    const int t = FrameMargin(size.cy);
    y -= FrameRise(frame, t);
    dc.TextOut(x, y, text);

    if (framed) {
        const CBrush oldBrush = dc.SelectObject(CBrush::Null());
        if (frame == 1)
            dc.Rectangle(x - t, y - size.cy + t, x + size.cx + t, y + t);
        else
            dc.Ellipse(x - 2 * t, y - size.cy, x + size.cx + 2 * t, y + 2 * t);
        dc.SelectObject(oldBrush);
    }

    dc.SetBkMode(oldMode);
    dc.SetTextAlign(oldAlign);
    dc.SetTextColor(oldColor);
    dc.SelectObject(oldFont);
}

void CSystem::Draw(CDC& dc, const CViewMapping& mapping, const CRect& clip, bool erase) const
{
    // On a view's window the staves show what that view shows (the colour
    // information of F11), as the direct repaints of the hints do.
    Draw(dc, mapping, clip, erase, GetStaffViewFlagsOf(dc));
}

void CSystem::Draw(CDC& dc, const CViewMapping& mapping, const CRect& clip, bool erase,
                   const CStaffViewFlags& flags) const
{
    if (erase) {
        CRect rect = GetRect();
        mapping.DocToDeviceRect(rect);
        dc.FillSolidRect(rect, GetSysColor(COLOR_WINDOW));
    }
    DrawPasses(dc, mapping, clip, flags);
}

void CSystem::DrawPasses(CDC& dc, const CViewMapping& mapping, const CRect& clip,
                         const CStaffViewFlags& flags) const
{
    // On a window every part notes where it drew, so that a repaint by
    // hint knows what to clear, and a staff whose drawing on the windows
    // lies outside the clip is left out.
    const bool window = dc.GetDeviceKind() == DeviceKind::WindowSurface;
    std::vector<CSystemPart> staves;
    for (int s = 0; s < GetStaffCount(); ++s)
        if (!window || m_staves[size_t(s)]->MayDrawInto(clip))
            staves.push_back(CSystemPart::Staff(s));
    // A staff no window has measured since its layout changed stays
    // unmeasured until its last pass: what its earlier passes drew holds
    // nothing of its objects in front, and the front pass would leave out
    // those that stand away from the staff.
    std::vector<CSystemPart> unmeasured;
    for (CSystemPart part : staves)
        if (window && !GetScreenInk(part).IsCurrent())
            unmeasured.push_back(part);
    // One pass of a part, measured into its ink.
    const auto measured = [&](CSystemPart part, const auto& draw) {
        const CInkMeasure ink(dc, mapping, GetScreenInk(part));
        draw();
    };
    const auto staffOf = [&](CSystemPart part) -> const CStaff& { return *m_staves[size_t(part.GetStaffIndex())]; };
    for (CSystemPart part : staves)
        measured(part, [&] { staffOf(part).DrawBackgroundPass(dc, clip, mapping); });
    SetItemDrawPasses(false, true, false);
    for (CSystemPart part : staves)
        measured(part, [&] { staffOf(part).Draw(dc, mapping, clip, false, flags); });
    SetItemDrawPasses(true, true, true);
    measured(CSystemPart::Joins(), [&] { DrawJoins(dc, clip, mapping); });
    for (CSystemPart part : unmeasured)
        GetScreenInk(part).Outdate();
    for (CSystemPart part : staves)
        measured(part, [&] { staffOf(part).DrawForegroundPass(dc, clip, mapping); });
    SetItemDrawPasses(true, true, true);
}
