// The TIFF export of a full A4 page at 1200 dpi (9936 x 14031 pixels after
// the 16-pixel rounding, 34 bands merged into one file), with and without
// PackBits: the time of the whole export, the peak memory of the process,
// and the shares of drawing, writing (fetching and packing the rows) and
// merging the bands.
#include "document/PageLayout.h"
#include "document/Score.h"
#include "model/containers/ContainerEnvironment.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/font/MusicFont.h"
#include "model/signs/Barline.h"
#include "shell/export/TiffExport.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

constexpr int kSystems = 10;
constexpr int kStaves = 2;
constexpr int kBars = 4;

// A page of systems of two staves, bars of four chords of two heads.
std::unique_ptr<Score> MakeScore()
{
    auto score = std::make_unique<Score>();
    score->OnNewDocument();
    while (score->GetSystemCount() > 0)
        delete score->RemoveSystemAt(0);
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
            CVoice* voice = system->GetStaff(s)->GetVoice(0);
            for (int bar = 0; bar < kBars; ++bar) {
                for (int c = 0; c < 4; ++c) {
                    auto* chord = new CChord(CChord::Quarter, 0, (bar + c) % 7);
                    chord->ToggleHead((bar + c) % 7 + 2);
                    voice->InsertElement(chord);
                }
                voice->InsertElement(new CBarline);
            }
        }
        score->InsertSystemAt(n, system);
        system->Format();
    }
    const PageLayout::ArrangeView view{true, 30000};
    PageLayout::LayoutPages(*score, true);
    PageLayout::ArrangePages(*score, &view);
    return score;
}

void BM_TiffExportA4At1200Dpi(benchmark::State& state)
{
    const bool packBits = state.range(0) != 0;
    auto score = MakeScore();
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
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    InstallContainerEnvironment();
    InstallMusicFont(MELVORA_PROGRAM_DIR, "Melvora3");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
