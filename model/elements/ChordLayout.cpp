// The chord's part of the layout: head heights, stem direction, heads on the
// other side of the stem, accidental columns, the extents the spacing reads,
// and the stem geometry the beams and the drawing share.
#include "model/app/AppState.h"
#include "model/elements/Chord.h"
#include "model/elements/ChordEnvironment.h"
#include "model/elements/ItemEnvironment.h"
#include "model/elements/LyricMeasure.h"
#include "model/font/MusicGlyphs.h"
#include "platform/MulDiv.h"

#include <algorithm>

namespace {

// Right widths by note value -1 ... 8, 1/256 staff space.
constexpr int kRightWidth[10] = {440, 380, 350, 320, 320, 260, 260, 260, 260, 260};
constexpr int kWidthMargin = 80;
constexpr int kDotWidth = 100;
constexpr int kDownStemWidth = 320;  // no flag beside the head
constexpr int kNoFlip = 255;
// The first accidental column less one step, 1/32 staff space: beside the
// heads, or beside the heads a down stem moved to its left.
constexpr int kColumnBase = -40;
constexpr int kDownStemFlippedBase = -4;
// A chord continuing a tie from the previous system keeps room for the arc.
constexpr int kTieInLeftExtent = 600;

int SmallPart(int x)
{
    return (2 * x + 1) / 3;
}

}  // namespace

int CChord::GetHeadWidth() const
{
    const int kind = m_nNoteValue < 0 ? 0 : std::min<int>(m_nNoteValue, 2) + 1;
    return MulDiv(GetSymbolSpace(), GetAppState().m_nHeadWidth[kind], 256);
}

CPoint CChord::GetStemPoint(bool up) const
{
    const CStemPoint& p = GetAppState().m_stemPoint[m_nNoteValue == 1 ? 0 : 1];
    const int s = GetSymbolSpace();
    return up ? CPoint(MulDiv(s, p.xStemUp, 256), MulDiv(s, p.yStemUp, 256))
              : CPoint(MulDiv(s, p.xStemDown, 256), MulDiv(s, p.yStemDown, 256));
}

int CChord::GetStemLength() const
{
    int b = m_nNoteValue <= 4 ? 7 : m_nNoteValue + 4;
    // A stem reaches at least the middle line.
    if (IsStemUp()) {
        if (m_nHighestHeight + b < 0)
            b = -m_nHighestHeight;
    } else if (m_nLowestHeight - b > 0) {
        b = m_nLowestHeight;
    }
    b += GetStemLengthChange();
    return IsSmall() ? (b * 2 + 1) / 3 : b;
}

int CChord::GetDotOffset(bool beamed) const
{
    const int s = GetStaffSpace();
    if (m_nNoteValue == Whole)
        return (5 * s + 4) / 8;
    if (m_nNoteValue >= 3 && !beamed && IsStemUp() && !HasFlippedHead())
        return 3 * s / 4;
    return s / 4;
}

void CChord::GetInkReach(int& above, int& below) const
{
    constexpr int noStem = 3;
    const int s = GetStaffSpace();
    // A head with its ledger line reaches five eighths of a space from its
    // step; the tallest accidental 1.7 spaces, a tie's arc 1.6 spaces.
    bool accidentals = false;
    for (int i = 0; i < m_nHeadCount; ++i)
        accidentals = accidentals || m_heads[size_t(i)].GetShownAccidental() != CNoteHead::NoAccidental;
    const int aroundHead = accidentals || IsTied(0) || IsTied(1) ? 7 * s / 4 : 5 * s / 8;
    const int shift = m_nCrossStaffDistance * s;
    above = s * m_nHighestHeight / 2 + aroundHead - shift;
    below = -s * m_nLowestHeight / 2 + aroundHead + shift;
    if (GetStemDirection() == noStem || m_nHeadCount == 0)
        return;
    // A beam's outer edge lies at the stem end the beam layout set.
    const bool up = IsStemUp();
    const int end = IsInBeamGroup() ? (up ? -m_nStemEnd : m_nStemEnd)
                                    : s * (GetStemLength() + (up ? m_nHighestHeight : -m_nLowestHeight)) / 2 +
                                          (up ? -shift : shift);
    if (up)
        above = std::max(above, end);
    else
        below = std::max(below, end);
}

int CChord::GetStemEndY() const
{
    if (IsInBeamGroup())
        return m_nStemEnd;
    const int s = GetStaffSpace();
    const int height = IsStemUp() ? m_nHighestHeight + GetStemLength() : m_nLowestHeight - GetStemLength();
    return m_nCrossStaffDistance * s - s * height / 2;
}

