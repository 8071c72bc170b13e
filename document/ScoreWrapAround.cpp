// Automatic wrap-around: redistributing the bars of a system over systems,
// a fixed number per system or as many as best fill the printable width.
#include "document/PageLayout.h"
#include "document/Score.h"
#include "document/actions/SelectionRecord.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/DurationItem.h"
#include "model/elements/VoiceItem.h"
#include "platform/MulDiv.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

bool Score::RunScoreWrapAroundUniform(int n, int k)
{
    if (k < 1)
        return false;
    // The bars are counted on times alone: the systems the splits make are
    // formatted once, after the last split.
    const int first = n;
    bool split = false;
    for (;;) {
        const CVoice* voice = GetVoice(n, 0, 0);
        if (!voice)
            break;
        std::vector<int> ends;
        const int m = voice->GetBarStarts(&ends);
        if (k >= m || size_t(k) > ends.size())
            break;
        ScoreAddress at{n, 0, 0, ends[size_t(k - 1)]};
        if (!SplitSystem(at, false))
            break;
        split = true;
        ++n;
    }
    if (split) {
        FormatSystems(first, n);
        // The systems the splits made count their bars on from the one
        // before.
        RenumberBars();
        LayoutPages(false);
        RepaintAllViews(*this);
    }
    return split;
}

namespace {

// Whether any rest or chord of the system carries graphic objects: slurs and
// tuplet brackets look at their notes at every format of their system.
bool CarriesGraphics(const CSystem& system)
{
    for (int s = 0; s < system.GetStaffCount(); ++s) {
        const CStaff* staff = system.GetStaff(s);
        for (int v = 0; v < staff->GetVoiceCount(); ++v)
            for (const CVoiceItem* item : staff->GetVoice(v)->GetElements())
                if (item && item->IsNoteOrRest() && static_cast<const CDurationItem*>(item)->GetGraphics())
                    return true;
    }
    return false;
}

// The layout of the music of a system before element end of its first
// voice (and before that time and rank in every other voice), laid out on a
// copy: what the system keeps when it is split there. Natural (unjustified),
// the spacing runs left to right, so the positions of all but the last bars
// of the copy are those of the whole system.
std::unique_ptr<CSystem> Opening(const CSystem& system, const CVoice& first, int end, bool natural)
{
    const CVoiceItem* at = first.GetAt(end);
    if (!at)
        return nullptr;
    const CDuration time = at->GetStart();
    const int rank = at->GetSortRank();
    auto copy = std::make_unique<CSystem>(system);
    copy->SetFlags(natural ? (system.GetFlags() & ~CSystem::FlagJustify) | CSystem::FlagNaturalSpacing
                           : system.GetFlags());
    for (int s = 0; s < system.GetStaffCount() && s < copy->GetStaffCount(); ++s) {
        const CStaff* from = system.GetStaff(s);
        CStaff* to = copy->GetStaff(s);
        to->SetMeter(from->GetMeter());
        for (int v = 0; v < from->GetVoiceCount() && v < to->GetVoiceCount(); ++v) {
            const CVoice* source = from->GetVoice(v);
            CVoice* target = to->GetVoice(v);
            const int count = source == &first ? end : source->FindIndexAtTime(time, rank);
            for (int i = 0; i < count && i < source->GetCount(); ++i)
                target->InsertElement(source->GetAt(i)->Clone());
        }
    }
    copy->PlaceStaves();
    copy->Format();
    return copy;
}

// Whether the bars of the system before the position of its first voice
// stay within the width once split off and formatted.
bool OpeningFits(const CSystem& system, const CVoice& first, int end, int width)
{
    const std::unique_ptr<CSystem> copy = Opening(system, first, end, false);
    return !copy || copy->GetMusicEnd() <= width;
}

// The barline before the given position, else the first barline, so that
// at least one bar stays. The barlines are in order.
int BarlineBefore(const std::vector<int>& barlines, int position)
{
    int before = barlines.empty() ? position : std::min(position, barlines.front());
    for (int b : barlines)
        if (b < position)
            before = b;
    return before;
}

// The break of a system whose opening up to the position runs past the
// width: the last barline before it whose opening fits, else the first.
int EarlierBreak(const CSystem& system, const CVoice& first, const std::vector<int>& barlines, int position,
                 int width)
{
    for (auto it = barlines.rbegin(); it != barlines.rend(); ++it)
        if (*it < position && OpeningFits(system, first, *it, width))
            return *it;
    return !barlines.empty() && barlines.front() < position ? barlines.front() : position;
}

// The candidate whose natural x best fills the width.
int BestCandidate(const CVoice& measured, std::vector<int> candidates, int width)
{
    std::vector<unsigned> scores;
    scores.reserve(candidates.size());
    for (int c : candidates) {
        const int x = measured.GetAt(c)->GetX(false);
        scores.push_back(unsigned(x < width ? MulDiv(10000, x, width) : MulDiv(10000, width, x)));
    }
    // The exchange sort leaves the highest score last; among equal highest
    // scores, the one this order leaves there.
    for (size_t i = 0; i < scores.size(); ++i)
        for (size_t j = i + 1; j < scores.size(); ++j)
            if (scores[j] < scores[i]) {
                std::swap(scores[i], scores[j]);
                std::swap(candidates[i], candidates[j]);
            }
    return candidates.back();
}

}  // namespace

