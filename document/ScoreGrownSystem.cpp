// A system that note entry or a paste makes run past the printable width
// breaks by itself, in the same undo step as the edit: music the program's
// own commands put on a line stays on the paper, and it sounds as it would
// in one long system.
//
// The break falls only where every voice of every staff that goes on ends
// a bar (CSystem::GetCommonBarEnds), so no note moves in time. The system it
// makes carries on the music of the one before (CSystem::FlagRunsOn): an
// edit that changes how the music reaches that boundary, or leaves room
// before it, brings the following music back into the edited system and
// breaks it again, so that the bars stay whole and each system holds as
// many of the following bars as fit. A boundary the user made (Return, a
// read file, the wrap-around) is never moved.
#include "document/PageLayout.h"
#include "document/Score.h"
#include "document/actions/SelectionRecord.h"
#include "document/actions/SystemActions.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/VoiceItem.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

int WidthFor(const Score& score, const CSystem& system)
{
    return PageLayout::GetPrintableWidth(score) - system.GetIndent();
}

bool HasMusic(const CVoice& voice)
{
    for (const CVoiceItem* item : voice.GetElements())
        if (item->HasDuration())
            return true;
    return false;
}

// The same staves (by template) with the same voices: the music of one can
// run on into the other voice by voice.
bool SameVoices(const CSystem& a, const CSystem& b)
{
    if (a.GetStaffCount() != b.GetStaffCount())
        return false;
    for (int s = 0; s < a.GetStaffCount(); ++s) {
        const CStaff* x = a.GetStaff(s);
        const CStaff* y = b.GetStaff(s);
        if (x->GetTemplateIndex() != y->GetTemplateIndex() || x->GetVoiceCount() != y->GetVoiceCount())
            return false;
    }
    return true;
}

int32_t MusicEndTime(const CSystem& system)
{
    int32_t end = 0;
    for (int s = 0; s < system.GetStaffCount(); ++s)
        for (int v = 0; v < system.GetStaff(s)->GetVoiceCount(); ++v)
            end = std::max(end, system.GetStaff(s)->GetVoice(v)->GetEndTime().GetTicks());
    return end;
}

// Whether the voice's last bar is complete: its last note or rest carries
// the computed bar marker, or a written barline follows it.
bool EndsWithWholeBar(const CVoice& voice)
{
    for (int i = voice.GetCount() - 1; i >= 0; --i) {
        const CVoiceItem* item = voice.GetAt(i);
        if (item->GetType() == CVoiceItem::typeBarline)
            return true;
        if (!item->HasDuration())
            continue;
        for (const CVoiceItem* a = item->GetAttachedItem(); a; a = a->GetAttachedItem())
            if (a->GetType() == CVoiceItem::typeBarMarker)
                return true;
        return false;
    }
    return true;
}

// Whether the music of system m runs on into the next one as it would in
// one system: every voice that goes on there ends where system m ends, at
// the end of a whole bar. Otherwise its notes would sound at another time,
// or its bars be cut, than in one system.
bool RunsOnWhole(const CSystem& m, const CSystem& next)
{
    const int32_t end = MusicEndTime(m);
    for (int s = 0; s < next.GetStaffCount(); ++s)
        for (int v = 0; v < next.GetStaff(s)->GetVoiceCount(); ++v) {
            if (!HasMusic(*next.GetStaff(s)->GetVoice(v)))
                continue;
            const CVoice* before = m.GetStaff(s)->GetVoice(v);
            if (before->GetEndTime().GetTicks() != end || !EndsWithWholeBar(*before))
                return false;
        }
    return true;
}

// The x of the left edge of the first note or rest of the system, and of
// the end of its first bar shared by all voices (or of its music).
int FirstBarWidth(const CSystem& system)
{
    int start = INT_MAX;
    for (int s = 0; s < system.GetStaffCount(); ++s)
        for (int v = 0; v < system.GetStaff(s)->GetVoiceCount(); ++v)
            for (const CVoiceItem* item : system.GetStaff(s)->GetVoice(v)->GetElements())
                if (item->HasDuration()) {
                    start = std::min(start, item->GetX(false) - item->GetLeftExtent());
                    break;
                }
    if (start == INT_MAX)
        return 0;
    const std::vector<CSystem::CommonBarEnd> ends = system.GetCommonBarEnds();
    return (ends.empty() ? system.GetMusicEnd() : ends.front().x) - start;
}

