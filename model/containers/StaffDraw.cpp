// The drawing of a staff: its lines, its name, the margin marker of the
// editing view and its voices in the three drawing passes.
#include "model/app/AppState.h"
#include "model/containers/ContainerEnvironment.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/SystemLayoutHooks.h"
#include "model/containers/SystemOwner.h"
#include "model/containers/Voice.h"
#include "model/containers/VoiceCursor.h"
#include "model/draw/DrawPrimitives.h"
#include "model/draw/ViewMapping.h"
#include "model/elements/VoiceItem.h"
#include "model/fonts/FontRecord.h"
#include "model/fonts/StaffMusicFont.h"
#include "model/templates/TemplateSystem.h"
#include "platform/MulDiv.h"
#include "platform/dc/DC.h"
#include "platform/dc/SysColor.h"

#include <algorithm>

namespace {

// Device x beyond which nothing is drawn.
constexpr int kMaxDeviceX = 32767;
// The staff rectangle is widened by this much for the graphics passes:
// graphic objects may reach far above or below their staff.
constexpr int kGraphicsReach = 5000;
// Beyond what a staff drew on the windows, how far (document units) another
// drawing of it may reach: glyphs at another zoom round differently.
constexpr int kInkReachMargin = 200;
// A system without music has no line width; its staves still show their
// lines this many line distances long (about what a clef and a time
// signature take), so that the place to type into stays visible.
constexpr int kShortestLines = 8;

// The music font of a staff pass (four line distances to the em) and the
// small one (two thirds of it), with baseline alignment and a transparent
// background; everything is put back when the pass ends.
class CStaffPassFonts {
public:
    CStaffPassFonts(CDC& dc, const CViewMapping& mapping, int space) : m_dc(dc)
    {
        CFontRecord record = StaffMusicFontRecord(space);
        const int size = record.GetSize();
        CFont font;
        record.CreateGdiFont(font, mapping);
        record.SetSize(MulDiv(size, 2, 3));
        record.CreateGdiFont(m_small, mapping);
        m_oldFont = m_dc.SelectObject(font);
        m_oldAlign = m_dc.SetTextAlign(TA_BASELINE | TA_LEFT);
        m_oldMode = m_dc.SetBkMode(TRANSPARENT);
        SetStaffPassSmallFont(&m_small);
    }
    ~CStaffPassFonts()
    {
        SetStaffPassSmallFont(nullptr);
        m_dc.SetBkMode(m_oldMode);
        m_dc.SetTextAlign(m_oldAlign);
        m_dc.SelectObject(m_oldFont);
    }
    CStaffPassFonts(const CStaffPassFonts&) = delete;
    CStaffPassFonts& operator=(const CStaffPassFonts&) = delete;

private:
    CDC& m_dc;
    CFont m_small;
    CFont m_oldFont;
    uint32_t m_oldAlign;
    int m_oldMode;
};

// Channel c moved towards white by the line distance in pixels.
COLORREF Lighten(COLORREF color, int pixels)
{
    auto channel = [pixels](int c) { return 255 - MulDiv(255 - c, pixels, 16); };
    return RGB(channel(GetRValue(color)), channel(GetGValue(color)), channel(GetBValue(color)));
}

StaffViewFlagsLookup g_viewFlagsLookup = nullptr;

}  // namespace

void SetStaffViewFlagsLookup(StaffViewFlagsLookup lookup) { g_viewFlagsLookup = lookup; }

CStaffViewFlags GetStaffViewFlagsOf(const CDC& dc)
{
    return g_viewFlagsLookup ? g_viewFlagsLookup(dc) : CStaffViewFlags();
}

void CStaff::DrawLines(CDC& dc, int x, int y, int left, int right, const CViewMapping& mapping, bool erase) const
{
    const int s = GetSpace();
    if (erase) {
        CRect band(x + left, y - m_nSpaceAbove, x + right, y + m_nSpaceBelow);
        mapping.DocToDeviceRect(band);
        dc.FillSolidRect(band, GetSysColor(COLOR_WINDOW));
    }

    const CAppState& app = GetAppState();
    const int width = std::max(mapping.ScaleX((s * app.m_nLineWidth[1] + 128) / 256), 1);
    COLORREF color = m_color;
    const int pixels = mapping.ScaleY(s);
    if (app.m_bBrightLines && !dc.IsPrinting() && pixels < 16)
        color = Lighten(color, pixels);

    const CStaffLineSet& lines = GetTemplate().GetLines();
    const CPen solid(PS_SOLID, width, color);
    const CPen dotted(PS_DOT, 1, color);
    const CPen oldPen = dc.SelectObject(solid);
    const int x0 = mapping.DocToDeviceX(x + left);
    const int x1 = std::min(mapping.DocToDeviceX(x + right), kMaxDeviceX);
    for (int p = CStaffLineSet::LowestPosition; p <= CStaffLineSet::HighestPosition; ++p) {
        const int style = lines.GetLine(p);
        if (style == CStaffLineSet::noLine)
            continue;
        dc.SelectObject(style == CStaffLineSet::dotted ? dotted : solid);
        const int yy = mapping.DocToDeviceY(y - p * s);
        dc.MoveTo(x0, yy);
        dc.LineTo(x1, yy);
    }
    dc.SelectObject(oldPen);
}

