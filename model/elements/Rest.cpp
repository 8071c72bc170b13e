#include "model/elements/Rest.h"

#include "graphics/GraphicObjectList.h"

#include "model/app/AppState.h"
#include "model/codes/StaffLineSet.h"
#include "model/codings/ArchiveField.h"
#include "model/draw/ViewMapping.h"
#include "model/elements/ItemEnvironment.h"
#include "model/font/MusicGlyphs.h"
#include "platform/archive/Archive.h"
#include "platform/dc/DC.h"
#include "platform/dc/GdiConstants.h"
#include "platform/dc/GdiObjects.h"

#include <algorithm>
#include <cstring>
#include <climits>
#include <cstdio>

namespace {

// Widths of an ordinary rest in 1/256 staff space, by note value -1 ... 7.
constexpr int kLeftWidth[9] = {0, 0, 0, 40, 20, 40, 60, 90, 80};
constexpr int kRightWidth[9] = {600, 280, 280, 240, 270, 330, 380, 440, 440};
constexpr int kWidthMargin = 80;
// The ink's top (negative: above) and bottom, from the line position, in
// 1/256 staff space, by note value -1 ... 7; the whole rest hangs from the
// line above.
constexpr int kInkTop[9] = {-285, -285, -178, -452, -234, -234, -519, -519, -803};
constexpr int kInkBottom[9] = {0, -106, 0, 366, 296, 581, 581, 865, 865};

constexpr unsigned char kOneBar = 73;   // the whole rest
constexpr unsigned char kTwoBars = 176;  // the breve rest

int ValueIndex(int noteValue)
{
    return std::clamp(noteValue, -1, 7) + 1;
}

void DrawGlyph(CDC& dc, int x, int y, unsigned char glyph)
{
    const char c = char(glyph);
    dc.TextOut(x, y, std::string_view(&c, 1));
}

}  // namespace

CRest::CRest(int noteValue, int dots)
{
    m_nNoteValue = int8_t(noteValue);
    SetDots(dots);
}

CVoiceItem* CRest::Clone() const
{
    CRest* rest = new CRest;
    CopyRestPartTo(*rest);
    return rest;
}

CDurationItem* CRest::CloneBare() const
{
    CRest* rest = new CRest(GetNoteValue(), 0);
    rest->m_tuplet = m_tuplet;
    rest->m_bFlags = m_bFlags;
    return rest;
}

void CRest::CopyRestPartTo(CRest& target) const
{
    CopyDurationPartTo(target);
    target.m_nBarCount = m_nBarCount;
    target.m_bVertical = m_bVertical;
}

void CRest::SetNoteValue(int noteValue)
{
    if (m_nBarCount == 0)
        m_nNoteValue = int8_t(noteValue);
}

int CRest::GetNoteValue() const
{
    return m_nBarCount ? 0 : m_nNoteValue;
}

void CRest::SetTraditionalForm(bool traditional)
{
    m_nNoteValue = int8_t(traditional ? (m_nNoteValue & ~StyleBeamRest) : (m_nNoteValue | StyleBeamRest));
}

int CRest::GetNumberPlacement() const
{
    switch (m_nNoteValue & StylePlacementMask) {
    case 1: return -1;
    case 2: return 1;
    default: return 0;
    }
}

void CRest::SetNumberPlacement(int placement)
{
    const int bits = placement < 0 ? 1 : placement > 0 ? 2 : 0;
    m_nNoteValue = int8_t((m_nNoteValue & ~StylePlacementMask) | bits);
}

void CRest::SetVerticalOffset(int offset)
{
    offset = std::clamp(offset, -64, 63);
    m_bVertical = uint8_t((m_bVertical & 0x80) | (offset + 64));
}

int CRest::GetMultiBarUnits(int barCount)
{
    // The symbols drawn: one per four bars, one for two, one for one.
    const int fours = barCount / 4;
    const int twos = (barCount % 4) / 2;
    const int ones = barCount % 2;
    const int symbols = fours + twos + ones;
    if (symbols == 0)
        return 0;
    return 3 * (symbols - 1) + (ones ? 2 : 1);
}

void CRest::GetInkRows(int noteValue, int& top, int& bottom)
{
    top = kInkTop[ValueIndex(noteValue)];
    bottom = kInkBottom[ValueIndex(noteValue)];
}

int CRest::GetDrawnPosition() const
{
    // The voice's fixed stem direction moves the rest by one space, unless
    // its place is fixed; the shift counts in its ledger position too.
    int shift = 0;
    if (!IsPositionFixed()) {
        const int mode = GetItemEnvironment().GetStemMode(m_pOwner);
        shift = mode > 0 ? 1 : mode < 0 ? -1 : 0;
    }
    return shift + GetVerticalOffset() + GetVoiceClearance();
}

