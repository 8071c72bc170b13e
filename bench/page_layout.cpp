// The resize and zoom path of the score window: 300 systems of 20 staves
// placed again and put on pages, then the pages arranged for a page view
// and for the strip. And opening a score as printing does (read, pages,
// bar numbers, every system formatted) at 1 to 200 pages: the cost per
// page stays flat.
#include "bench/support/BenchMain.h"
#include "bench/support/ScoreFixtures.h"
#include "document/PageLayout.h"
#include "document/Score.h"
#include "midiconv/midlane.h"
#include "platform/archive/Archive.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kSystems = 300;
constexpr int kStaves = 20;

std::unique_ptr<Score> MakeScore()
{
    auto score = std::make_unique<Score>();
    bench::GrowTemplate(*score, kStaves);
    for (int n = 0; n < kSystems; ++n)
        score->InsertSystemAt(n, bench::NewSystemOfStaves(*score, kStaves));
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

// A one-track MIDI file of crotchets, four to a bar, imported with the
// program's default settings: the score file's bytes.
std::vector<uint8_t> ImportedScoreOfBars(int bars)
{
    std::vector<uint8_t> events;
    for (int i = 0; i < bars * 4; ++i) {
        const uint8_t key = uint8_t(60 + (i * 5) % 17);
        for (uint8_t b : {uint8_t(0x00), uint8_t(0x90), key, uint8_t(80), uint8_t(0x83), uint8_t(0x60), uint8_t(0x80),
                          key, uint8_t(0)})
            events.push_back(b);
    }
    for (uint8_t b : {0x00, 0xFF, 0x2F, 0x00})
        events.push_back(b);
    auto be32 = [](std::vector<uint8_t>& out, uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(uint8_t(v >> shift));
    };
    std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
    be32(file, uint32_t(events.size()));
    file.insert(file.end(), events.begin(), events.end());

    char path[] = "/tmp/melvora-bench-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return {};
    const bool written = write(fd, file.data(), file.size()) == ssize_t(file.size());
    close(fd);
    unsigned char* block = nullptr;
    size_t size = 0;
    const ConvertResult r = written ? ConvertMIDToQND(path, nullptr, nullptr, nullptr, 0, nullptr, &block, &size,
                                                      nullptr, nullptr, nullptr, 0)
                                    : MIDLANE_SOURCE_NOT_OPENED;
    std::remove(path);
    std::vector<uint8_t> bytes;
    if (r == MIDLANE_SUCCESS)
        bytes.assign(block, block + size);
    MidlaneFree(block);
    return bytes;
}

// About 48 bars of the import fill an A4 page; the last page is not full.
void BM_OpenScoreByPages(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = ImportedScoreOfBars(int(state.range(0)) * 48 - 8);
    if (bytes.empty()) {
        state.SkipWithError("the import failed");
        return;
    }
    int pages = 0;
    for (auto _ : state) {
        Score score;
        CArchive ar = CArchive::ForReading(std::span<const uint8_t>(bytes));
        score.Serialize(ar);
        pages = score.GetPageCount();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = pages;
    // Seconds per page, shown in the time unit of a counter (us/ms).
    state.counters["per_page"] =
        benchmark::Counter(double(pages), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OpenScoreByPages)->Arg(1)->Arg(10)->Arg(50)->Arg(200)->ArgNames({"pages"})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunMain(argc, argv);
}