void CStaff::DrawGraphicsPass(CDC& dc, const CRect& clip, const CViewMapping& mapping, bool background) const
{
    // Objects lie near their staff, or where the staff's drawings on the
    // windows have shown them.
    CRect reach = GetRect();
    reach.InflateRect(0, kGraphicsReach);
    reach.UnionRect(reach, m_screenInk.GetShown());
    CRect visible;
    // On a window a layout not yet measured there may reach anywhere.
    const bool unmeasured = dc.GetDeviceKind() == DeviceKind::WindowSurface && !m_screenInk.IsCurrent();
    if (!unmeasured && !visible.IntersectRect(reach, clip))
        return;

    SetItemDrawPasses(background, false, !background);
    {
        CStaffPassFonts fonts(dc, mapping, GetSpace());
        auto drawVoice = [&](const CVoice* voice, bool current) {
            SetItemCurrentVoice(current);
            CVoiceCursor cursor;
            cursor.Attach(voice, 0);
            for (; !cursor.IsAtEnd(); cursor.Next())
                if (cursor.GetElement()->IsNoteOrRest())
                    cursor.GetElement()->Draw(dc, mapping);
        };
        for (int i = 0; i < GetVoiceCount(); ++i)
            if (i != m_nCurrentVoice)
                drawVoice(m_voices[size_t(i)], false);
        if (const CVoice* current = GetVoice(m_nCurrentVoice))
            drawVoice(current, true);
    }
    SetItemDrawPasses(true, true, true);
}

void CStaff::DrawBackgroundPass(CDC& dc, const CRect& clip, const CViewMapping& mapping) const
{
    DrawGraphicsPass(dc, clip, mapping, true);
}

void CStaff::DrawForegroundPass(CDC& dc, const CRect& clip, const CViewMapping& mapping) const
{
    DrawGraphicsPass(dc, clip, mapping, false);
}

void CStaff::Draw(CDC& dc, const CViewMapping& mapping, const CRect& /*clip*/, bool erase,
                  const CStaffViewFlags& flags) const
{
    if (erase) {
        CRect rect = GetRect();
        mapping.DocToDeviceRect(rect);
        rect.right = kMaxDeviceX;
        dc.FillSolidRect(rect, GetSysColor(COLOR_WINDOW));
    }

    const bool printing = dc.IsPrinting();
    const bool colorDisplay = !printing && flags.colorInformation;
    SetItemColorDisplay(colorDisplay);
    if (colorDisplay && !flags.tiffExport)
        DrawMarginMarker(dc, mapping, flags);
    if (m_pOwner && m_pOwner->GetNameMode() != 0)
        DrawName(dc, mapping);

    CStaffPassFonts fonts(dc, mapping, GetSpace());
    const CPoint origin = GetOrigin();
    const int lineWidth = m_pOwner ? m_pOwner->GetLineWidth() : 0;
    DrawLines(dc, origin.x, origin.y, 0, std::max(lineWidth, kShortestLines * GetSpace()), mapping, false);

    if (colorDisplay) {
        const COLORREF grey = g_DisplayColors[1];
        const COLORREF oldText = dc.SetTextColor(grey);
        const CBrush oldBrush = dc.SelectObject(CBrush(grey));
        const CPen oldPen = dc.SelectObject(CPen(PS_SOLID, 1, grey));
        SetItemCurrentVoice(false);
        for (int i = 0; i < GetVoiceCount(); ++i)
            if (i != m_nCurrentVoice)
                m_voices[size_t(i)]->Draw(dc, mapping);
        dc.SetTextColor(oldText);
        dc.SelectObject(oldBrush);
        dc.SelectObject(oldPen);
        SetItemCurrentVoice(true);
        if (const CVoice* current = GetVoice(m_nCurrentVoice))
            current->Draw(dc, mapping);
    } else {
        SetItemCurrentVoice(true);
        for (const CVoice* voice : m_voices)
            voice->Draw(dc, mapping);
    }
}

