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
#include "model/containers/VoiceCursor.h"
#include "model/elements/VoiceItem.h"

#include <algorithm>
#include <vector>

namespace {

// Where a system could end: just before the first element of a bar all
// its voices begin together (an index of the first voice of the first
// staff) and the x at which the system would end there.
struct BarEnd {
    int index = 0;
    int x = 0;
};

// The bar ends of the system that every voice of every staff shares, as
// the system is spaced now: after a barline or a computed bar marker (the
// system would end at its x), and before a key or time signature that
// starts a bar (at its left edge), as the bars are counted; end is the x
// of the end of its music, the last bar end.
std::vector<BarEnd> CommonBarEnds(const CSystem& system, int end)
{
    std::vector<BarEnd> ends;
    const CStaff* staff = system.GetStaff(0);
    const CVoice* voice = staff ? staff->GetVoice(0) : nullptr;
    if (!voice)
        return ends;
    const int count = voice->GetCount();
    CVoiceCursor cursor;
    cursor.Attach(voice, 1);
    for (; !cursor.IsAtEnd(); cursor.Next()) {
        const CVoiceItem* item = cursor.GetElement();
        const int type = item->GetType();
        int index = 0, x = 0;
        if (type == CVoiceItem::typeBarline || type == CVoiceItem::typeBarMarker) {
            index = cursor.GetIndex() + 1;
            x = item->GetX(false);
        } else if ((type == CVoiceItem::typeKeySig || type == CVoiceItem::typeTimeSig) && !item->GetStart().IsZero()) {
            index = cursor.GetIndex();
            x = voice->GetXAtIndex(index);
        } else {
            continue;
        }
        if (index <= 0 || index >= count || (!ends.empty() && ends.back().index >= index))
            continue;
        if (system.IsCommonOnset(voice->GetAt(index)->GetStart()))
            ends.push_back({index, x});
    }
    if (count > 0)
        ends.push_back({count, end});
    return ends;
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
    {
        // Bar numbers are counted once, at the end.
        RenumberDeferral deferral(*this);
        for (int n = std::max(first, 0); n < GetSystemCount(); ++n) {
            CSystem* system = m_systems[size_t(n)];
            if (!GetVoice(n, 0, 0))
                continue;
            const uint32_t flags = system->GetFlags();
            int window = maxBars > 0 ? maxBars : kUnboundedWindow;
            std::vector<BarEnd> ends;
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
                ends = CommonBarEnds(*system, system->GetLineWidth());
                const int limit = maxBars > 0 ? std::min<int>(maxBars, int(ends.size())) : int(ends.size());
                take = 0;
                while (take < limit && ends[size_t(take)].x <= width)
                    ++take;
                // Without a number of bars, all of them fitting asks for more.
                if (maxBars > 0 || take < int(ends.size()) || n + 1 >= GetSystemCount())
                    break;
                window *= 2;
            }
            if (ends.empty())
                continue;
            bool tight = false;
            const int limit = maxBars > 0 ? std::min<int>(maxBars, int(ends.size())) : int(ends.size());
            if (take < limit) {
                // One bar more, spaced as tight as a justified system may
                // be; a bar wider than the line alone is spaced as tight as
                // the spacing allows.
                for (const int factor : CSystem::kTighterFactors) {
                    int firstNoteX = -1, naturalWidth = 0;
                    system->SpaceHorizontally(firstNoteX, naturalWidth, factor);
                    const std::vector<BarEnd> tighter = CommonBarEnds(*system, naturalWidth);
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
            if (take < int(ends.size())) {
                ScoreAddress at{n, 0, 0, ends[size_t(take - 1)].index};
                SplitSystem(at, false);
            }
            // The layout spaces a line that runs past the paper as tight as
            // it found the bars fit. Where the music reaches beyond where a
            // bar end stands (a signature's end), its last bar goes on to
            // the next system.
            system->Format();
            while (take > 1 && system->GetMusicEnd() > width) {
                ScoreAddress at{n, 0, 0, ends[size_t(take - 2)].index};
                if (!SplitSystem(at, false))
                    break;
                --take;
                tight = false;
                system->Format();
            }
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
