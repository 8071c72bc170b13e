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
// are split and joined (they move elements, they do not copy them), and by
// the one before it.
struct Followed {
    ScoreAddress address;
    const CVoiceItem* element = nullptr;
    const CVoiceItem* previous = nullptr;
    bool behind = false;
};

Followed Follow(const Score& score, const ScoreAddress& address, bool previous)
{
    Followed followed{address};
    const CVoice* voice = score.GetVoice(address);
    if (!voice || voice->IsEmpty())
        return followed;
    if (address.element >= 0 && address.element < voice->GetCount()) {
        followed.element = voice->GetAt(address.element);
        followed.previous = previous ? voice->GetAt(address.element - 1) : nullptr;
    } else {
        followed.element = voice->GetAt(address.element < 0 ? 0 : voice->GetCount() - 1);
        followed.behind = address.element >= 0;
    }
    return followed;
}

// Where the element stands in systems first ... last - 1 of the address's
// staff and voice.
bool Find(const Score& score, ScoreAddress& at, const CVoiceItem* element, int first, int last)
{
    for (int m = first; element && m < last; ++m) {
        ScoreAddress place = at;
        place.system = m;
        const CVoice* voice = score.GetVoice(place);
        for (int i = 0; voice && i < voice->GetCount(); ++i)
            if (voice->GetAt(i) == element) {
                place.element = i;
                at = place;
                return true;
            }
    }
    return false;
}