bool Score::RunScoreWrapAround(int n)
{
    // A system made by a split of this run has seen only its times so far.
    // Its natural positions are measured on a copy of its opening bars, so
    // that the rest of the score is laid out once, as its own systems, not
    // once for every split before it. Graphic objects would see the
    // positions of every intermediate layout: such a system is laid out
    // whole, each time.
    //
    // No system of the run ends past the printable width: where its
    // spacing cannot bring the chosen bars within it, the break moves to an
    // earlier barline.
    const bool opening = GetSystem(n) && !CarriesGraphics(*GetSystem(n));
    bool split = false;
    bool result = false;
    {
        // Bar numbers are counted once, at the end.
        RenumberDeferral deferral(*this);
        int windowBars = 8;
        for (;;) {
            CSystem* system = GetSystem(n);
            const CVoice* voice = GetVoice(n, 0, 0);
            if (!system || !voice)
                break;
            const int width = PageLayout::GetPrintableWidth(*this) - system->GetIndent();
            const int limit = MulDiv(width, 3, 2);
            const bool fresh = split && opening;

            // Natural positions, not stretched ones, tell how much fits.
            std::unique_ptr<CSystem> copy;
            const CVoice* measured = voice;
            std::vector<int> candidates;
            if (fresh && width > 0) {
                std::vector<int> barlines;
                voice->GetBarlineIndexes(barlines);
                for (int bars = windowBars; bars + 1 < int(barlines.size()); bars *= 2) {
                    copy = Opening(*system, *voice, barlines[size_t(bars)], true);
                    const CVoice* v = copy && copy->GetStaff(0) ? copy->GetStaff(0)->GetVoice(0) : nullptr;
                    std::vector<int> inCopy;
                    if (v)
                        v->GetBarlineIndexes(inCopy);
                    // The copy's last bar and its end may differ from the
                    // whole system's: only the barlines before are read, and
                    // the copy is long enough when they reach past the limit.
                    inCopy.resize(inCopy.size() >= 2 ? inCopy.size() - 2 : 0);
                    if (!inCopy.empty() && v->GetXAtIndex(inCopy.back()) > limit) {
                        measured = v;
                        candidates = std::move(inCopy);
                        break;
                    }
                    copy.reset();
                }
            }
            if (!copy) {
                {
                    const uint32_t flags = system->GetFlags();
                    system->SetFlags((flags & ~CSystem::FlagJustify) | CSystem::FlagNaturalSpacing);
                    system->Format();
                    system->SetFlags(flags & ~CSystem::FlagFormatPending);
                }
                voice->GetBarlineIndexes(candidates);
            }
            if (width <= 0)
                candidates.clear();
            // Every barline but the end, for a break moved earlier.
            std::vector<int> barlines = candidates;
            if (!barlines.empty() && barlines.back() == voice->GetCount())
                barlines.pop_back();
            while (!candidates.empty() && measured->GetXAtIndex(candidates.back()) > limit)
                candidates.pop_back();
            if (!candidates.empty() && measured->GetXAtIndex(candidates.back()) < MulDiv(width, 1, 2))
                candidates.clear();
            int chosen = 0;
            if (candidates.empty() || (!copy && candidates.back() == voice->GetCount())) {
                // The rest is at most one and a half widths: it stays whole,
                // unless its spacing cannot bring it within the width.
                system->Format();
                if (system->GetMusicEnd() <= width || barlines.empty()) {
                    result = true;
                    break;
                }
                chosen = opening ? EarlierBreak(*system, *voice, barlines, voice->GetCount(), width)
                                 : BarlineBefore(barlines, voice->GetCount());
            } else {
                chosen = BestCandidate(*measured, candidates, width);
                if (opening && !OpeningFits(*system, *voice, chosen, width))
                    chosen = EarlierBreak(*system, *voice, barlines, chosen, width);
            }
            ScoreAddress at{n, 0, 0, chosen};
            if (opening) {
                if (!SplitSystem(at, false))
                    break;
                system->Format();
                // The next copy starts with room for two such systems.
                windowBars = std::max(8, 2 * voice->GetBarStarts(nullptr) + 2);
            } else {
                if (!SplitSystem(at))
                    break;
                // Graphic objects keep no copy: the split is joined again
                // and made at the barline before while the system runs past
                // the width.
                while (GetSystem(n)->GetMusicEnd() > width && !barlines.empty() && chosen > barlines.front()) {
                    ScoreAddress next{n + 1, 0, 0, 0};
                    if (!JoinSystems(next))
                        break;
                    chosen = BarlineBefore(barlines, chosen);
                    ScoreAddress again{n, 0, 0, chosen};
                    if (!SplitSystem(again))
                        break;
                }
            }
            split = true;
            ++n;
        }
    }
    // The systems the splits made count their bars on from the one before.
    if (split || std::exchange(m_bRenumberPending, false)) {
        m_bRenumberPending = false;
        RenumberBars();
    }
    if (split) {
        LayoutPages(false);
        RepaintAllViews(*this);
    }
    return result;
}
