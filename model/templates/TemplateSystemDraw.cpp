// The template-system view's picture: two columns of stave rows (the first
// system with full names, later systems with abbreviated names), the joins
// and the barline strokes; and the name widths that place the stave lines.
#include "model/templates/TemplateSystem.h"

#include "model/draw/Brace.h"
#include "model/draw/ViewMapping.h"
#include "model/signs/Clef.h"
#include "model/templates/InstrumentNames.h"
#include "platform/MulDiv.h"
#include "platform/StringTable.h"
#include "platform/dc/DC.h"
#include "resources/StringIds.h"

#include <QImage>

#include <algorithm>
#include <climits>
#include <cstdio>

namespace {

constexpr COLORREF kBandGrey = RGB(240, 240, 240);
constexpr COLORREF kSelectedBand = RGB(208, 208, 240);
constexpr COLORREF kGroupBand = RGB(208, 208, 208);
constexpr COLORREF kLineBlue = RGB(0, 64, 255);
constexpr COLORREF kGrey = RGB(192, 192, 192);
constexpr COLORREF kNameGrey = RGB(128, 128, 128);
constexpr COLORREF kDescriptionBack = RGB(192, 255, 224);
constexpr COLORREF kDescriptionFrame = RGB(0, 192, 32);
constexpr COLORREF kSoundBack = RGB(255, 255, 208);
constexpr COLORREF kSoundFrame = RGB(128, 128, 32);
constexpr COLORREF kUsageBack = RGB(255, 192, 208);
constexpr COLORREF kUsageFrame = RGB(255, 0, 0);
constexpr COLORREF kCurrentFrame = RGB(160, 224, 192);
constexpr int32_t kLinesEndDeviceX = 10000;
constexpr int32_t kNoBetweenY = INT_MIN;

// Document values from files can be anything; products are taken in 64 bits.
int32_t Clamp32(int64_t v)
{
    return int32_t(std::clamp<int64_t>(v, INT32_MIN + 1, INT32_MAX));
}

// The mapping of the measuring device: zoom 100 % at 96 dpi.
CViewMapping MeasuringMapping()
{
    CViewMapping mapping;
    mapping.SetZoom(nullptr, 10000);
    return mapping;
}

int32_t WidestText(CDC& dc, std::initializer_list<const std::string*> texts)
{
    int32_t widest = 0;
    for (const std::string* t : texts)
        widest = std::max(widest, dc.GetTextExtent(*t).cx);
    return widest;
}

int32_t ToDocumentX(const CViewMapping& mapping, int32_t pixels)
{
    CSize size(pixels, 0);
    mapping.UnscaleSize(size);
    return size.cx;
}

std::string Format(const std::string& pattern, int value)
{
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern.c_str(), value);
    return buffer;
}

// A text on a coloured box with a one-pixel frame, vertically centred on y
// (device pixels); answers the device x after the box.
int DrawBoxedText(CDC& dc, int x, int y, const std::string& text, COLORREF back, COLORREF frame)
{
    const CSize size = dc.GetTextExtent(text);
    const CRect box(x, y - size.cy / 2 - 1, x + size.cx + 2, y - size.cy / 2 + size.cy + 1);
    const uint32_t align = dc.SetTextAlign(TA_LEFT | TA_TOP);
    const COLORREF bk = dc.SetBkColor(back);
    const int mode = dc.SetBkMode(OPAQUE);
    dc.ExtTextOut(x + 1, box.top + 1, ETO_OPAQUE, &box, text);
    dc.FrameRect(box, CBrush(frame));
    dc.SetBkMode(mode);
    dc.SetBkColor(bk);
    dc.SetTextAlign(align);
    return box.right;
}

void FillBand(CDC& dc, const CViewMapping& mapping, int32_t top, int32_t bottom, int left, int right, COLORREF color)
{
    dc.FillSolidRect(CRect(left, mapping.DocToDeviceY(top), right, mapping.DocToDeviceY(bottom)), color);
}

}  // namespace

