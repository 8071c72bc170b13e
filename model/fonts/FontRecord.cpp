#include "model/fonts/FontRecord.h"

#include "model/app/AppState.h"
#include "model/codings/ArchiveField.h"
#include "model/draw/ViewMapping.h"
#include "platform/MulDiv.h"
#include "platform/StringTable.h"
#include "platform/archive/Archive.h"
#include "platform/settings/Settings.h"
#include "resources/StringIds.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kDefaultPointSize = 12;
const char kDefaultFace[] = "Times New Roman";

// The 28 bytes of the numeric fields, little-endian.
constexpr size_t kNumericBytes = 28;

void PutInt32(uint8_t* p, int32_t v)
{
    const uint32_t u = uint32_t(v);
    p[0] = uint8_t(u);
    p[1] = uint8_t(u >> 8);
    p[2] = uint8_t(u >> 16);
    p[3] = uint8_t(u >> 24);
}

int32_t GetInt32(const uint8_t* p)
{
    return int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
}

}  // namespace

CFontRecord::CFontRecord(int kind)
{
    lfHeight = DefaultSize;
    lfWidth = 0;
    lfEscapement = 0;
    lfOrientation = 0;
    lfWeight = FW_NORMAL;
    lfItalic = 0;
    lfUnderline = 0;
    lfStrikeOut = 0;
    lfCharSet = ANSI_CHARSET;
    lfOutPrecision = 3;
    lfClipPrecision = 2;
    lfQuality = 0;
    lfPitchAndFamily = 0;
    m_color = 0;
    switch (kind) {
    case musicFont:
        SetFaceName(GetAppState().m_strMusicFont);
        lfCharSet = SYMBOL_CHARSET;
        lfPitchAndFamily = 2;
        break;
    case userDefault: {
        UseSettingsFile(1);
        std::string face = ReadSettingField("Defaults", "Font", 0, kDefaultFace, ',');
        int32_t points = ReadSettingIntField("Defaults", "Font", 1, kDefaultPointSize, ',');
        int bold = ReadSettingIntField("Defaults", "Font", 2, 0, ',');
        int italic = ReadSettingIntField("Defaults", "Font", 3, 0, ',');
        UseSettingsFile(0);
        SetFaceName(face);
        // Wraps like the 32-bit product it stands for, without overflowing.
        lfHeight = int32_t(uint32_t(points) * 1000u);
        lfWeight = bold ? FW_BOLD : 0;
        lfItalic = uint8_t(italic);
        HoldToDialogRange();
        break;
    }
    default:
        SetFaceName(kDefaultFace);
        lfPitchAndFamily = 0x12;
        break;
    }
}

void CFontRecord::SetFaceName(const std::string& face)
{
    size_t n = std::min<size_t>(face.size(), MaxFaceLength);
    if (const void* zero = std::memchr(face.data(), 0, n))
        n = size_t(static_cast<const char*>(zero) - face.data());
    lfFaceName.assign(face.data(), n);
}

void CFontRecord::HoldToDialogRange()
{
    if (lfHeight != 0)
        lfHeight = std::clamp(lfHeight, MinSize, MaxSize);
    lfWeight = std::clamp(lfWeight, 0, MaxWeight);
    // No dialog sets a width or a turn: every record the program makes has
    // none, and a damaged width stretched the glyphs past what can be drawn.
    lfWidth = 0;
    lfEscapement = 0;
    lfOrientation = 0;
}

int32_t CFontRecord::GetDialogHeight(int logPixelsY) const
{
    return -MulDiv(lfHeight, logPixelsY, 72000);
}

bool CFontRecord::IsEqual(const CFontRecord& a, const CFontRecord& b)
{
    return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement
           && a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic
           && a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet
           && a.lfOutPrecision == b.lfOutPrecision && a.lfClipPrecision == b.lfClipPrecision
           && a.lfQuality == b.lfQuality && a.lfPitchAndFamily == b.lfPitchAndFamily
           && a.lfFaceName == b.lfFaceName && (a.m_color & 0xFFFFFF) == (b.m_color & 0xFFFFFF);
}

bool operator==(const CFontRecord& a, const CFontRecord& b)
{
    return static_cast<const LOGFONT&>(a) == static_cast<const LOGFONT&>(b) && a.m_color == b.m_color;
}

LOGFONT CFontRecord::GetGdiLogFont(const CViewMapping& mapping) const
{
    LOGFONT lf = *this;
    // 1/1000 pt to 1/100 mm, then to device pixels; negative for an em height.
    lf.lfHeight = -mapping.ScaleX(MulDiv(lfHeight, 254, 7200));
    return lf;
}

void CFontRecord::CreateGdiFont(CFont& font, const CViewMapping& mapping) const
{
    font.CreateFontIndirect(GetGdiLogFont(mapping));
}

std::string CFontRecord::GetDescription(const CFontRecord& record)
{
    std::string text = record.lfFaceName + ", ";
    if (record.lfWeight == FW_BOLD)
        text += LoadString(IDS_FONT_BOLD) + ", ";
    if (record.lfItalic)
        text += LoadString(IDS_FONT_ITALIC) + ", ";
    if (record.lfUnderline)
        text += LoadString(IDS_FONT_UNDERLINED) + ", ";
    if (record.lfStrikeOut)
        text += LoadString(IDS_FONT_STRIKE_THROUGH) + ", ";
    text += std::to_string(record.lfHeight / 1000) + " pt";
    const COLORREF rgb = record.m_color & 0xFFFFFF;
    for (int i = 1; i < 16; ++i) {
        if (PaletteColor(i) == rgb) {
            text += ", " + PaletteColorName(i);
            break;
        }
    }
    return text;
}

void CFontRecord::Write(CArchive& ar) const
{
    uint8_t b[kNumericBytes];
    PutInt32(b, lfHeight);
    PutInt32(b + 4, lfWidth);
    PutInt32(b + 8, lfEscapement);
    PutInt32(b + 12, lfOrientation);
    PutInt32(b + 16, lfWeight);
    b[20] = lfItalic;
    b[21] = lfUnderline;
    b[22] = lfStrikeOut;
    b[23] = lfCharSet;
    b[24] = lfOutPrecision;
    b[25] = lfClipPrecision;
    b[26] = lfQuality;
    b[27] = lfPitchAndFamily;
    ar.Write(b, sizeof b);
    COLORREF color = m_color;
    CArchiveField(color).WriteColor(ar);
    std::string face = lfFaceName;
    CArchiveField(face).WriteString(ar);
}

void CFontRecord::Read(CArchive& ar)
{
    *this = CFontRecord(textDefault);
    uint8_t b[kNumericBytes];
    ar.Read(b, sizeof b);
    lfHeight = GetInt32(b);
    lfWidth = GetInt32(b + 4);
    lfEscapement = GetInt32(b + 8);
    lfOrientation = GetInt32(b + 12);
    lfWeight = GetInt32(b + 16);
    lfItalic = b[20];
    lfUnderline = b[21];
    lfStrikeOut = b[22];
    lfCharSet = b[23];
    lfOutPrecision = b[24];
    lfClipPrecision = b[25];
    lfQuality = b[26];
    lfPitchAndFamily = b[27];
    COLORREF color = m_color;
    CArchiveField(color).ReadColor(ar);
    m_color = color;
    std::string face;
    CArchiveField(face).ReadString(ar);
    SetFaceName(face);
    HoldToDialogRange();
}
