// The TIFF export of a full A4 page at 1200 dpi (9936 x 14031 pixels after
// the 16-pixel rounding, 34 bands merged into one file), with and without
// PackBits: the time of the whole export, the peak memory of the process,
// and the shares of drawing, writing (fetching and packing the rows) and
// merging the bands.
#include "bench/support/BenchMain.h"
#include "bench/support/ScoreFixtures.h"
#include "document/PageLayout.h"
#include "document/Score.h"
#include "model/containers/ContainerEnvironment.h"
#include "model/font/MusicFont.h"
#include "shell/export/TiffExport.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

namespace {

// A page of systems of two staves, bars of four chords of two heads.
constexpr int kSystems = 10;
constexpr int kStaves = 2;
constexpr int kBars = 4;

void BM_TiffExportA4At1200Dpi(benchmark::State& state)
{
    const bool packBits = state.range(0) != 0;
    auto score = bench::MakeChordPages(kSystems, kStaves, kBars);
    const CPoint corner = PageLayout::GetPageRect(*score, 0).TopLeft();
    const CRect page(corner.x, corner.y, corner.x + 21000, corner.y + 29700);
    const std::string target = (std::filesystem::temp_directory_path() /
                                ("melvora-bench-" + std::to_string(getpid()) + ".tif")).string();
    TiffWriteTimes times;
    for (auto _ : state)
        WriteScoreTiff(*score, page, 1200, packBits, target, {}, &times);
    const double total = times.drawing + times.writing + times.merging;
    const TiffBandPlan plan = PlanTiffBands(page.Width(), page.Height(), 1200);
    state.counters["bands"] = plan.bands;
    state.counters["file_MB"] = double(std::filesystem::file_size(target)) / 1e6;
    state.counters["draw_share"] = total > 0 ? times.drawing / total : 0;
    state.counters["write_share"] = total > 0 ? times.writing / total : 0;
    state.counters["merge_share"] = total > 0 ? times.merging / total : 0;
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024.0;
    std::filesystem::remove(target);
}
BENCHMARK(BM_TiffExportA4At1200Dpi)->Arg(1)->Arg(0)->ArgNames({"packbits"})->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunMain(argc, argv, {.app = bench::QtApp::Widgets, .setUp = [] {
                                           InstallContainerEnvironment();
                                           InstallMusicFont(MELVORA_PROGRAM_DIR, "Melvora3");
                                       }});
}
