// MIDI import of the largest file of the shared corpus and of a synthetic
// dense format-0 file (about a million events on four channels), whole and
// by stage: the format-0 split, reading the tracks, the automatic grid and
// writing the score. Reports the time and the peak heap memory.
#include "midiconv/import/Format0Split.h"
#include "midiconv/import/ScoreOutput.h"
#include "midiconv/import/ScoreWriter.h"
#include "midiconv/import/TrackEvents.h"
#include "midiconv/import/VoiceBuilder.h"
#include "midiconv/midlane.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <malloc.h>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::atomic<size_t> g_live{0};
std::atomic<size_t> g_peak{0};

void Track(void* p)
{
    if (!p)
        return;
    const size_t now = g_live.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
    size_t peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
}

}  // namespace

void* operator new(size_t n)
{
    void* p = std::malloc(n ? n : 1);
    if (!p)
        throw std::bad_alloc();
    Track(p);
    return p;
}

void operator delete(void* p) noexcept
{
    if (p)
        g_live.fetch_sub(malloc_usable_size(p));
    std::free(p);
}

void operator delete(void* p, size_t) noexcept
{
    operator delete(p);
}

namespace {

void VarLen(std::vector<uint8_t>& out, uint32_t v)
{
    uint8_t tmp[5];
    int n = 0;
    tmp[n++] = v & 0x7F;
    while (v >>= 7)
        tmp[n++] = uint8_t(0x80 | (v & 0x7F));
    while (n--)
        out.push_back(tmp[n]);
}

// Format 0, 480 ticks per crotchet: semiquaver chords on four channels
// with running status, a tempo change every bar, about `events` events.
std::vector<uint8_t> DenseFormat0(size_t events)
{
    std::vector<uint8_t> body;
    size_t count = 0;
    uint32_t pending = 0;
    for (uint32_t step = 0; count < events; ++step) {
        if (step % 16 == 0) {
            VarLen(body, pending);
            pending = 0;
            const uint32_t us = 400000 + (step / 16 % 50) * 2000;
            body.insert(body.end(), {0xFF, 0x51, 0x03, uint8_t(us >> 16), uint8_t(us >> 8), uint8_t(us)});
            ++count;
        }
        for (int ch = 0; ch < 4; ++ch) {
            for (int k = 0; k < 2; ++k) {
                VarLen(body, pending);
                pending = 0;
                body.insert(body.end(), {uint8_t(0x90 | ch), uint8_t(40 + ch * 12 + k * 4 + step % 5), 90});
                count++;
            }
        }
        pending = 110;
        for (int ch = 0; ch < 4; ++ch) {
            for (int k = 0; k < 2; ++k) {
                VarLen(body, pending);
                pending = 0;
                body.insert(body.end(), {uint8_t(0x80 | ch), uint8_t(40 + ch * 12 + k * 4 + step % 5), 0});
                count++;
            }
        }
        pending = 10;
    }
    body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
    std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0};
    const uint32_t n = uint32_t(body.size());
    file.insert(file.end(), {'M', 'T', 'r', 'k', uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

std::string LargestCorpusFile()
{
    // MELVORA_CORPUS_DIR in the environment, else the shared corpus beside
    // the source tree.
    const char* env = std::getenv("MELVORA_CORPUS_DIR");
    std::string root = env && *env ? env : "";
    if (root.empty()) {
        const std::string source = __FILE__;
        root = source.substr(0, source.rfind('/')) + "/../../shared/corpus";
    }
    const std::string dir = root + "/midi";
    std::string best;
    off_t size = -1;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name.size() < 5 || name.substr(name.size() - 4) != ".mid")
                continue;
            struct stat st;
            if (::stat((dir + "/" + name).c_str(), &st) == 0 && st.st_size > size) {
                size = st.st_size;
                best = dir + "/" + name;
            }
        }
        ::closedir(d);
    }
    return best;
}

