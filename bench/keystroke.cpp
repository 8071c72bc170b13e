// One keystroke's work: a note typed into a voice and its system formatted
// again, then the document's idle step that reformats the active system;
// and the whole road through a score view: the character handler, the idle
// reformat and the repaint of the touched staves into the view's surface.
// The cost must not grow with the length of the score, so it is measured for a
// short score (about 2 pages) and a long one (about 200 pages).
#include "bench/support/BenchMain.h"
#include "bench/support/ScoreFixtures.h"
#include "bench/support/ViewedScore.h"
#include "model/containers/ContainerEnvironment.h"
#include "document/Score.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/font/MusicFont.h"
#include "model/templates/StaveTemplate.h"
#include "shell/core/MainApp.h"
#include "views/score/ScoreView.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

constexpr int kStaves = 4;
constexpr int kElements = 48;

// A score of the given number of systems of four staves; with a middle
// size, only the middle system has full voices and the others short ones,
// which keeps a score of hundreds of pages small in memory.
std::unique_ptr<Score> MakeScore(int systems, int otherElements = kElements)
{
    auto score = std::make_unique<Score>();
    bench::GrowTemplate(*score, kStaves);
    for (int n = 0; n < systems; ++n) {
        const int elements = n == systems / 2 ? kElements : otherElements;
        auto* system = bench::NewFilledSystem(
            *score, n, kStaves, [&](CVoice& voice, int seed) { bench::FillMixedVoice(voice, seed, elements); });
        // The staves one under the other, as in a score: the repaint of one
        // covers its own band, not every staff of a system at once.
        system->PlaceStaves();
        score->InsertSystemAt(n, system);
    }
    for (CSystem* system : score->GetSystems())
        system->Format();
    return score;
}

Score& BenchScore(int systems)
{
    static std::map<int, std::unique_ptr<Score>> scores;
    auto& score = scores[systems];
    if (!score)
        score = MakeScore(systems);
    return *score;
}

// Inserting a note into the middle system and formatting that system, then
// taking the note out again so every iteration sees the same score.
void BM_TypeNoteAndFormat(benchmark::State& state)
{
    Score& score = BenchScore(int(state.range(0)));
    const int target = score.GetSystemCount() / 2;
    CSystem* system = score.GetSystem(target);
    CVoice* voice = system->GetStaff(0)->GetVoice(0);
    for (auto _ : state) {
        voice->InsertElement(new CChord(2, 0, 0, 0), 10);
        system->Format();
        state.PauseTiming();
        delete voice->RemoveElementAt(10);
        system->Format();
        state.ResumeTiming();
    }
    state.counters["systems"] = double(score.GetSystemCount());
}
BENCHMARK(BM_TypeNoteAndFormat)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The idle work after the keystroke: the active system is reformatted and its
// repaint hints sent, one state per call, until the document has no more.
void BM_IdleAfterKeystroke(benchmark::State& state)
{
    Score& score = BenchScore(int(state.range(0)));
    const int target = score.GetSystemCount() / 2;
    for (auto _ : state) {
        score.SetActiveSystem(target, 0);
        while (score.OnIdle()) {
        }
    }
    state.counters["systems"] = double(score.GetSystemCount());
}
BENCHMARK(BM_IdleAfterKeystroke)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A score view over a score of its own, shown in a plain window, with its
// cursor in the middle system.
using bench::ViewedScore;

std::map<int, ViewedScore>& ViewedScores()
{
    static std::map<int, ViewedScore> scores;
    return scores;
}

// Systems for a score of the given pages, from a laid-out probe.
int SystemsForPages(int pages)
{
    constexpr int probeSystems = 1000;
    static int probePages = 0;
    if (probePages == 0) {
        auto probe = MakeScore(probeSystems, 8);
        probe->LayoutPages(false);
        probePages = std::max(1, int(probe->GetPageCount()));
    }
    return std::max(1, int((int64_t(pages) * probeSystems + probePages / 2) / probePages));
}

ViewedScore& ViewedBenchScore(int pages)
{
    ViewedScore& v = ViewedScores()[pages];
    if (!v.score) {
        auto score = MakeScore(SystemsForPages(pages), 8);
        score->LayoutPages(false);
        v.Show(std::move(score), 1280, 900);
        ScoreAddress at;
        at.Set(v.score->GetSystemCount() / 2, 1, 0, 10);
        v.view->GetPrevSelection() = v.view->GetSelection();
        v.view->GetSelection().SetAnchor(at);
        v.view->GetSelection().SetEnd(at);
        v.view->UpdateSelectionDisplay();
        v.view->ScrollCursorIntoView();
        v.view->UpdateWindow();
    }
    return v;
}

void RunIdle(Score& score)
{
    while (score.OnIdle()) {
    }
}

// A pitch letter typed into the view, the idle states that reformat the
// system and send its hints, which the view draws into its surface, and
// the surface brought up to date. Undo restores the score untimed.
void BM_KeystrokeThroughTheView(benchmark::State& state)
{
    // The notes are drawn in the music font, as in the program: the
    // benchmark sits in the program folder, beside it.
    if (!InstallMusicFont(QCoreApplication::applicationDirPath().toStdString() + "/", "Melvora3")) {
        state.SkipWithError("music font missing");
        return;
    }
    ViewedScore& v = ViewedBenchScore(int(state.range(0)));
    GetMainApp().m_bEntryHear = 0;
    GetMainApp().m_bChordMode = false;
    const ScoreAddress start = v.view->GetSelection().GetEnd();
    for (auto _ : state) {
        v.view->OnChar('c', 1, 0);
        RunIdle(*v.score);
        v.view->UpdateWindow();
        state.PauseTiming();
        v.view->OnEditUndo();
        RunIdle(*v.score);
        v.view->GetSelection().SetAnchor(start);
        v.view->GetSelection().SetEnd(start);
        v.view->GetPrevSelection() = v.view->GetSelection();
        v.view->UpdateWindow();
        state.ResumeTiming();
    }
    state.counters["systems"] = double(v.score->GetSystemCount());
    state.counters["pages"] = double(v.score->GetPageCount());
}
// The argument is the score's length in pages.
BENCHMARK(BM_KeystrokeThroughTheView)->Arg(2)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    // Elements find their staves through the containers, as in the program;
    // the views go before their scores.
    return bench::RunMain(argc, argv, {.app = bench::QtApp::Widgets,
                                       .setUp = InstallContainerEnvironment,
                                       .tearDown = [] {
                                           for (auto& [pages, v] : ViewedScores())
                                               v.Close();
                                           ViewedScores().clear();
                                       }});
}
