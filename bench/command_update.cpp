// The command-update pass as the idle loop runs it after every timer tick
// (ten and more times a second while the program is idle): every command
// action asks its handler along the routing chain for its state. Measured
// on a large score with a range selected, since the score view's format
// commands answer from the selection's facts. The pass must stay far
// below the 100 ms tick.
//
// Also the interface-text substitution over every text of the program (the
// string table holds the menu, tooltip and dialog texts) with a spelling
// list of 200 pairs.
#include "bench/support/BenchMain.h"
#include "bench/support/ScoreFixtures.h"
#include "dialogs/UiText.h"
#include "document/Score.h"
#include "model/containers/ContainerEnvironment.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/elements/Rest.h"
#include "model/signs/Barline.h"
#include "model/signs/Clef.h"
#include "model/signs/TimeSig.h"
#include "platform/StringTable.h"
#include "shell/core/MainApp.h"
#include "shell/startup/ProgramApp.h"
#include "shell/frame/CommandManager.h"
#include "shell/frame/MainFrame.h"
#include "shell/startup/AppShell.h"
#include "views/score/ScoreView.h"

#include <QAction>
#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSystems = 400;
constexpr int kElements = 40;
constexpr int kSpellingPairs = 200;

// The running program in a settings world of its own, started as a user
// starts it (one new score), its score made large and a range selected.
struct RunningProgram {
    std::string root;
    std::unique_ptr<CProgramApp> app;
    CMainFrame* frame = nullptr;
    ScoreView* view = nullptr;

    RunningProgram()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "melvora-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            root = pattern;
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        // As the program's entry point does before the start-up.
        InstallContainerEnvironment();
        app = std::make_unique<CProgramApp>();
        if (!app->InitInstance({}) || !GetAppShell() || !GetAppShell()->frame)
            return;
        frame = GetAppShell()->frame.get();
        QApplication::processEvents();
        view = dynamic_cast<ScoreView*>(frame->FindActiveView());
        if (!view || !view->GetScore())
            return;
        Enlarge(*view->GetScore());
        CSelection& selection = view->GetSelection();
        view->GetPrevSelection() = selection;
        selection.SetAnchor(ScoreAddress{1, 0, 0, 3});
        selection.SetEnd(ScoreAddress{kSystems / 2, 0, 0, kElements / 2});
        view->UpdateSelectionDisplay();
    }
    ~RunningProgram()
    {
        if (GetAppShell())
            app->ExitInstance();
        app.reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    static void Fill(CVoice& voice, int seed)
    {
        voice.InsertElement(new CClef(CClefCode::TrebleCode));
        voice.InsertElement(new CTimeSig(CMeter(4, 2).GetWord()));
        for (int i = 2; i < kElements; ++i) {
            if (i % 9 == 2)
                voice.InsertElement(new CBarline);
            else if (i % 7 == 0)
                voice.InsertElement(new CRest(3, 0));
            else
                voice.InsertElement(new CChord(3, 0, (seed + i) % 12 - 4, 0));
        }
    }
    // Appends systems with one full staff per stave template.
    static void Enlarge(Score& score)
    {
        const int staves = std::max(1, score.GetTemplate().GetCount());
        for (int n = score.GetSystemCount(); n < kSystems; ++n) {
            auto* system = bench::NewFilledSystem(score, n, staves, Fill);
            score.InsertSystemAt(n, system);
        }
        for (CSystem* system : score.GetSystems())
            system->Format();
        score.LayoutPages(false);
    }
};

RunningProgram& Program()
{
    static RunningProgram program;
    return program;
}

// The pass the idle loop runs: the visible bars and status panes.
void BM_IdleCommandUpdate(benchmark::State& state)
{
    RunningProgram& p = Program();
    if (!p.view) {
        state.SkipWithError("start-up failed");
        return;
    }
    CCommandManager& commands = p.frame->Commands();
    for (auto _ : state)
        commands.OnIdleUpdate();
}
BENCHMARK(BM_IdleCommandUpdate)->Unit(benchmark::kMicrosecond);

// Every command action of the program, as when each menu opens in turn.
void BM_AllActionsUpdate(benchmark::State& state)
{
    RunningProgram& p = Program();
    if (!p.view) {
        state.SkipWithError("start-up failed");
        return;
    }
    CCommandManager& commands = p.frame->Commands();
    const QList<QAction*> actions = commands.findChildren<QAction*>();
    for (auto _ : state)
        commands.UpdateActions(actions);
    state.counters["actions"] = double(actions.size());
}
BENCHMARK(BM_AllActionsUpdate)->Unit(benchmark::kMicrosecond);

// Every text of the string table through 200 spelling pairs.
void BM_SubstituteEveryText(benchmark::State& state)
{
    std::vector<std::string> texts;
    for (unsigned id = 1; id < 0x10000; ++id)
        if (HasString(id))
            texts.push_back(LoadString(id));
    std::vector<std::string> from, to;
    for (int i = 0; i < kSpellingPairs; ++i) {
        // Pairs that never match cost the full search of every text;
        // a few common words do match.
        from.push_back(i % 20 == 0 ? std::string(i % 40 == 0 ? "Colour" : "Note") : "Qzx" + std::to_string(i));
        to.push_back(i % 20 == 0 ? std::string(i % 40 == 0 ? "Color" : "Note") : "Xzq" + std::to_string(i));
    }
    std::size_t bytes = 0;
    for (const std::string& t : texts)
        bytes += t.size();
    for (auto _ : state) {
        for (const std::string& t : texts) {
            std::string s = t;
            benchmark::DoNotOptimize(SubstituteUiText(s, from, to, false));
        }
    }
    state.counters["texts"] = double(texts.size());
    state.SetBytesProcessed(int64_t(bytes) * state.iterations());
}
BENCHMARK(BM_SubstituteEveryText)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunMain(argc, argv, {.app = bench::QtApp::Widgets, .noSound = true, .rejectUnknownArguments = true});
}
