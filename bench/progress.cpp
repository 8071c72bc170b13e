// The progress indicator in the status bar as a long operation drives it:
// 3000 positions, each shown at once by a synchronous repaint of the bar, as
// a conversion that runs on the interface thread needs. The cost per call
// is what the operation pays on top of its own work; compare the whole run
// with the conversion time of an import (bench_midlane_import).
#include "bench/support/BenchMain.h"
#include "resources/StringIds.h"
#include "shell/core/MainApp.h"
#include "shell/frame/MainFrame.h"
#include "shell/frame/ProgressIndicator.h"
#include "platform/settings/SettingsPaths.h"

#include <QApplication>
#include <QProgressBar>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kPositions = 3000;

// A shown main frame in a settings world of its own.
struct ShownFrame {
    std::string root;
    std::unique_ptr<CMainApp> app;
    std::unique_ptr<CMainFrame> frame;
    ShownFrame()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "melvora-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            root = pattern;
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        app = std::make_unique<CMainApp>();
        frame = std::make_unique<CMainFrame>();
        if (!frame->LoadFrame()) {
            frame.reset();
            return;
        }
        frame->resize(1000, 700);
        frame->show();
        QApplication::processEvents();
    }
    ~ShownFrame()
    {
        frame.reset();
        app.reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

ShownFrame& Frame()
{
    static ShownFrame shown;
    return shown;
}

// range: the operation's range; 3000 is shown directly, 100000 is scaled
// into the control's 16-bit range.
void BM_ProgressSetPos(benchmark::State& state)
{
    if (!Frame().frame) {
        state.SkipWithError("no main frame");
        return;
    }
    const int range = int(state.range(0));
    for (auto _ : state) {
        CProgressIndicator progress(IDS_IDLE_PROMPT);
        progress.Show();
        if (progress.SetRange(range) == 0 && !progress.ProgressBar()) {
            state.SkipWithError("no progress bar");
            return;
        }
        for (int i = 0; i < kPositions; ++i)
            progress.SetPos(int(int64_t(i) * range / kPositions));
        benchmark::DoNotOptimize(progress.ProgressBar());
    }
    state.counters["us_per_SetPos"] =
        benchmark::Counter(double(kPositions) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ProgressSetPos)->Arg(kPositions)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunMain(argc, argv, {.app = bench::QtApp::Widgets, .noSound = true, .rejectUnknownArguments = true});
}
