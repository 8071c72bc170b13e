// The chord's own symbols: heads, accidentals, dots, stem, flag, tremolo
// strokes and ledger lines; ties and articulation have files of their own.
// Heights are half spaces above the middle line of the staff the heads
// stand on (the target staff of a cross-staff chord).
#include "model/codes/StaffLineSet.h"
#include "model/draw/DrawPrimitives.h"
#include "model/elements/Chord.h"

#include "graphics/GraphicObjectList.h"
#include "model/app/AppState.h"
#include "model/draw/ViewMapping.h"
#include "model/elements/ChordArticulation.h"
#include "model/elements/ChordEnvironment.h"
#include "model/elements/ItemEnvironment.h"
#include "model/font/MusicGlyphs.h"
#include "model/fonts/FontRecord.h"
#include "platform/MulDiv.h"
#include "platform/dc/DC.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Accidental glyphs by shown value -3 ... +3.
constexpr const char* kAccidentals[7] = {"QP", "P", "Q", "R", "S", "T", "ST"};
// Head glyphs of shapes 1 ... 5: whole and half notes, then shorter ones.
constexpr unsigned char kOpenShapes[5] = {240, 243, 240, 238, 244};
constexpr unsigned char kBlackShapes[5] = {241, 242, 242, 239, 245};
// Heads of shape 6 and above are left out while their dots, accidentals and the stem still draw;
// the limit also keeps shape - 1 inside the five-entry glyph tables.
constexpr int kShapesDrawn = 6;
// Layout treats this direction as up, so code that tests only IsStemUp() takes the up branch for a
// chord without a stem.
constexpr int kNoStem = 3;
constexpr unsigned char kHeadBreve = 'U';
constexpr unsigned char kHeadBreveTraditional = 225;
constexpr unsigned char kDot = '.';

void DrawGlyph(CDC& dc, int x, int y, unsigned char glyph)
{
    const char c = char(glyph);
    dc.TextOut(x, y, std::string_view(&c, 1));
}

unsigned char HeadGlyph(int noteValue, int shape, bool traditionalBreve)
{
    if (noteValue < 0)
        return traditionalBreve ? kHeadBreveTraditional : kHeadBreve;
    if (shape == 0)
        return noteValue == 0 ? 227 : noteValue == 1 ? 228 : 229;
    return noteValue <= 1 ? kOpenShapes[shape - 1] : kBlackShapes[shape - 1];
}

}  // namespace

void CChord::Draw(CDC& dc, const CViewMapping& mapping)
{
    // The small font stays selected through all passes, so the glyph calls further down need no
    // size of their own; it is put back at the end.
    const CFont* smallFont = IsSmall() ? GetItemEnvironment().GetSmallMusicFont() : nullptr;
    CFont oldFont;
    if (smallFont)
        oldFont = dc.SelectObject(*smallFont);
    if (IsBackgroundPass() && GetGraphics())
        GetGraphics()->Draw(dc, mapping, CGraphicObjectList::LayerBehind, nullptr, CGraphicObjectList::AnyPage, 0);
    if (IsMusicPass()) {
        // Glyph calls pass the height of their staff step as y, which fits only while text is
        // aligned on the baseline.
        const uint32_t oldAlign = dc.SetTextAlign(TA_BASELINE | TA_LEFT);
        DrawChord(dc, mapping);
        DrawBeams(dc, mapping);
        DrawLyrics(dc, mapping, false);
        dc.SetTextAlign(oldAlign);
    }
    // In front, the objects learn the stem direction (some show on one side only).
    if (IsForegroundPass() && GetGraphics())
        GetGraphics()->Draw(dc, mapping, CGraphicObjectList::LayerFront, nullptr, CGraphicObjectList::AnyPage,
                            IsStemUp() ? +1 : -1);
    if (smallFont)
        dc.SelectObject(oldFont);
}

