// Staccato, tenuto, accents and beat signs: above or below the chord, on
// the head side unless the voice fixes the side, clear of the staff lines.
#include "model/draw/ViewMapping.h"
#include "model/elements/Chord.h"
#include "model/elements/ChordArticulation.h"
#include "platform/dc/DC.h"

#include <algorithm>

namespace {

// Signs 4 ... 8 placed above and below.
constexpr unsigned char kAbove[5] = {201, 202, 203, 204, 205};
constexpr unsigned char kBelow[5] = {206, 202, 203, 204, 207};
constexpr unsigned char kStaccato = '.';
constexpr unsigned char kTenuto = 200;

void DrawGlyph(CDC& dc, int x, int y, unsigned char glyph)
{
    const char c = char(glyph);
    dc.TextOut(x, y, std::string_view(&c, 1));
}

}  // namespace

void CChord::DrawArticulation(CDC& dc, const CViewMapping& mapping, const CArticulationPlace& place) const
{
    const int c = place.code;
    if (c <= 0 || c >= ArticulationCount)
        return;
    const int s = GetStaffSpace();
    const bool headSideAbove = !place.stemUp;
    const bool above = place.voiceMode == 0 ? headSideAbove : place.voiceMode > 0;
    const bool onStemSide = above != headSideAbove;

    // 1. Heights: p for staccato and tenuto, q for the other signs.
    int p = 0;
    int q = 0;
    if (!onStemSide) {
        if (above) {
            const int h = place.highest;
            p = h + 2 + (h % 2 == 0 && h >= -6 && h <= 2 ? 1 : 0);
            q = h > 3 ? h + 2 : 5;
        } else {
            const int l = place.lowest;
            p = (l % 2 != 0 || l < -2 || l > 6) ? l - 2 : l - 3;
            q = l < -3 ? l - 2 : -5;
        }
    } else {
        const int f = place.beyondStem;
        p = f;
        if (f % 2 == 0 && f >= -4 && f <= 4)
            p += above ? 1 : -1;
        q = above ? std::max(f, 5) : std::min(f, -5);
    }
    const int out = above ? 1 : -1;  // one step further out

    // 2. A lone staccato on the stem side sits at the stem.
    const int hw = GetHeadWidth();
    int centre = place.x + hw / 2;
    if (c == artStaccato && onStemSide)
        centre = place.stemUp ? place.x + hw : place.x;
    auto deviceY = [&](int height) { return mapping.DocToDeviceY(place.headsY - s * height / 2); };
    const int centreX = mapping.DocToDeviceX(centre);

    // 3. Staccato and tenuto.
    if (c == artStaccato || c == artStaccatoTenuto)
        DrawGlyph(dc, centreX - mapping.ScaleX(((IsSmall() ? 18 : 27) * s + 8) / 16), deviceY(p), kStaccato);
    if (c == artTenuto || c == artStaccatoTenuto) {
        const int height = c == artStaccatoTenuto ? p + 2 * out : p;
        DrawGlyph(dc, centreX - mapping.ScaleX(((IsSmall() ? 10 : 15) * s + 8) / 16), deviceY(height), kTenuto);
    }
    if (c < artStaccatissimo)
        return;

    // 4. The other signs, centred with a shift of half a space.
    int x = centre - s / 2;
    int y = place.headsY - s * q / 2;
    if (c == artStaccatissimo || c == artStrongAccent)
        x += (s + 2) / 4;
    else if (c == artHeavyBeat)
        x += (s + 1) / 2;
    if (c == artNormalAccent)
        y -= (s * 2 * out + 4) / 8;
    else if (c == artStrongAccent)
        y -= (s * 2 * out + 2) / 4;
    DrawGlyph(dc, mapping.DocToDeviceX(x), mapping.DocToDeviceY(y), (above ? kAbove : kBelow)[c - artStaccatissimo]);
}
