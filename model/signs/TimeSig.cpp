/*
 * Stores, measures and draws a time signature as a single symbol, as two stacked numbers or,
 * without a meter, as no sign at all. GetSymbolGlyph decides between the first two, and its 0
 * sends Draw on to the numbers. The archive form packs the meter into two bytes, which reading
 * takes apart in the same order.
 */
#include "model/signs/TimeSig.h"

#include "model/codings/ArchiveField.h"
#include "model/draw/ViewMapping.h"
#include "model/font/MusicGlyphs.h"
#include "model/signs/SignDrawing.h"
#include "model/signs/SignEnvironment.h"
#include "platform/dc/DC.h"

#include <string>

unsigned char CTimeSig::GetSymbolGlyph(CMeter meter)
{
    if (!meter.IsSymbol() || !meter.HasMeter())
        return 0;
    const int m = meter.GetNumerator();
    // A symbol flag on a meter such as 3/4 is ignored here, and Draw writes it in digits.
    if (uint32_t(m) != meter.GetDenominator())
        return 0;
    if (m == 4)
        return MusicGlyph::CommonTime;
    if (m == 2)
        return MusicGlyph::AllaBreve;
    return 0;
}

void CTimeSig::Serialize(CArchive& ar)
{
    CVoiceItem::Serialize(ar);
    CArchiveField f;
    f(m_color).SerializeColor(ar);
    if (ar.IsStoring()) {
        ar.WriteByte(uint8_t(m_code.GetNumerator()));
        // The no-meter log2 0xFF becomes 0.
        uint8_t second = uint8_t((m_code.GetLog2() + 1) & 0x7F);
        if (m_code.IsSymbol())
            second |= 0x80;
        // Common time, log2 2 with the symbol flag, ends in (2 + 1) | 0x80 = 0x83.
        ar.WriteByte(second);
    } else {
        const uint8_t numerator = ar.ReadByte();
        const uint8_t second = ar.ReadByte();
        m_code.SetNumerator(numerator);
        // Undoes the shift by one: a stored 3 gives log2 2, and a stored 0 passes -1 for no meter.
        m_code.SetLog2((second & 0x7F) - 1);
        m_code.SetSymbol((second & 0x80) != 0);
    }
}

CVoiceItem* CTimeSig::Clone() const
{
    CTimeSig* copy = new CTimeSig(m_code.GetWord());
    CopyBaseTo(*copy);
    // The constructor takes the meter word alone, so the flags are copied separately.
    copy->m_flags = m_flags;
    return copy;
}

int CTimeSig::GetLeftExtent() const { return GetStaffSpace() * 80 / 256; }
int CTimeSig::GetRightExtent() const { return GetStaffSpace() * 580 / 256; }
int CTimeSig::GetLeftSpace() const { return GetStaffSpace() * 210 / 256; }
int CTimeSig::GetRightSpace() const { return GetStaffSpace() * 730 / 256; }

void CTimeSig::Draw(CDC& dc, const CViewMapping& mapping)
{
    if (!IsMusicPass())
        return;
    const int s = GetStaffSpace();
    const CPoint origin = GetStaffOrigin();
    const int x = origin.x + m_x;
    CSignTextColor color(dc, m_color);

    const int X = mapping.DocToDeviceX(x);
    if (const unsigned char glyph = GetSymbolGlyph(m_code)) {
        const char text = char(glyph);
        dc.TextOut(X, mapping.DocToDeviceY(origin.y), std::string_view(&text, 1));
    } else if (m_code.HasMeter()) {
        // The wider of the two numbers starts at x, the other is centred
        // over it; widths as the music font measures its digits.
        const std::string upper = std::to_string(m_code.GetNumerator());
        const std::string lower = std::to_string(m_code.GetDenominator());
        const int wu = dc.GetTextExtent(upper).cx;
        const int wl = dc.GetTextExtent(lower).cx;
        const int wide = wu > wl ? wu : wl;
        // Widths of 20 over 10 put the upper number at X and the lower one at X + 5.
        dc.TextOut(X + (wide - wu) / 2, mapping.DocToDeviceY(origin.y - s), upper);
        dc.TextOut(X + (wide - wl) / 2, mapping.DocToDeviceY(origin.y + s), lower);
    }

    if (DrawsBarline()) {
        const CSignStaffGeometry staff = GetSignEnvironment().GetStaffGeometry(m_pOwner);
        // This reads the text colour while color is still in scope, so the line matches the sign;
        // it is drawn even without a meter.
        FillSignStroke(dc, mapping.DocToDeviceX(x - 100), SignThinLineWidth(mapping, s),
                       mapping.DocToDeviceY(staff.barlineTop), mapping.DocToDeviceY(staff.barlineBottom),
                       dc.GetTextColor());
    }
}
