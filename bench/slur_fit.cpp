// Slur fitting over 2 to 32 notes: it runs on every re-layout of a voice
// whose elements carry slurs or tuplet brackets, so one fit must stay far
// below a keystroke. The notes climb and fall like a melody with stems
// mixed, so the ends are lifted and the bow pushed clear.
#include "bench/support/BenchMain.h"
#include "graphics/GeometryHelpers.h"

#include <benchmark/benchmark.h>

namespace {

NoteFitInput Melody(int n)
{
    NoteFitInput in;
    in.Allocate(n);
    for (int k = 0; k < n; ++k) {
        const int height = ((k * 37) % 11 - 5) * 16;  // in steps of half a space
        in.x[size_t(k)] = k * 96;
        in.stemUp[size_t(k)] = height > 0 ? 1 : 0;
        in.top[size_t(k)] = height - (in.stemUp[size_t(k)] ? 112 : 8);
        in.bottom[size_t(k)] = height + (in.stemUp[size_t(k)] ? 8 : 112);
    }
    return in;
}

void BM_FitSlur(benchmark::State& state)
{
    const NoteFitInput in = Melody(int(state.range(0)));
    CPoint s, c1, c2, e;
    for (auto _ : state) {
        in.FitSlur(s, c1, c2, e);
        benchmark::DoNotOptimize(c1);
        benchmark::DoNotOptimize(c2);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FitSlur)->Arg(2)->Arg(4)->Arg(8)->Arg(16)->Arg(32);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunMain(argc, argv, {.app = bench::QtApp::None, .rejectUnknownArguments = true});
}