bool CStaff::MayDrawInto(const CRect& area) const
{
    if (!m_screenInk.IsCurrent())
        return true;
    // Its band holds what only some views draw (names, the margin marker).
    CRect reach = GetRect();
    reach.UnionRect(reach, m_screenInk.GetShown());
    // A little more for another zoom's rounding of the glyphs.
    reach.InflateRect(kInkReachMargin, kInkReachMargin);
    return CRect().IntersectRect(reach, area);
}

CRect CStaff::GetRepaintArea() const
{
    CRect area = GetRect();
    area.UnionRect(area, m_screenInk.GetShown());
    area.UnionRect(area, m_screenInk.GetRepainted());
    return area;
}

void CStaff::DrawName(CDC& dc, const CViewMapping& mapping) const
{
    const CTemplateSystem& templates = GetTemplateSystem();
    const CStaveTemplate& stave = GetTemplate();
    const bool shortNames = m_pOwner->GetNameMode() == 1;
    const std::string& name = shortNames ? stave.m_strShortName : stave.m_strFullName;
    const bool hasBetween = !stave.m_strFullNameBetween.empty() || !stave.m_strShortNameBetween.empty();
    const int index = IndexInSystem();
    const CStaff* next = m_pOwner->GetStaff(index + 1);
    if (name.empty() && !(hasBetween && next))
        return;

    CFont font;
    templates.m_namesFont.CreateGdiFont(font, mapping);
    const CFont oldFont = dc.SelectObject(font);
    const COLORREF oldColor = dc.SetTextColor(templates.m_namesFont.GetColor());
    const int oldMode = dc.SetBkMode(TRANSPARENT);

    const CPoint origin = GetOrigin();
    const int contentLeft = origin.x - m_pOwner->GetIndent();
    const int nameRight = origin.x - 2 * templates.m_nNormalLine;
    int x;
    uint32_t align;
    switch (templates.m_nNameAlignment) {
    case CTemplateSystem::alignLeft:
        x = contentLeft;
        align = TA_TOP | TA_LEFT;
        break;
    case CTemplateSystem::alignRight:
        x = nameRight;
        align = TA_TOP | TA_RIGHT;
        break;
    default:
        x = (contentLeft + nameRight) / 2;
        align = TA_TOP | TA_CENTER;
        break;
    }
    const uint32_t oldAlign = dc.SetTextAlign(align);
    const int half = dc.GetTextExtent("bq").cy / 2;
    const int dx = mapping.DocToDeviceX(x);
    if (!name.empty())
        dc.TextOut(dx, mapping.DocToDeviceY(origin.y) - half, name);
    if (hasBetween && next) {
        const std::string& between = shortNames ? stave.m_strShortNameBetween : stave.m_strFullNameBetween;
        const int middle = (origin.y + next->GetOrigin().y) / 2;
        if (!between.empty())
            dc.TextOut(dx, mapping.DocToDeviceY(middle) - half, between);
    }
    dc.SetTextAlign(oldAlign);
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldColor);
    dc.SelectObject(oldFont);
}

void CStaff::DrawMarginMarker(CDC& dc, const CViewMapping& mapping, const CStaffViewFlags& flags) const
{
    int x0, x1, top, templateTop, templateBottom, bottom;
    GetMarginMetrics(mapping, flags, x0, x1, top, templateTop, templateBottom, bottom);
    const int w = x1 - x0;
    if (w <= 0 || bottom <= top)
        return;
    dc.FillSolidRect(CRect(x0, top, x1, bottom), GetSysColor(COLOR_BTNFACE));

    int c0, c1;
    if (w <= 3) {
        c0 = x0 + w / 2;
        c1 = c0 + 1;
    } else if (w <= 5) {
        c0 = x0 + 2;
        c1 = x1 - 1;
    } else if (w <= 9) {
        c0 = x0 + 3;
        c1 = x1 - 2;
    } else {
        c0 = x0 + 4;
        c1 = x1 - 3;
    }
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    if (top < templateTop)
        dc.FillSolidRect(CRect(c0, top + 2, c1, templateTop), shadow);
    if (templateBottom < bottom)
        dc.FillSolidRect(CRect(c0, templateBottom, c1, bottom - 2), shadow);

    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    dc.FillSolidRect(CRect(x0, top, x1 - 1, top + 1), light);
    dc.FillSolidRect(CRect(x0, top, x0 + 1, bottom - 1), light);
    dc.FillSolidRect(CRect(x1 - 1, top, x1, bottom), shadow);
    dc.FillSolidRect(CRect(x0, bottom - 1, x1, bottom), shadow);
}
