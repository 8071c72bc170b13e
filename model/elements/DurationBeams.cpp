// The beams of a beam group, drawn by the first element of the group.
#include "model/draw/DrawPrimitives.h"
#include "model/draw/ViewMapping.h"
#include "model/elements/DurationItem.h"
#include "model/elements/ItemEnvironment.h"

#include <algorithm>
#include <vector>

namespace {

// One group member as the beam code sees it. GetRightHookTarget fills in only beams and ticks, so
// HookPointsLeft must not read the other fields.
struct BeamStem {
    int beams;     // note value - 2
    bool up;
    int ticks;
    int x;         // device pixels
    int stemEnd;   // layout units from the staff origin
};

// Subgroup breaks after the first 20 are not recorded, and the secondary beams run on through
// them.
constexpr size_t kMaxBreaks = 20;

// The hook of a member alone at its beam level points at the neighbour
// with more beams, or at equal beams the longer one; the group's ends
// point inward.
bool HookPointsLeft(int k, int n, const BeamStem* prev, const BeamStem* next)
{
    // The two end tests come first because prev is null for the first member and next may be null
    // for the last.
    if (k == 0)
        return false;
    if (k == n - 1)
        return true;
    // A full tie goes left: with equal beams and equal ticks on both sides the result is true.
    return prev->beams >= next->beams && (prev->beams > next->beams || prev->ticks >= next->ticks);
}

// A hook's length in layout units.
int HookLength(int half, bool small)
{
    // With half = 16 a hook is 36 units long, or 21 in a small group.
    return small ? half * 21 / 16 : half * 9 / 4;
}

}  // namespace

// Collects the group's members, draws the first beam in one piece from the first stem to the last,
// then adds levels 2 to 5 parallel to it, each only where the members have that many beams.
void CDurationItem::DrawBeams(CDC& dc, const CViewMapping& mapping) const
{
    // The group size counts the members after this one, so an element with size 0 draws nothing.
    const int count = GetBeamGroupSize() + 1;
    if (count < 2)
        return;
    const CItemEnvironment& env = GetItemEnvironment();
    const int half = GetStaffSpace() / 2;
    const CPoint origin = GetStaffOrigin();

    std::vector<BeamStem> stems;
    std::vector<int> breaks;  // element indexes a subgroup break stands before
    bool allSmall = true;
    bool allInvisible = true;
    bool sameColor = true;
    for (int i = 0; i < count; ++i) {
        const CDurationItem* item = this;
        if (i > 0) {
            item = dynamic_cast<const CDurationItem*>(env.GetItemAt(m_pOwner, int(GetIndex()) + i));
            if (!item)
                break;  // a group reaching past the voice ends where it does
        }
        const bool up = item->IsStemUpForBeams();
        BeamStem stem;
        stem.beams = item->GetNoteValue() - 2;
        stem.up = up;
        stem.ticks = item->GetDuration().GetTicks();
        stem.x = mapping.DocToDeviceX(item->GetX(true) + origin.x) + mapping.ScaleX(item->GetStemXOffsetForBeams(up));
        stem.stemEnd = item->GetStemEnd();
        stems.push_back(stem);
        // A break is stored as the index of the element after the marked one. The last announced
        // member is left out, as no piece could follow it.
        if (i < count - 1 && item->GetBeamMode() == beamSubgroup && breaks.size() < kMaxBreaks)
            breaks.push_back(i + 1);
        allSmall = allSmall && item->IsSmall();
        allInvisible = allInvisible && item->IsInvisible();
        sameColor = sameColor && item->GetColor() == m_color;
    }
    const int n = int(stems.size());
    if (n < 2 || allInvisible)
        return;
    // If the group ended early, a break may lie past the collected stems and would index outside
    // them: with two stems found, a mark on the second gives break 2, which is dropped.
    std::erase_if(breaks, [n](int b) { return b >= n; });
    const COLORREF color = sameColor ? m_color : RGB(0, 0, 0);

    const int hook = mapping.ScaleX(HookLength(half, allSmall));
    const int g = mapping.ScaleY(allSmall ? (2 * half + 1) / 3 : half);
    int gap = mapping.ScaleY(allSmall ? half * 18 / 16 : half * 27 / 16);
    // Keeps the white between two beams thinner than a beam after rounding to pixels: g = 4 and
    // gap = 8 become gap = 7.
    if (g > 1 && gap >= 2 * g)
        gap = 2 * g - 1;

    const BeamStem& first = stems.front();
    const BeamStem& last = stems.back();
    const int x0 = first.x;
    const int xe = last.x + (last.up ? 1 : 2);
    const int a = mapping.DocToDeviceY(origin.y) + mapping.ScaleY(first.stemEnd) + (first.up ? -1 : 1 - g);
    // Every level uses this one rise, which keeps the beams parallel.
    const int rise = mapping.ScaleY(last.stemEnd - first.stemEnd);

    DrawBeam(&dc, x0, a, xe - 1, a + rise, g, 0, 0, color);

    for (int level = 2; level <= 5; ++level) {
        for (int k = 0; k < n; ++k) {
            if (stems[size_t(k)].beams < level)
                continue;
            // k to l is the longest run of neighbours that reach this level: beam counts 1, 2, 2,
            // 1 give one run at level 2, from member 1 to member 2.
            int l = k;
            while (l + 1 < n && stems[size_t(l + 1)].beams >= level)
                ++l;
            // Further beams are stacked from the stem end towards the heads, downwards for up
            // stems. A run that begins the group takes its direction from its last member, any
            // other run from its first.
            const bool up = (k == 0 ? stems[size_t(l)] : stems[size_t(k)]).up;
            const int y = a + (up ? 1 : -1) * (level - 1) * gap;
            int clipLeft = stems[size_t(k)].x;
            int clipRight = stems[size_t(l)].x;
            if (k == l) {
                const bool left = HookPointsLeft(k, n, k > 0 ? &stems[size_t(k - 1)] : nullptr,
                                                 k + 1 < n ? &stems[size_t(k + 1)] : nullptr);
                if (left)
                    clipLeft -= hook;
                else
                    clipRight += hook;
            }
            // Subgroup breaks cut the secondary beams into pieces.
            for (size_t m = 0; m <= breaks.size(); ++m) {
                // Piece m spans from the first stem after one break to the last stem before the
                // next. Four stems with a break at 2 give the pieces x0 to stem 1 and stem 2 to
                // xe.
                const int pieceLeft = m == 0 ? x0 : stems[size_t(breaks[m - 1])].x;
                const int pieceRight = m == breaks.size() ? xe : stems[size_t(breaks[m] - 1)].x;
                const int left = std::max(pieceLeft, clipLeft);
                const int right = std::min(pieceRight, clipRight);
                // The full line from x0 to xe is passed along with the clip range, so each piece
                // lies on the group's slope.
                if (left < right)
                    DrawBeam(&dc, x0, y, xe, y + rise, g, left, right, color);
            }
            k = l;
        }
    }
}