void CChord::DrawChord(CDC& dc, const CViewMapping& mapping)
{
    if (m_nHeadCount == 0)
        return;
    const CItemEnvironment& env = GetItemEnvironment();
    const bool colorDisplay = IsItemColorDisplay();
    const bool currentVoice = IsItemCurrentVoice();
    // An invisible chord still shows in colour display when its voice is the current one, so that
    // it can be seen while editing.
    const bool visible = !IsInvisible() || (colorDisplay && currentVoice);
    const int s = GetStaffSpace();
    const CPoint origin = GetStaffOrigin();
    const int X = origin.x + GetX(true);
    // The heads stand on the target staff's middle line, while the stem end further down is
    // measured from the chord's own staff origin.
    const int headsY = origin.y + m_nCrossStaffDistance * s;
    const bool up = IsStemUp();
    const int hw = GetHeadWidth();
    const bool flipped = HasFlippedHead();
    const int voiceMode = env.GetStemMode(m_pOwner);
    // Multiplying before halving keeps odd heights exact: with s = 64, height 3 lies 96 units
    // above the middle line.
    auto heightY = [&](int height) { return headsY - s * height / 2; };

    // 1. Colour.
    const COLORREF oldText = dc.GetTextColor();
    const CPen oldPen = dc.GetCurrentPen();
    const CBrush oldBrush = dc.GetCurrentBrush();
    if (m_color != 0) {
        dc.SetTextColor(m_color);
        dc.SelectObject(CBrush(m_color));
        dc.SelectObject(CPen(PS_SOLID, 1, m_color));
    }
    // This replaces the text colour alone, so heads, dots, accidentals and the flag show it, while
    // the stem and tremolo strokes are handed m_color.
    if (colorDisplay && currentVoice && (m_tuplet.IsSet() || IsInvisible()))
        dc.SetTextColor(g_DisplayColors[IsInvisible() ? 5 : 4]);
    const COLORREF inkColor = m_color;

    // 2. Dots.
    if (visible && GetDots() > 0 && !AreDotsHidden()) {
        const int offset = GetDotOffset(IsInBeamGroup());
        // Up-stem chords carry their flipped heads on the right, so the dots move out by one head
        // width; with a down stem those heads lie left and the dots stay.
        const int dotX = mapping.DocToDeviceX(X + (flipped && up ? hw : 0) + m_voiceShift.dots) + mapping.ScaleX(offset);
        int heights[MaxHeads];
        for (int i = 0; i < m_nHeadCount; ++i)
            heights[i] = GetHeadHeight(i);
        // A dot must not sit on a line. Even heights are lines, so a head at 2 gets its dot at 3,
        // or at 1 when the voice's stems point down.
        if (m_nHeadCount == 1) {
            if (heights[0] % 2 == 0)
                heights[0] += voiceMode < 0 ? -1 : 1;
        } else {
            ArrangeChordDots(heights, m_nHeadCount, voiceMode >= 0);
        }
        for (int i = 0; i < m_nHeadCount; ++i) {
            const int y = mapping.DocToDeviceY(heightY(heights[i]));
            DrawGlyph(dc, dotX, y, kDot);
            if (GetDots() > 1)
                DrawGlyph(dc, dotX + mapping.ScaleX(s / 2), y, kDot);
        }
    }

    // 3. Heads and accidentals.
    const bool traditionalBreve = GetChordEnvironment().UseTraditionalBreve(m_pOwner);
    CFont bracketFont;
    // The bracket font is created at the first bracketed accidental and then shared by the chord's
    // other heads.
    bool haveBracketFont = false;
    for (int i = 0; i < m_nHeadCount; ++i) {
        const CNoteHead& head = m_heads[size_t(i)];
        const int y = heightY(GetHeadHeight(i));
        // A flipped head crosses to the other side of the stem: right of an up stem, left of a
        // down stem.
        const int shift = head.IsFlipped() ? (up ? hw : -hw) : 0;
        if (visible && head.GetShape() < kShapesDrawn)
            DrawGlyph(dc, mapping.DocToDeviceX(X + shift), mapping.DocToDeviceY(y),
                      HeadGlyph(m_nNoteValue, head.GetShape(), traditionalBreve));
        // An incoming tie suppresses the accidentals of the whole chord. The range test also keeps
        // shown + 3 inside the seven-entry table.
        const int shown = head.GetShownAccidental();
        if (!visible || IsTied(0) || shown < -3 || shown > 3)
            continue;
        // The wide accidentals stand one space further left.
        const bool wide = shown == -3 || shown == -2 || shown == 3;
        // Columns count in 1/32 space and head shifts in quarter spaces. With s = 64, a wide
        // accidental in column 40 and no shifts starts at X - 128 - 80 = X - 208.
        int ax = X - (wide ? 2 * s : s) - head.GetAccidentalColumn() * s / 32 + head.GetAccidentalShift() * s / 4 -
                 m_voiceShift.accidentals;
        if (head.IsAccidentalBracketed()) {
            ax -= s / 4;
            if (!haveBracketFont) {
                CFontRecord arial;
                arial.SetFaceName("Arial");
                arial.SetSize(60 * s);
                arial.CreateGdiFont(bracketFont, mapping);
                haveBracketFont = true;
            }
            // The accidental itself is a music glyph, so the music font must be selected again
            // before the TextOut that follows the brackets.
            const CFont musicFont = dc.SelectObject(bracketFont);
            const int by = mapping.DocToDeviceY(y + s / 2);
            dc.TextOut(mapping.DocToDeviceX(ax - 5 * s / 8), by, "(");
            dc.TextOut(mapping.DocToDeviceX(ax + (wide ? 2 * s : s) - s / 8), by, ")");
            dc.SelectObject(musicFont);
        }
        dc.TextOut(mapping.DocToDeviceX(ax), mapping.DocToDeviceY(y), kAccidentals[shown + 3]);
    }
    DrawTies(dc, mapping, s, origin.x, headsY);

    // 5. and 6. Extent, stem and flag.
    UpdateTopBottom(visible);
    const int stemLength = GetStemLength();
    // GetStemEndY() already contains the cross-staff distance; adding it to headsY would count
    // that distance twice.
    const int stemEndY = origin.y + GetStemEndY();
    const CPoint stemPoint = GetStemPoint(up);
    const int stemDevX = mapping.DocToDeviceX(X + stemPoint.x);
    if (visible && GetStemDirection() != kNoStem) {
        if (m_nNoteValue > 0) {
            const int width = std::max(1, mapping.ScaleX((s * GetAppState().m_nLineWidth[0] + 128) / 256));
            // The stem starts at the head farthest from its free end, so that it runs past every
            // head of the chord.
            const int headY = mapping.DocToDeviceY(heightY(up ? m_nLowestHeight : m_nHighestHeight) - stemPoint.y);
            const int endY = mapping.DocToDeviceY(stemEndY);
            // stemDevX is the outer edge of the stem: an up stem grows leftwards from it, a down
            // stem rightwards.
            DrawVerticalLine(&dc, stemDevX - (up ? width : 0), std::min(headY, endY), width, std::abs(headY - endY),
                             inkColor);
            const int beams = m_nNoteValue - 2;
            // Note value 3 has one flag. Values above 7 also use the fifth glyph, the last index
            // taken here; chords in a beam group get beams from DrawBeams instead.
            if (beams > 0 && !IsInBeamGroup()) {
                const int flag = std::min(beams, 5) - 1;
                DrawGlyph(dc, stemDevX, endY, up ? MusicGlyph::FlagUp[flag] : MusicGlyph::FlagDown[flag]);
            }
        }
    }

    // 4. Articulation (it needs the stem end).
    if (visible && GetArticulation() > 0) {
        CArticulationPlace place;
        place.code = GetArticulation();
        place.stemUp = up;
        place.voiceMode = voiceMode;
        place.lowest = m_nLowestHeight;
        place.highest = m_nHighestHeight;
        // The height is derived from the real stem end, because a beam may have moved it. With s =
        // 64 and an end 224 units above headsY it is 7, so an up stem gives beyondStem 8.
        const int endHeight = s > 0 ? 2 * (headsY - stemEndY) / s : 0;
        place.beyondStem = endHeight + (up ? 1 : -1);
        place.x = X;
        place.headsY = headsY;
        DrawArticulation(dc, mapping, place);
    }

    // 7. Tremolo strokes.
    if (visible && GetTremoloBars() > 0)
        DrawTremolo(dc, mapping, s, X, stemDevX, mapping.DocToDeviceY(stemEndY),
                    mapping.DocToDeviceY(heightY(up ? m_nHighestHeight : m_nLowestHeight)), stemLength, inkColor);

    // 8. Colour, brush and pen back.
    dc.SetTextColor(oldText);
    // Brush and pen go back before the ledger lines, which choose a colour of their own and do not
    // follow the chord's.
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);

    // 9. Ledger lines.
    if (visible)
        DrawLedgerLines(dc, mapping, s, X, headsY);
}

