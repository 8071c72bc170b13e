// The resize and zoom path of the score window: 300 systems of 20 staves
// placed again and put on pages, then the pages arranged for a page view
// and for the strip.
#include "bench/support/BenchMain.h"
#include "document/PageLayout.h"
#include "document/Score.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int kSystems = 300;
constexpr int kStaves = 20;

std::unique_ptr<Score> MakeScore()
{
    auto score = std::make_unique<Score>();
    while (score->GetTemplate().GetCount() < kStaves)
        score->GetTemplate().AddStaveTemplate(std::make_unique<CStaveTemplate>());
    for (int n = 0; n < kSystems; ++n) {
        auto* system = new CSystem(score.get(), CSystem::modeOneStaff);
        for (int s = 1; s < kStaves; ++s) {
            auto* staff = new CStaff(system, true);
            staff->SetTemplateIndex(s);
            system->InsertStaffAt(s, staff);
        }
        score->InsertSystemAt(n, system);
    }
    return score;
}

void BM_LayoutAndArrange(benchmark::State& state)
{
    auto score = MakeScore();
    const PageLayout::ArrangeView view{state.range(0) != 0, 60000};
    for (auto _ : state) {
        PageLayout::LayoutPages(*score, true);
        benchmark::DoNotOptimize(PageLayout::ArrangePages(*score, &view));
    }
    state.counters["pages"] = score->GetPageCount();
}
BENCHMARK(BM_LayoutAndArrange)->Arg(1)->Arg(0)->ArgNames({"pageView"})->Unit(benchmark::kMicrosecond);

void BM_ArrangeOnly(benchmark::State& state)
{
    auto score = MakeScore();
    PageLayout::LayoutPages(*score, true);
    int width = 30000;
    for (auto _ : state) {
        // A zoom changes the client width in document units.
        const PageLayout::ArrangeView view{true, width};
        width = width >= 120000 ? 30000 : width + 7000;
        benchmark::DoNotOptimize(PageLayout::ArrangePages(*score, &view));
    }
}
BENCHMARK(BM_ArrangeOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunMain(argc, argv);
}