// Returns the next member if this one has a hook pointing right at it, with the hook's length in
// layout units, not pixels. In all other cases the result is null and length is 0.
const CDurationItem* CDurationItem::GetRightHookTarget(int& length) const
{
    length = 0;
    if (!IsBeamGrouped())
        return nullptr;
    const CItemEnvironment& env = GetItemEnvironment();
    const int index = int(GetIndex());
    // The group's first element counts this one among its further members.
    const CDurationItem* start = nullptr;
    for (int j = 0; j <= index && j <= 0xFF; ++j) {
        const auto* item = j == 0 ? this : dynamic_cast<const CDurationItem*>(env.GetItemAt(m_pOwner, index - j));
        if (!item)
            return nullptr;
        // An element j places back is the start if its count reaches this far: for the third
        // member, j = 2 and the first element's size must be at least 2. At j = 0 a size of 0 does
        // not make a start.
        if (item->GetBeamGroupSize() >= j && (j > 0 || item->GetBeamGroupSize() > 0)) {
            start = item;
            break;
        }
        if (!item->IsBeamGrouped())
            return nullptr;
    }
    if (!start)
        return nullptr;
    const int first = int(start->GetIndex());
    const int k = index - first;
    const int count = start->GetBeamGroupSize() + 1;
    // The last member's hook points left, so it has no target here.
    if (k + 1 >= count)
        return nullptr;
    std::vector<BeamStem> stems;
    std::vector<const CDurationItem*> items;
    bool allSmall = true;
    for (int i = 0; i < count; ++i) {
        const auto* item = dynamic_cast<const CDurationItem*>(env.GetItemAt(m_pOwner, first + i));
        if (!item)
            break;  // as the drawing: the group ends where its elements do
        BeamStem stem{};
        stem.beams = item->GetNoteValue() - 2;
        stem.ticks = int(item->GetDuration().GetTicks());
        stems.push_back(stem);
        items.push_back(item);
        allSmall = allSmall && item->IsSmall();
    }
    const int n = int(stems.size());
    // Tested again because fewer members may have been collected than the start announced.
    if (k + 1 >= n)
        return nullptr;
    const int beams = stems[size_t(k)].beams;
    // A hook is a beam level this member reaches and neither neighbour does.
    if (beams < 2 || stems[size_t(k + 1)].beams >= beams || (k > 0 && stems[size_t(k - 1)].beams >= beams))
        return nullptr;
    if (HookPointsLeft(k, n, k > 0 ? &stems[size_t(k - 1)] : nullptr, &stems[size_t(k + 1)]))
        return nullptr;
    length = HookLength(GetStaffSpace() / 2, allSmall);
    return items[size_t(k + 1)];
}
