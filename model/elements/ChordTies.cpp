// Tie arcs: one per head, into the chord from the previous system and out
// of it to the next chord, bending away from the stem or as the voice and
// the flipped heads decide.
#include "model/draw/PathBuilder.h"
#include "model/draw/ViewMapping.h"
#include "model/elements/Chord.h"
#include "model/elements/ItemEnvironment.h"
#include "platform/MulDiv.h"
#include "platform/dc/DC.h"

#include <algorithm>

const CChord* CChord::FindNextChord() const
{
    const CItemEnvironment& env = GetItemEnvironment();
    const int count = env.GetItemCount(m_pOwner);
    for (int i = int(m_nIndex) + 1; i < count; ++i) {
        const CVoiceItem* item = env.GetItemAt(m_pOwner, i);
        if (item && item->IsChord())
            return static_cast<const CChord*>(item);
    }
    return nullptr;
}

const CVoiceItem* CChord::GetTieTarget(bool& reachesChord) const
{
    reachesChord = false;
    if (const CChord* next = FindNextChord()) {
        reachesChord = true;
        return next;
    }
    return GetItemEnvironment().GetItemAt(m_pOwner, int(m_nIndex) + 1);
}

void CChord::DrawTies(CDC& dc, const CViewMapping& mapping, int s, int originX, int headsY) const
{
    const bool tieIn = IsTied(0);
    const bool tieOut = IsTied(1);
    if (!tieIn && !tieOut)
        return;
    const CItemEnvironment& env = GetItemEnvironment();
    const int X = originX + GetX(true);
    const bool up = IsStemUp();

    // An incoming tie is drawn only when it comes from the previous system.
    bool drawIn = tieIn;
    for (int i = int(m_nIndex) - 1; drawIn && i >= 0; --i) {
        const CVoiceItem* item = env.GetItemAt(m_pOwner, i);
        drawIn = !(item && item->IsChord());
    }

    int outEnd = X + s / 2 + 4 * s;
    bool reachesChord = false;
    if (tieOut) {
        if (const CVoiceItem* target = GetTieTarget(reachesChord))
            outEnd = originX + target->GetX(true) + (reachesChord ? 0 : s / 2);
        if (!reachesChord)
            outEnd -= 3 * s / 4;
    }

    const int voiceMode = env.GetStemMode(m_pOwner);
    const int firstFlipped = GetFirstFlippedHead();
    for (int i = 0; i < m_nHeadCount; ++i) {
        const int height = GetHeadHeight(i);
        // Away from the stem, unless the voice, the flipped heads or the
        // chord's outer heads decide.
        bool bendUp = !up;
        if (voiceMode != 0)
            bendUp = voiceMode > 0;
        if (HasFlippedHead())
            bendUp = up ? i >= firstFlipped : i > firstFlipped;
        else if (voiceMode == 0 && m_nHeadCount > 1)
            bendUp = i != 0 && (i == m_nHeadCount - 1 || height >= 0);
        const int y = headsY - s * height / 2 - (bendUp ? 0 : s / 4);
        const int flipShift = m_heads[size_t(i)].IsFlipped() ? (up ? s : -s) : 0;
        if (drawIn)
            DrawTieArc(dc, mapping, s, y, X + s / 2 - 4 * s, X + s / 2 + flipShift, bendUp);
        if (tieOut)
            DrawTieArc(dc, mapping, s, y, X + s / 2 + flipShift, outEnd + (reachesChord ? flipShift : 0), bendUp);
    }
}

void DrawTieArc(CDC& dc, const CViewMapping& mapping, int s, int y, int x0, int x1, bool up)
{
    const int d = up ? -1 : 1;
    const int e = MulDiv(24, s, 32);
    const int f = MulDiv(48, s, 32);
    const int g = MulDiv(40, s, 32);
    x0 += e;
    const int k = std::min((x1 - x0) / 4, g);
    const int endY = mapping.DocToDeviceY(y + e * d);
    const int controlY = mapping.DocToDeviceY(y + f * d);
    const int thickness = mapping.ScaleY(s / 4);
    const int outerY = controlY + d * (thickness - thickness / 2);
    const int innerY = controlY - d * (thickness / 2);
    const int dx0 = mapping.DocToDeviceX(x0);
    const int dx1 = mapping.DocToDeviceX(x1);
    const int kx0 = mapping.DocToDeviceX(x0 + k);
    const int kx1 = mapping.DocToDeviceX(x1 - k);

    const CGdiObject oldBrush = dc.SelectStockObject(BLACK_BRUSH);
    const CGdiObject oldPen = dc.SelectStockObject(NULL_PEN);
    CPathBuilder path(&dc);
    path.MoveTo(dx0, endY);
    const CPoint outer[3] = {CPoint(kx0, outerY), CPoint(kx1, outerY), CPoint(dx1, endY)};
    path.PolyBezierTo(outer, 3);
    const CPoint inner[3] = {CPoint(kx1, innerY), CPoint(kx0, innerY), CPoint(dx0, endY)};
    path.PolyBezierTo(inner, 3);
    path.CloseFigure();
    path.Fill();
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}