void CTemplateSystem::MeasureNames()
{
    QImage image(1, 1, QImage::Format_RGB32);
    CImageDC dc(image, DeviceKind::Memory, CViewMapping::kDesktopDpi, CViewMapping::kDesktopDpi);
    const CViewMapping mapping = MeasuringMapping();
    CFont font;
    m_namesFont.CreateGdiFont(font, mapping);
    const CFont previous = dc.SelectObject(font);
    int32_t full = 0;
    int32_t abbreviated = 0;
    for (const auto& t : m_templates) {
        full = std::max(full, WidestText(dc, {&t->m_strFullName, &t->m_strFullNameBetween}));
        abbreviated = std::max(abbreviated, WidestText(dc, {&t->m_strShortName, &t->m_strShortNameBetween}));
    }
    CFont plain;
    CFontRecord(CFontRecord::textDefault).CreateGdiFont(plain, mapping);
    dc.SelectObject(plain);
    int32_t description = 0;
    for (const auto& t : m_templates)
        description = std::max(description, dc.GetTextExtent(t->m_strDescription).cx);
    description += dc.GetTextExtent("  ").cx;
    dc.SelectObject(previous);
    m_nFullNameWidth = ToDocumentX(mapping, full);
    m_nShortNameWidth = ToDocumentX(mapping, abbreviated);
    m_nDescriptionWidth = ToDocumentX(mapping, description);
}

void CTemplateSystem::Draw(CDC& dc, const CViewMapping& mapping, const CRect& client) const
{
    // The grey bands above each column's first row.
    const int32_t firstRow0 = Clamp32(GetStaveY(0, 0) - Units(m_templates.front()->m_nSpaceAbove));
    const int32_t firstRow1 = Clamp32(GetStaveY(0, 1) - Units(m_templates.front()->m_nSpaceAbove));
    FillBand(dc, mapping, 0, firstRow0, client.left, client.right, kBandGrey);
    FillBand(dc, mapping, firstRow1 - GetSystemDistance(), firstRow1, client.left, client.right, kBandGrey);
    for (int column = 0; column < 2; ++column) {
        for (int n = 0; n < GetCount(); ++n)
            DrawStaveBand(dc, mapping, n, column);
        for (int n = 0; n < GetCount(); ++n) {
            const int32_t between = n + 1 < GetCount()
                                        ? Clamp32((int64_t(GetStaveY(n, column)) + GetStaveY(n + 1, column)) / 2)
                                        : kNoBetweenY;
            DrawStave(dc, mapping, n, column, between);
        }
    }
    DrawJoins(dc, mapping, 0);
    DrawJoins(dc, mapping, 1);
}

void CTemplateSystem::DrawStaveRow(CDC& dc, const CViewMapping& mapping, int n, int column) const
{
    if (!GetTemplate(n))
        return;
    const int32_t between =
        n + 1 < GetCount() ? Clamp32((int64_t(GetStaveY(n, column)) + GetStaveY(n + 1, column)) / 2) : kNoBetweenY;
    DrawStaveBand(dc, mapping, n, column);
    DrawStave(dc, mapping, n, column, between);
}

void CTemplateSystem::DrawStaveBand(CDC& dc, const CViewMapping& mapping, int n, int column) const
{
    const CStaveTemplate& t = *m_templates[size_t(n)];
    const int32_t middle = GetStaveY(n, column);
    const int32_t bandTop = Clamp32(middle - Units(t.m_nSpaceAbove));
    const int32_t bandBottom = Clamp32(middle + Units(t.m_nSpaceBelow));
    const int left = mapping.DocToDeviceX(0);
    const int right = std::max(kLinesEndDeviceX, mapping.DocToDeviceX(GetExtent().cx));
    const bool first = column == 0;
    // 1. The row's band, and the group spacing below it.
    FillBand(dc, mapping, bandTop, bandBottom, left, right, first && t.m_bSelected ? kSelectedBand : RGB(255, 255, 255));
    if (t.m_nGroupSpacing > 0)
        FillBand(dc, mapping, bandBottom, Clamp32(bandBottom + Units(t.m_nGroupSpacing)), left, right, kGroupBand);
}

