/*
 * Works out which accidentals and naturals a key change shows, and measures and draws them one
 * staff space apart. GetSymbols builds the list that Draw walks, and GetSymbolCount reaches the
 * same length by arithmetic for the right extent. Draw and the extent both pass m_key as the old
 * key and m_code as the new one, with the redundant-naturals choice read from the sign
 * environment.
 */
#include "model/signs/KeySig.h"

#include "model/codings/ArchiveField.h"
#include "model/draw/ViewMapping.h"
#include "model/font/MusicGlyphs.h"
#include "model/signs/SignDrawing.h"
#include "model/signs/SignEnvironment.h"
#include "platform/dc/DC.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Accidentals of a key; a code past the table (never read from a file,
// but settable) draws no more than seven.
int Count(CKey key)
{
    return std::min(std::abs(key.GetAccidentals()), 7);
}

// +1 sharps, -1 flats; a key without accidentals counts with the sharps,
// which makes no difference to what is drawn.
int Side(CKey key)
{
    return key.GetAccidentals() < 0 ? -1 : 1;
}

}  // namespace

std::vector<CKeySig::Symbol> CKeySig::GetSymbols(CKey oldKey, CKey newKey, bool redundantKeys)
{
    const int a = Count(oldKey);
    const int b = Count(newKey);
    const int oldSide = Side(oldKey);
    const int newSide = Side(newKey);
    const unsigned char newGlyph = newSide > 0 ? MusicGlyph::Sharp : MusicGlyph::Flat;

    std::vector<Symbol> symbols;
    // Naturals carry the sign of the old side, so each lands at the height of the sharp or flat it
    // cancels.
    auto naturals = [&](int from, int to) {
        for (int i = from; i <= to; ++i)
            symbols.push_back({MusicGlyph::Natural, oldSide * i});
    };
    if (redundantKeys) {
        if (oldSide == newSide) {
            // From four sharps to two this gives naturals 3 and 4, followed by sharps 1 and 2.
            if (b < a)
                naturals(b + 1, a);
        } else {
            // Changing sides cancels the whole old key: two sharps to three flats gives two
            // naturals, then three flats.
            naturals(1, a);
        }
    }
    for (int i = 1; i <= b; ++i)
        symbols.push_back({newGlyph, newSide * i});
    // Without redundant naturals, a change to no accidentals would show nothing, so the old key is
    // cancelled in full here.
    if (!redundantKeys && b == 0)
        naturals(1, a);
    return symbols;
}

int CKeySig::GetSymbolCount(CKey oldKey, CKey newKey, bool redundantKeys)
{
    const int a = Count(oldKey);
    const int b = Count(newKey);
    if (!redundantKeys)
        return b == 0 ? a : b;
    // On one side, a - b dropped naturals and b new accidentals make a, while a growing key shows
    // just b, hence the larger of the two.
    return Side(oldKey) != Side(newKey) ? a + b : std::max(a, b);
}

void CKeySig::Serialize(CArchive& ar)
{
    CVoiceItem::Serialize(ar);
    CArchiveField f;
    f(m_color).SerializeColor(ar);
    if (ar.IsStoring())
        ar.WriteByte(uint8_t(m_code.GetCode()));
    else
        m_code = CKey::FromStoredByte(ar.ReadByte());
}

CVoiceItem* CKeySig::Clone() const
{
    CKeySig* copy = new CKeySig(uint8_t(m_code.GetCode()));
    CopyBaseTo(*copy);
    copy->m_flags = m_flags;
    return copy;
}

int CKeySig::GetLeftExtent() const { return GetStaffSpace() * 40 / 256; }
int CKeySig::GetLeftSpace() const { return GetStaffSpace() * 160 / 256; }

int CKeySig::GetRightExtent() const
{
    const bool redundant = GetSignEnvironment().GetRedundantKeys(m_pOwner);
    return GetStaffSpace() * GetSymbolCount(m_key, m_code, redundant);
}

void CKeySig::Draw(CDC& dc, const CViewMapping& mapping)
{
    if (!IsMusicPass())
        return;
    const int s = GetStaffSpace();
    const CPoint origin = GetStaffOrigin();
    const int x = origin.x + m_x;

    if (DrawsBarline()) {
        // The bar line of the bar that ends here, as a double bar line.
        const CSignStaffGeometry staff = GetSignEnvironment().GetStaffGeometry(m_pOwner);
        const int w = SignThinLineWidth(mapping, s);
        const int g = SignScaleX32(mapping, s, 10);
        // The offset is 50 document units whatever the staff space.
        const int right = mapping.DocToDeviceX(x - 50);
        const int top = mapping.DocToDeviceY(staff.barlineTop);
        const int bottom = mapping.DocToDeviceY(staff.barlineBottom);
        FillSignStroke(dc, right - w, w, top, bottom, RGB(0, 0, 0));
        FillSignStroke(dc, right - 2 * w - g, w, top, bottom, RGB(0, 0, 0));
    }

    CSignTextColor color(dc, m_color);
    const bool redundant = GetSignEnvironment().GetRedundantKeys(m_pOwner);
    const std::vector<Symbol> symbols = GetSymbols(m_key, m_code, redundant);
    int sx = x;
    for (const Symbol& symbol : symbols) {
        // Steps count half staff spaces upwards from the staff origin, so step 3 at a staff space
        // of 64 raises the symbol by 96.
        const int step = m_clef.GetKeyAccidentalStep(symbol.accidental);
        const char text = char(symbol.glyph);
        dc.TextOut(mapping.DocToDeviceX(sx), mapping.DocToDeviceY(origin.y - s * step / 2),
                   std::string_view(&text, 1));
        sx += s;
    }
}
