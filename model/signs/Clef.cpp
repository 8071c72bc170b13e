#include "model/signs/Clef.h"

#include "model/codings/ArchiveField.h"
#include "model/draw/ViewMapping.h"
#include "model/elements/ItemEnvironment.h"
#include "model/font/MusicGlyphs.h"
#include "model/signs/SignDrawing.h"
#include "platform/dc/DC.h"

#include <algorithm>

namespace {

// By shape G, C, F, percussion (no clef draws nothing).
constexpr unsigned char NormalGlyph[4] = {MusicGlyph::ClefG, MusicGlyph::ClefC, MusicGlyph::ClefF,
                                          MusicGlyph::ClefPercussion};
constexpr unsigned char NarrowGlyph[4] = {MusicGlyph::ClefGNarrow, MusicGlyph::ClefCNarrow,
                                          MusicGlyph::ClefFNarrow, MusicGlyph::ClefPercussion};
// The ink of each clef glyph of the music font from its origin, in 1/256
// staff space (y grows downwards), by shape G, C, F, percussion, normal and
// narrow: the octave sign stands centred just under or over it, as
// engraving puts it, whatever the shape.
struct ClefInk {
    int left, right, top, bottom;
};
constexpr ClefInk NormalInk[4] = {{2, 563, -1044, 555}, {0, 660, -512, 512}, {0, 660, -269, 525}, {69, 410, -256, 256}};
constexpr ClefInk NarrowInk[4] = {{24, 504, -1010, 524}, {24, 504, -410, 410}, {24, 504, -218, 423}, {69, 410, -256, 256}};
// The octave sign's ink (it sits on its baseline from x 0), its gap to
// the clef, and its least gap to the outer staff line.
constexpr int OctaveWidth = 229;
constexpr int OctaveHeight = 307;
constexpr int OctaveGap = 40;
constexpr int OctaveLineGap = 64;

void DrawGlyph(CDC& dc, const CViewMapping& mapping, int x, int y, unsigned char glyph)
{
    const char text = char(glyph);
    dc.TextOut(mapping.DocToDeviceX(x), mapping.DocToDeviceY(y), std::string_view(&text, 1));
}

}  // namespace

void DrawClefSymbol(CDC& dc, int s, int x, int y, const CViewMapping& mapping, uint8_t clef, bool narrow,
                    const CStaffLineSet& lines)
{
    const CClefCode code = CClefCode::FromStoredByte(clef);
    const int shape = code.GetShape();
    if (shape >= CClefCode::noClef)
        return;
    const int gx = x - s * 360 / 256;
    const int gy = y + s * (code.GetLine() - 2);
    DrawGlyph(dc, mapping, gx, gy, narrow ? NarrowGlyph[shape] : NormalGlyph[shape]);

    const int octave = code.GetOctave();
    if (octave != 0 && octave != 2)
        return;
    const ClefInk& ink = (narrow ? NarrowInk : NormalInk)[shape];
    const int ox = gx + s * ((ink.left + ink.right - OctaveWidth) / 2) / 256;
    int oy = octave == 0 ? gy + s * (ink.top - OctaveGap) / 256 : gy + s * (ink.bottom + OctaveGap + OctaveHeight) / 256;
    // A clef that ends within the staff (the bass clef's foot, the alto
    // clef) puts its sign beyond the outer line, where no line crosses it.
    int lowest = 0, highest = 0;
    if (lines.GetOuterLines(lowest, highest)) {
        const int lineGap = s * OctaveLineGap / 256;
        if (octave == 0)
            oy = std::min(oy, y - s * highest - lineGap);
        else
            oy = std::max(oy, y - s * lowest + lineGap + s * OctaveHeight / 256);
    }
    DrawGlyph(dc, mapping, ox, oy, MusicGlyph::OctaveSign);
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
    DrawClefSymbol(dc, GetStaffSpace(), origin.x + m_x, origin.y, mapping, m_code.GetCode(), IsNarrow(),
                   GetItemEnvironment().GetLineSet(m_pOwner));
}
