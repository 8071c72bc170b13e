// Undo and redo latency of the costliest actions: the document snapshot of
// a long score (write it all, empty the document, read it all back and
// format every system), the clones of a 20-staff system taken and exchanged,
// and a range of 1000 elements written out and deleted, then read back.
#include "bench/support/BenchMain.h"
#include "bench/support/ScoreFixtures.h"
#include "model/containers/ContainerEnvironment.h"
#include "document/Score.h"
#include "document/actions/UndoActions.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/templates/StaveTemplate.h"
#include "shell/core/MainApp.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<Score> MakeScore(int systems, int staves, int elements)
{
    GetMainApp().m_bAutoBackup = false;
    auto score = std::make_unique<Score>();
    bench::GrowTemplate(*score, staves);
    for (int n = 0; n < systems; ++n) {
        auto* system = bench::NewFilledSystem(
            *score, n, staves, [&](CVoice& voice, int seed) { bench::FillMixedVoice(voice, seed, elements); });
        score->InsertSystemAt(n, system);
    }
    for (CSystem* system : score->GetSystems())
        system->Format();
    score->LayoutPages(true);
    return score;
}

// One run of the snapshot exchanges the live document with the held image;
// undo and redo are the same work.
void BM_DocumentSnapshotSwap(benchmark::State& state)
{
    auto score = MakeScore(int(state.range(0)), 4, 24);
    CDocumentSnapshotAction action(*score);
    ScoreAddress cursor;
    for (auto _ : state)
        action.Redo(cursor, true);
    state.counters["bytes"] = double(action.GetImageSize());
}
BENCHMARK(BM_DocumentSnapshotSwap)->Arg(300)->Unit(benchmark::kMillisecond);

// Building the action clones the system of 20 staves; a run exchanges the
// clone with the system (placing and formatting the one put in).
void BM_ReplaceSystemsClone(benchmark::State& state)
{
    auto score = MakeScore(3, int(state.range(0)), 40);
    CSelection selection;
    selection.SetAnchor({1, 0, 0, 0});
    selection.SetEnd({1, 0, 0, 0});
    ScoreAddress cursor;
    for (auto _ : state) {
        CReplaceSystemsAction action(*score, selection);
        action.Redo(cursor, false);
        benchmark::DoNotOptimize(action.GetCount());
    }
}
BENCHMARK(BM_ReplaceSystemsClone)->Arg(20)->Unit(benchmark::kMicrosecond);

// The range deleted (written into the image, then deleted) and, timed
// apart, read back.
void BM_DeleteElementsRedo(benchmark::State& state)
{
    const int n = int(state.range(0));
    auto score = MakeScore(1, 1, n + 3);
    CVoice* voice = score->GetSystems()[0]->GetStaff(0)->GetVoice(0);
    CDeleteElementsAction action(*score, voice, 3, 3 + n);
    ScoreAddress cursor;
    for (auto _ : state) {
        action.Redo(cursor, false);
        state.PauseTiming();
        action.Undo(cursor, false);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeleteElementsRedo)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_DeleteElementsUndo(benchmark::State& state)
{
    const int n = int(state.range(0));
    auto score = MakeScore(1, 1, n + 3);
    CVoice* voice = score->GetSystems()[0]->GetStaff(0)->GetVoice(0);
    CDeleteElementsAction action(*score, voice, 3, 3 + n);
    ScoreAddress cursor;
    for (auto _ : state) {
        state.PauseTiming();
        action.Redo(cursor, false);
        state.ResumeTiming();
        action.Undo(cursor, false);
    }
}
BENCHMARK(BM_DeleteElementsUndo)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunMain(argc, argv, {.setUp = InstallContainerEnvironment});
}