// Positions ending in Dev are device units, s and X layout units. The stem's device position
// serves the grace slash alone; ordinary strokes are placed from the head nearest the stem end.
void CChord::DrawTremolo(CDC& dc, const CViewMapping& mapping, int s, int X, int stemDevX, int stemEndDevY,
                         int headDevY, int stemLength, COLORREF color) const
{
    const int bars = GetTremoloBars();
    const bool up = IsStemUp();
    if (HasNoValue() && IsSmall() && m_nNoteValue == 3 && up && bars == 1) {
        // The slash of a grace note.
        const int u = mapping.ScaleY(s / 4);
        const int rise = mapping.ScaleY(s / 3);
        const int y = stemEndDevY + mapping.ScaleY(s);
        // The slash crosses the stem one space below its upper end, rising from left to right and
        // reaching further on the right.
        DrawBeam(&dc, stemDevX - 2 * u, y + rise, stemDevX + 3 * u, y - rise, std::max(1, mapping.ScaleY(s / 10)), 0,
                 0, color);
        return;
    }
    int cx = up ? X + GetHeadWidth() : X;
    // Whole notes and breves have no stem, so their strokes are centred on the head.
    if (m_nNoteValue <= 0)
        cx = X + GetHeadWidth() / 2;
    const int devX = mapping.DocToDeviceX(cx);
    const int half = mapping.ScaleY(s / 2);
    const int rise = mapping.ScaleY(s / 8);
    const int thickness = std::max(1, mapping.ScaleY((3 * s + 4) / 8));
    const int gap = 2 * mapping.ScaleY(s / 3);
    // Stem length is in half spaces, so a quarter of length times s is half the stem: the strokes
    // sit around its middle.
    const int along = mapping.ScaleY(stemLength * s / 4);
    const int centre = up ? headDevY - along - mapping.ScaleY(s / 2) : headDevY + along;
    for (int k = 0; k < bars; ++k) {
        // The strokes spread evenly about the centre: two lie half a gap either side, three at
        // -gap, 0 and +gap.
        const int y = centre + (2 * k - (bars - 1)) * gap / 2 - thickness / 2;
        DrawBeam(&dc, devX - half, y + rise, devX + half, y - rise, thickness, 0, 0, color);
    }
}

