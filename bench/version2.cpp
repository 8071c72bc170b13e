// Version-2 score files: the program's reader on a large file of the test
// writer (500 systems of 20 staves, lyrics in every voice, long ties), the
// same file converted to MIDI, and the import into the version-2 format of
// a dense synthetic MIDI file and of the largest corpus file. Reports the
// time and the peak heap memory.
#include "document/Score.h"
#include "midiconv/midlane.h"
#include "midiconv/version2/OldScoreToMidi.h"
#include "platform/archive/Archive.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/Version2Writer.h"

#include <QGuiApplication>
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
        g_peak = g_live.load();
        const size_t before = g_live.load();
        state.ResumeTiming();
        CArchive ar = CArchive::ForReading(std::span<const uint8_t>(bytes));
        score->Serialize(ar);
        state.PauseTiming();
        peak = std::max(peak, g_peak.load() - before);
        if (score->GetSystemCount() != kSystems)
            state.SkipWithError("not read");
        score.reset();
        state.ResumeTiming();
    }
    state.counters["file_bytes"] = double(bytes.size());
    state.counters["peak_heap_MB"] = double(peak) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ReadVersion2File)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ConvertVersion2ToMidi(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = Large();
    const MidiExportOptions options{1, 90, 0, 0};
    size_t peak = 0, size = 0;
    for (auto _ : state) {
        g_peak = g_live.load();
        const size_t before = g_live.load();
        std::vector<uint8_t> midi;
        if (midlane::ConvertOldScoreToMidi(bytes.data(), bytes.size(), options, midlane::StatusText(), midi) !=
            MIDLANE_SUCCESS)
            state.SkipWithError("conversion failed");
        size = midi.size();
        peak = std::max(peak, g_peak.load() - before);
    }
    state.counters["midi_bytes"] = double(size);
    state.counters["peak_heap_MB"] = double(peak) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ConvertVersion2ToMidi)->Unit(benchmark::kMillisecond);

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
// with running status, a tempo change every bar, about `events` events
// (the import benchmark's dense file).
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
        for (int ch = 0; ch < 4; ++ch)
            for (int k = 0; k < 2; ++k) {
                VarLen(body, pending);
                pending = 0;
                body.insert(body.end(), {uint8_t(0x90 | ch), uint8_t(40 + ch * 12 + k * 4 + step % 5), 90});
                count++;
            }
        pending = 110;
        for (int ch = 0; ch < 4; ++ch)
            for (int k = 0; k < 2; ++k) {
                VarLen(body, pending);
                pending = 0;
                body.insert(body.end(), {uint8_t(0x80 | ch), uint8_t(40 + ch * 12 + k * 4 + step % 5), 0});
                count++;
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

std::string WriteTemp(const std::vector<uint8_t>& bytes)
{
    char path[] = "/tmp/benchv2XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd >= 0) {
        if (::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
            std::perror("write");
        ::close(fd);
    }
    return path;
}

std::string LargestCorpusFile()
{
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
            struct stat st;
            if (name.size() > 4 && name.substr(name.size() - 4) == ".mid" &&
                ::stat((dir + "/" + name).c_str(), &st) == 0 && st.st_size > size) {
                size = st.st_size;
                best = dir + "/" + name;
            }
        }
        ::closedir(d);
    }
    return best;
}

void RunImport(benchmark::State& state, const std::string& path)
{
    MidiImportOptions o{};
    o.minDuration = 4;
    o.barsPerSys = 4;
    o.lyrics = 1;
    size_t peak = 0, outSize = 0;
    for (auto _ : state) {
        g_peak = g_live.load();
        const size_t before = g_live.load();
        unsigned char* block = nullptr;
        if (ConvertMIDToQND(path.c_str(), nullptr, nullptr, nullptr, 0, nullptr, &block, &outSize, &o, nullptr,
                            nullptr, 1) != MIDLANE_SUCCESS)
            state.SkipWithError("conversion failed");
        MidlaneFree(block);
        peak = std::max(peak, g_peak.load() - before);
    }
    state.counters["score_bytes"] = double(outSize);
    state.counters["peak_heap_MB"] = double(peak) / (1024.0 * 1024.0);
}

void BM_ImportDenseFileToVersion2(benchmark::State& state)
{
    const std::vector<uint8_t> file = DenseFormat0(size_t(state.range(0)));
    const std::string path = WriteTemp(file);
    state.counters["midi_bytes"] = double(file.size());
    RunImport(state, path);
    ::unlink(path.c_str());
}
BENCHMARK(BM_ImportDenseFileToVersion2)->Arg(1000000)->ArgName("events")->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ImportLargestCorpusFileToVersion2(benchmark::State& state)
{
    const std::string path = LargestCorpusFile();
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
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    SetMessageBoxHook([](const MessageBoxRequest&) { return IDOK; });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
