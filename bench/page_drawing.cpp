// Drawing a full page: the page view's paint of one sheet onto the window
// surface, and the metafile export (enhanced and Windows metafile) of a
// full window at 100 % and 400 %.
#include "document/PageLayout.h"
#include "document/Score.h"
#include "document/ScorePages.h"
#include "model/containers/ContainerEnvironment.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/draw/ViewMapping.h"
#include "model/elements/Chord.h"
#include "model/signs/Barline.h"
#include "platform/dc/DC.h"

#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int kSystems = 24;
constexpr int kStaves = 4;
constexpr int kBars = 6;

// Systems of four staves, each voice with bars of four chords of two heads,
// laid out on pages in page view.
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

CViewMapping Mapping(int zoom)
{
    CViewMapping mapping;
    mapping.SetZoom(nullptr, zoom);
    return mapping;
}

void BM_DrawPageToWindow(benchmark::State& state)
{
    auto score = MakeScore();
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
    auto score = MakeScore();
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
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    // Elements find their staves through the containers, as in the program.
    InstallContainerEnvironment();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
