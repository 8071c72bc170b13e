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

namespace {

// How far an arc's ends stand from its y: away from the heads.
int TieEndRise(int s, bool up)
{
    return (up ? -1 : 1) * MulDiv(24, s, 32);
}

}  // namespace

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
    // The stem of the chord the arcs run to, which they end short of.
    CChord::StemSpan targetStem;
    bool targetHasStem = false;
    if (tieOut) {
        if (const CVoiceItem* target = GetTieTarget(reachesChord)) {
            outEnd = originX + target->GetX(true) + (reachesChord ? 0 : s / 2);
            if (reachesChord)
                targetHasStem = static_cast<const CChord*>(target)->GetStemSpan(targetStem);
        }
        if (!reachesChord)
            outEnd -= 3 * s / 4;
    }
    const int originY = GetStaffOrigin().y;
    // An arc whose end would stand on that stem, or nearer than a quarter
    // space, ends a quarter space left of it.
    const auto clearOfStem = [&](int x1, int endY) {
        if (!targetHasStem)
            return x1;
        const int clear = s / 4;
        if (endY < originY + targetStem.top - clear || endY > originY + targetStem.bottom + clear)
            return x1;
        return std::min(x1, originX + targetStem.left - clear);
    };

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
        if (tieOut) {
            const int endY = y + TieEndRise(s, bendUp);
            DrawTieArc(dc, mapping, s, y, X + s / 2 + flipShift,
                       clearOfStem(outEnd + (reachesChord ? flipShift : 0), endY), bendUp);
        }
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
    const int endY = mapping.DocToDeviceY(y + TieEndRise(s, up));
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
