/*
 * Collapses or swaps a selection's two addresses and works out what the pair marks. GetKind
 * depends on the order of its tests: an empty score comes first, then a single head, then
 * differing systems, and only then the block flag.
 */
#include "model/selection/Selection.h"

#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/selection/ScoreSystems.h"

#include <utility>

void CSelection::CollapseToEnd()
{
    m_anchor = m_end;
    m_block = 0;
    m_singleHead = NoHead;
}

void CSelection::CollapseToStart()
{
    const ScoreAddress first = GetFirst();
    m_anchor = first;
    m_end = first;
    m_block = 0;
    m_singleHead = NoHead;
}

void CSelection::Swap()
{
    std::swap(m_anchor, m_end);
}

namespace {

// A block that covers all of hi's system counts as the whole system.
bool CoversSystem(const CSystem* system, const ScoreAddress& lo, const ScoreAddress& hi)
{
    if (!system)
        return false;
    const int staves = system->GetStaffCount();
    // With 4 staves the block must run from staff 0 to staff 3, whatever its voices. Only a system
    // with a single staff is judged by voices.
    if (staves >= 2)
        return lo.staff == 0 && hi.staff == staves - 1;
    if (staves == 1) {
        const int voices = system->GetStaff(0)->GetVoiceCount();
        if (voices == 1)
            return true;
        if (voices > 1)
            return lo.voice == 0 && hi.voice == voices - 1;
    }
    return false;
}

}  // namespace

int CSelection::GetKind(const CScoreSystems& score) const
{
    if (score.GetSystemCount() == 0)
        return kindCursor;
    const ScoreAddress& lo = GetFirst();
    const ScoreAddress& hi = GetLast();
    if (HasSingleHead())
        return kindSingleHead;
    // Tested before the block flag, so a range that crosses systems marks whole systems even
    // without the flag.
    if (lo.system != hi.system)
        return kindSystems;
    if (!IsBlock()) {
        if (lo.staff == hi.staff && lo.voice == hi.voice)
            return lo.element == hi.element ? kindCursor : kindVoiceRange;
        return kindTimeRange;
    }
    if (CoversSystem(score.GetSystem(hi.system), lo, hi))
        return kindSystems;
    return lo.staff == hi.staff ? kindVoiceBlock : kindStaffBlock;
}