void CRest::GetInkReach(int& above, int& below) const
{
    const int s = GetStaffSpace();
    const int y = -GetDrawnPosition() * s;
    if (IsMultiBar()) {
        above = s - y;
        below = s + y;
        return;
    }
    int top = 0, bottom = 0;
    GetInkRows(m_nNoteValue, top, bottom);
    if (IsSmall()) {
        top = top * 2 / 3;
        bottom = bottom * 2 / 3;
    }
    above = -(y + top * s / 256);
    below = y + bottom * s / 256;
}

void CRest::Serialize(CArchive& ar)
{
    CDurationItem::Serialize(ar);
    CArchiveField f;
    const int offset = GetVerticalOffset();
    if (ar.IsStoring()) {
        uint8_t flags = 0;
        if (m_nBarCount)
            flags |= 0x01;
        if (IsPositionFixed())
            flags |= 0x02;
        if (offset)
            flags |= 0x04;
        ar.WriteByte(flags);
        if (m_nBarCount) {
            uint32_t count = m_nBarCount;
            f(count).WriteCount(ar);
        }
        if (offset) {
            int32_t twice = offset * 2;
            f(twice).WriteSigned(ar);
        }
    } else {
        const uint8_t flags = ar.ReadByte();
        uint32_t count = 0;
        if (flags & 0x01)
            f(count).ReadCompact(ar);
        // The count is a byte in memory.
        m_nBarCount = uint8_t(std::min<uint32_t>(count, 255));
        if (m_nBarCount == 0) {
            if (m_nNoteValue == BreveNibble)
                m_nNoteValue = Breve;
            else if (m_nNoteValue > Shortest)
                m_nNoteValue = Shortest;  // no such value: the shortest
        }
        int32_t twice = 0;
        if (flags & 0x04)
            f(twice).ReadSigned(ar);
        m_bVertical = 0;
        SetVerticalOffset(twice / 2);
        SetPositionFixed((flags & 0x02) != 0);
    }
}

CDuration CRest::GetDuration() const
{
    if (m_nBarCount == 0)
        return CDurationItem::GetDuration();
    CDuration d;
    d.SetBarLength(m_meter.GetWord());
    d.Multiply(m_nBarCount);
    return d;
}

int CRest::GetRightSpace() const
{
    const int value = m_nBarCount ? Breve : GetNoteValue();
    return GetStaffSpace() * GetItemEnvironment().GetNoteSpacing(m_pOwner, value) / 256;
}

void CRest::LayoutPass()
{
    const int s = GetStaffSpace();
    if (m_nBarCount == 0 || (IsTraditionalForm() && m_nBarCount <= 2)) {
        const int i = m_nBarCount ? ValueIndex(Whole) : ValueIndex(m_nNoteValue);
        const int divisor = IsSmall() ? 384 : 256;
        SetExtents(s * (kLeftWidth[i] + kWidthMargin) / divisor, s * (kRightWidth[i] + kWidthMargin) / divisor);
    } else if (IsTraditionalForm()) {
        SetExtents(0, 2 * s * GetMultiBarUnits(m_nBarCount) / 3);
    } else {
        SetExtents(0, 6 * s);
    }
}

void CRest::Draw(CDC& dc, const CViewMapping& mapping)
{
    const bool colorDisplay = IsItemColorDisplay();
    const bool currentVoice = IsItemCurrentVoice();
    const bool visible = !IsInvisible() || (colorDisplay && currentVoice);

    if (!visible)
        return;
    if (IsBackgroundPass() && GetGraphics()) {
        const CPoint at(GetStaffOrigin().x + GetX(true), GetStaffOrigin().y);
        GetGraphics()->Draw(dc, mapping, CGraphicObjectList::LayerBehind, &at, CGraphicObjectList::AnyPage, 0);
    }
    if (IsMusicPass())
        DrawRestSymbols(dc, mapping);
    if (IsForegroundPass() && GetGraphics())
        GetGraphics()->Draw(dc, mapping, CGraphicObjectList::LayerFront, nullptr, CGraphicObjectList::AnyPage, 0);
}

