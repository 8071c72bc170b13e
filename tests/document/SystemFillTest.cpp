// Systems filled with the bars that follow them, as the MIDI import lays
// out its systems: each takes as many of the next bars as fit the line, up
// to the bars per system; one bar more that fits only spaced tighter is
// taken, spaced tighter; a bar wider than the line stands alone, as tight
// as the spacing allows. The music is never changed.
#include "tests/document/StructureTestSupport.h"

#include "document/PageLayout.h"
#include "model/elements/Chord.h"

#include <memory>
#include <tuple>
#include <vector>

namespace {

// Bars of three kinds in turn: crotchets, quavers and semiquavers, so that
// bars differ in width.
void AddMixedBars(CVoice& voice, int bars, int first, int step)
{
    for (int b = first; b < first + bars; ++b) {
        const int kind = b % 3;
        const int count = 4 << kind;
        for (int q = 0; q < count; ++q)
            voice.InsertElement(new CChord(CDurationItem::Quarter + kind, 0, step + q % 5, 0));
        voice.InsertElement(new CBarline);
    }
}

// Four bars a system, as the import writes them.
void ImportLike(CVoice& voice, int n, int s)
{
    AddMixedBars(voice, 4, 4 * n, s);
}

int Width(const Score& score, const CSystem& system)
{
    return PageLayout::GetPrintableWidth(score) - system.GetIndent();
}

// Sets the right margin so that the printable width is width.
void SetPrintableWidth(Score& score, int width)
{
    score.SetMargins(score.GetLeftMargin(), score.GetTopMargin(),
                     score.GetPaperWidth() - score.GetLeftMargin() - width, score.GetBottomMargin());
}

// Every chord of a staff through the score: its start in the score (the
// systems' lengths added up), value and steps.
using Note = std::tuple<int64_t, int, std::vector<int>>;
std::vector<std::vector<Note>> Music(const Score& score)
{
    std::vector<std::vector<Note>> staves;
    int64_t offset = 0;
    for (const CSystem* system : score.GetSystems()) {
        int64_t length = 0;
        for (int s = 0; s < system->GetStaffCount(); ++s) {
            if (staves.size() <= size_t(s))
                staves.resize(size_t(s) + 1);
            const CVoice& voice = *system->GetStaff(s)->GetVoice(0);
            for (const CVoiceItem* item : voice.GetElements())
                if (item->IsChord()) {
                    const auto* chord = static_cast<const CChord*>(item);
                    std::vector<int> steps;
                    for (int h = 0; h < chord->GetHeadCount(); ++h)
                        steps.push_back(chord->GetHead(h).GetStep());
                    staves[size_t(s)].emplace_back(offset + item->GetStart().GetTicks(), chord->GetNoteValue(), steps);
                }
            length = std::max<int64_t>(length, voice.GetEndTime().GetTicks());
        }
        offset += length;
    }
    return staves;
}

// The music end of system n with the first bar of the next system added,
// laid out as the layout lays it out (tighter where it runs past the line).
int EndWithOneBarMore(const Score& score, int n)
{
    Score copy;
    EXPECT_TRUE(LoadBytes(copy, ScoreBytes(const_cast<Score&>(score))));
    ScoreAddress next{n + 1, 0, 0, 0};
    EXPECT_TRUE(copy.JoinSystems(next));
    std::vector<int> ends;
    copy.GetVoice(n, 0, 0)->GetBarStarts(&ends);
    const int bars = score.GetSystem(n)->GetBarCount();
    if (size_t(bars) < ends.size()) {
        ScoreAddress at{n, 0, 0, ends[size_t(bars)]};
        EXPECT_TRUE(copy.SplitSystem(at));
    }
    return copy.GetSystem(n)->GetMusicEnd() - Width(copy, *copy.GetSystem(n));
}

// The system as wide as its natural spacing makes it.
int NaturalWidth(const CSystem& system)
{
    std::unique_ptr<CSystem> copy(system.Clone());
    copy->SetFlags((copy->GetFlags() & ~CSystem::FlagJustify) | CSystem::FlagNaturalSpacing);
    copy->Format();
    return copy->GetLineWidth();
}

}  // namespace

TEST(SystemFill, EachSystemTakesAsManyFollowingBarsAsFitUpToTheBound)
{
    struct Case {
        const char* what;
        int staves;
        int width;
        int maxBars;
    };
    const Case cases[] = {
        {"one staff, narrow", 1, 9000, 4},
        {"three staves", 3, 12000, 4},
        {"wide page, bound 3", 2, 40000, 3},
        {"no bound", 1, 17000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StructureScore made(12, c.staves, ImportLike);
        Score& score = made.score;
        SetPrintableWidth(score, c.width);
        const auto music = Music(score);
        const int bars = [&] {
            int total = 0;
            for (const CSystem* system : score.GetSystems())
                total += system->GetBarCount();
            return total;
        }();

        score.FillSystems(0, c.maxBars);
        score.LayoutPages(false);

        EXPECT_EQ(Music(score), music);
        int after = 0, tighter = 0;
        const int count = score.GetSystemCount();
        for (int n = 0; n < count; ++n) {
            const CSystem& system = *score.GetSystem(n);
            const int held = system.GetBarCount();
            after += held;
            if (c.maxBars > 0)
                EXPECT_LE(held, c.maxBars) << n;
            // On the paper, unless one bar alone is wider.
            if (held > 1)
                EXPECT_LE(system.GetMusicEnd(), Width(score, system)) << n;
            // A system spaced tighter took one bar more than fits; one at
            // its natural spacing stops short of the bound only where one
            // bar more would not fit even spaced tighter.
            const bool natural = NaturalWidth(system) <= Width(score, system);
            tighter += natural ? 0 : 1;
            if (natural && n + 1 < count && (c.maxBars == 0 || held < c.maxBars))
                EXPECT_GT(EndWithOneBarMore(score, n), 0) << n;
        }
        EXPECT_EQ(after, bars);
        if (c.width < 20000)
            EXPECT_GT(tighter, 0) << "a bar taken spaced tighter";
        for (const CSystem* system : score.GetSystems())
            EXPECT_EQ(system->GetFlags() & CSystem::FlagJustify, 0u);
    }
}

TEST(SystemFill, ABarWiderThanTheLineStandsAloneSpacedAsTightAsTheSpacingAllows)
{
    StructureScore made(2, 1, ImportLike);
    Score& score = made.score;
    // Narrower than a bar of semiquavers.
    SetPrintableWidth(score, 4000);
    score.FillSystems(0, 4);
    bool wide = false;
    for (const CSystem* system : score.GetSystems()) {
        const int held = system->GetBarCount();
        if (NaturalWidth(*system) <= Width(score, *system))
            continue;
        // The tightest spacing: what factor 12 of 32 gives.
        std::unique_ptr<CSystem> copy(system->Clone());
        copy->SetFlags(copy->GetFlags() | CSystem::FlagNaturalSpacing);
        copy->Format();
        int firstNote = -1, tightest = 0;
        copy->SpaceHorizontally(firstNote, tightest, 12);
        if (tightest > Width(score, *system)) {
            wide = true;
            EXPECT_EQ(held, 1);
            EXPECT_EQ(system->GetLineWidth(), tightest);
        }
    }
    EXPECT_TRUE(wide) << "the fixture must hold a bar too wide for any spacing";
}
