// Text fields on a page: 20 fields of typical size (a title, two or three
// paragraphs in several fonts and styles, a tab-aligned line, music
// symbols), each read from its RTF, laid out at its width and drawn into an
// A4 page at 100 % and 400 %. Cold: every field read and laid out again, as
// without a cache; warm: the layouts come from the cache keyed by RTF bytes
// and width, as the text-field object uses it on every repaint.
#include "bench/support/BenchMain.h"
#include "platform/MulDiv.h"
#include "platform/dc/DC.h"
#include "platform/fonts/ApplicationFont.h"
#include "platform/richedit/RichTextLayoutCache.h"

#include <QCoreApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kFields = 20;

struct Field {
    std::string rtf;
    int widthTwips;
    CRect rect100;  // at 100 %, pixels of a 96-dpi page
};

std::vector<Field> MakeFields()
{
    static const char* const kWords[] = {"andante", "with", "the", "theme", "in", "octaves", "dolce",
                                         "crescendo", "until", "the", "reprise", "of", "the", "chorale"};
    std::vector<Field> fields;
    for (int i = 0; i < kFields; ++i) {
        std::string body;
        for (int w = 0; w < 45 + 7 * (i % 4); ++w) {
            body += kWords[(w * 5 + i) % 14];
            body += w % 11 == 3 ? ", " : " ";
            if (w % 13 == 6)
                body += "{\\i espressivo} ";
            if (w % 17 == 9)
                body += "{\\b\\cf1 forte} ";
        }
        Field f;
        f.rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 Times New Roman;}"
                "{\\f1\\fswiss\\fcharset0 Arial;}{\\f2\\fnil\\fcharset2 Melvora3;}}"
                "{\\colortbl ;\\red160\\green0\\blue0;}\n"
                "\\pard\\qc\\f1\\fs28\\b Movement " +
                std::to_string(i + 1) +
                "\\b0\\par\n"
                "\\pard\\qj\\f0\\fs22 " +
                body +
                "\\par\n"
                "\\pard\\tx1800\\tqr\\tx3600 Tempo:\\tab Allegro\\tab " +
                std::to_string(96 + i) +
                "\\par\n"
                "\\pard\\f2\\fs36 \\'a2\\'53\\'a4\\'a6 \\f0\\fs22 and again\\par}";
        f.widthTwips = 3600 + 360 * (i % 5);
        const int col = i % 4, row = i / 4;
        const int x = 40 + col * 185, y = 40 + row * 210;
        f.rect100 = CRect(x, y, x + MulDiv(f.widthTwips, 96, 1440), y);
        fields.push_back(std::move(f));
    }
    return fields;
}

void DrawFields(benchmark::State& state, int zoom, bool warm)
{
    const std::vector<Field> fields = MakeFields();
    QImage page(794 * zoom, 1123 * zoom, QImage::Format_RGB32);
    page.fill(Qt::white);
    CImageDC dc(page, DeviceKind::WindowSurface);
    CRichTextLayoutCache cache(64);
    if (warm)
        for (const Field& f : fields)
            cache.Get(f.rtf, f.widthTwips);
    for (auto _ : state) {
        if (!warm)
            cache.Clear();
        for (const Field& f : fields) {
            const auto layout = cache.Get(f.rtf, f.widthTwips);
            const int height = layout->MeasuredHeight();
            const CRect r(f.rect100.left * zoom, f.rect100.top * zoom, f.rect100.right * zoom,
                          f.rect100.top * zoom + MulDiv(height, 96 * zoom, 1440));
            layout->Draw(dc, r, height);
        }
        dc.Flush();
        benchmark::ClobberMemory();
    }
    state.counters["fields"] = benchmark::Counter(double(state.iterations()) * kFields, benchmark::Counter::kIsRate);
}

void BM_TextFieldsCold100(benchmark::State& state) { DrawFields(state, 1, false); }
BENCHMARK(BM_TextFieldsCold100)->Unit(benchmark::kMillisecond);

void BM_TextFieldsWarm100(benchmark::State& state) { DrawFields(state, 1, true); }
BENCHMARK(BM_TextFieldsWarm100)->Unit(benchmark::kMillisecond);

void BM_TextFieldsCold400(benchmark::State& state) { DrawFields(state, 4, false); }
BENCHMARK(BM_TextFieldsCold400)->Unit(benchmark::kMillisecond);

void BM_TextFieldsWarm400(benchmark::State& state) { DrawFields(state, 4, true); }
BENCHMARK(BM_TextFieldsWarm400)->Unit(benchmark::kMillisecond);

// Reading and laying out alone: what measuring a field costs without the
// cache.
void BM_TextFieldLayoutCold(benchmark::State& state)
{
    const std::vector<Field> fields = MakeFields();
    CRichTextLayoutCache cache(64);
    for (auto _ : state) {
        cache.Clear();
        for (const Field& f : fields)
            benchmark::DoNotOptimize(cache.MeasureHeight(f.rtf, f.widthTwips));
    }
    state.counters["fields"] = benchmark::Counter(double(state.iterations()) * kFields, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TextFieldLayoutCold)->Unit(benchmark::kMillisecond);

// A long text of many runs in one paragraph: reading must stay linear in
// the runs, and formatting stops at the page.
void BM_LongParagraphOfManyRuns(benchmark::State& state)
{
    std::string rtf = "{\\rtf1 ";
    for (int i = 0; i < 5000; ++i)
        rtf += "harmony {\\b and} counterpoint ";
    rtf += "}";
    CRichTextLayoutCache cache(4);
    for (auto _ : state) {
        cache.Clear();
        benchmark::DoNotOptimize(cache.MeasureHeight(rtf, 4000));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rtf.size()));
}
BENCHMARK(BM_LongParagraphOfManyRuns)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // The benchmark sits in the program folder, beside the music font.
    int font = -1;
    return bench::RunMain(argc, argv,
                          {.setUp = [&] {
                               font = LoadApplicationFont(QCoreApplication::applicationDirPath().toStdString() +
                                                          "/Melvora3.ttf");
                           },
                           .tearDown = [&] { UnloadApplicationFont(font); }});
}
