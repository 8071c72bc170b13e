// The MIDI import's layout at growing lengths: one staff of 600 to 8 320
// bars, converted by Midlane once, then loaded and laid out as the import
// command does (systems filled, staves given their room, pages). The
// counter per_bar is the processor time per bar: it should stay about
// the same from the shortest to the longest score. The corpus benchmark
// gives the pages and the share of full lines of the ten shared files.
#include "bench/support/BenchMain.h"
#include "bench/support/MidiFiles.h"
#include "document/PageLayout.h"
#include "document/Score.h"
#include "model/containers/System.h"
#include "midiconv/midlane.h"
#include "sound/convert/MidiImportCommand.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// The score file Midlane makes of the file, with the sheet's defaults.
std::vector<uint8_t> Converted(const std::vector<uint8_t>& midi)
{
    const std::string path = bench::WriteTempFile(midi);
    const MidiImportOptions options = MidiImportSettings().Options();
    unsigned char* block = nullptr;
    size_t size = 0;
    const ConvertResult r = ConvertMIDToQND(path.c_str(), nullptr, nullptr, nullptr, 0, nullptr, &block, &size,
                                            &options, nullptr, nullptr, 0);
    std::remove(path.c_str());
    std::vector<uint8_t> bytes;
    if (r == MIDLANE_SUCCESS)
        bytes.assign(block, block + size);
    MidlaneFree(block);
    return bytes;
}

void BM_ImportLayout(benchmark::State& state)
{
    const int bars = int(state.range(0));
    const std::vector<uint8_t> bytes = Converted(bench::OneStaffBars(bars));
    if (bytes.empty()) {
        state.SkipWithError("conversion failed");
        return;
    }
    const MidiImportSettings settings;
    int systems = 0, pages = 0;
    for (auto _ : state) {
        auto score = std::make_unique<Score>();
        if (LoadImportedScore(bytes, score.get(), settings, nullptr) != score.get()) {
            state.SkipWithError("load failed");
            return;
        }
        systems = score->GetSystemCount();
        pages = score->GetPageCount();
        benchmark::DoNotOptimize(score.get());
    }
    state.counters["bars"] = bars;
    state.counters["systems"] = systems;
    state.counters["pages"] = pages;
    state.counters["per_bar"] =
        benchmark::Counter(double(bars), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The ten shared files laid out as the import lays them out, all of them
// in an iteration: pages in all, and the share of lines (but each score's
// last) whose music reaches three quarters of the printable width.
void BM_ImportLayoutCorpus(benchmark::State& state)
{
    std::vector<std::vector<uint8_t>> files;
    for (const std::string& path : bench::CorpusMidiFiles())
        if (std::vector<uint8_t> bytes = Converted(bench::ReadFile(path)); !bytes.empty())
            files.push_back(std::move(bytes));
    if (files.empty()) {
        state.SkipWithError("no corpus");
        return;
    }
    const MidiImportSettings settings;
    int pages = 0, lines = 0, full = 0;
    for (auto _ : state) {
        pages = lines = full = 0;
        for (const std::vector<uint8_t>& bytes : files) {
            auto score = std::make_unique<Score>();
            if (LoadImportedScore(bytes, score.get(), settings, nullptr) != score.get()) {
                state.SkipWithError("load failed");
                return;
            }
            pages += score->GetPageCount();
            const int width = PageLayout::GetPrintableWidth(*score);
            const std::vector<CSystem*>& systems = score->GetSystems();
            for (size_t i = 0; i + 1 < systems.size(); ++i) {
                ++lines;
                full += 4 * (systems[i]->GetIndent() + systems[i]->GetLineWidth()) >= 3 * width ? 1 : 0;
            }
        }
    }
    state.counters["files"] = double(files.size());
    state.counters["pages"] = pages;
    state.counters["lines"] = lines;
    state.counters["full_pct"] = lines ? 100.0 * full / lines : 0.0;
}

}  // namespace

BENCHMARK(BM_ImportLayout)->Arg(600)->Arg(2080)->Arg(4160)->Arg(8320)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_ImportLayoutCorpus)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    return bench::RunMain(argc, argv, {.app = bench::QtApp::Widgets});
}
