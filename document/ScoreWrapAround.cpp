// Automatic wrap-around: redistributing the bars of a system over systems,
// a fixed number per system or as many as best fill the printable width.
#include "document/PageLayout.h"
#include "document/Score.h"
#include "document/actions/SelectionRecord.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/VoiceItem.h"
#include "platform/MulDiv.h"

#include <algorithm>
#include <vector>

namespace {

// The x at which the music of the voice ends.
int VoiceWidth(const CVoice& voice)
{
    return voice.IsEmpty() ? 0 : voice.GetXAtIndex(voice.GetCount());
}

// The x at which the music of the system ends, over all its voices.
int SystemWidth(const CSystem& system)
{
    int width = 0;
    for (int s = 0; s < system.GetStaffCount(); ++s) {
        const CStaff* staff = system.GetStaff(s);
        for (int v = 0; v < staff->GetVoiceCount(); ++v)
            width = std::max(width, VoiceWidth(*staff->GetVoice(v)));
    }
    return width;
}

}  // namespace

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
        for (int i = first; i <= n && i < GetSystemCount(); ++i)
            GetSystem(i)->Format();
        LayoutPages(false);
        RepaintAllViews(*this);
    }
    return split;
}

bool Score::RunScoreWrapAround(int n)
{
    for (;;) {
        CSystem* system = GetSystem(n);
        const CVoice* voice = GetVoice(n, 0, 0);
        if (!system || !voice)
            return false;
        // Natural positions, not stretched ones, tell how much fits.
        const bool justified = (system->GetFlags() & CSystem::FlagJustify) != 0;
        if (justified) {
            system->SetFlags(system->GetFlags() & ~CSystem::FlagJustify);
            system->Format();
        }
        std::vector<int> candidates;
        voice->GetBarlineIndexes(candidates);
        const int width = PageLayout::GetPrintableWidth(*this) - system->GetIndent();
        if (width <= 0)
            candidates.clear();
        while (!candidates.empty() && voice->GetXAtIndex(candidates.back()) > MulDiv(width, 3, 2))
            candidates.pop_back();
        if (!candidates.empty() && voice->GetXAtIndex(candidates.back()) < MulDiv(width, 1, 2))
            candidates.clear();
        if (justified)
            system->SetFlags(system->GetFlags() | CSystem::FlagJustify);
        // The rest is at most one and a half widths: it stays whole.
        if (candidates.empty() || candidates.back() == voice->GetCount()) {
            system->Format();
            return true;
        }
        std::vector<unsigned> scores;
        scores.reserve(candidates.size());
        for (int c : candidates) {
            const int x = voice->GetAt(c)->GetX(false);
            scores.push_back(unsigned(x < width ? MulDiv(10000, x, width) : MulDiv(10000, width, x)));
        }
        // The exchange sort leaves the highest score last; among equal
        // highest scores, the one this order leaves there.
        for (size_t i = 0; i < scores.size(); ++i)
            for (size_t j = i + 1; j < scores.size(); ++j)
                if (scores[j] < scores[i]) {
                    std::swap(scores[i], scores[j]);
                    std::swap(candidates[i], candidates[j]);
                }
        ScoreAddress at{n, 0, 0, candidates.back()};
        if (!SplitSystem(at))
            return false;
        ++n;
    }
}

int Score::SplitOverwideSystems()
{
    int splits = 0;
    for (int n = 0; n < GetSystemCount(); ++n) {
        CSystem* system = GetSystem(n);
        const CVoice* voice = GetVoice(n, 0, 0);
        if (!system || !voice)
            continue;
        const int width = PageLayout::GetPrintableWidth(*this) - system->GetIndent();
        if (SystemWidth(*system) <= width)
            continue;
        std::vector<int> candidates;
        voice->GetBarlineIndexes(candidates);
        if (!candidates.empty() && candidates.back() == voice->GetCount())
            candidates.pop_back();
        if (candidates.empty())
            continue;
        // The last barline whose right side still lies within the width;
        // else the first, so that at least one bar stays.
        int chosen = candidates.front();
        for (int c : candidates) {
            const CVoiceItem* barline = voice->GetAt(c - 1);
            if (barline && barline->GetX(false) + barline->GetRightSpace() <= width)
                chosen = c;
        }
        ScoreAddress at{n, 0, 0, chosen};
        if (SplitSystem(at))
            ++splits;
    }
    return splits;
}
