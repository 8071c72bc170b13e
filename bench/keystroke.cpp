// One keystroke's work: a note typed into a voice and its system formatted
// again, then the document's idle step that reformats the active system.
// The cost must not grow with the length of the score, so it is measured for a
// short score (about 2 pages) and a long one (about 200 pages).
#include "document/Score.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/elements/Rest.h"
#include "model/signs/Barline.h"
#include "model/signs/Clef.h"
#include "model/signs/KeySig.h"
#include "model/signs/TimeSig.h"
#include "model/templates/StaveTemplate.h"
#include "shell/MainApp.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>

namespace {

constexpr int kStaves = 4;
constexpr int kElements = 48;

void FillVoice(CVoice& voice, int seed)
{
    voice.InsertElement(new CClef(CClefCode::TrebleCode));
    voice.InsertElement(new CKeySig(uint8_t(seed % 15)));
    voice.InsertElement(new CTimeSig(CMeter(4, 2).GetWord()));
    for (int i = 3; i < kElements; ++i) {
        if (i % 9 == 2)
            voice.InsertElement(new CBarline);
        else if (i % 7 == 0)
            voice.InsertElement(new CRest(3, 0));
        else
            voice.InsertElement(new CChord(3, 0, (seed + i) % 12 - 4, 0));
    }
}

// A score of the given number of systems of four staves.
std::unique_ptr<Score> MakeScore(int systems)
{
    auto score = std::make_unique<Score>();
    while (score->GetTemplate().GetCount() < kStaves)
        score->GetTemplate().AddStaveTemplate(std::make_unique<CStaveTemplate>());
    for (int n = 0; n < systems; ++n) {
        auto* system = new CSystem(score.get(), CSystem::modeEmpty);
        for (int s = 0; s < kStaves; ++s) {
            auto* staff = new CStaff(system, false);
            staff->SetTemplateIndex(s);
            FillVoice(*staff->GetVoice(0), n * 31 + s * 7);
            system->InsertStaffAt(-1, staff);
        }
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

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
