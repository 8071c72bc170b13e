// Drawing a full page: the page view's paint of one sheet onto the window
// surface, and the metafile export (enhanced and Windows metafile) of a
// full window at 100 % and 400 %.
#include "bench/support/BenchMain.h"
#include "bench/support/ScoreFixtures.h"
#include "document/PageLayout.h"
#include "document/Score.h"
#include "document/ScorePages.h"
#include "model/containers/ContainerEnvironment.h"
#include "model/draw/ViewMapping.h"
#include "platform/dc/DC.h"

#include <QImage>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Systems of four staves, each voice with bars of four chords of two heads,
// laid out on pages in page view.
constexpr int kSystems = 24;
constexpr int kStaves = 4;
constexpr int kBars = 6;

CViewMapping Mapping(int zoom)
{
    CViewMapping mapping;
    mapping.SetZoom(nullptr, zoom);
    return mapping;
}

void BM_DrawPageToWindow(benchmark::State& state)
{
    auto score = bench::MakeChordPages(kSystems, kStaves, kBars);
    const CViewMapping mapping = Mapping(10000);
    CRect page = PageLayout::GetPageRect(*score, 0);
    CRect device = page;
    mapping.DocToDeviceRect(device);
    QImage image(device.right + 1, device.bottom + 1, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        CImageDC dc(image, DeviceKind::WindowSurface);
        score->DrawPages(dc, page, mapping);
        dc.Flush();
    }
    state.counters["pages"] = score->GetPageCount();
}
BENCHMARK(BM_DrawPageToWindow)->Unit(benchmark::kMillisecond);

// A window of 1200 x 900 pixels over the first page, at the given zoom.
void BM_RenderToMetafile(benchmark::State& state)
{
    auto score = bench::MakeChordPages(kSystems, kStaves, kBars);
    const bool enhanced = state.range(0) != 0;
    const int zoom = int(state.range(1));
    const CViewMapping mapping = Mapping(zoom);
    const CPoint origin = PageLayout::GetPageRect(*score, 0).TopLeft();
    const CRect window(origin.x, origin.y, origin.x + mapping.UnscaleY(1200) , origin.y + mapping.UnscaleY(900));
    size_t bytes = 0;
    for (auto _ : state) {
        std::unique_ptr<Score::RenderedMetafile> m = score->RenderToMetafile(window, mapping, enhanced);
        bytes = m ? (enhanced ? m->emf.size() : m->picture.bits.size()) : 0;
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_RenderToMetafile)
    ->Args({1, 10000})
    ->Args({1, 40000})
    ->Args({0, 10000})
    ->Args({0, 40000})
    ->ArgNames({"emf", "zoom"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Elements find their staves through the containers, as in the program.
    return bench::RunMain(argc, argv, {.setUp = InstallContainerEnvironment});
}
