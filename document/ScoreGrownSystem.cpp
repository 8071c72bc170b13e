// A system that typing or a paste makes run past the printable width breaks
// by itself, as the user's Split would break it, in the same undo step as
// the edit: music the program's own commands put on a line stays on the
// paper.
#include "document/PageLayout.h"
#include "document/Score.h"
#include "document/actions/SelectionRecord.h"
#include "document/actions/SystemActions.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/VoiceItem.h"

#include <memory>
#include <utility>
#include <vector>

namespace {

int WidthFor(const Score& score, const CSystem& system)
{
    return PageLayout::GetPrintableWidth(score) - system.GetIndent();
}

// The element an address names in system n, or the last one of its voice
// when the address stands behind it at the end. Splits move elements, so
// the address is found again by the element.
struct Followed {
    const CVoiceItem* element = nullptr;
    bool behind = false;
};

Followed Follow(const Score& score, const ScoreAddress& address, int n)
{
    const CVoice* voice = address.system == n ? score.GetVoice(address) : nullptr;
    if (!voice || voice->IsEmpty())
        return {};
    if (address.element >= 0 && address.element < voice->GetCount())
        return {voice->GetAt(address.element), false};
    return {voice->GetAt(address.element < 0 ? 0 : voice->GetCount() - 1), address.element >= 0};
}

// After system n was split in two: the address on its element again, in
// whichever half it went; addresses of the systems below move down by one.
void Refollow(const Score& score, ScoreAddress& address, const Followed& followed, int n)
{
    if (address.system > n) {
        ++address.system;
        return;
    }
    if (!followed.element)
        return;
    for (int m : {n, n + 1}) {
        ScoreAddress at = address;
        at.system = m;
        const CVoice* voice = score.GetVoice(at);
        for (int i = 0; voice && i < voice->GetCount(); ++i)
            if (voice->GetAt(i) == followed.element) {
                at.element = i + (followed.behind ? 1 : 0);
                address = at;
                return;
            }
    }
}

}  // namespace

int Score::LastFittingBarline(int n, int width)
{
    const CVoice* voice = GetVoice(n, 0, 0);
    if (!voice)
        return -1;
    std::vector<int> barlines;
    voice->GetBarlineIndexes(barlines);
    // The whole layout places a barline no further right than the opening
    // that ends there: the spacing runs left to right, and only a line
    // shorter than the width is stretched. Barlines it places past the
    // width cannot end bars that fit.
    std::vector<int> candidates;
    for (int b : barlines)
        if (b > 0 && b < voice->GetCount() && voice->GetAt(b - 1)->GetX(false) <= width)
            candidates.push_back(b);
    if (candidates.empty())
        return -1;
    // Each try splits a copy in the system's place, so that it is laid out
    // as the system itself would be, and leaves the system's elements (and
    // whoever names them) alone.
    CSystem* whole = RemoveSystemAt(n);
    int chosen = -1;
    for (auto it = candidates.rbegin(); it != candidates.rend() && chosen < 0; ++it) {
        CSystem* trial = whole->Clone();
        InsertSystemAt(n, trial);
        trial->PlaceStaves();
        ScoreAddress at{n, 0, 0, *it};
        if (SplitSystem(at, false)) {
            trial->Format();
            if (trial->GetMusicEnd() <= WidthFor(*this, *trial))
                chosen = *it;
            delete RemoveSystemAt(n + 1);
        }
        delete RemoveSystemAt(n);
    }
    InsertSystemAt(n, whole);
    return chosen;
}

int Score::BreakGrownSystem(int n, CSelection& selection)
{
    CSystem* system = GetSystem(n);
    if (!system)
        return 0;
    // A system that ran past the width before the edit (read from a file,
    // or made so by a later change of format) is the user's to break.
    const bool within = system->GetMusicEnd() <= WidthFor(*this, *system);
    system->Format();
    if (!within || system->GetMusicEnd() <= WidthFor(*this, *system))
        return 0;
    // The tries and splits below must not lay out or repaint the system the
    // idle work is busy with: another one is brought up to date now, this
    // one waits, and gets its idle work back when nothing is split.
    if (m_nActiveSystem >= 0 && m_nActiveSystem != n)
        SetActiveSystem(-1, 0);
    const bool active = m_nActiveSystem == n;
    const int activeStaff = m_nActiveStaff;
    const int idleState = m_nIdleState;
    const int idleStaff = m_nIdleStaffCounter;
    EndRepaintRound();
    m_nActiveSystem = -1;
    m_nIdleState = 0;
    std::vector<std::unique_ptr<CSplitJoinSystemAction>> splits;
    {
        // Bar numbers are counted once, at the end.
        RenumberDeferral deferral(*this);
        for (int m = n; GetSystem(m) && GetSystem(m)->GetMusicEnd() > WidthFor(*this, *GetSystem(m)); ++m) {
            const int barline = LastFittingBarline(m, WidthFor(*this, *GetSystem(m)));
            if (barline < 0)
                break;
            CSelection at;
            at.SetEnd(ScoreAddress{m, 0, 0, barline});
            at.SetAnchor(at.GetEnd());
            auto action = std::make_unique<CSplitJoinSystemAction>(*this, false, at);
            const Followed anchor = Follow(*this, selection.GetAnchor(), m);
            const Followed end = Follow(*this, selection.GetEnd(), m);
            ScoreAddress address = at.GetEnd();
            if (!SplitSystem(address, false))
                break;
            GetSystem(m)->Format();
            GetSystem(m + 1)->Format();
            Refollow(*this, selection.GetAnchor(), anchor, m);
            Refollow(*this, selection.GetEnd(), end, m);
            splits.push_back(std::move(action));
        }
    }
    m_bRenumberPending = false;
    if (splits.empty()) {
        if (active) {
            m_nActiveSystem = n;
            m_nActiveStaff = activeStaff;
            m_nIdleState = idleState;
            m_nIdleStaffCounter = idleStaff;
        }
        return 0;
    }
    ClampCursor(selection.GetAnchor());
    ClampCursor(selection.GetEnd());
    const CSelectionRecord after = CSelectionRecord::From(selection);
    for (auto& action : splits) {
        action->m_after = after;
        AddAction(std::move(action));
    }
    // The new systems count their bars on from the one before: the layout
    // renumbers them.
    LayoutPages(false);
    RepaintAllViews(*this);
    return int(splits.size());
}