// After the systems first ... first + before - 1 became first ... first +
// after - 1: the address on its element again; addresses below move by the
// difference. Followed with the element before it, a place a split fell at
// stays behind that one, at the end of the first system.
ScoreAddress Refollow(const Score& score, const Followed& followed, int first, int before, int after)
{
    ScoreAddress address = followed.address;
    if (address.system < first)
        return address;
    if (address.system >= first + before) {
        address.system += after - before;
        return address;
    }
    ScoreAddress at = address;
    if (Find(score, at, followed.element, first, first + after)) {
        ScoreAddress previous = address;
        if (followed.previous && Find(score, previous, followed.previous, first, at.system)) {
            ++previous.element;
            return previous;
        }
        at.element += followed.behind ? 1 : 0;
        return at;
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
    const std::vector<CSystem::CommonBarEnd> candidates = system->GetCommonBarEnds();
    if (candidates.empty())
        return std::nullopt;
    // Each try splits a copy in the system's place, so that it is laid out
    // as the system itself would be, and leaves the system's elements (and
    // whoever names them) alone.
    CSystem* whole = RemoveSystemAt(n);
    auto fits = [&](const CSystem::CommonBarEnd& end) {
        CSystem* trial = whole->Clone();
        InsertSystemAt(n, trial);
        trial->PlaceStaves();
        ScoreAddress at{n, end.staff, end.voice, end.element};
        bool fit = false;
        if (SplitSystem(at, false)) {
            trial->Format();
            fit = trial->GetMusicEnd() <= WidthFor(*this, *trial);
            delete RemoveSystemAt(n + 1);
        }
        delete RemoveSystemAt(n);
        return fit;
    };
    // The more bars the first part keeps, the wider it is: the last that
    // fits is searched by halves, starting at the last bar line the whole
    // layout places within the width (where it mostly is; a justified
    // layout that had to be compressed may place it further right).
    int lo = -1, hi = int(candidates.size());
    int next = 0;
    for (int i = 0; i < hi; ++i)
        if (candidates[size_t(i)].x <= width)
            next = i;
    while (hi - lo > 1) {
        const int mid = next > lo && next < hi ? next : (lo + hi) / 2;
        if (fits(candidates[size_t(mid)])) {
            lo = mid;
            next = mid + 1;
        } else {
            hi = mid;
            next = mid - 1;
        }
    }
    InsertSystemAt(n, whole);
    if (lo < 0)
        return std::nullopt;
    return candidates[size_t(lo)];
}

bool Score::MoveAcrossRunningOn(ScoreAddress& address, int direction) const
{
    const int other = address.system + (direction > 0 ? 1 : -1);
    const CSystem* current = GetSystem(address.system);
    const CSystem* next = GetSystem(direction > 0 ? other : address.system);
    if (other < 0 || !current || !GetSystem(other) || !next || !(next->GetFlags() & CSystem::FlagRunsOn) ||
        !SameVoices(*current, *GetSystem(other)))
        return false;
    if (address.staff < 0 || address.staff >= current->GetStaffCount())
        return false;
    const CVoice* voice = GetSystem(other)->GetStaff(address.staff)->GetVoice(address.voice);
    const int count = voice ? voice->GetCount() : 0;
    for (int k = 0; k < count; ++k) {
        const int i = direction > 0 ? k : count - 1 - k;
        if (voice->GetAt(i)->IsChord()) {
            address = ScoreAddress{other, address.staff, address.voice, i};
            return true;
        }
    }
    return false;
}

int Score::AtNaturalSpacing(int n, const std::function<int(const CSystem&)>& measure)
{
    CSystem* system = GetSystem(n);
    if (!system)
        return 0;
    if (!(system->GetFlags() & CSystem::FlagJustify))
        return measure(*system);
    CSystem* whole = RemoveSystemAt(n);
    CSystem* trial = whole->Clone();
    trial->SetFlags(trial->GetFlags() & ~CSystem::FlagJustify);
    InsertSystemAt(n, trial);
    trial->PlaceStaves();
    trial->Format();
    const int value = measure(*trial);
    delete RemoveSystemAt(n);
    InsertSystemAt(n, whole);
    return value;
}

int Score::BreakGrownSystem(int n, CSelection& selection, std::initializer_list<ScoreAddress*> also,
                            CaretSide side)
{
    CSystem* system = GetSystem(n);
    if (!system)
        return 0;
    // The layout before the edit: a system that ran past the width then
    // (read from a file, or kept whole by a join) is the user's to break.
    // A system the break itself had to leave past the width waits for a
    // bar end to split at.
    const int endBefore = system->GetMusicEnd();
    const bool within = endBefore <= WidthFor(*this, *system) || (system->GetFlags() & CSystem::FlagBreakPending);
    system->Format();
    auto pastWidth = [&](int m) { return GetSystem(m)->GetMusicEnd() > WidthFor(*this, *GetSystem(m)); };
    // The following music comes back into system m where it would no
    // longer run on whole, or where its first bar fits in the room left;
    // never into a system the user keeps past the width.
    auto needsJoin = [&](int m) {
        const CSystem* current = GetSystem(m);
        const CSystem* next = GetSystem(m + 1);
        if (!next || !(next->GetFlags() & CSystem::FlagRunsOn) || !SameVoices(*current, *next))
            return false;
        if (pastWidth(m + 1) && !(next->GetFlags() & CSystem::FlagBreakPending))
            return false;
        if (!RunsOnWhole(*current, *next))
            return true;
        // Room for the next bar: both measured at the natural spacing, which
        // a justified system stretches to the line (a one-bar system's bar
        // would else take the whole line, and never come back).
        const int end = AtNaturalSpacing(m, [](const CSystem& system) { return system.GetMusicEnd(); });
        return end + AtNaturalSpacing(m + 1, FirstBarWidth) <= WidthFor(*this, *current);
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
        followed.push_back(Follow(*this, *address, side == CaretSide::behindPrevious));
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
                // Where the next system's music starts in every voice, when
                // it ran on whole: a split there gives it back as it was.
                const int32_t joinTime = RunsOnWhole(*current, *GetSystem(m + 1)) ? MusicEndTime(*current) : -1;
                ScoreAddress address = at.GetEnd();
                if (!JoinSystems(address, false))
                    break;
                GetSystem(m)->Format();
                changes.push_back(std::move(action));
                ++joins;
                joinedAt = joinTime;
                continue;
            }
            if (!pastWidth(m))
                current->SetFlags(current->GetFlags() & ~CSystem::FlagBreakPending);
            if (!mayBreak || !pastWidth(m))
                break;
            const std::optional<CSystem::CommonBarEnd> at = LastFittingBarEnd(m, WidthFor(*this, *current));
            if (!at) {
                current->SetFlags(current->GetFlags() | CSystem::FlagBreakPending);
                break;
            }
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
            if (at->time.GetTicks() == joinedAt && !pastWidth(m + 1))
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
