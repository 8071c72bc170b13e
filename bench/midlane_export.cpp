// Export of large synthetic scores: systems x 20 staves, each staff one bar
// of four quarter notes and a chord (about 100 notes per system), with and
// without written-out repeats. Reports the time and the peak heap memory of
// one conversion.
#include "bench/support/BenchMain.h"
#include "bench/support/HeapPeak.h"
#include "midiconv/midlane.h"
#include "tests/midiconv/support/ScoreFileWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace scorefile;

constexpr int kStaves = 20;

// Builds the score as file bytes, one bar to a system. A repeat opens where i % 4 is 0 and closes
// where it is 1, so bars 0 and 1 are repeated and bars 2 and 3 are not: 50 systems hold 13 such
// sections, which makes 76 bars once the repeats are written out.
std::vector<uint8_t> LargeScore(int systems)
{
    Score s;
    s.templates.assign(kStaves, StaveTemplate{});
    for (int t = 0; t < kStaves; ++t) {
        s.templates[size_t(t)].program = t * 5;
        s.templates[size_t(t)].description = "Staff " + std::to_string(t + 1);
    }
    for (int i = 0; i < systems; ++i) {
        System sys;
        for (int t = 0; t < kStaves; ++t) {
            Staff st;
            st.templateIndex = t;
            Voice v;
            // This must come before anything is pushed, since the assignment replaces the whole
            // list.
            if (i == 0)
                v.elements = {Clef(88), Time(4, 2)};
            // Every fourth system opens a repeated section of two bars.
            if (i % 4 == 0)
                v.elements.push_back(Bar(kRepeatStart));
            for (int n = 0; n < 3; ++n) {
                // The remainder keeps the position between -7 and 6, and adding n and t makes
                // neighbouring notes and staves differ: system 13, staff 2, first note gives 15 %
                // 14 - 7 = -6.
                Element e = Note(kQuarter, (i + n + t) % 14 - 7);
                if (t == 0 && n == 0)
                    e.verses = {Verse{"", "la", true, false}};
                v.elements.push_back(e);
            }
            v.elements.push_back(Chord(kQuarter, {Head{-7}, Head{-5}}));
            v.elements.push_back(Bar(i % 4 == 1 ? kRepeatEnd : kSingle));
            st.voices.push_back(v);
            sys.staves.push_back(st);
        }
        s.systems.push_back(sys);
    }
    return Write(s);
}

void BM_Export(benchmark::State& state)
{
    const int systems = int(state.range(0));
    const MidiExportOptions options{1, 90, 0, int(state.range(1))};
    const std::vector<uint8_t> score = LargeScore(systems);
    size_t outSize = 0;
    size_t peak = 0;
    for (auto _ : state) {
        // Made anew in each pass, so that the rise is that of one conversion; the largest of the
        // passes is reported.
        const bench::HeapPeak heap;
        unsigned char* block = nullptr;
        const ConvertResult r = ConvertQNDToMID(nullptr, score.data(), score.size(), nullptr,
                                                &block, &outSize, &options, nullptr, nullptr, 1000,
                                                2000);
        if (r != MIDLANE_SUCCESS)
            state.SkipWithError("conversion failed");
        MidlaneFree(block);
        peak = std::max(peak, heap.Rise());
    }
    // Three single notes and a chord of two heads make five per staff, 100 per system. Notes that
    // written-out repeats add are not counted.
    state.counters["notes"] = double(systems * kStaves * 5);
    state.counters["score_bytes"] = double(score.size());
    state.counters["midi_bytes"] = double(outSize);
    state.counters["peak_heap_MB"] = bench::Megabytes(peak);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(score.size()));
}

BENCHMARK(BM_Export)
    ->ArgsProduct({{50, 200, 1000}, {0, 1}})
    ->ArgNames({"systems", "repeats"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // The conversion works on memory buffers and nothing here uses a Qt class, so no application
    // object is asked for.
    return bench::RunMain(argc, argv, {.app = bench::QtApp::None, .rejectUnknownArguments = true});
}
