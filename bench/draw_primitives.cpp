// The shapes a page of music draws most: smoothed and plain beams, slurs
// and braces, each onto a window-sized surface through the device context.
#include "bench/support/BenchMain.h"
#include "model/draw/Brace.h"
#include "model/draw/DrawPrimitives.h"
#include "model/draw/DrawSwitches.h"
#include "model/draw/ViewMapping.h"
#include "platform/dc/DC.h"

#include <QImage>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

QImage& Surface()
{
    static QImage image = [] {
        QImage i(1200, 800, QImage::Format_RGB32);
        i.fill(Qt::white);
        return i;
    }();
    return image;
}

void BM_SmoothBeams(benchmark::State& state)
{
    CImageDC dc(Surface(), DeviceKind::WindowSurface);
    int i = 0;
    for (auto _ : state) {
        const int x = 20 + (i * 37) % 1000, y = 100 + (i * 13) % 600;
        DrawBeam(&dc, x, y, x + 120, y - 25, 6, 0, 0, 0);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SmoothBeams);

void BM_PlainBeams(benchmark::State& state)
{
    QImage page(1200, 800, QImage::Format_RGB32);
    CImageDC dc(page, DeviceKind::ExportImage);
    const bool old = SetRenderingForExport(true);
    int i = 0;
    for (auto _ : state) {
        const int x = 20 + (i * 37) % 1000, y = 100 + (i * 13) % 600;
        DrawBeam(&dc, x, y, x + 120, y - 25, 6, 0, 0, 0);
        ++i;
    }
    SetRenderingForExport(old);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainBeams);

void BM_Slurs(benchmark::State& state)
{
    CImageDC dc(Surface(), DeviceKind::WindowSurface);
    int i = 0;
    for (auto _ : state) {
        const int x = 20 + (i * 37) % 900, y = 100 + (i * 13) % 600;
        DrawSlurAntiAliased(&dc, CPoint(x, y), CPoint(x + 40, y - 30), CPoint(x + 160, y - 30), CPoint(x + 200, y),
                            2, 6, 0.5);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Slurs);

void BM_Braces(benchmark::State& state)
{
    const bool pathMode = state.range(0) != 0;
    const bool old = SetGdiPathMode(pathMode);
    CImageDC dc(Surface(), DeviceKind::WindowSurface);
    CViewMapping mapping;
    mapping.SetZoom(nullptr, 15000);
    for (auto _ : state)
        DrawBrace(&dc, 180, 2000, 1000, 1000 + 40 * 180, mapping, 1, 0);
    SetGdiPathMode(old);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Braces)->Arg(1)->Arg(0);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunMain(argc, argv);
}