void CTemplateSystem::DrawStave(CDC& dc, const CViewMapping& mapping, int n, int column, int32_t betweenY) const
{
    const CStaveTemplate& t = *m_templates[size_t(n)];
    const int32_t spacing = t.GetLineSpacing(*this);
    const int32_t middle = GetStaveY(n, column);
    const int32_t bandTop = Clamp32(middle - Units(t.m_nSpaceAbove));
    const int32_t bandBottom = Clamp32(middle + Units(t.m_nSpaceBelow));
    const int left = mapping.DocToDeviceX(0);
    const int right = std::max(kLinesEndDeviceX, mapping.DocToDeviceX(GetExtent().cx));
    const bool first = column == 0;

    // 2. The stave lines.
    const int32_t nameWidth = first ? m_nFullNameWidth : m_nShortNameWidth;
    const int32_t lineStart = Clamp32(Units(3) + nameWidth);
    const int lineStartX = mapping.DocToDeviceX(lineStart);
    for (int p = CStaffLineSet::LowestPosition; p <= CStaffLineSet::HighestPosition; ++p) {
        const int style = t.GetLines().GetLine(p);
        if (style == CStaffLineSet::noLine)
            continue;
        const CPen pen(style == CStaffLineSet::dotted ? PS_DOT : PS_SOLID, 1, first ? kLineBlue : kGrey);
        const CPen old = dc.SelectObject(pen);
        const int y = mapping.DocToDeviceY(Clamp32(middle - int64_t(p) * spacing));
        dc.MoveTo(lineStartX, y);
        dc.LineTo(kLinesEndDeviceX, y);
        dc.SelectObject(old);
    }

    // 3. The default clef.
    {
        CFontRecord music(CFontRecord::musicFont);
        music.SetSize(MulDiv(spacing, 28800, 254));
        CFont font;
        music.CreateGdiFont(font, mapping);
        const CFont oldFont = dc.SelectObject(font);
        const uint32_t align = dc.SetTextAlign(TA_LEFT | TA_BASELINE);
        const COLORREF color = dc.SetTextColor(first ? RGB(0, 0, 0) : kGrey);
        const int mode = dc.SetBkMode(TRANSPARENT);
        DrawClefSymbol(dc, spacing, Clamp32(lineStart + 2 * int64_t(spacing)), middle, mapping, t.m_clef.GetCode(), false,
                       t.GetLines());
        dc.SetBkMode(mode);
        dc.SetTextColor(color);
        dc.SetTextAlign(align);
        dc.SelectObject(oldFont);
    }

    // 4. The name, and the name between this stave and the next.
    {
        CFont font;
        m_namesFont.CreateGdiFont(font, mapping);
        const CFont oldFont = dc.SelectObject(font);
        const COLORREF color = dc.SetTextColor(first ? m_namesFont.GetColor() & 0xFFFFFF : kNameGrey);
        const int mode = dc.SetBkMode(TRANSPARENT);
        uint32_t horizontal = TA_CENTER;
        int x = (left + lineStartX) / 2;
        if (m_nNameAlignment == alignLeft) {
            horizontal = TA_LEFT;
            x = left;
        } else if (m_nNameAlignment == alignRight) {
            horizontal = TA_RIGHT;
            x = lineStartX;
        }
        const uint32_t align = dc.SetTextAlign(horizontal | TA_TOP);
        auto drawName = [&](const std::string& name, int32_t y) {
            if (name.empty())
                return;
            const CSize size = dc.GetTextExtent(name);
            dc.TextOut(x, mapping.DocToDeviceY(y) - size.cy / 2, name);
        };
        drawName(first ? t.m_strFullName : t.m_strShortName, middle);
        if (betweenY != kNoBetweenY)
            drawName(first ? t.m_strFullNameBetween : t.m_strShortNameBetween, betweenY);
        dc.SetTextAlign(align);
        dc.SetBkMode(mode);
        dc.SetTextColor(color);
        dc.SelectObject(oldFont);
    }

    // 5. and 6. The description, then the sound and usage texts.
    {
        CFont font;
        CFontRecord(CFontRecord::textDefault).CreateGdiFont(font, mapping);
        const CFont oldFont = dc.SelectObject(font);
        const COLORREF color = dc.SetTextColor(RGB(0, 0, 0));
        const int y = mapping.DocToDeviceY(middle);
        DrawBoxedText(dc, mapping.DocToDeviceX(Clamp32(lineStart + Units(8))), y, " " + t.m_strDescription + " ",
                      first ? kDescriptionBack : RGB(255, 255, 255), first ? kDescriptionFrame : kGrey);
        if (first) {
            const std::string sound = t.m_bPercussion ? LoadString(IDS_PERCUSSION) : GetInstrumentName(t.m_nProgram);
            char text[300];
            std::snprintf(text, sizeof text, " %s, %d ", sound.c_str(), int(t.m_nVolume));
            std::string soundText = text;
            if (t.m_nTransposition != 0) {
                std::snprintf(text, sizeof text, "(transp. %+d) ", int(t.m_nTransposition));
                soundText += text;
            }
            int x = mapping.DocToDeviceX(Clamp32(lineStart + Units(12) + m_nDescriptionWidth));
            x = DrawBoxedText(dc, x, y, soundText, kSoundBack, kSoundFrame);
            if (t.m_nUsageCount > 0) {
                const unsigned id = t.m_nUsageCount == 1 ? IDS_IN_ONE_SYSTEM : IDS_IN_SYSTEMS;
                DrawBoxedText(dc, x + 4, y, Format(LoadString(id), t.m_nUsageCount), kUsageBack, kUsageFrame);
            }
        }
        dc.SetTextColor(color);
        dc.SelectObject(oldFont);
    }

    // 7. The current stave's frame.
    if (first && n == m_nCurrentStave) {
        const CPen pen(PS_DOT, 1, kCurrentFrame);
        const CPen old = dc.SelectObject(pen);
        const CBrush oldBrush = dc.SelectObject(CBrush::Null());
        dc.Rectangle(left, mapping.DocToDeviceY(bandTop), right, mapping.DocToDeviceY(bandBottom));
        dc.SelectObject(oldBrush);
        dc.SelectObject(old);
    }
}