bool CChord::GetStemSpan(StemSpan& span) const
{
    constexpr int noStem = 3;
    if (IsInvisible() || GetStemDirection() == noStem || m_nNoteValue <= 0 || m_nHeadCount == 0)
        return false;
    const int s = GetStaffSpace();
    const bool up = IsStemUp();
    const int heads = m_nCrossStaffDistance * s;
    auto heightY = [&](int height) { return heads - s * height / 2; };
    const CPoint point = GetStemPoint(up);
    const int headEnd = heightY(up ? m_nLowestHeight : m_nHighestHeight) - point.y;
    const int farEnd = GetStemEndY();
    const int width = std::max(1, (s * GetAppState().m_nLineWidth[0] + 128) / 256);
    const int x = GetX(true) + point.x;
    span.left = up ? x - width : x;
    span.right = up ? x : x + width;
    span.top = std::min(headEnd, farEnd);
    span.bottom = std::max(headEnd, farEnd);
    return true;
}

void CChord::UpdateTopBottom(bool stemShown)
{
    constexpr int noStem = 3;
    int top = -m_nHighestHeight * 16;
    int bottom = -m_nLowestHeight * 16;
    if (stemShown && GetStemDirection() != noStem) {
        const int stemLength = GetStemLength();
        if (IsStemUp())
            top = -(stemLength + m_nHighestHeight) * 16;
        else
            bottom = (stemLength - m_nLowestHeight) * 16;
    }
    SetTopBottom(top, bottom);
}

bool CChord::GetCrossStaffOffset(int& clefOffset, int& verticalOffset) const
{
    CCrossStaffTarget target;
    if (!GetChordEnvironment().GetCrossStaffTarget(m_pOwner, GetStaffShift(), target))
        return false;
    const CItemEnvironment& env = GetItemEnvironment();
    const int count = target.voice ? env.GetItemCount(target.voice) : 0;
    CClefCode clef = target.templateClef;
    if (count > 0) {
        // The first element starting at or after this chord, else the last;
        // then on to a note or rest, but not past the end.
        const int32_t ticks = m_start.GetTicks();
        int i = 0;
        while (i < count) {
            const CVoiceItem* item = env.GetItemAt(target.voice, i);
            if (item && item->GetStart().GetTicks() >= ticks)
                break;
            ++i;
        }
        if (i == count)
            i = count - 1;
        while (i < count - 1) {
            const CVoiceItem* item = env.GetItemAt(target.voice, i);
            if (item && item->IsNoteOrRest())
                break;
            ++i;
        }
        if (const CVoiceItem* item = env.GetItemAt(target.voice, i))
            clef = item->GetClef();
    }
    clefOffset += clef.GetReferenceStep() - m_clef.GetReferenceStep();
    verticalOffset += target.yDifference;
    return true;
}

void CChord::FlipSeconds()
{
    for (int i = 0; i < m_nHeadCount; ++i)
        m_heads[size_t(i)].SetFlipped(false);
    int first = kNoFlip;
    int last = kNoFlip;
    bool any = false;
    const bool up = IsStemUp();
    // From the head at the far end of the stem: a head one step beyond the
    // last head on the normal side goes to the other side.
    int reference = -1;
    for (int k = 0; k < m_nHeadCount; ++k) {
        const int i = up ? k : m_nHeadCount - 1 - k;
        const int step = m_heads[size_t(i)].GetStep();
        if (reference >= 0 && step == m_heads[size_t(reference)].GetStep() + (up ? 1 : -1)) {
            m_heads[size_t(i)].SetFlipped(true);
            last = i;
            if (first == kNoFlip)
                first = i;
            any = true;
        } else {
            reference = i;
        }
    }
    SetFlippedHeads(any, first, last);
}

int CChord::ArrangeAccidentals()
{
    const int base = IsStemUp() || !HasFlippedHead() ? kColumnBase : kDownStemFlippedBase;
    int column = base;
    int runStart = 0;
    bool inRun = false;
    int largest = -1;
    for (int i = m_nHeadCount - 1; i >= 0; --i) {
        CNoteHead& head = m_heads[size_t(i)];
        if (head.GetShownAccidental() == CNoteHead::NoAccidental)
            continue;
        // Accidentals far enough apart do not collide: a new run starts at
        // the first column again.
        if (!inRun || runStart - head.GetStep() > 6) {
            column = base;
            runStart = head.GetStep();
            inRun = true;
        }
        column += 40;
        head.SetAccidentalColumn(column);
        largest = std::max(largest, column);
    }
    return largest;
}

