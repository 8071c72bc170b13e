// Systems filled with the bars that follow them: each system takes as many
// of the next bars as fit the printable width, up to a number of bars, and
// a system that misses the line by no more than a justified system may be
// compressed is spaced that much tighter instead of losing its last bar.
//
// One pass down the systems: each is laid out with the bars it holds and
// those of the systems joined on to reach the number it may take, split
// after the bars that fit, and the rest goes on to the next system. Every
// system is laid out a few times at most, with at most about twice the bars
// it may take, so the time grows with the number of bars, not its square.
#include "document/PageLayout.h"
#include "document/Score.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"

#include <algorithm>
#include <vector>

namespace {

// Where the system could end as it is spaced now: at each bar end its
// voices share, and at the end of its music (end: its x; no place to split).
std::vector<CSystem::CommonBarEnd> PlacesToEnd(const CSystem& system, int end)
{
    std::vector<CSystem::CommonBarEnd> ends = system.GetCommonBarEnds();
    CSystem::CommonBarEnd last;
    last.x = end;
    last.element = -1;
    ends.push_back(last);
    return ends;
}

// Splits system n of the score before the bar end.
bool SplitAt(Score& score, int n, const CSystem::CommonBarEnd& end)
{
    ScoreAddress at{n, end.staff, end.voice, end.element};
    return end.element >= 0 && score.SplitSystem(at, false);
}

// With no number of bars set, a system is laid out with about this many at
// first, and twice as many while they all fit.
constexpr int kUnboundedWindow = 16;

}  // namespace

Score::FillResult Score::FillSystems(int first, int maxBars, const std::function<void(int, int)>& progress)
{
    FillResult result;
    int total = 0;
    for (const CSystem* system : m_systems)
        total += system->GetBarCount();
    int placed = 0;
    // Each system's bar number as the renumbering at the end will give it,
    // before the system's last layout: the number's ink above the first
    // staff counts in the room the staves may take.
    int64_t number = 1;
    if (first > 0 && first <= GetSystemCount())
        number = int64_t(m_systems[size_t(first) - 1]->GetFirstBarNumber()) + m_systems[size_t(first) - 1]->GetBarCount();
    const auto numbered = [&](CSystem& system) {
        if (ShowsBarNumbers())
            number = PageLayout::NumberSystem(system, number);
    };
    {
        // Bar numbers are counted once, at the end.
        RenumberDeferral deferral(*this);
        for (int n = std::max(first, 0); n < GetSystemCount(); ++n) {
            CSystem* system = m_systems[size_t(n)];
            if (!GetVoice(n, 0, 0)) {
                numbered(*system);
                number += system->GetBarCount();
                continue;
            }
            const uint32_t flags = system->GetFlags();
            int window = maxBars > 0 ? maxBars : kUnboundedWindow;
            std::vector<CSystem::CommonBarEnd> ends;
            int width = 0;
            int take = 0;
            for (;;) {
                // The bars the system may take, from the systems after it.
                while (n + 1 < GetSystemCount() && system->GetBarCount() < window) {
                    ScoreAddress next{n + 1, 0, 0, 0};
                    if (!JoinSystems(next, false))
                        break;
                }
                // Natural positions tell what fits.
                system->SetFlags((flags & ~CSystem::FlagJustify) | CSystem::FlagNaturalSpacing);
                system->Format();
                system->SetFlags(flags);
                width = PageLayout::GetPrintableWidth(*this) - system->GetIndent();
                ends = PlacesToEnd(*system, system->GetLineWidth());
                const int limit = maxBars > 0 ? std::min<int>(maxBars, int(ends.size())) : int(ends.size());
                take = 0;
                while (take < limit && ends[size_t(take)].x <= width)
                    ++take;
                // Without a number of bars, all of them fitting asks for more.
                if (maxBars > 0 || take < int(ends.size()) || n + 1 >= GetSystemCount())
                    break;
                window *= 2;
            }
            if (ends.empty()) {
                numbered(*system);
                number += system->GetBarCount();
                continue;
            }
            bool tight = false;
            const int limit = maxBars > 0 ? std::min<int>(maxBars, int(ends.size())) : int(ends.size());
            if (take < limit) {
                // One bar more, spaced as tight as a justified system may
                // be; a bar wider than the line alone is spaced as tight as
                // the spacing allows.
                for (const int factor : CSystem::kTighterFactors) {
                    int firstNoteX = -1, naturalWidth = 0;
                    system->SpaceHorizontally(firstNoteX, naturalWidth, factor);
                    const std::vector<CSystem::CommonBarEnd> tighter = PlacesToEnd(*system, naturalWidth);
                    if (size_t(take) < tighter.size() && tighter[size_t(take)].x <= width) {
                        tight = true;
                        break;
                    }
                }
                if (tight || take == 0) {
                    ++take;
                    tight = true;
                }
            }
            if (take < int(ends.size()))
                SplitAt(*this, n, ends[size_t(take - 1)]);
            numbered(*system);
            // The layout spaces a line that runs past the paper as tight as
            // it found the bars fit. Where the music reaches beyond where a
            // bar end stands (a signature's end), its last bar goes on to
            // the next system.
            system->Format();
            while (take > 1 && system->GetMusicEnd() > width) {
                if (!SplitAt(*this, n, ends[size_t(take - 2)]))
                    break;
                --take;
                tight = false;
                system->Format();
            }
            number += system->GetBarCount();
            result.compressed += tight ? 1 : 0;
            if (take == 1 && system->GetMusicEnd() > width)
                ++result.overwide;
            placed += take;
            if (progress)
                progress(std::min(placed, total), total);
        }
    }
    RenumberBars();
    return result;
}
