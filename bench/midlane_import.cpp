// MIDI import of the largest file of the shared corpus and of a synthetic
// dense format-0 file (about a million events on four channels), whole and
// by stage: the format-0 split, reading the tracks, the automatic grid and
// writing the score. Reports the time and the peak heap memory.
#include "bench/support/BenchMain.h"
#include "bench/support/HeapPeak.h"
#include "bench/support/MidiFiles.h"
#include "midiconv/import/Format0Split.h"
#include "midiconv/import/ScoreOutput.h"
#include "midiconv/import/ScoreWriter.h"
#include "midiconv/import/TrackEvents.h"
#include "midiconv/import/VoiceBuilder.h"
#include "midiconv/midlane.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The braces zero every field not set here, so a caller only has to think about minDuration. The
// import benchmarks pass it a small code (7 or 4), while BM_StageWrite replaces it with a length
// in ticks.
MidiImportOptions Options(int minDuration)
{
    MidiImportOptions o{};
    o.minDuration = minDuration;
    o.barsPerSys = 4;
    o.lyrics = 1;
    o.smallLineDist = 120;
    o.normalLineDist = 200;
    return o;
}

// Shared loop of the two whole-file benchmarks. The peak is the largest over all iterations, while
// outSize is overwritten each time and so reports the last one.
void RunImport(benchmark::State& state, const std::string& path, int minDuration)
{
    const MidiImportOptions o = Options(minDuration);
    size_t peak = 0, outSize = 0;
    for (auto _ : state) {
        // Built anew in each iteration, before the conversion allocates, so that one pass does not
        // count towards the next.
        const bench::HeapPeak heap;
        unsigned char* block = nullptr;
        const ConvertResult r = ConvertMIDToQND(path.c_str(), nullptr, nullptr, nullptr, 0, nullptr,
                                                &block, &outSize, &o, nullptr, nullptr, 0);
        // SkipWithError does not leave the loop body: the lines below still run for this pass, and
        // the loop ends at its next check.
        if (r != MIDLANE_SUCCESS)
            state.SkipWithError("conversion failed");
        MidlaneFree(block);
        peak = std::max(peak, heap.Rise());
    }
    state.counters["score_bytes"] = double(outSize);
    state.counters["peak_heap_MB"] = bench::Megabytes(peak);
}

void BM_ImportLargestCorpusFile(benchmark::State& state)
{
    const std::string path = bench::LargestCorpusMidi();
    if (path.empty()) {
        state.SkipWithError("no corpus");
        return;
    }
    RunImport(state, path, int(state.range(0)));
}
BENCHMARK(BM_ImportLargestCorpusFile)->Arg(7)->Arg(4)->ArgName("grid")->Unit(benchmark::kMillisecond);

void BM_ImportDenseFormat0(benchmark::State& state)
{
    // Written before the timed loop, so making the file costs nothing in the result. It must stay
    // on disk until RunImport returns, because every iteration opens it by path.
    const std::string path = bench::WriteTempFile(bench::DenseFormat0(size_t(state.range(0))));
    RunImport(state, path, 7);
    ::unlink(path.c_str());
}
BENCHMARK(BM_ImportDenseFormat0)->Arg(100000)->Arg(1000000)->ArgName("events")->Unit(benchmark::kMillisecond)->Iterations(2);

// The stages of the dense file one by one.
void BM_StageSplit(benchmark::State& state)
{
    const std::vector<uint8_t> file = bench::DenseFormat0(size_t(state.range(0)));
    std::vector<uint8_t> copy;
    for (auto _ : state) {
        const bench::HeapPeak heap;
        midlane::SplitFormat0Bytes(file.data(), file.size(), copy);
        // Set in each pass, so the counter shows the last iteration, not the maximum as in
        // RunImport.
        state.counters["peak_heap_MB"] = bench::Megabytes(heap.Rise());
    }
}
BENCHMARK(BM_StageSplit)->Arg(1000000)->ArgName("events")->Unit(benchmark::kMillisecond);