void CChord::LayoutPass()
{
    if (m_nHeadCount == 0)
        return;
    const CItemEnvironment& env = GetItemEnvironment();
    const CChordEnvironment& chordEnv = GetChordEnvironment();
    const int s = GetStaffSpace();

    // 1. The cached lowest and highest step.
    SortHeads();

    // 2. Clef offset and tonic; a cross-staff chord reads the target staff.
    int clefOffset = m_clef.GetPositionOffset();
    const int tonic = m_key.GetTonicStep();
    m_nCrossStaffDistance = 0;
    if (GetStaffShift() != 0) {
        int vertical = 0;
        if (GetCrossStaffOffset(clefOffset, vertical) && s > 0)
            m_nCrossStaffDistance = int8_t(std::clamp(vertical / s, -128, 127));
    }

    // 3. Head heights.
    m_nHeightOffset = int8_t(std::clamp(tonic - clefOffset, -128, 127));
    SetHeadHeights(std::clamp(m_nLowestStep + m_nHeightOffset, -128, 127),
                   std::clamp(GetHighestStep() + m_nHeightOffset, -128, 127));

    // 4. Stem direction: from the notes, the voice, the chord itself.
    bool up = m_nLowestHeight + m_nHighestHeight < 0;
    const int voiceMode = env.GetStemMode(m_pOwner);
    if (voiceMode != 0)
        up = voiceMode > 0;
    const int own = GetStemDirection();
    if (own != 0)
        up = own > 0;  // "no stem" counts as up
    SetStemUp(up);

    // 5. and 6.
    FlipSeconds();
    const int largestColumn = ArrangeAccidentals();

    // 7. Extents of the symbol.
    int left = 0;
    int right = 0;
    const int m = GetHeadWidth() * s / 512;
    // The beam layout may turn the stem of a beamed chord with seconds
    // after the spacing, and its heads, dots and accidentals change sides
    // with it: such a chord keeps the room of both directions.
    const bool mayTurn = IsBeamGrouped() && HasFlippedHead();
    if (chordEnv.IsInStaff(m_pOwner)) {
        const int value = std::clamp<int>(m_nNoteValue, -1, 8);
        const int width = !up && value > 2 ? kDownStemWidth : kRightWidth[value + 1];
        right = (width + kDotWidth * GetDots() + kWidthMargin) * s / 256;
        left = kWidthMargin * s / 256;
        if (HasFlippedHead()) {
            if (up || mayTurn)
                right += 2 * m;
            if (!up || mayTurn)
                left += 2 * m;
        }
        if (IsSmall()) {
            left = SmallPart(left);
            right = SmallPart(right);
        }
        const int symbol = GetSymbolSpace();
        // A head on the other side of the stem lies a whole head width out,
        // and the allowance above for it shrinks with the staff space: the
        // extent covers that head's ink and keeps the margin beyond it.
        if (HasFlippedHead()) {
            const int beyond = GetHeadWidth() + kWidthMargin * symbol / 256;
            if (up || mayTurn)
                right = std::max(right, GetHeadWidth() + beyond);
            if (!up || mayTurn)
                left = std::max(left, beyond);
        }
        // The dots reach further than the widths allow for: the extent
        // covers the last dot's ink and keeps the margin beyond it.
        if (GetDots() > 0 && !AreDotsHidden()) {
            const int dots = (HasFlippedHead() && (up || mayTurn) ? GetHeadWidth() : 0) + GetDotOffset(IsBeamGrouped()) +
                             (GetDots() - 1) * (s / 2) + (MusicGlyph::DotInkRight + kWidthMargin) * symbol / 256;
            right = std::max(right, dots);
        }
    }

    // 8. Room for the lyrics.
    if (m_pLyrics && chordEnv.MoveNotesForLyrics(m_pOwner)) {
        const CFontRecord& font = chordEnv.GetLyricsFont(m_pOwner);
        for (const auto& syllable : *m_pLyrics) {
            if (!syllable || syllable->m_bAlignLeft)
                continue;
            const int d = MeasureLyricText(font, syllable->m_strSyllable).cx / 2 + s / 4;
            left = std::max(left, d - m);
            right = std::max(right, d + m);
        }
    }

    // 9. Accidentals.
    if (largestColumn >= 0) {
        // Turned down, the accidentals start further left (see the columns).
        const int turned = mayTurn && up ? kDownStemFlippedBase - kColumnBase : 0;
        left = std::max(left, MulDiv(largestColumn + turned + 40, s, 32));
    }

    // 10. A tie coming in from the previous system.
    if (IsTied(0) && m_start.GetTicks() == 0)
        left = std::max(left, kTieInLeftExtent);

    // 11.
    SetExtents(std::clamp(left, -32768, 32767), std::clamp(right, -32768, 32767));
}

CPoint CChord::GetAttachPoint(int kind, int side) const
{
    const int s = GetStaffSpace();
    const bool up = IsStemUp();
    const int x = up && side == 1 ? GetHeadWidth() : 0;
    const int top = m_nTop * s / 32;
    const int bottom = m_nBottom * s / 32;
    switch (kind) {
    case 1: return CPoint(x, up ? bottom : top);
    case 2: return CPoint(x, -(up ? m_nHighestHeight : m_nLowestHeight) * s / 2);
    case 3: return CPoint(x, up ? top : bottom);
    case 4: return CPoint(x, up ? top : top - s / 2);
    case 5: return CPoint(x, up ? bottom + s / 2 : bottom);
    default: return CPoint(x, 0);
    }
}
