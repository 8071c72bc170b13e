// Automatic wrap-around of a system: uniform and optimal distribution of its
// bars, and the systems filled with the bars that follow them.
#include "tests/document/CorpusImportSupport.h"
#include "tests/document/StructureTestSupport.h"

#include "document/PageLayout.h"
#include "graphics/SlurObject.h"
#include "model/elements/VoiceItem.h"
#include "platform/MulDiv.h"

#include <vector>

namespace {

std::vector<int> BarsPerSystem(Score& score)
{
    std::vector<int> bars;
    for (int n = 0; n < score.GetSystemCount(); ++n)
        bars.push_back(score.GetVoice(n, 0, 0)->GetBarStarts(nullptr));
    return bars;
}

// The system laid out at its natural spacing, unjustified, as the
// wrap-around measures it: no tighter spacing where it runs past the line.
void FormatNatural(CSystem& system)
{
    system.SetFlags((system.GetFlags() & ~CSystem::FlagJustify) | CSystem::FlagNaturalSpacing);
    system.Format();
    system.SetFlags(system.GetFlags() & ~CSystem::FlagNaturalSpacing);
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

TEST(WrapAroundOptimal, KeepsASystemOfUpToOneAndAHalfWidthsWholeWhereItsSpacingFitsItIn)
{
    StructureScore s(1, 1, 4);
    CSystem& system = *s.score.GetSystem(0);
    FormatNatural(system);
    std::vector<int> candidates;
    CandidateX(s.score, 0, candidates);
    const int end = s.Voice(0).GetXAtIndex(s.Voice(0).GetCount());
    // The whole voice is just within one and a half widths: justified, its
    // tighter spacing brings it within the width.
    SetAvailableWidth(s.score, end * 2 / 3 + 1);
    system.SetFlags(system.GetFlags() | CSystem::FlagJustify);
    system.Format();
    EXPECT_TRUE(s.score.RunScoreWrapAround(0));
    EXPECT_EQ(s.score.GetSystemCount(), 1);
    EXPECT_LE(system.GetMusicEnd(), AvailableWidth(s.score, 0));

    // Unjustified it is spaced as tight, but not stretched: whole, within
    // the width, and short of the line's end.
    system.SetFlags(system.GetFlags() & ~CSystem::FlagJustify);
    system.Format();
    EXPECT_TRUE(s.score.RunScoreWrapAround(0));
    ASSERT_EQ(s.score.GetSystemCount(), 1);
    EXPECT_LE(system.GetMusicEnd(), AvailableWidth(s.score, 0));
    EXPECT_LT(system.GetLineWidth(), AvailableWidth(s.score, 0));
    EXPECT_EQ(system.GetFlags() & CSystem::FlagJustify, 0u);

    // More than one and a half widths: split at a barline, each part
    // within the width.
    FormatNatural(system);
    SetAvailableWidth(s.score, end / 2 + 10);
    system.Format();
    EXPECT_TRUE(s.score.RunScoreWrapAround(0));
    ASSERT_EQ(s.score.GetSystemCount(), 2);
    EXPECT_LE(s.score.GetSystem(0)->GetMusicEnd(), AvailableWidth(s.score, 0));
    EXPECT_LE(s.score.GetSystem(1)->GetMusicEnd(), AvailableWidth(s.score, 1));
    EXPECT_EQ(s.score.GetSystem(0)->GetBarCount() + s.score.GetSystem(1)->GetBarCount(), 4);
}

TEST(WrapAroundOptimal, ABarTooWideForTheLineStandsAlone)
{
    // Even the nearest barline lies beyond one and a half widths: each bar
    // gets a system of its own, none can do better.
    StructureScore s(1, 1, 4);
    CSystem& system = *s.score.GetSystem(0);
    FormatNatural(system);
    std::vector<int> candidates;
    CandidateX(s.score, 0, candidates);
    const int first = s.Voice(0).GetXAtIndex(candidates.front());
    SetAvailableWidth(s.score, first * 2 / 3 - 10);
    EXPECT_TRUE(s.score.RunScoreWrapAround(0));
    EXPECT_EQ(BarsPerSystem(s.score), (std::vector<int>{1, 1, 1, 1}));
}

TEST(WrapAroundOptimal, ABarlineExactlyAtTheWidthWinsAndTheJustifyFlagStays)
{
    for (bool justify : {false, true}) {
        StructureScore s(1, 1, 12);
        CSystem& system = *s.score.GetSystem(0);
        FormatNatural(system);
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

TEST(SystemFill, SplitsAfterTheLastBarlineWithinTheWidth)
{
    StructureScore s(1, 2, 20);
    for (CSystem* system : s.score.GetSystems())
        FormatNatural(*system);
    const int width = AvailableWidth(s.score, 0);
    ASSERT_GT(s.Voice(0).GetXAtIndex(s.Voice(0).GetCount()), width) << "the fixture must be wider than the page";
    s.score.FillSystems(0, 0);
    EXPECT_GT(s.score.GetSystemCount(), 1);
    int bars = 0;
    for (int n = 0; n < s.score.GetSystemCount(); ++n) {
        for (int staff = 0; staff < 2; ++staff) {
            const CVoice& v = s.Voice(n, staff);
            EXPECT_LE(v.GetXAtIndex(v.GetCount()), AvailableWidth(s.score, n)) << n;
        }
        bars += s.Voice(n).GetBarStarts(nullptr);
    }
    EXPECT_EQ(bars, 20);
    // Systems that are filled already are left alone.
    const std::vector<uint8_t> filled = s.Bytes();
    s.score.FillSystems(0, 0);
    EXPECT_EQ(s.Bytes(), filled);
}

TEST(SystemFill, ABarWiderThanTheLineStaysAlone)
{
    StructureScore s(1, 1, 3);
    CSystem& system = *s.score.GetSystem(0);
    FormatNatural(system);
    std::vector<int> candidates;
    CandidateX(s.score, 0, candidates);
    // Narrower than the first bar spaced as tight as it can be.
    SetAvailableWidth(s.score, s.Voice(0).GetXAtIndex(candidates.front()) / 4);
    system.Format();
    s.score.FillSystems(0, 0);
    ASSERT_EQ(s.score.GetSystemCount(), 3);
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(s.Voice(n).GetBarStarts(nullptr), 1) << n;
}

// The optimal wrap-around as one split after another, each system laid out
// whole before the next choice, a split joined again and made at the
// barline before while the system runs past the width; then the bars
// counted.
void StepwiseOptimal(Score& score, int n)
{
    for (;;) {
        CSystem* system = score.GetSystem(n);
        const CVoice* voice = score.GetVoice(n, 0, 0);
        ASSERT_TRUE(system && voice);
        const bool justified = (system->GetFlags() & CSystem::FlagJustify) != 0;
        FormatNatural(*system);
        std::vector<int> candidates;
        voice->GetBarlineIndexes(candidates);
        const int width = PageLayout::GetPrintableWidth(score) - system->GetIndent();
        if (width <= 0)
            candidates.clear();
        std::vector<int> barlines = candidates;
        if (!barlines.empty() && barlines.back() == voice->GetCount())
            barlines.pop_back();
        while (!candidates.empty() && voice->GetXAtIndex(candidates.back()) > MulDiv(width, 3, 2))
            candidates.pop_back();
        if (!candidates.empty() && voice->GetXAtIndex(candidates.back()) < MulDiv(width, 1, 2))
            candidates.clear();
        if (justified)
            system->SetFlags(system->GetFlags() | CSystem::FlagJustify);
        const auto splitWithin = [&](int chosen) {
            ScoreAddress at{n, 0, 0, chosen};
            ASSERT_TRUE(score.SplitSystem(at));
            for (;;) {
                int before = -1;
                for (int b : barlines)
                    if (b < chosen)
                        before = b;
                if (score.GetSystem(n)->GetMusicEnd() <= width || before < 0)
                    break;
                ScoreAddress next{n + 1, 0, 0, 0};
                ASSERT_TRUE(score.JoinSystems(next));
                chosen = before;
                ScoreAddress again{n, 0, 0, chosen};
                ASSERT_TRUE(score.SplitSystem(again));
            }
        };
        if (candidates.empty() || candidates.back() == voice->GetCount()) {
            system->Format();
            if (system->GetMusicEnd() <= width || barlines.empty())
                break;
            splitWithin(barlines.back());
            ++n;
            continue;
        }
        std::vector<unsigned> scores;
        for (int c : candidates) {
            const int x = voice->GetAt(c)->GetX(false);
            scores.push_back(unsigned(x < width ? MulDiv(10000, x, width) : MulDiv(10000, width, x)));
        }
        for (size_t i = 0; i < scores.size(); ++i)
            for (size_t j = i + 1; j < scores.size(); ++j)
                if (scores[j] < scores[i]) {
                    std::swap(scores[i], scores[j]);
                    std::swap(candidates[i], candidates[j]);
                }
        splitWithin(candidates.back());
        ++n;
    }
    score.RenumberBars();
    score.LayoutPages(false);
}

// The systems of a score joined into one, as the command joins them.
void JoinAll(Score& score)
{
    for (int j = score.GetSystemCount() - 1; j > 0; --j) {
        ScoreAddress at{j, 0, 0, 0};
        score.JoinSystems(at, false);
    }
    score.GetSystem(0)->Format();
}

TEST(WrapAroundOptimal, SplitsAsLayingOutEveryRemainderWholeWould)
{
    // Lengths, staves, justification and the music of an imported file
    // (several voices, rests, ties, accidentals); bar numbers shown.
    struct Case {
        const char* what;
        int staves;
        int bars;
        bool justify;
        const char* corpus;
        bool slur;
    };
    const Case cases[] = {
        {"one staff", 1, 60, false, nullptr, false},
        {"three staves, justified", 3, 90, true, nullptr, false},
        {"ten staves", 10, 80, false, nullptr, false},
        {"a slur", 2, 40, true, nullptr, true},
        {"a slur, unjustified", 2, 40, false, nullptr, true},
        {"imported", 0, 0, false, "keep_on_rolling.mid", false},
        {"imported, justified", 0, 0, true, "the_fast_route.mid", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes;
        if (c.corpus) {
            bytes = ImportCorpusFile(c.corpus);
            if (bytes.empty())
                continue;
        } else {
            StructureScore made(1, c.staves, c.bars);
            bytes = made.Bytes();
        }
        ScopedScoreFolder folder;
        auto prepare = [&](Score& score) {
            ASSERT_TRUE(LoadBytes(score, bytes));
            score.m_bShowBarNumbers = 1;
            JoinAll(score);
            CSystem& system = *score.GetSystem(0);
            system.SetFlags(c.justify ? system.GetFlags() | CSystem::FlagJustify
                                      : system.GetFlags() & ~CSystem::FlagJustify);
            if (c.slur) {
                // Halfway through, so that several layouts of it come first.
                CVoice& voice = *system.GetStaff(0)->GetVoice(0);
                for (int i = voice.GetCount() / 2; i < voice.GetCount(); ++i)
                    if (voice.GetAt(i)->IsChord()) {
                        auto* slur = new CSlurObject;
                        static_cast<CDurationItem*>(voice.GetAt(i))->AddGraphic(slur);
                        slur->SetAnchorOffset(2);
                        break;
                    }
            }
            system.Format();
        };
        Score fast;
        prepare(fast);
        Score stepwise;
        prepare(stepwise);
        ASSERT_EQ(ScoreBytes(fast), ScoreBytes(stepwise));

        EXPECT_TRUE(fast.RunScoreWrapAround(0));
        StepwiseOptimal(stepwise, 0);
        EXPECT_GT(fast.GetSystemCount(), 4);
        EXPECT_EQ(fast.GetSystemCount(), stepwise.GetSystemCount());
        fast.SetActiveSystem(-1, 0);
        stepwise.SetActiveSystem(-1, 0);
        EXPECT_EQ(ScoreBytes(fast), ScoreBytes(stepwise));
        for (int n = 0; n < fast.GetSystemCount() && n < stepwise.GetSystemCount(); ++n) {
            const CSystem* a = fast.GetSystem(n);
            const CSystem* b = stepwise.GetSystem(n);
            EXPECT_EQ(a->GetFlags() & ~CSystem::FlagFormatPending, b->GetFlags() & ~CSystem::FlagFormatPending) << n;
            EXPECT_EQ(a->GetLineWidth(), b->GetLineWidth()) << n;
            // Within the width, but for a bar too wide for any line.
            if (a->GetBarCount() > 1)
                EXPECT_LE(a->GetMusicEnd(), AvailableWidth(fast, n)) << n;
            EXPECT_EQ(a->GetFirstBarNumber(), b->GetFirstBarNumber()) << n;
            EXPECT_EQ(a->GetPage(), b->GetPage()) << n;
            EXPECT_EQ(a->GetYOffset(), b->GetYOffset()) << n;
            for (int s = 0; s < a->GetStaffCount(); ++s)
                for (int v = 0; v < a->GetStaff(s)->GetVoiceCount(); ++v) {
                    const CVoice& x = *a->GetStaff(s)->GetVoice(v);
                    const CVoice& y = *b->GetStaff(s)->GetVoice(v);
                    ASSERT_EQ(x.GetCount(), y.GetCount()) << n << " " << s << " " << v;
                    for (int i = 0; i < x.GetCount(); ++i)
                        ASSERT_EQ(x.GetAt(i)->GetStoredX(), y.GetAt(i)->GetStoredX()) << n << " " << s << " " << i;
                }
        }
    }
}

TEST(WrapAroundOptimal, TheNewSystemsCountTheirBarsOn)
{
    for (bool uniform : {false, true}) {
        StructureScore s(1, 2, 30);
        s.score.m_bShowBarNumbers = 1;
        s.score.RenumberBars();
        if (uniform)
            ASSERT_TRUE(s.score.RunScoreWrapAroundUniform(0, 4));
        else
            ASSERT_TRUE(s.score.RunScoreWrapAround(0));
        ASSERT_GT(s.score.GetSystemCount(), 3) << uniform;
        int first = 1;
        for (CSystem* system : s.score.GetSystems()) {
            EXPECT_EQ(system->GetFirstBarNumber(), first) << uniform;
            EXPECT_EQ(system->GetStoredBarCount(), system->GetBarCount()) << uniform;
            first += system->GetBarCount();
        }
        EXPECT_EQ(first, 31) << uniform;
    }
}

}  // namespace
