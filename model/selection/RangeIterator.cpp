/*
 * Picks the walk that fits a selection: the kind is worked out against the score, and the two
 * ordered addresses supply the bounds. The caller owns the iterator.
 */
#include "model/selection/RangeIterator.h"

#include "model/selection/ScoreSystems.h"
#include "model/selection/Selection.h"
#include "model/selection/SingleVoiceIterator.h"
#include "model/selection/StaffSpanIterator.h"
#include "model/selection/SystemSpanIterator.h"
#include "model/selection/TimeRangeIterator.h"
#include "model/selection/VoiceSpanIterator.h"

std::unique_ptr<CRangeIterator> CRangeIterator::Create(const CSelection& selection, const CScoreSystems& score)
{
    // Either order will do: the walks go from the earlier address.
    const ScoreAddress& a = selection.GetFirst();
    const ScoreAddress& b = selection.GetLast();
    switch (selection.GetKind(score)) {
    case CSelection::kindSingleHead:
    case CSelection::kindVoiceRange:
        // The later element index is an exclusive end here: elements 2 and 5 give 2, 3 and 4. The
        // staff and system walks below include their last index.
        return std::make_unique<CSingleVoiceIterator>(score.GetVoice(a), a.element, b.element);
    case CSelection::kindVoiceBlock:
        return std::make_unique<CVoiceSpanIterator>(score.GetStaff(a.system, a.staff), a.voice, b.voice);
    case CSelection::kindStaffBlock:
        return std::make_unique<CStaffSpanIterator>(score.GetSystem(a.system), a.staff, b.staff);
    case CSelection::kindSystems:
        return std::make_unique<CSystemSpanIterator>(score, a.system, b.system);
    case CSelection::kindTimeRange:
        // Takes whole addresses, because its bounds are the times and ranks found at the two
        // elements.
        return std::make_unique<CTimeRangeIterator>(score, a, b);
    default:
        return nullptr;
    }
}
