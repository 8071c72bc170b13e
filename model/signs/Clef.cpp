#include "model/signs/Clef.h"

#include "model/codings/ArchiveField.h"
#include "model/draw/ViewMapping.h"
#include "model/font/MusicGlyphs.h"
#include "model/signs/SignDrawing.h"
#include "platform/dc/DC.h"

namespace {

// By shape G, C, F, percussion (no clef draws nothing).
constexpr unsigned char NormalGlyph[4] = {MusicGlyph::ClefG, MusicGlyph::ClefC, MusicGlyph::ClefF,
                                          MusicGlyph::ClefPercussion};
constexpr unsigned char NarrowGlyph[4] = {MusicGlyph::ClefGNarrow, MusicGlyph::ClefCNarrow,
                                          MusicGlyph::ClefFNarrow, MusicGlyph::ClefPercussion};
// Where the octave sign stands from the clef's line, by shape G, C, F,
// percussion, none: 1/128 staff space per size unit (4 normal, 3 narrow).
constexpr int OctaveAbove[5] = {160, 80, 48, 96, 96};
constexpr int OctaveBelow[5] = {144, 128, 128, 32, 32};

void DrawGlyph(CDC& dc, const CViewMapping& mapping, int x, int y, unsigned char glyph)
{
    const char text = char(glyph);
    dc.TextOut(mapping.DocToDeviceX(x), mapping.DocToDeviceY(y), std::string_view(&text, 1));
}

}  // namespace

void DrawClefSymbol(CDC& dc, int s, int x, int y, const CViewMapping& mapping, uint8_t clef, bool narrow)
{
    const CClefCode code = CClefCode::FromStoredByte(clef);
    const int shape = code.GetShape();
    if (shape >= CClefCode::noClef)
        return;
    const int gx = x - s * 360 / 256;
    const int gy = y + s * (code.GetLine() - 2);
    DrawGlyph(dc, mapping, gx, gy, narrow ? NarrowGlyph[shape] : NormalGlyph[shape]);

    const int size = narrow ? 3 : 4;
    const int octave = code.GetOctave();
    if (octave == 0)
        DrawGlyph(dc, mapping, gx + s, gy - size * OctaveAbove[shape] * s / 128, MusicGlyph::OctaveSign);
    else if (octave == 2)
        DrawGlyph(dc, mapping, gx + s, gy + size * OctaveBelow[shape] * s / 128, MusicGlyph::OctaveSign);
}

void CClef::Serialize(CArchive& ar)
{
    CVoiceItem::Serialize(ar);
    CArchiveField f;
    f(m_color).SerializeColor(ar);
    if (ar.IsStoring()) {
        ar.WriteByte(m_code.GetCode());
    } else {
        m_code = CClefCode::FromStoredByte(ar.ReadByte());
    }
}

CVoiceItem* CClef::Clone() const
{
    CClef* copy = new CClef(m_code.GetCode());
    CopyBaseTo(*copy);
    copy->m_flags = m_flags;
    return copy;
}

int CClef::GetLeftExtent() const { return GetStaffSpace() * 380 / 256; }
int CClef::GetRightExtent() const { return GetStaffSpace() * (IsNarrow() ? 100 : 260) / 256; }
int CClef::GetLeftSpace() const { return GetStaffSpace() * 580 / 256; }
int CClef::GetRightSpace() const { return GetStaffSpace() * 460 / 256; }

void CClef::Draw(CDC& dc, const CViewMapping& mapping)
{
    if (!IsMusicPass())
        return;
    const CPoint origin = GetStaffOrigin();
    CSignTextColor color(dc, m_color);
    DrawClefSymbol(dc, GetStaffSpace(), origin.x + m_x, origin.y, mapping, m_code.GetCode(), IsNarrow());
}