// The split file held in memory for the later stages, so that they can be timed without the split.
// The bodies point into bytes: a copy of this struct would still point into the buffer of the
// original, and bytes must not change once the constructor is done.
struct SplitFile {
    std::vector<uint8_t> bytes;
    std::vector<std::pair<const uint8_t*, size_t>> bodies;
    explicit SplitFile(size_t events)
    {
        const std::vector<uint8_t> file = bench::DenseFormat0(events);
        midlane::SplitFormat0Bytes(file.data(), file.size(), bytes);
        // The first track chunk follows the header chunk: 8 bytes of tag and length plus 6 bytes
        // of data.
        size_t pos = 14;
        while (pos + 8 <= bytes.size()) {
            // The length is big-endian. Each byte is widened before the shift, as a plain int
            // could overflow into its sign bit. Length bytes 00 00 01 00 at pos 14 give n = 256, a
            // body starting at 22 and the next chunk at 278.
            const uint32_t n = uint32_t(bytes[pos + 4]) << 24 | uint32_t(bytes[pos + 5]) << 16 |
                               uint32_t(bytes[pos + 6]) << 8 | bytes[pos + 7];
            bodies.emplace_back(bytes.data() + pos + 8, n);
            pos += 8 + n;
        }
    }
    std::vector<midlane::ParsedTrack> Parse() const
    {
        std::vector<midlane::ParsedTrack> tracks;
        for (const auto& b : bodies)
            tracks.push_back(midlane::ParseTrack(b.first, b.second));
        return tracks;
    }
};

void BM_StageLoad(benchmark::State& state)
{
    const SplitFile split(size_t(state.range(0)));
    for (auto _ : state) {
        const bench::HeapPeak heap;
        // The parsed tracks are a temporary that is gone after this statement, so freeing them is
        // timed too, and Rise() below is read after they are released.
        benchmark::DoNotOptimize(split.Parse());
        state.counters["peak_heap_MB"] = bench::Megabytes(heap.Rise());
    }
}
BENCHMARK(BM_StageLoad)->Arg(1000000)->ArgName("events")->Unit(benchmark::kMillisecond);

void BM_StageAutomaticGrid(benchmark::State& state)
{
    const SplitFile split(size_t(state.range(0)));
    const std::vector<midlane::ParsedTrack> tracks = split.Parse();
    for (auto _ : state) {
        int64_t shortest = -1;
        // Starts at 1, so the first track takes no part in the search.
        for (size_t i = 1; i < tracks.size(); ++i) {
            const midlane::StaveSource stave(tracks[i]);
            const int64_t n = stave.ShortestNote();
            // A result of zero or less is passed over, and -1 in shortest means nothing found yet.
            // Results of 240, -1 and 120 leave 120.
            if (n > 0 && (shortest < 0 || n < shortest))
                shortest = n;
        }
        benchmark::DoNotOptimize(shortest);
    }
}
BENCHMARK(BM_StageAutomaticGrid)->Arg(1000000)->ArgName("events")->Unit(benchmark::kMillisecond);

void BM_StageWrite(benchmark::State& state)
{
    const SplitFile split(size_t(state.range(0)));
    const std::vector<midlane::ParsedTrack> tracks = split.Parse();
    MidiImportOptions o = Options(4);
    // A quarter of the 480 passed to WriteQnd3FromMidi below; the two numbers have to change
    // together.
    o.minDuration = 120;  // the semiquaver grid in ticks
    for (auto _ : state) {
        const bench::HeapPeak heap;
        // A new output for each pass, so the size counted below is that of one score and not a
        // running total.
        midlane::ScoreOutput out;
        if (midlane::WriteQnd3FromMidi(tracks, 480, o, {}, out) != MIDLANE_SUCCESS)
            state.SkipWithError("writing failed");
        state.counters["score_bytes"] = double(out.Size());
        state.counters["peak_heap_MB"] = bench::Megabytes(heap.Rise());
    }
}
BENCHMARK(BM_StageWrite)->Arg(1000000)->ArgName("events")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunMain(argc, argv, {.app = bench::QtApp::None, .rejectUnknownArguments = true});
}
