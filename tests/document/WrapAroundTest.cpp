// Automatic wrap-around of a system: uniform and optimal distribution of its
// bars, and the split of systems wider than the printable width.
#include "tests/document/StructureTestSupport.h"

#include "document/PageLayout.h"
#include "model/elements/VoiceItem.h"

#include <vector>

namespace {

std::vector<int> BarsPerSystem(Score& score)
{
    std::vector<int> bars;
    for (int n = 0; n < score.GetSystemCount(); ++n)
        bars.push_back(score.GetVoice(n, 0, 0)->GetBarStarts(nullptr));
    return bars;
}

// The natural x of the element at each barline candidate of system n.
std::vector<int> CandidateX(Score& score, int n, std::vector<int>& candidates)
{
    candidates.clear();
    score.GetVoice(n, 0, 0)->GetBarlineIndexes(candidates);
    std::vector<int> xs;
    for (int c : candidates)
        xs.push_back(c < score.GetVoice(n, 0, 0)->GetCount() ? score.GetVoice(n, 0, 0)->GetAt(c)->GetX(false) : -1);
    return xs;
}

int AvailableWidth(Score& score, int n)
{
    return PageLayout::GetPrintableWidth(score) - score.GetSystem(n)->GetIndent();
}

// Sets the right margin so that the available width of system 0 is width.
void SetAvailableWidth(Score& score, int width)
{
    const int now = AvailableWidth(score, 0);
    score.SetMargins(score.GetLeftMargin(), score.GetTopMargin(), score.GetRightMargin() + now - width,
                     score.GetBottomMargin());
    ASSERT_EQ(AvailableWidth(score, 0), width);
}

TEST(WrapAroundUniform, PutsTheGivenNumberOfBarsIntoEachSystem)
{
    StructureScore s(1, 2, 10);
    ASSERT_EQ(BarsPerSystem(s.score), (std::vector<int>{10}));
    EXPECT_TRUE(s.score.RunScoreWrapAroundUniform(0, 4));
    EXPECT_EQ(BarsPerSystem(s.score), (std::vector<int>{4, 4, 2}));
    // Every staff follows the first.
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(s.Voice(n, 1).GetBarStarts(nullptr), BarsPerSystem(s.score)[size_t(n)]) << n;

    // As many bars per system as the system has, or more: nothing changes.
    StructureScore t(1, 1, 6);
    const std::vector<uint8_t> before = t.Bytes();
    for (int k : {6, 7, 50}) {
        EXPECT_FALSE(t.score.RunScoreWrapAroundUniform(0, k)) << k;
        EXPECT_EQ(t.Bytes(), before) << k;
    }
    EXPECT_FALSE(t.score.RunScoreWrapAroundUniform(0, 0));
    EXPECT_FALSE(t.score.RunScoreWrapAroundUniform(3, 2)) << "no such system";
}

TEST(WrapAroundUniform, FormattingOnceAtTheEndGivesWhatFormattingEverySplitGives)
{
    // The splits of one run see only times; the result must not show it.
    StructureScore batched(1, 2, 9);
    StructureScore stepwise(1, 2, 9);
    ASSERT_TRUE(batched.score.RunScoreWrapAroundUniform(0, 2));
    for (int n = 0;; ++n) {
        std::vector<int> ends;
        const int m = stepwise.Voice(n).GetBarStarts(&ends);
        if (m <= 2)
            break;
        ScoreAddress at{n, 0, 0, ends[1]};
        ASSERT_TRUE(stepwise.score.SplitSystem(at));
    }
    EXPECT_EQ(BarsPerSystem(batched.score), (std::vector<int>{2, 2, 2, 2, 1}));
    EXPECT_EQ(batched.Bytes(), stepwise.Bytes());
    for (int n = 0; n < batched.score.GetSystemCount(); ++n)
        EXPECT_EQ(batched.score.GetSystem(n)->GetFlags() & CSystem::FlagFormatPending, 0u) << n;
}

TEST(WrapAroundOptimal, KeepsASystemOfUpToOneAndAHalfWidthsWhole)
{
    StructureScore s(1, 1, 4);
    CSystem& system = *s.score.GetSystem(0);
    system.SetFlags(system.GetFlags() & ~CSystem::FlagJustify);
    system.Format();
    std::vector<int> candidates;
    CandidateX(s.score, 0, candidates);
    const int end = s.Voice(0).GetXAtIndex(s.Voice(0).GetCount());
    // The whole voice is just within one and a half widths.
    SetAvailableWidth(s.score, end * 2 / 3 + 1);
    EXPECT_TRUE(s.score.RunScoreWrapAround(0));
    EXPECT_EQ(s.score.GetSystemCount(), 1);

    // Even the nearest barline lies beyond one and a half widths.
    const int first = s.Voice(0).GetXAtIndex(candidates.front());
    SetAvailableWidth(s.score, first * 2 / 3 - 10);
    EXPECT_TRUE(s.score.RunScoreWrapAround(0));
    EXPECT_EQ(s.score.GetSystemCount(), 1);
}

TEST(WrapAroundOptimal, ABarlineExactlyAtTheWidthWinsAndTheJustifyFlagStays)
{
    for (bool justify : {false, true}) {
        StructureScore s(1, 1, 12);
        CSystem& system = *s.score.GetSystem(0);
        system.SetFlags(system.GetFlags() & ~CSystem::FlagJustify);
        system.Format();
        std::vector<int> candidates;
        const std::vector<int> xs = CandidateX(s.score, 0, candidates);
        ASSERT_GE(candidates.size(), 6u);
        // The element after the fifth barline stands exactly at the width.
        SetAvailableWidth(s.score, xs[4]);
        if (justify)
            system.SetFlags(system.GetFlags() | CSystem::FlagJustify);
        system.Format();
        const int elementAtSplit = candidates[4];
        EXPECT_TRUE(s.score.RunScoreWrapAround(0));
        ASSERT_GE(s.score.GetSystemCount(), 2) << justify;
        EXPECT_EQ(s.Voice(0).GetBarStarts(nullptr), 5) << justify;
        EXPECT_EQ(s.Voice(0).GetCount(), elementAtSplit) << justify;
        for (CSystem* sys : s.score.GetSystems())
            EXPECT_EQ((sys->GetFlags() & CSystem::FlagJustify) != 0, justify);
        // The remainders fill their systems in the same way.
        int bars = 0;
        for (int n = 0; n < s.score.GetSystemCount(); ++n)
            bars += s.Voice(n).GetBarStarts(nullptr);
        EXPECT_EQ(bars, 12);
    }
}

TEST(SplitOverwideSystems, SplitsAfterTheLastBarlineWithinTheWidth)
{
    StructureScore s(1, 2, 20);
    for (CSystem* system : s.score.GetSystems()) {
        system->SetFlags(system->GetFlags() & ~CSystem::FlagJustify);
        system->Format();
    }
    const int width = AvailableWidth(s.score, 0);
    ASSERT_GT(s.Voice(0).GetXAtIndex(s.Voice(0).GetCount()), width) << "the fixture must be wider than the page";
    EXPECT_GT(s.score.SplitOverwideSystems(), 0);
    int bars = 0;
    for (int n = 0; n < s.score.GetSystemCount(); ++n) {
        for (int staff = 0; staff < 2; ++staff) {
            const CVoice& v = s.Voice(n, staff);
            EXPECT_LE(v.GetXAtIndex(v.GetCount()), AvailableWidth(s.score, n)) << n;
        }
        bars += s.Voice(n).GetBarStarts(nullptr);
    }
    EXPECT_EQ(bars, 20);
    // A system that fits is left alone.
    EXPECT_EQ(s.score.SplitOverwideSystems(), 0);
}

TEST(SplitOverwideSystems, ABarWiderThanTheLineStaysAlone)
{
    StructureScore s(1, 1, 3);
    CSystem& system = *s.score.GetSystem(0);
    system.SetFlags(system.GetFlags() & ~CSystem::FlagJustify);
    system.Format();
    std::vector<int> candidates;
    CandidateX(s.score, 0, candidates);
    // Narrower than the first bar.
    SetAvailableWidth(s.score, s.Voice(0).GetXAtIndex(candidates.front()) / 2);
    system.Format();
    s.score.SplitOverwideSystems();
    ASSERT_EQ(s.score.GetSystemCount(), 3);
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(s.Voice(n).GetBarStarts(nullptr), 1) << n;
}

}  // namespace
