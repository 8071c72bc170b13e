// The cold start: the application's whole start-up with a fresh settings
// world until the main window is shown with its first score window, then
// the shut-down. On a real display the 500 ms splash is the floor; on the
// offscreen platform there is no splash and the start-up's own work shows.
// Also the start with a large score named on the command line, until its
// window is drawn, and the command-update pass that runs after every timer
// tick.
#include "bench/support/BenchMain.h"
#include "bench/support/ScoreFixtures.h"
#include "document/Score.h"
#include "shell/core/MainApp.h"
#include "shell/startup/ProgramApp.h"
#include "shell/frame/CommandManager.h"
#include "shell/frame/MainFrame.h"
#include "shell/startup/AppShell.h"
#include "platform/settings/SettingsPaths.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Each run starts from an empty configuration and data folder.
struct FreshWorld {
    std::string root;
    FreshWorld()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "melvora-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            root = pattern;
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    }
    ~FreshWorld()
    {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

// Each iteration a fresh world and application, started with the command
// line `args` until the events the start-up posted (the first drawing of
// its windows) are handled; the shut-down untimed.
void TimeStarts(benchmark::State& state, const std::vector<std::string>& args)
{
    for (auto _ : state) {
        state.PauseTiming();
        FreshWorld world;
        auto app = std::make_unique<CProgramApp>();
        state.ResumeTiming();
        const bool ok = app->InitInstance(args);
        QApplication::processEvents();
        benchmark::DoNotOptimize(ok);
        state.PauseTiming();
        app->ExitInstance();
        app.reset();
        state.ResumeTiming();
    }
}

void BM_ColdStart(benchmark::State& state) { TimeStarts(state, {}); }
BENCHMARK(BM_ColdStart)->Unit(benchmark::kMillisecond)->Iterations(10);

// The load benchmarks' large score, saved once for the run and removed when
// the program ends: every repetition of a benchmark starts with it.
struct SavedScore {
    std::string path;
    ~SavedScore()
    {
        std::error_code ec;
        if (!path.empty())
            std::filesystem::remove(path, ec);
    }
};

const std::string& LargeScoreFile()
{
    static const SavedScore saved = [] {
        const std::string p = (std::filesystem::temp_directory_path() /
                               ("melvora-bench-large-" + std::to_string(getpid()) + ".qnd")).string();
        GetMainApp().m_bBackup = false;
        return SavedScore{bench::MakeLyricsScore()->OnSaveDocument(p) ? p : std::string()};
    }();
    return saved.path;
}

void BM_StartWithLargeScore(benchmark::State& state)
{
    const std::string& path = LargeScoreFile();
    if (path.empty()) {
        state.SkipWithError("the score file could not be written");
        return;
    }
    TimeStarts(state, {path});
}
BENCHMARK(BM_StartWithLargeScore)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CommandUpdatePass(benchmark::State& state)
{
    FreshWorld world;
    auto app = std::make_unique<CProgramApp>();
    if (!app->InitInstance({}) || !GetAppShell() || !GetAppShell()->frame) {
        state.SkipWithError("start-up failed");
        return;
    }
    CCommandManager& commands = GetAppShell()->frame->Commands();
    for (auto _ : state)
        commands.OnIdleUpdate();
    app->ExitInstance();
}
BENCHMARK(BM_CommandUpdatePass)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunMain(argc, argv, {.app = bench::QtApp::Widgets, .noSound = true});
}
