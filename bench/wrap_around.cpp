// The score's wrap-around: 300 systems of 10 staves, each voice four bars
// of crotchets, joined into one and split again (uniformly and optimally,
// with the formatting the split does), and the undo of it: the document
// snapshot read back and every system formatted.
#include "bench/support/BenchMain.h"
#include "document/Score.h"
#include "document/actions/SnapshotActions.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/signs/Barline.h"
#include "model/signs/TimeSig.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int kSystems = 300;
constexpr int kStaves = 10;
constexpr int kBars = 4;

std::unique_ptr<Score> MakeScore()
{
    auto score = std::make_unique<Score>();
    score->DeleteSystems();
    while (score->GetTemplate().GetCount() < kStaves)
        score->GetTemplate().AddStaveTemplate(std::make_unique<CStaveTemplate>());
    for (int n = 0; n < kSystems; ++n) {
        auto* system = new CSystem(score.get(), CSystem::modeOneStaff);
        for (int s = 1; s < kStaves; ++s) {
            auto* staff = new CStaff(system, true);
            staff->SetTemplateIndex(s);
            system->InsertStaffAt(s, staff);
        }
        for (int s = 0; s < kStaves; ++s) {
            CVoice& voice = *system->GetStaff(s)->GetVoice(0);
            if (n == 0)
                voice.InsertElement(new CTimeSig(Score::NewScoreMeter));
            for (int b = 0; b < kBars; ++b) {
                for (int q = 0; q < 4; ++q)
                    voice.InsertElement(new CChord(CDurationItem::Quarter, 0, (n + s + q) % 9 - 4, 0));
                voice.InsertElement(new CBarline);
            }
        }
        score->InsertSystemAt(n, system);
        system->PlaceStaves();
        system->Format();
    }
    score->LayoutPages(false);
    return score;
}

void JoinAll(Score& score)
{
    // As the command joins: one format at the end.
    for (int j = score.GetSystemCount() - 1; j > 0; --j) {
        ScoreAddress at{j, 0, 0, 0};
        score.JoinSystems(at, false);
    }
    score.GetSystem(0)->Format();
}

void BM_WrapAround(benchmark::State& state)
{
    auto score = MakeScore();
    const bool uniform = state.range(0) != 0;
    for (auto _ : state) {
        JoinAll(*score);
        if (uniform)
            score->RunScoreWrapAroundUniform(0, kBars);
        else
            score->RunScoreWrapAround(0);
        score->LayoutPages(false);
    }
    state.counters["systems"] = score->GetSystemCount();
}
BENCHMARK(BM_WrapAround)->Arg(1)->Arg(0)->ArgNames({"uniform"})->Unit(benchmark::kMillisecond);

// The joining alone, the first half of the command's work.
void BM_JoinAll(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto score = MakeScore();
        state.ResumeTiming();
        JoinAll(*score);
        benchmark::DoNotOptimize(score->GetSystemCount());
        state.PauseTiming();
        score.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_JoinAll)->Unit(benchmark::kMillisecond);

void BM_WrapAroundUndo(benchmark::State& state)
{
    auto score = MakeScore();
    for (auto _ : state) {
        state.PauseTiming();
        auto action = std::make_unique<CDocumentSnapshotAction>(*score);
        JoinAll(*score);
        score->RunScoreWrapAroundUniform(0, kBars);
        state.ResumeTiming();
        // Undo and redo both exchange the image with the document.
        ScoreAddress cursor;
        action->Redo(cursor, true);
        benchmark::DoNotOptimize(score->GetSystemCount());
    }
}
BENCHMARK(BM_WrapAroundUndo)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunMain(argc, argv);
}
