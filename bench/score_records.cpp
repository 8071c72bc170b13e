// Writing and reading a large synthetic score body (200 systems of 20
// staves of 2 voices of 60 elements, with lyrics and chord extension
// blocks), with a round-trip check, and cloning one dense system as the
// undo snapshots do (every voice's lyrics font handle is copied, a linear
// search in the font table).
#include "bench/support/BenchMain.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/SystemOwner.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/elements/LyricSyllable.h"
#include "model/elements/Rest.h"
#include "model/fonts/FontTable.h"
#include "model/signs/Barline.h"
#include "model/signs/Clef.h"
#include "model/signs/KeySig.h"
#include "model/signs/TimeSig.h"
#include "model/templates/TemplateSystem.h"
#include "platform/archive/Archive.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

// Allocation counting for the whole program.
namespace {
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

constexpr int kSystems = 200;
constexpr int kStaves = 20;
constexpr int kVoices = 2;
constexpr int kElements = 60;

class BenchScore : public CSystemOwner {
public:
    BenchScore() : m_templates(kStaves) {}
    CTemplateSystem& GetTemplateSystem() override { return m_templates; }

private:
    CTemplateSystem m_templates;
};

BenchScore& Score()
{
    static BenchScore score;
    return score;
}

// Sixty elements: clef, key, meter, then bars of chords and rests with a
// barline after every eight; every chord has a syllable, every third a
// second head and an extension block.
void FillVoice(CVoice& voice, int seed)
{
    voice.InsertElement(new CClef(seed & 1 ? CClefCode::TrebleCode : CClefCode(2, 1, 1).GetCode()));
    voice.InsertElement(new CKeySig(uint8_t(seed % 15)));
    voice.InsertElement(new CTimeSig(CMeter(4, 2).GetWord()));
    for (int i = 3; i < kElements; ++i) {
        if (i % 9 == 2) {
            voice.InsertElement(new CBarline);
            continue;
        }
        if (i % 7 == 0) {
            voice.InsertElement(new CRest(3, 0));
            continue;
        }
        CChord* chord = new CChord(2 + (i & 1), 0, (seed + i) % 12 - 4, (i % 5 == 0) ? 1 : 0);
        if (i % 3 == 0) {
            chord->ToggleHead((seed + i) % 12 - 1);
            chord->SetDotsHidden(true);
            chord->GetHead(0).SetAccidentalShift(2);
        }
        static const std::string texts[2] = {"lu", "la"};
        CLyricSyllable syllable;
        syllable.m_strSyllable = texts[i & 1];
        syllable.m_bHyphen = uint8_t(i & 1);
        chord->SetSyllable(0, syllable);
        voice.InsertElement(chord);
    }
}

CSystem* MakeSystem(int index)
{
    CSystem* system = new CSystem(&Score(), CSystem::modeEmpty);
    system->SetTempo(60 + index % 100);
    for (int s = 0; s < kStaves; ++s) {
        CStaff* staff = new CStaff(system, false);
        staff->SetTemplateIndex(s);
        for (int v = 0; v < kVoices; ++v) {
            if (v)
                staff->InsertVoiceAt(-1, new CVoice(staff));
            FillVoice(*staff->GetVoice(v), index * 31 + s * 7 + v);
        }
        system->InsertStaffAt(-1, staff);
    }
    return system;
}

using Systems = std::vector<std::unique_ptr<CSystem>>;

const Systems& SyntheticScore()
{
    static Systems systems = [] {
        Systems made;
        for (int i = 0; i < kSystems; ++i)
            made.emplace_back(MakeSystem(i));
        return made;
    }();
    return systems;
}

std::vector<uint8_t> WriteScore(const Systems& systems)
{
    CArchive ar = CArchive::ForWriting();
    for (const auto& system : systems)
        system->Serialize(ar);
    return ar.TakeData();
}

Systems ReadScore(const std::vector<uint8_t>& bytes)
{
    CArchive ar = CArchive::ForReading(std::span<const uint8_t>(bytes));
    Systems systems;
    for (int i = 0; i < kSystems; ++i) {
        systems.emplace_back(new CSystem(&Score(), CSystem::modeEmpty));
        systems.back()->Serialize(ar);
    }
    if (ar.BytesLeft() != 0) {
        std::fprintf(stderr, "score_records: %zu bytes left after reading\n", ar.BytesLeft());
        std::abort();
    }
    return systems;
}

void BM_WriteScore(benchmark::State& state)
{
    const Systems& systems = SyntheticScore();
    size_t bytes = 0;
    const long before = g_allocations.load();
    for (auto _ : state) {
        std::vector<uint8_t> data = WriteScore(systems);
        bytes = data.size();
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    state.counters["allocs/iter"] = double(g_allocations.load() - before) / double(state.iterations());
    state.counters["score bytes"] = double(bytes);
}
BENCHMARK(BM_WriteScore)->Unit(benchmark::kMillisecond);

void BM_ReadScore(benchmark::State& state)
{
    const std::vector<uint8_t> data = WriteScore(SyntheticScore());
    // The round trip: what was read writes the same bytes.
    if (WriteScore(ReadScore(data)) != data) {
        state.SkipWithError("round trip changed the score");
        return;
    }
    const long before = g_allocations.load();
    for (auto _ : state) {
        Systems systems = ReadScore(data);
        benchmark::DoNotOptimize(systems.data());
        state.PauseTiming();
        systems.clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
    state.counters["allocs/iter"] = double(g_allocations.load() - before) / double(state.iterations());
}
BENCHMARK(BM_ReadScore)->Unit(benchmark::kMillisecond);

void BM_CloneDenseSystem(benchmark::State& state)
{
    const CSystem& system = *SyntheticScore().front();
    // A table with many other fonts in use, as in a score with many texts,
    // so that handle copies search further.
    std::vector<CFontHandle> others;
    for (int i = 0; i < state.range(0); ++i) {
        CFontRecord record;
        record.SetSize(6000 + 10 * i);
        others.emplace_back(record);
    }
    const long before = g_allocations.load();
    for (auto _ : state) {
        std::unique_ptr<CSystem> clone(system.Clone());
        benchmark::DoNotOptimize(clone.get());
    }
    state.counters["allocs/iter"] = double(g_allocations.load() - before) / double(state.iterations());
    state.counters["elements"] = double(kStaves * kVoices * kElements);
}
BENCHMARK(BM_CloneDenseSystem)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

// The template system measures its names with the font system, which needs
// a GUI application (offscreen unless the caller chose a platform).
int main(int argc, char** argv)
{
    return bench::RunMain(argc, argv, {.rejectUnknownArguments = true});
}
