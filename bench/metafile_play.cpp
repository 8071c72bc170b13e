// Playing a large enhanced metafile (about 100 000 records of lines, fills,
// shapes, curves and text, as our writer makes them) into a page-size
// image, and making the picture from its bits (the header and record check).
#include "bench/support/BenchMain.h"
#include "platform/MulDiv.h"
#include "platform/dc/DC.h"
#include "platform/dc/metafile/EnhMetaFile.h"
#include "platform/dc/metafile/MetafileDC.h"

#include <QImage>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int kPageWidth = 794, kPageHeight = 1123;  // A4 at 96 dpi

// Records the picture on the first call and hands out the same one afterwards, so both benchmarks
// share it. They ask for it before their loops, which keeps the recording out of the measured
// time.
const CEnhMetaFile& Picture()
{
    static const CEnhMetaFile picture = [] {
        const QRect page(0, 0, kPageWidth, kPageHeight);
        CMetafileDC dc(page);
        CFont font;
        font.CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
        dc.SelectObject(font);
        dc.SetBkMode(TRANSPARENT);
        for (int i = 0; i < 16700; ++i) {
            const int x = (i * 37) % (kPageWidth - 60), y = (i * 53) % (kPageHeight - 40);
            const COLORREF color = RGB(uint8_t(i * 7), uint8_t(i * 13), uint8_t(i * 29));
            switch (i % 6) {
            case 0:
                dc.SelectObject(CPen(PS_SOLID, 1 + i % 3, color));
                dc.MoveTo(x, y);
                dc.LineTo(x + 50, y + 17);
                break;
            case 1: dc.FillSolidRect(x, y, 12, 9, color); break;
            case 2: {
                const CPoint triangle[] = {{x, y + 20}, {x + 10, y}, {x + 20, y + 20}};
                dc.SelectObject(CBrush(color));
                dc.Polygon(triangle, 3);
                break;
            }
            // Selects nothing of its own: the outline comes from the pen of case 0 and the fill
            // from the brush of case 2.
            case 3: dc.Ellipse(x, y, x + 16, y + 12); break;
            case 4: {
                const CPoint curve[] = {{x, y + 10}, {x + 10, y}, {x + 30, y}, {x + 40, y + 10}};
                dc.PolyBezier(curve, 4);
                break;
            }
            default:
                dc.SetTextColor(color);
                dc.TextOut(x, y + 12, "Allegro");
                break;
            }
        }
        // The frame is in hundredths of a millimetre, as the format wants it: 794 pixels give
        // 21008 and 1123 give 29739, close to A4's 210 by 297 mm.
        const CRect frame(0, 0, MulDiv(kPageWidth, 50800, 1920), MulDiv(kPageHeight, 28600, 1080));
        return CEnhMetaFile::FromBits(WriteEmf(dc.Recording(), frame, "bench", CScreenReference{}));
    }();
    return picture;
}

void BM_PlayEmf(benchmark::State& state)
{
    const CEnhMetaFile& picture = Picture();
    if (!picture.IsValid()) {
        state.SkipWithError("no picture");
        return;
    }
    QImage page(kPageWidth, kPageHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        // Each pass starts from a white page, not from the last one's drawing; the fill is part of
        // the measured time.
        page.fill(Qt::white);
        CImageDC dc(page, DeviceKind::WindowSurface);
        picture.Play(dc, CRect(0, 0, kPageWidth, kPageHeight));
        dc.Flush();
    }
    state.counters["records"] = double(picture.GetHeader().records);
    state.SetItemsProcessed(int64_t(state.iterations()) * picture.GetHeader().records);
}
BENCHMARK(BM_PlayEmf)->Unit(benchmark::kMillisecond);

void BM_PictureFromBits(benchmark::State& state)
{
    // These are the bits Picture() already made its picture from, so each pass repeats only that
    // last step, without the recording.
    const std::vector<uint8_t>& bits = Picture().GetBits();
    for (auto _ : state)
        benchmark::DoNotOptimize(CEnhMetaFile::FromBits(bits));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bits.size()));
}
BENCHMARK(BM_PictureFromBits)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunMain(argc, argv);
}
