// Version-2 score files: the program's reader on a large file of the test
// writer (500 systems of 20 staves, lyrics in every voice, long ties), the
// same file converted to MIDI, and the import into the version-2 format of
// a dense synthetic MIDI file and of the largest corpus file. Reports the
// time and the peak heap memory.
#include "bench/support/BenchMain.h"
#include "bench/support/HeapPeak.h"
#include "bench/support/MidiFiles.h"
#include "document/Score.h"
#include "midiconv/midlane.h"
#include "midiconv/version2/OldScoreToMidi.h"
#include "platform/archive/Archive.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/Version2Writer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kSystems = 500;
constexpr int kStaves = 20;

// Per staff record: 3/4, chords of two heads, tuplets, rests, and a note
// tied over the rest of the system into the next one.
std::vector<uint8_t> LargeFile()
{
    using namespace v2write;
    File f;
    f.variant = 2;
    f.staves.resize(kStaves);
    for (int s = 0; s < kStaves; ++s) {
        f.staves[size_t(s)].fullName = "Stave " + std::to_string(s);
        f.staves[size_t(s)].clef = s % 3 == 2 ? 74 : 88;
    }
    for (int n = 0; n < kSystems; ++n) {
        System& system = f.AddSystem();
        for (int s = 0; s < kStaves; ++s) {
            StaffRecord& r = system.Staff(s);
            r.lyrics = "1. Hal-le-lu-jah ho-san-na a$b lu~ la_ li-la";
            r.Add(Note(2, {{0, 0}, {2 + s % 5, 0}}).Signatures(5, 8, 2, 3));
            for (int i = 0; i < 24; ++i) {
                if (i % 8 == 7) {
                    r.Add(Rest(3));
                    continue;
                }
                Element e = Note(3 + (i & 1), {{(n + s + i) % 9 - 4, (i % 5 == 0) ? 1 : 0}});
                if (i % 6 == 3)
                    e.tuplet = 0x03;
                r.Add(e);
            }
            // A long tie: the last note of every system on, and the first
            // of the next system continuing it.
            r.Add(Note(1, {{0, 0}}).Mark(0x08));
            r.Add(End());
        }
    }
    return f.ToBytes();
}

const std::vector<uint8_t>& Large()
{
    static const std::vector<uint8_t> bytes = LargeFile();
    return bytes;
}

void BM_ReadVersion2File(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = Large();
    size_t peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto score = std::make_unique<Score>();
        const bench::HeapPeak heap;
        state.ResumeTiming();
        CArchive ar = CArchive::ForReading(std::span<const uint8_t>(bytes));
        score->Serialize(ar);
        state.PauseTiming();
        peak = std::max(peak, heap.Rise());
        if (score->GetSystemCount() != kSystems)
            state.SkipWithError("not read");
        score.reset();
        state.ResumeTiming();
    }
    state.counters["file_bytes"] = double(bytes.size());
    state.counters["peak_heap_MB"] = bench::Megabytes(peak);
}
BENCHMARK(BM_ReadVersion2File)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ConvertVersion2ToMidi(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = Large();
    const MidiExportOptions options{1, 90, 0, 0};
    size_t peak = 0, size = 0;
    for (auto _ : state) {
        const bench::HeapPeak heap;
        std::vector<uint8_t> midi;
        if (midlane::ConvertOldScoreToMidi(bytes.data(), bytes.size(), options, midlane::StatusText(), midi) !=
            MIDLANE_SUCCESS)
            state.SkipWithError("conversion failed");
        size = midi.size();
        peak = std::max(peak, heap.Rise());
    }
    state.counters["midi_bytes"] = double(size);
    state.counters["peak_heap_MB"] = bench::Megabytes(peak);
}
BENCHMARK(BM_ConvertVersion2ToMidi)->Unit(benchmark::kMillisecond);

void RunImport(benchmark::State& state, const std::string& path)
{
    MidiImportOptions o{};
    o.minDuration = 4;
    o.barsPerSys = 4;
    o.lyrics = 1;
    size_t peak = 0, outSize = 0;
    for (auto _ : state) {
        const bench::HeapPeak heap;
        unsigned char* block = nullptr;
        if (ConvertMIDToQND(path.c_str(), nullptr, nullptr, nullptr, 0, nullptr, &block, &outSize, &o, nullptr,
                            nullptr, 1) != MIDLANE_SUCCESS)
            state.SkipWithError("conversion failed");
        MidlaneFree(block);
        peak = std::max(peak, heap.Rise());
    }
    state.counters["score_bytes"] = double(outSize);
    state.counters["peak_heap_MB"] = bench::Megabytes(peak);
}

void BM_ImportDenseFileToVersion2(benchmark::State& state)
{
    const std::vector<uint8_t> file = bench::DenseFormat0(size_t(state.range(0)));
    const std::string path = bench::WriteTempFile(file);
    state.counters["midi_bytes"] = double(file.size());
    RunImport(state, path);
    ::unlink(path.c_str());
}
BENCHMARK(BM_ImportDenseFileToVersion2)->Arg(1000000)->ArgName("events")->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ImportLargestCorpusFileToVersion2(benchmark::State& state)
{
    const std::string path = bench::LargestCorpusMidi();
    if (path.empty()) {
        state.SkipWithError("no corpus");
        return;
    }
    RunImport(state, path);
}
BENCHMARK(BM_ImportLargestCorpusFileToVersion2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    const auto answerOk = [](const MessageBoxRequest&) { return IDOK; };
    return bench::RunMain(argc, argv, {.setUp = [&] { SetMessageBoxHook(answerOk); }});
}
