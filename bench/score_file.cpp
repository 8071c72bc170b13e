// Saving and loading a whole score file of 300 systems of 20 staves of 2
// voices of 40 elements with lyrics: the writer (also the pause of a timed
// backup copy), the crash-safe file save, and the reader split into the
// records alone and the format of every system that follows them.
#include "bench/support/BenchMain.h"
#include "bench/support/ScoreFixtures.h"
#include "document/Score.h"
#include "document/ScoreFile.h"
#include "model/containers/System.h"
#include "model/containers/SystemLayoutHooks.h"
#include "platform/archive/Archive.h"
#include "shell/core/MainApp.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

Score& BenchScore()
{
    static std::unique_ptr<Score> score = bench::MakeLyricsScore();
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
