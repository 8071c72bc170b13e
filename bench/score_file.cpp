// Saving and loading a whole score file of 300 systems of 20 staves of 2
// voices of 40 elements with lyrics: the writer (also the pause of a timed
// backup copy), the crash-safe file save, and the reader split into the
// records alone and the format of every system that follows them.
#include "bench/support/BenchMain.h"
#include "bench/support/ScoreFixtures.h"
#include "document/Score.h"
#include "document/ScoreFile.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/SystemLayoutHooks.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/elements/LyricSyllable.h"
#include "model/elements/Rest.h"
#include "model/signs/Barline.h"
#include "model/signs/Clef.h"
#include "model/signs/KeySig.h"
#include "model/signs/TimeSig.h"
#include "platform/archive/Archive.h"
#include "shell/MainApp.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSystems = 300;
constexpr int kStaves = 20;
constexpr int kVoices = 2;
constexpr int kElements = 40;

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
        if (i % 3 == 0)
            chord->ToggleHead((seed + i) % 12 - 1);
        static const std::string texts[2] = {"lu", "la"};
        CLyricSyllable syllable;
        syllable.m_strSyllable = texts[i & 1];
        chord->SetSyllable(0, syllable);
        voice.InsertElement(chord);
    }
}

std::unique_ptr<Score> MakeScore()
{
    auto score = std::make_unique<Score>();
    bench::GrowTemplate(*score, kStaves);
    for (int n = 0; n < kSystems; ++n) {
        auto* system = new CSystem(score.get(), CSystem::modeEmpty);
        for (int s = 0; s < kStaves; ++s) {
            auto* staff = new CStaff(system, false);
            staff->SetTemplateIndex(s);
            for (int v = 0; v < kVoices; ++v) {
                if (v)
                    staff->InsertVoiceAt(-1, new CVoice(staff));
                FillVoice(*staff->GetVoice(v), n * 31 + s * 7 + v);
            }
            system->InsertStaffAt(-1, staff);
        }
        score->InsertSystemAt(n, system);
    }
    return score;
}

Score& BenchScore()
{
    static std::unique_ptr<Score> score = MakeScore();
    return *score;
}

std::vector<uint8_t> Write(Score& score)
{
    CArchive ar = CArchive::ForWriting();
    score.Serialize(ar);
    return ar.TakeData();
}

void Read(Score& score, const std::vector<uint8_t>& bytes)
{
    CArchive ar = CArchive::ForReading(std::span<const uint8_t>(bytes));
    score.Serialize(ar);
}

void NoFormat(CSystem&) {}

void BM_WriteScore(benchmark::State& state)
{
    Score& score = BenchScore();
    size_t size = 0;
    for (auto _ : state) {
        std::vector<uint8_t> bytes = Write(score);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["file bytes"] = double(size);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}
BENCHMARK(BM_WriteScore)->Unit(benchmark::kMillisecond);

void BM_SaveScoreFile(benchmark::State& state)
{
    Score& score = BenchScore();
    const std::string path = (std::filesystem::temp_directory_path() / "bench_score_file.qnd").string();
    for (auto _ : state) {
        if (!score.OnSaveDocument(path)) {
            state.SkipWithError("save failed");
            break;
        }
    }
    std::error_code ec;
    std::filesystem::remove(path, ec);
    std::filesystem::remove(MakeBackupPath(path), ec);
}
BENCHMARK(BM_SaveScoreFile)->Unit(benchmark::kMillisecond);

// The records alone: formats are replaced by nothing.
void BM_ReadScoreRecords(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = Write(BenchScore());
    SetSystemFormatHook(&NoFormat);
    for (auto _ : state) {
        state.PauseTiming();
        auto score = std::make_unique<Score>();
        state.ResumeTiming();
        Read(*score, bytes);
        state.PauseTiming();
        score.reset();
        state.ResumeTiming();
    }
    SetSystemFormatHook(nullptr);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_ReadScoreRecords)->Unit(benchmark::kMillisecond);

// The whole load: records, then the format of every system.
void BM_LoadScore(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = Write(BenchScore());
    {
        Score check;
        Read(check, bytes);
        if (Write(check) != bytes) {
            state.SkipWithError("round trip changed the score");
            return;
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto score = std::make_unique<Score>();
        state.ResumeTiming();
        Read(*score, bytes);
        state.PauseTiming();
        score.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadScore)->Unit(benchmark::kMillisecond);

// The format of every system, as after a load.
void BM_FormatAll(benchmark::State& state)
{
    Score& score = BenchScore();
    for (auto _ : state)
        for (CSystem* system : score.GetSystems())
            system->Format();
}
BENCHMARK(BM_FormatAll)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunMain(argc, argv, {.setUp = [] { GetMainApp().m_bBackup = false; }});
}