// An address of the selection, held by the element it names while systems
// are split and joined (they move elements, they do not copy them).
struct Followed {
    ScoreAddress address;
    const CVoiceItem* element = nullptr;
    bool behind = false;
};

Followed Follow(const Score& score, const ScoreAddress& address)
{
    Followed followed{address};
    const CVoice* voice = score.GetVoice(address);
    if (!voice || voice->IsEmpty())
        return followed;
    if (address.element >= 0 && address.element < voice->GetCount()) {
        followed.element = voice->GetAt(address.element);
    } else {
        followed.element = voice->GetAt(address.element < 0 ? 0 : voice->GetCount() - 1);
        followed.behind = address.element >= 0;
    }
    return followed;
}

// After the systems first ... first + before - 1 became first ... first +
// after - 1: the address on its element again; addresses below move by the
// difference.
ScoreAddress Refollow(const Score& score, const Followed& followed, int first, int before, int after)
{
    ScoreAddress address = followed.address;
    if (address.system < first)
        return address;
    if (address.system >= first + before) {
        address.system += after - before;
        return address;
    }
    if (followed.element)
        for (int m = first; m < first + after; ++m) {
            ScoreAddress at = address;
            at.system = m;
            const CVoice* voice = score.GetVoice(at);
            for (int i = 0; voice && i < voice->GetCount(); ++i)
                if (voice->GetAt(i) == followed.element) {
                    at.element = i + (followed.behind ? 1 : 0);
                    return at;
                }
        }
    address.system = std::min(address.system, first + after - 1);
    return address;
}

}  // namespace