void CChord::DrawLedgerLines(CDC& dc, const CViewMapping& mapping, int s, int X, int headsY) const
{
    int l = 1;
    int h = -1;
    // A stave without lines has no ledger lines either.
    if (!GetItemEnvironment().GetLineSet(m_pOwner).GetOuterLines(l, h))
        return;
    const int lowest = m_nLowestHeight;
    const int highest = m_nHighestHeight;
    // The outer lines are in whole spaces, the heads in half spaces. On a staff from -2 to 2,
    // heads from -5 to 5 need no ledger line, as a head at 5 just rests on the top line.
    if (lowest >= 2 * l - 1 && highest <= 2 * h + 1)
        return;

    const bool up = IsStemUp();
    const int hw = GetHeadWidth();
    // The flipped heads farthest out below and above the staff.
    bool flippedBelow = false;
    bool flippedAbove = false;
    int farBelow = 0;
    int farAbove = 0;
    for (int i = 0; i < m_nHeadCount; ++i) {
        if (!m_heads[size_t(i)].IsFlipped())
            continue;
        const int height = GetHeadHeight(i);
        if (!flippedBelow || height < farBelow)
            farBelow = height;
        if (!flippedAbove || height > farAbove)
            farAbove = height;
        // Both flags are set together, so the first flipped head initialises both extremes and
        // later ones only widen them.
        flippedBelow = flippedAbove = true;
    }

    const bool colorDisplay = IsItemColorDisplay();
    const COLORREF color = colorDisplay && !IsItemCurrentVoice() ? g_DisplayColors[1] : RGB(0, 0, 0);
    const CPen pen(PS_SOLID, std::max(1, mapping.ScaleY(s / 6)), color);
    const CPen oldPen = dc.SelectObject(pen);
    // The position is in whole spaces from the middle line. Each line overhangs the head by 3/8
    // space, and an extended one also covers the flipped head's side.
    auto line = [&](int position, bool extended) {
        int x0 = X - 12 * s / 32;
        int x1 = X + hw + 12 * s / 32;
        if (extended) {
            if (up)
                x1 += hw;
            else
                x0 -= hw;
        }
        const int y = mapping.DocToDeviceY(headsY - s * position);
        dc.MoveTo(mapping.DocToDeviceX(x0), y);
        dc.LineTo(mapping.DocToDeviceX(x1), y);
    };
    // Division truncates towards zero, so a head at -7 hangs below ledger line -3 without getting
    // line -4. Lines beyond the farthest flipped head keep normal width.
    for (int p = l - 1; p >= lowest / 2; --p)
        line(p, flippedBelow && farBelow / 2 <= p);
    for (int p = h + 1; p <= highest / 2; ++p)
        line(p, flippedAbove && farAbove / 2 >= p);
    dc.SelectObject(oldPen);
}

