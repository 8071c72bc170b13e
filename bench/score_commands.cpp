// The score-wide commands over a large score (200 systems of 20 staves, a
// page or so each): Find next with no match (the walk and the window
// compare), a transposition with key change of the whole score (the check
// pass, the change and the format of every system), copying and pasting
// 50 systems (writing, reading, page layout and format), and the one pass
// of the score information with its statistics text.
#include "bench/support/BenchMain.h"
#include "bench/support/ScoreFixtures.h"
#include "document/Score.h"
#include "document/ScoreClipboard.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/elements/Rest.h"
#include "model/selection/Selection.h"
#include "model/signs/Barline.h"
#include "model/signs/Clef.h"
#include "model/signs/KeySig.h"
#include "model/signs/TimeSig.h"
#include "model/templates/StaveTemplate.h"
#include "model/templates/TemplateSystem.h"
#include "shell/core/MainApp.h"
#include "views/score/MelodySearch.h"
#include "views/score/ScoreInfo.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

// Times four whole-score operations on one large score that is built once and shared. FillVoice
// writes the elements of a voice, MakeScore grows the template, then fills, formats and pages the
// systems, and BenchScore keeps the result for later calls. Each benchmark fetches that score
// before its timed loop, so building it is not measured. The transposition changes the shared
// score in place, while the copy pastes into a small target of its own.
constexpr int kSystems = 200;
constexpr int kStaves = 20;
// Includes the clef, key and meter, so 37 elements follow them in each voice.
constexpr int kElements = 40;

// The seed varies key and pitch but not rhythm, so barlines and rests stand at the same indexes in
// every voice.
void FillVoice(CVoice& voice, int seed)
{
    voice.InsertElement(new CClef(CClefCode::TrebleCode));
    voice.InsertElement(new CKeySig(uint8_t(7 + seed % 3)));
    voice.InsertElement(new CTimeSig(CMeter(4, 2).GetWord()));
    for (int i = 3; i < kElements; ++i) {
        // Indexes 11, 20, 29 and 38 become barlines, 7, 14, 21, 28 and 35 rests, and the other 28
        // chords, whose note value alternates between 2 and 3.
        if (i % 9 == 2)
            voice.InsertElement(new CBarline);
        else if (i % 7 == 0)
            voice.InsertElement(new CRest(3, 0));
        else
            voice.InsertElement(new CChord(2 + (i & 1), 0, (seed + i) % 12 - 4));
    }
}

std::unique_ptr<Score> MakeScore(int systems)
{
    auto score = std::make_unique<Score>();
    // The template gets the same stave count as the systems, before the first of them is made.
    bench::GrowTemplate(*score, kStaves);
    for (int n = 0; n < systems; ++n) {
        auto* system = bench::NewFilledSystem(*score, n, kStaves, FillVoice);
        score->InsertSystemAt(n, system);
    }
    for (CSystem* system : score->GetSystems())
        system->Format();
    score->LayoutPages(true);
    return score;
}

Score& BenchScore()
{
    static std::unique_ptr<Score> score = MakeScore(kSystems);
    return *score;
}

void BM_FindNextWithoutMatch(benchmark::State& state)
{
    Score& score = BenchScore();
    // A leap of three octaves the score never makes.
    std::vector<MelodyEntry> pattern = {{24, 4096}, {60, 4096}, {96, 4096}};
    MelodySearchOptions options;
    options.cursorVoiceOnly = false;
    const ScoreAddress start;
    for (auto _ : state) {
        // A match would end the walk early and spoil the timing, so it counts as an error.
        // SkipWithError does not leave the loop by itself, hence the break.
        if (FindMelody(score, start, pattern, options)) {
            state.SkipWithError("found a match");
            break;
        }
    }
    state.counters["pages"] = double(score.GetPageCount());
}
BENCHMARK(BM_FindNextWithoutMatch)->Unit(benchmark::kMillisecond);

void BM_TransposeWholeScoreWithKeyChange(benchmark::State& state)
{
    Score& score = BenchScore();
    // The passes of one run shift by 2, -2, 2 and so on, so the pitch does not climb from pass to
    // pass.
    int n = 2;
    for (auto _ : state) {
        // Every voice is checked before the first is changed, so a refusal leaves no score half
        // transposed. After one failure the && skips the remaining checks.
        bool fits = true;
        for (CSystem* system : score.GetSystems())
            for (int s = 0; s < system->GetStaffCount(); ++s) {
                CVoice* voice = system->GetStaff(s)->GetVoice(0);
                fits = fits && voice->CanTransposeBySemitones(0, voice->GetCount(), n, true);
            }
        if (!fits) {
            state.SkipWithError("a note would leave the staff");
            break;
        }
        for (CSystem* system : score.GetSystems())
            for (int s = 0; s < system->GetStaffCount(); ++s) {
                CVoice* voice = system->GetStaff(s)->GetVoice(0);
                voice->TransposeBySemitones(0, voice->GetCount(), n, true);
            }
        for (CSystem* system : score.GetSystems())
            system->Format();
        n = -n;  // back again the next time
    }
}
BENCHMARK(BM_TransposeWholeScoreWithKeyChange)->Unit(benchmark::kMillisecond);

void BM_CopyAndPaste50Systems(benchmark::State& state)
{
    Score& source = BenchScore();
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh one-system target for each pass, since a reused one would grow by 50 systems
        // every time. Building and destroying it stay off the clock.
        std::unique_ptr<Score> target = MakeScore(1);
        CSelection selection;
        state.ResumeTiming();
        // Both bounds are included: 0 to 49 makes 50 systems.
        const std::vector<uint8_t> block = WriteSystemsBlock(source, 0, 49);
        if (PasteSystems(*target, block, selection) != PasteResult::Pasted) {
            state.SkipWithError("paste refused");
            break;
        }
        target->LayoutPages(true);
        for (CSystem* system : target->GetSystems())
            system->Format();
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CopyAndPaste50Systems)->Unit(benchmark::kMillisecond);

void BM_ScoreInformationPass(benchmark::State& state)
{
    Score& score = BenchScore();
    for (auto _ : state) {
        const ScoreInfoCounts counts = CountScoreInfo(score);
        std::string rtf = ScoreStatisticsRtf(counts);
        benchmark::DoNotOptimize(rtf.data());
    }
}
BENCHMARK(BM_ScoreInformationPass)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunMain(argc, argv, {.app = bench::QtApp::Widgets});
}