std::optional<CSystem::CommonBarEnd> Score::LastFittingBarEnd(int n, int width)
{
    const CSystem* system = GetSystem(n);
    if (!system)
        return std::nullopt;
    // The whole layout places a bar line no further right than the opening
    // that ends there: the spacing runs left to right, and only a line
    // shorter than the width is stretched. Bar lines it places past the
    // width cannot end bars that fit.
    std::vector<CSystem::CommonBarEnd> candidates;
    for (const CSystem::CommonBarEnd& end : system->GetCommonBarEnds())
        if (end.x <= width)
            candidates.push_back(end);
    // Each try splits a copy in the system's place, so that it is laid out
    // as the system itself would be, and leaves the system's elements (and
    // whoever names them) alone.
    CSystem* whole = RemoveSystemAt(n);
    std::optional<CSystem::CommonBarEnd> chosen;
    for (auto it = candidates.rbegin(); it != candidates.rend() && !chosen; ++it) {
        CSystem* trial = whole->Clone();
        InsertSystemAt(n, trial);
        trial->PlaceStaves();
        ScoreAddress at{n, it->staff, it->voice, it->element};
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

int Score::NaturalMusicEnd(int n)
{
    CSystem* system = GetSystem(n);
    if (!system || !(system->GetFlags() & CSystem::FlagJustify))
        return system ? system->GetMusicEnd() : 0;
    CSystem* whole = RemoveSystemAt(n);
    CSystem* trial = whole->Clone();
    trial->SetFlags(trial->GetFlags() & ~CSystem::FlagJustify);
    InsertSystemAt(n, trial);
    trial->PlaceStaves();
    trial->Format();
    const int end = trial->GetMusicEnd();
    delete RemoveSystemAt(n);
    InsertSystemAt(n, whole);
    return end;
}

int Score::BreakGrownSystem(int n, CSelection& selection, std::initializer_list<ScoreAddress*> also)
{
    CSystem* system = GetSystem(n);
    if (!system)
        return 0;
    // The layout before the edit: a system that ran past the width then
    // (read from a file, or kept whole by a join) is the user's to break.
    const int endBefore = system->GetMusicEnd();
    const bool within = endBefore <= WidthFor(*this, *system);
    system->Format();
    auto pastWidth = [&](int m) { return GetSystem(m)->GetMusicEnd() > WidthFor(*this, *GetSystem(m)); };
    // The following music comes back into system m where it would no
    // longer run on whole, or where its first bar fits in the room left;
    // never into a system the user keeps past the width.
    auto needsJoin = [&](int m) {
        const CSystem* current = GetSystem(m);
        const CSystem* next = GetSystem(m + 1);
        if (!next || !(next->GetFlags() & CSystem::FlagRunsOn) || !SameVoices(*current, *next) || pastWidth(m + 1))
            return false;
        if (!RunsOnWhole(*current, *next))
            return true;
        // Room for the next bar: measured at the natural spacing, which a
        // justified system stretches to the line.
        return NaturalMusicEnd(m) + FirstBarWidth(*next) <= WidthFor(*this, *current);
    };
    if (!m_bBreakGrownSystems || !((within && pastWidth(n)) || needsJoin(n)))
        return 0;

    // The tries and changes below must not lay out or repaint the system
    // the idle work is busy with: another one is brought up to date now,
    // this one waits, and gets its idle work back when nothing changes.
    if (m_nActiveSystem >= 0 && m_nActiveSystem != n)
        SetActiveSystem(-1, 0);
    const bool active = m_nActiveSystem == n;
    const int activeStaff = m_nActiveStaff;
    const int idleState = m_nIdleState;
    const int idleStaff = m_nIdleStaffCounter;
    EndRepaintRound();
    m_nActiveSystem = -1;
    m_nIdleState = 0;

    std::vector<ScoreAddress*> addresses{&selection.GetAnchor(), &selection.GetEnd()};
    addresses.insert(addresses.end(), also.begin(), also.end());
    std::vector<Followed> followed;
    for (const ScoreAddress* address : addresses)
        followed.push_back(Follow(*this, *address));
    std::vector<std::unique_ptr<CSplitJoinSystemAction>> changes;
    int splits = 0, joins = 0;
    {
        // Bar numbers are counted once, at the end.
        RenumberDeferral deferral(*this);
        int m = n;
        int32_t joinedAt = -1;
        // Each round either joins one system on or splits one off; a join
        // always follows a split or the edit, so the rounds are bounded.
        for (int round = 0; round < 4 * GetSystemCount() + 8; ++round) {
            CSystem* current = GetSystem(m);
            const bool mayBreak = m > n || within;
            if (needsJoin(m)) {
                CSelection at;
                at.SetEnd(ScoreAddress{m + 1, 0, 0, 0});
                at.SetAnchor(at.GetEnd());
                auto action = std::make_unique<CSplitJoinSystemAction>(*this, true, at);
                const int32_t joinTime = MusicEndTime(*current);
                ScoreAddress address = at.GetEnd();
                if (!JoinSystems(address, false))
                    break;
                GetSystem(m)->Format();
                changes.push_back(std::move(action));
                ++joins;
                joinedAt = joinTime;
                continue;
            }
            if (!mayBreak || !pastWidth(m))
                break;
            const std::optional<CSystem::CommonBarEnd> at = LastFittingBarEnd(m, WidthFor(*this, *current));
            if (!at)
                break;
            CSelection place;
            place.SetEnd(ScoreAddress{m, at->staff, at->voice, at->element});
            place.SetAnchor(place.GetEnd());
            auto action = std::make_unique<CSplitJoinSystemAction>(*this, false, place);
            ScoreAddress address = place.GetEnd();
            if (!SplitSystem(address, false))
                break;
            GetSystem(m + 1)->SetFlags(GetSystem(m + 1)->GetFlags() | CSystem::FlagRunsOn);
            GetSystem(m)->Format();
            GetSystem(m + 1)->Format();
            changes.push_back(std::move(action));
            ++splits;
            // Split again where the music was joined on: what follows is
            // as it was.
            if (at->time.GetTicks() == joinedAt)
                break;
            joinedAt = -1;
            ++m;
        }
    }
    m_bRenumberPending = false;
    if (changes.empty()) {
        if (active) {
            m_nActiveSystem = n;
            m_nActiveStaff = activeStaff;
            m_nIdleState = idleState;
            m_nIdleStaffCounter = idleStaff;
        }
        return 0;
    }
    for (size_t i = 0; i < addresses.size(); ++i) {
        *addresses[i] = Refollow(*this, followed[i], n, 1 + joins, 1 + splits);
        ClampCursor(*addresses[i]);
    }
    const CSelectionRecord after = CSelectionRecord::From(selection);
    for (auto& action : changes) {
        action->m_after = after;
        AddAction(std::move(action));
    }
    // The new systems count their bars on from the one before: the layout
    // renumbers them.
    LayoutPages(false);
    RepaintAllViews(*this);
    return int(changes.size());
}
