#include "document/actions/SelectionRecord.h"

#include "document/Score.h"

CSelectionRecord CSelectionRecord::From(const CSelection& selection)
{
    CSelectionRecord r;
    r.anchor = selection.GetAnchor();
    r.end = selection.GetEnd();
    r.block = selection.GetBlockFlag();
    r.singleHead = selection.GetSingleHead();
    return r;
}

CSelection CSelectionRecord::ToSelection() const
{
    CSelection s;
    s.SetAnchor(anchor);
    s.SetEnd(end);
    s.SetBlockFlag(block);
    s.SetSingleHead(singleHead);
    return s;
}

namespace {
template <class F>
void ForEachScoreView(Score& score, F&& f)
{
    // A copy: invalidating may not change the list, but a view that detaches
    // while being told must not disturb the loop.
    const std::vector<CDocumentView*> views = score.GetViews();
    for (CDocumentView* view : views)
        if (auto* scoreView = dynamic_cast<CScoreSelectionView*>(view))
            f(*scoreView);
}
}  // namespace

void CSelectionRecord::Restore(Score& score) const
{
    const CSelection selection = ToSelection();
    score.NoteScoreViewsRepainted();
    ForEachScoreView(score, [&](CScoreSelectionView& view) {
        view.GetViewSelection() = selection;
        view.InvalidateWithErase();
    });
}

void SetAllScoreViewCursors(Score& score, const ScoreAddress& address)
{
    score.NoteScoreViewsRepainted();
    ForEachScoreView(score, [&](CScoreSelectionView& view) {
        CSelection& s = view.GetViewSelection();
        s.SetAnchor(address);
        s.SetEnd(address);
        s.SetBlockFlag(0);
        s.SetSingleHead(CSelection::NoHead);
        view.InvalidateWithErase();
    });
}

void RepaintAllViews(Score& score)
{
    score.NoteScoreViewsRepainted();
    score.UpdateAllViews(nullptr, 0, 0);
}