void CTemplateSystem::DrawJoins(CDC& dc, const CViewMapping& mapping, int column) const
{
    const bool first = column == 0;
    const int32_t x0 = Clamp32(Units(3) + (first ? m_nFullNameWidth : m_nShortNameWidth));
    const COLORREF color = first ? RGB(0, 0, 0) : kNameGrey;
    auto upperEnd = [&](int n) {
        const CStaveTemplate& t = *m_templates[size_t(n)];
        return Clamp32(GetStaveY(n, column) + int64_t(t.GetLineSpacing(*this)) * (5 - t.m_nUpperBarlineEnd));
    };
    auto lowerEnd = [&](int n) {
        const CStaveTemplate& t = *m_templates[size_t(n)];
        return Clamp32(GetStaveY(n, column) + int64_t(t.GetLineSpacing(*this)) * (5 - t.m_nLowerBarlineEnd));
    };
    for (const StaveJoin& j : m_joins) {
        if (j.first < 0 || j.last >= GetCount() || j.first > j.last)
            continue;
        DrawBrace(&dc, m_templates[size_t(j.first)]->GetLineSpacing(*this), x0, upperEnd(j.first),
                  lowerEnd(j.last), mapping, j.kind, color);
    }
    const CPen pen(PS_SOLID, 1, color);
    const CPen old = dc.SelectObject(pen);
    auto vertical = [&](int32_t x, int32_t top, int32_t bottom) {
        const int dx = mapping.DocToDeviceX(x);
        dc.MoveTo(dx, mapping.DocToDeviceY(top));
        dc.LineTo(dx, mapping.DocToDeviceY(bottom) + 1);
    };
    if (GetCount() >= 2)
        vertical(x0, upperEnd(0), lowerEnd(GetCount() - 1));
    const int32_t strokes[2] = {Clamp32(x0 + Units(7)), Clamp32(x0 + Units(11) + m_nDescriptionWidth)};
    for (int n = 0; n < GetCount(); ++n) {
        const uint8_t mode = m_templates[size_t(n)]->m_nBarlineMode;
        for (int32_t x : strokes) {
            if (mode & CStaveTemplate::BarlineAcross)
                vertical(x, upperEnd(n), lowerEnd(n));
            if ((mode & CStaveTemplate::BarlineThrough) && n + 1 < GetCount())
                vertical(x, lowerEnd(n), upperEnd(n + 1));
        }
    }
    dc.SelectObject(old);
}
