// Walking a range in time across a system of long voices, and snapping
// times to common element boundaries. Both look elements up by time with a
// linear search from the start of each voice, so the cost grows with where
// in the voice the range lies. The system has 4 staves of 5,000-element
// voices with different rhythms (quarters; eighths; dotted quarter and
// eighth; quarter, two eighths).
#include "bench/support/BenchMain.h"
#include "model/containers/ContainerEnvironment.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/selection/ScoreSystems.h"
#include "model/selection/Selection.h"
#include "model/selection/TimeRangeIterator.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int ElementCount = 5000;

struct Rhythm {
    std::vector<std::pair<int, int>> cells;  // (note value, dots)
};

void FillVoice(CVoice& voice, const Rhythm& rhythm)
{
    CDuration time;
    for (int i = 0; i < ElementCount; ++i) {
        const auto& [value, dots] = rhythm.cells[size_t(i) % rhythm.cells.size()];
        auto* chord = new CChord(value, dots, i % 9 - 4, 0);
        chord->SetStart(time);
        chord->SetX(i * 300);
        time.Add(chord->GetDuration());
        voice.InsertElement(chord);
    }
    voice.SetEndTime(time);
}

struct Fixture {
    Fixture()
    {
        InstallContainerEnvironment();
        const Rhythm rhythms[] = {
            {{{2, 0}}},
            {{{3, 0}}},
            {{{2, 1}, {3, 0}}},
            {{{2, 0}, {3, 0}, {3, 0}}},
        };
        system = std::make_unique<CSystem>(nullptr, CSystem::modeEmpty);
        for (const Rhythm& rhythm : rhythms) {
            auto* staff = new CStaff(system.get());
            auto* voice = new CVoice(staff);
            FillVoice(*voice, rhythm);
            staff->InsertVoiceAt(0, voice);
            system->InsertStaffAt(system->GetStaffCount(), staff);
        }
        systems.push_back(system.get());
        score = CSystemListRef(systems);
    }
    // The shortest voice (eighths) bounds the times every voice reaches.
    CDuration TimeOfEighth(int n) const { return system->GetStaff(1)->GetVoice(0)->GetTimeAt(n); }

    std::unique_ptr<CSystem> system;
    std::vector<CSystem*> systems;
    CSystemListRef score;
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

// A range of 16 eighths starting at the given percentage of the eighths
// voice: creation (two snaps and the first look-ups) and the whole walk.
void BM_TimeRangeWalk(benchmark::State& state)
{
    Fixture& f = Shared();
    const int first = int(state.range(0)) * (ElementCount - 17) / 100;
    ScoreAddress a;
    a.Set(0, 1, 0, first);
    ScoreAddress b;
    b.Set(0, 3, 0, 0);
    // The end on staff 3 at the time of eighth first + 16.
    b.element = f.system->GetStaff(3)->GetVoice(0)->FindIndexAtTime(f.TimeOfEighth(first + 16), -1);
    long visited = 0;
    for (auto _ : state) {
        CTimeRangeIterator it(f.score, a, b);
        for (; !it.IsAtEnd(); it.Next())
            benchmark::DoNotOptimize(it.GetCurrent());
        ++visited;
    }
    state.SetItemsProcessed(visited);
}
BENCHMARK(BM_TimeRangeWalk)->Arg(0)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

// The whole system as one range, through a selection.
void BM_TimeRangeWholeSystem(benchmark::State& state)
{
    Fixture& f = Shared();
    CSelection selection;
    ScoreAddress a;
    a.Set(0, 0, 0, 0);
    ScoreAddress b;
    b.Set(0, 3, 0, ElementCount);
    selection.SetAnchor(a);
    selection.SetEnd(b);
    long elements = 0;
    for (auto _ : state) {
        auto it = CRangeIterator::Create(selection, f.score);
        for (; !it->IsAtEnd(); it->Next()) {
            benchmark::DoNotOptimize(it->GetCurrent());
            ++elements;
        }
    }
    state.SetItemsProcessed(elements);
}
BENCHMARK(BM_TimeRangeWholeSystem)->Unit(benchmark::kMicrosecond);

// One snap at the given percentage of the eighths voice.
void BM_SnapTimeBackward(benchmark::State& state)
{
    Fixture& f = Shared();
    const CDuration at = f.TimeOfEighth(int(state.range(0)) * (ElementCount - 1) / 100);
    for (auto _ : state) {
        CDuration time = at;
        benchmark::DoNotOptimize(f.system->SnapTimeBackward(time, 6));
        benchmark::DoNotOptimize(time);
    }
}
BENCHMARK(BM_SnapTimeBackward)->Arg(0)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_SnapTimeForward(benchmark::State& state)
{
    Fixture& f = Shared();
    const CDuration at = f.TimeOfEighth(int(state.range(0)) * (ElementCount - 1) / 100);
    for (auto _ : state) {
        CDuration time = at;
        benchmark::DoNotOptimize(f.system->SnapTimeForward(time, 6));
        benchmark::DoNotOptimize(time);
    }
}
BENCHMARK(BM_SnapTimeForward)->Arg(0)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

// Element metrics come from the music font, which needs a GUI application
// (offscreen unless the caller chose a platform).
int main(int argc, char** argv)
{
    return bench::RunMain(argc, argv, {.rejectUnknownArguments = true});
}