void CRest::DrawRestSymbols(CDC& dc, const CViewMapping& mapping)
{
    const CItemEnvironment& env = GetItemEnvironment();
    const bool colorDisplay = IsItemColorDisplay();
    const bool currentVoice = IsItemCurrentVoice();

    DrawBeams(dc, mapping);

    const int s = GetStaffSpace();
    const CPoint origin = GetStaffOrigin();
    const int x = origin.x + GetX(true);

    int p = GetDrawnPosition();
    const int y = origin.y - p * s;

    COLORREF color = m_color;
    bool setColor = m_color != 0;
    if (colorDisplay && currentVoice && (IsInvisible() || m_tuplet.IsSet())) {
        color = g_DisplayColors[IsInvisible() ? 5 : 4];
        setColor = true;
    }
    const COLORREF oldColor = setColor ? dc.SetTextColor(color) : 0;
    const COLORREF drawColor = setColor ? color : RGB(0, 0, 0);

    const CFont* smallFont = IsSmall() ? env.GetSmallMusicFont() : nullptr;
    CFont oldFont;
    if (smallFont)
        oldFont = dc.SelectObject(*smallFont);
    const uint32_t oldAlign = dc.SetTextAlign(TA_BASELINE | TA_LEFT);

    const int devX = mapping.DocToDeviceX(x);
    const int devY = mapping.DocToDeviceY(y);
    bool ledger = false;

    if (m_nBarCount == 0) {
        const int value = std::clamp<int>(m_nNoteValue, Breve, Shortest);
        DrawGlyph(dc, devX, devY, MusicGlyph::Rest[value + 1]);
        if (GetDots() && !AreDotsHidden()) {
            const int dotY = mapping.DocToDeviceY(y - s / 2);
            DrawGlyph(dc, mapping.DocToDeviceX(x + s / 4), dotY, MusicGlyph::Dot);
            if (GetDots() > 1)
                DrawGlyph(dc, mapping.DocToDeviceX(x + s / 4 + s / 2), dotY, MusicGlyph::Dot);
        }
        // The whole rest hangs from the line above.
        if (value == Whole)
            ++p;
        ledger = value <= 1;
    } else if (IsTraditionalForm()) {
        const int unit = mapping.ScaleX(s);
        if (m_nBarCount == 1) {
            DrawGlyph(dc, devX, devY, kOneBar);
            ledger = true;
            ++p;
        } else {
            int bars = m_nBarCount;
            int symbolX = devX;
            for (; bars >= 4; bars -= 4, symbolX += 2 * unit)
                DrawGlyph(dc, symbolX, devY, MusicGlyph::RestFourBars);
            if (bars >= 2) {
                DrawGlyph(dc, symbolX, devY, kTwoBars);
                bars -= 2;
                symbolX += 2 * unit;
            }
            if (bars == 1)
                DrawGlyph(dc, symbolX, devY, kOneBar);
        }
    } else {
        const int unitX = mapping.ScaleX(s);
        const int unitY = mapping.ScaleY(s);
        const int height = mapping.ScaleY((3 * s + 4) / 8);
        const int top = devY - height / 4;
        dc.FillSolidRect(CRect(devX, top, devX + 6 * unitX, top + height), drawColor);
        const int stroke = std::max(1, mapping.ScaleX(3 * s / 32));
        dc.FillSolidRect(CRect(devX, devY - unitY, devX + stroke, devY + unitY), drawColor);
        dc.FillSolidRect(CRect(devX + 6 * unitX - stroke, devY - unitY, devX + 6 * unitX, devY + unitY), drawColor);
    }

    if (m_nBarCount && GetNumberPlacement() != 0) {
        char text[8];
        std::snprintf(text, sizeof text, "%d", int(m_nBarCount));
        const int unitY = mapping.ScaleY(s);
        int top = devY - (GetNumberPlacement() < 0 ? 2 : 8) * unitY;
        // Aligned at their top, the digits' ink lies between four and six
        // spaces below it. A count over the staff that would meet the
        // lyrics of the staff above stands just above its own top line.
        const int centre = x + m_nRightExtent / 2;
        if (GetNumberPlacement() > 0) {
            const int reach = int(std::strlen(text)) * s;
            const int lyrics = env.GetLyricsBottomAbove(m_pOwner, centre - reach, centre + reach);
            if (lyrics != INT_MIN && lyrics + s / 4 > y - 4 * s) {
                const int topLine = origin.y - 2 * s;
                top = mapping.DocToDeviceY(topLine - s / 8 - 6 * s);
            }
        }
        dc.SetTextAlign(TA_CENTER | TA_TOP);
        dc.TextOut(mapping.DocToDeviceX(centre), top, text);
    }

    if (ledger && env.GetLineSet(m_pOwner).GetLine(p) == CStaffLineSet::noLine) {
        const COLORREF lineColor = colorDisplay && !currentVoice ? g_DisplayColors[1] : RGB(0, 0, 0);
        const CPen pen(PS_SOLID, std::max(1, mapping.ScaleY(s / 6)), lineColor);
        const CPen oldPen = dc.SelectObject(pen);
        const int ly = mapping.DocToDeviceY(origin.y - p * s);
        dc.MoveTo(mapping.DocToDeviceX(x - s / 4), ly);
        dc.LineTo(mapping.DocToDeviceX(x + 3 * s / 2), ly);
        dc.SelectObject(oldPen);
    }

    dc.SetTextAlign(oldAlign);
    if (smallFont)
        dc.SelectObject(oldFont);
    if (setColor)
        dc.SetTextColor(oldColor);
}
