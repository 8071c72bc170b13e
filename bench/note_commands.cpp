// The note commands on large ranges: the Notes/Rests sheet's fold and apply
// (snapshot, apply, every system formatted) and Double on a whole score of
// twenty staves and about a hundred pages; Ctrl+F5 on one voice of 2000
// notes, the grouping alone and the whole command with the drawing metrics
// of its system. Each command is taken back untimed.
#include "bench/support/BenchMain.h"
#include "bench/support/ScoreFixtures.h"
#include "bench/support/ViewedScore.h"
#include "dialogs/ModalRunner.h"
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
#include "model/templates/StaveTemplate.h"
#include "platform/ui/MessageBox.h"
#include "shell/core/MainApp.h"
#include "views/score/ScoreView.h"
#include "views/score/TupletGroups.h"

#include <QDialog>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>

namespace {

constexpr int kEighth = 3;

// Eighths and a few rests in bars of four quarters.
void FillVoice(CVoice& voice, int seed, int notes)
{
    voice.InsertElement(new CClef(CClefCode::TrebleCode));
    voice.InsertElement(new CTimeSig(CMeter(4, 2).GetWord()));
    for (int i = 0; i < notes; ++i) {
        if (i > 0 && i % 8 == 0)
            voice.InsertElement(new CBarline);
        if (i % 7 == 3)
            voice.InsertElement(new CRest(kEighth, 0));
        else
            voice.InsertElement(new CChord(kEighth, 0, (seed + i) % 12 - 4, 0));
    }
}

std::unique_ptr<Score> MakeScore(int systems, int staves, int notes)
{
    auto score = std::make_unique<Score>();
    bench::GrowTemplate(*score, staves);
    for (int n = 0; n < systems; ++n) {
        auto* system =
            bench::NewFilledSystem(*score, n, staves, [&](CVoice& voice, int seed) { FillVoice(voice, seed, notes); });
        score->InsertSystemAt(n, system);
    }
    for (CSystem* system : score->GetSystems())
        system->Format();
    score->LayoutPages(false);
    return score;
}

using bench::ViewedScore;

std::map<int, ViewedScore>& ViewedScores()
{
    static std::map<int, ViewedScore> scores;
    return scores;
}

ViewedScore& Viewed(int key, int systems, int staves, int notes)
{
    ViewedScore& v = ViewedScores()[key];
    if (!v.score) {
        v.Show(MakeScore(systems, staves, notes), 1280, 900);
    }
    return v;
}

// Every system of the score marked, as Ctrl+A marks it.
void MarkAll(ViewedScore& v)
{
    Score& score = *v.score;
    const int last = score.GetSystemCount() - 1;
    CSystem* system = score.GetSystem(last);
    const int lastStaff = system->GetStaffCount() - 1;
    ScoreAddress anchor, end;
    anchor.Set(0, 0, 0, 0);
    end.Set(last, lastStaff, 0, system->GetStaff(lastStaff)->GetVoice(0)->GetCount());
    v.view->GetPrevSelection() = v.view->GetSelection();
    v.view->GetSelection().SetAnchor(anchor);
    v.view->GetSelection().SetEnd(end);
    v.view->UpdateSelectionDisplay();
}

// Twenty staves of 32 notes a system; 100 systems fill about 100 pages.
ViewedScore& LargeScore() { return Viewed(0, 100, 20, 32); }

void TakeBack(ViewedScore& v)
{
    v.view->OnEditUndo();
    while (v.score->OnIdle()) {
    }
}

// The sheet confirmed without changes: fold, sheet, apply and format.
void BM_NotesSheetOnEverything(benchmark::State& state)
{
    ViewedScore& v = LargeScore();
    SetModalRunner([](QDialog&) { return IDOK; });
    for (auto _ : state) {
        state.PauseTiming();
        MarkAll(v);
        state.ResumeTiming();
        v.view->OnCommand(ID_NOTES_RESTS);
        state.PauseTiming();
        TakeBack(v);
        state.ResumeTiming();
    }
    SetModalRunner({});
    state.counters["systems"] = double(v.score->GetSystemCount());
    state.counters["pages"] = double(v.score->GetPageCount());
}
BENCHMARK(BM_NotesSheetOnEverything)->Unit(benchmark::kMillisecond);

void BM_DoubleEverything(benchmark::State& state)
{
    ViewedScore& v = LargeScore();
    for (auto _ : state) {
        state.PauseTiming();
        MarkAll(v);
        state.ResumeTiming();
        v.view->OnCommand(ID_DOUBLE_NOTE);
        state.PauseTiming();
        TakeBack(v);
        state.ResumeTiming();
    }
    state.counters["systems"] = double(v.score->GetSystemCount());
}
BENCHMARK(BM_DoubleEverything)->Unit(benchmark::kMillisecond);

// The cut of one voice of 2000 notes into tuplet groups.
void BM_TripletGrouping(benchmark::State& state)
{
    auto score = MakeScore(1, 1, 2000);
    const CVoice& voice = *score->GetVoice(0, 0, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(FindTupletGroups(voice, 2, voice.GetCount()));
}
BENCHMARK(BM_TripletGrouping)->Unit(benchmark::kMicrosecond);

// Ctrl+F5 on the whole voice: tuplets, grouping, the system's drawing
// metrics and a bracket per group.
void BM_TripletsOnALongVoice(benchmark::State& state)
{
    ViewedScore& v = Viewed(1, 1, 1, 2000);
    CVoice* voice = v.score->GetVoice(0, 0, 0);
    for (auto _ : state) {
        state.PauseTiming();
        ScoreAddress anchor, end;
        anchor.Set(0, 0, 0, 2);
        end.Set(0, 0, 0, voice->GetCount());
        v.view->GetPrevSelection() = v.view->GetSelection();
        v.view->GetSelection().SetAnchor(anchor);
        v.view->GetSelection().SetEnd(end);
        v.view->UpdateSelectionDisplay();
        state.ResumeTiming();
        v.view->OnCommand(ID_TRIPLET);
        state.PauseTiming();
        TakeBack(v);
        voice = v.score->GetVoice(0, 0, 0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TripletsOnALongVoice)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunMain(argc, argv, {.app = bench::QtApp::Widgets,
                                       .setUp = InstallContainerEnvironment,
                                       .tearDown = [] {
                                           for (auto& [key, v] : ViewedScores())
                                               v.Close();
                                           ViewedScores().clear();
                                       }});
}