std::string WriteTemp(const std::vector<uint8_t>& bytes)
{
    char path[] = "/tmp/benchmidXXXXXX";
    const int fd = ::mkstemp(path);
    if (fd >= 0) {
        if (::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
            std::perror("write");
        ::close(fd);
    }
    return path;
}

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

void RunImport(benchmark::State& state, const std::string& path, int minDuration)
{
    const MidiImportOptions o = Options(minDuration);
    size_t peak = 0, outSize = 0;
    for (auto _ : state) {
        g_peak = g_live.load();
        const size_t before = g_live.load();
        unsigned char* block = nullptr;
        const ConvertResult r = ConvertMIDToQND(path.c_str(), nullptr, nullptr, nullptr, 0, nullptr,
                                                &block, &outSize, &o, nullptr, nullptr, 0);
        if (r != MIDLANE_SUCCESS)
            state.SkipWithError("conversion failed");
        MidlaneFree(block);
        peak = std::max(peak, g_peak.load() - before);
    }
    state.counters["score_bytes"] = double(outSize);
    state.counters["peak_heap_MB"] = double(peak) / (1024.0 * 1024.0);
}

void BM_ImportLargestCorpusFile(benchmark::State& state)
{
    const std::string path = LargestCorpusFile();
    if (path.empty()) {
        state.SkipWithError("no corpus");
        return;
    }
    RunImport(state, path, int(state.range(0)));
}
BENCHMARK(BM_ImportLargestCorpusFile)->Arg(7)->Arg(4)->ArgName("grid")->Unit(benchmark::kMillisecond);

void BM_ImportDenseFormat0(benchmark::State& state)
{
    const std::string path = WriteTemp(DenseFormat0(size_t(state.range(0))));
    RunImport(state, path, 7);
    ::unlink(path.c_str());
}
BENCHMARK(BM_ImportDenseFormat0)->Arg(100000)->Arg(1000000)->ArgName("events")->Unit(benchmark::kMillisecond)->Iterations(2);

// The stages of the dense file one by one.
void BM_StageSplit(benchmark::State& state)
{
    const std::vector<uint8_t> file = DenseFormat0(size_t(state.range(0)));
    std::vector<uint8_t> copy;
    for (auto _ : state) {
        g_peak = g_live.load();
        const size_t before = g_live.load();
        midlane::SplitFormat0Bytes(file.data(), file.size(), copy);
        state.counters["peak_heap_MB"] = double(g_peak.load() - before) / (1024.0 * 1024.0);
    }
}
BENCHMARK(BM_StageSplit)->Arg(1000000)->ArgName("events")->Unit(benchmark::kMillisecond);

struct SplitFile {
    std::vector<uint8_t> bytes;
    std::vector<std::pair<const uint8_t*, size_t>> bodies;
    explicit SplitFile(size_t events)
    {
        const std::vector<uint8_t> file = DenseFormat0(events);
        midlane::SplitFormat0Bytes(file.data(), file.size(), bytes);
        size_t pos = 14;
        while (pos + 8 <= bytes.size()) {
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
        g_peak = g_live.load();
        const size_t before = g_live.load();
        benchmark::DoNotOptimize(split.Parse());
        state.counters["peak_heap_MB"] = double(g_peak.load() - before) / (1024.0 * 1024.0);
    }
}
BENCHMARK(BM_StageLoad)->Arg(1000000)->ArgName("events")->Unit(benchmark::kMillisecond);

void BM_StageAutomaticGrid(benchmark::State& state)
{
    const SplitFile split(size_t(state.range(0)));
    const std::vector<midlane::ParsedTrack> tracks = split.Parse();
    for (auto _ : state) {
        int64_t shortest = -1;
        for (size_t i = 1; i < tracks.size(); ++i) {
            const midlane::StaveSource stave(tracks[i]);
            const int64_t n = stave.ShortestNote();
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
    o.minDuration = 120;  // the semiquaver grid in ticks
    for (auto _ : state) {
        g_peak = g_live.load();
        const size_t before = g_live.load();
        midlane::ScoreOutput out;
        if (midlane::WriteQnd3FromMidi(tracks, 480, o, {}, out) != MIDLANE_SUCCESS)
            state.SkipWithError("writing failed");
        state.counters["score_bytes"] = double(out.Size());
        state.counters["peak_heap_MB"] = double(g_peak.load() - before) / (1024.0 * 1024.0);
    }
}
BENCHMARK(BM_StageWrite)->Arg(1000000)->ArgName("events")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