// Replaces ascending head heights by dot heights, all odd and distinct. Near heads form clusters
// with dots two steps apart, centred on the cluster; clusters whose dots would collide are merged
// and centred again.
void ArrangeChordDots(int* heights, int n, bool upward)
{
    if (n <= 0)
        return;
    struct Cluster {
        int first;  // index of the first head
        int count;
        int low;
        int high;
        int dot;    // first dot height
    };
    // Plain division would round negative sums towards zero: a lone head at 0 with upward false
    // gives -1 / 4, which must be -1 for its dot to land at -1 and not at 1.
    auto floorDiv = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    auto place = [&](Cluster& c) {
        const int u = upward ? 1 : 0;
        // The result is odd, hence in a space. Heads at 0 and 2 give a first dot of 1 upward (dots
        // 1 and 3), otherwise -1 (dots -1 and 1).
        c.dot = 2 * floorDiv(u + c.low + c.high - 2 * (c.count % 2) + 1, 4) - 2 * (c.count / 2) + 1;
    };
    std::vector<Cluster> clusters;
    for (int i = 0; i < n; ++i) {
        if (!clusters.empty() && heights[i] - heights[i - 1] < 3) {
            Cluster& c = clusters.back();
            ++c.count;
            c.high = heights[i];
        } else {
            clusters.push_back({i, 1, heights[i], heights[i], 0});
        }
    }
    // A merged cluster may now reach a neighbour, so everything is placed again after each merge.
    // Every merge removes one cluster, which ends the loop.
    for (bool merged = true; merged;) {
        merged = false;
        for (Cluster& c : clusters)
            place(c);
        for (size_t k = 0; k + 1 < clusters.size(); ++k) {
            Cluster& a = clusters[k];
            const Cluster& b = clusters[k + 1];
            // Compares the top dot of one cluster with the lowest of the next. Upward, heads 0 to
            // 4 have dots -1 to 7 and a head at 7 also wants 7; merged, the six dots run from -1
            // to 9.
            if (a.dot + 2 * (a.count - 1) >= b.dot) {
                a.high = b.high;
                a.count += b.count;
                clusters.erase(clusters.begin() + long(k) + 1);
                merged = true;
                // The erase invalidates b and shifts the later clusters, so the scan starts
                // afresh.
                break;
            }
        }
    }
    for (const Cluster& c : clusters)
        for (int j = 0; j < c.count; ++j)
            heights[c.first + j] = c.dot + 2 * j;
}
