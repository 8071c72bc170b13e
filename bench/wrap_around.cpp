// The score's wrap-around: 300 systems of 10 staves, each voice four bars
// of crotchets, joined into one and split again (uniformly and optimally,
// with the formatting the split does), and the undo of it: the document
// snapshot read back and every system formatted.
#include "bench/support/BenchMain.h"
#include "bench/support/ScoreFixtures.h"
#include "document/Score.h"
#include "document/actions/SnapshotActions.h"
#include "model/containers/System.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int kSystems = 300;
constexpr int kStaves = 10;
constexpr int kBars = 4;

std::unique_ptr<Score> MakeScore()
{
    const auto pitch = [](int system, int staff, int beat) { return (system + staff + beat) % 9 - 4; };
    return bench::MakeCrotchetScore({kSystems, kStaves, kBars, true, pitch});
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
