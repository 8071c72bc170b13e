// Real-time recording: quantising a long take (the next-release search, the
// joining and combining) and inserting it into a long voice, with the peak
// heap memory; and the metronome's accuracy on the real clock against the
// recording driver (each click's lateness against its absolute schedule).
//
//   bench_playing_in [--metronome_seconds=N] [--benchmark_...]
// The metronome run lasts 600 s unless told otherwise.
#include "bench/support/BenchMain.h"
#include "bench/support/HeapPeak.h"
#include "bench/support/Lateness.h"
#include "model/containers/TimedNotes.h"
#include "model/containers/Voice.h"
#include "model/elements/Rest.h"
#include "sound/core/MidiOutPort.h"
#include "sound/core/SoundClock.h"
#include "sound/backend/RecordingMidiBackend.h"
#include "sound/recording/Metronome.h"
#include "sound/recording/Quantizing.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

int g_metronomeSeconds = 600;

// A take of n events: chords of three keys played in eighths at tempo 120
// (250 ms), each key held a little differently, some overlapping.
RecordedTake LongTake(int events)
{
    RecordedTake take;
    take.reserve(size_t(events));
    int32_t t = 0;
    while (int(take.size()) + 6 <= events) {
        const uint8_t root = uint8_t(48 + (take.size() / 6) % 24);
        for (int k = 0; k < 3; ++k)
            take.push_back({t + 7 * k, 1, uint8_t(root + 4 * k)});
        for (int k = 0; k < 3; ++k)
            take.push_back({t + 200 + 13 * k, 0, uint8_t(root + 4 * k)});
        t += 250;
    }
    return take;
}

void BM_QuantizeAndInsertTake(benchmark::State& state)
{
    const RecordedTake take = LongTake(int(state.range(0)));
    QuantizeOptions options;
    options.minimumValue = 3;
    size_t peak = 0;
    size_t chords = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CVoice voice;
        for (int i = 0; i < 2000; ++i)
            voice.InsertElement(new CRest(2, 0));
        const bench::HeapPeak heap;
        state.ResumeTiming();

        TimedNoteList list;
        list.kind = TimedNoteList::KindNotes;
        list.tickValue = options.tickValue;
        list.voice1 = BuildVoiceFromTake(take, 500, TicksPerBeat, 60, true);
        list.voice2 = BuildVoiceFromTake(take, 500, TicksPerBeat, 60, false);
        QuantizeVoice(list.voice1, TicksPerBeat, options);
        QuantizeVoice(list.voice2, TicksPerBeat, options);
        voice.InsertTimedNotes(list, false, 1000);

        state.PauseTiming();
        chords = list.voice1.size() + list.voice2.size();
        peak = std::max(peak, heap.Rise());
        state.ResumeTiming();
    }
    state.counters["events"] = double(take.size());
    state.counters["chords"] = double(chords);
    state.counters["peak_heap_kB"] = double(peak) / 1024.0;
}
BENCHMARK(BM_QuantizeAndInsertTake)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_MetronomeAccuracy(benchmark::State& state)
{
    for (auto _ : state) {
        CSoundClock& clock = SteadySoundClock();
        auto recorder = std::make_shared<CRecordingMidiOutBackend>(clock, 1);
        CMidiOutPort port;
        port.SetBackend(recorder, &clock);
        port.Open();
        MetronomeShared shared;
        shared.beatLength = 60000 / 208;  // the fastest tempo: the most clicks
        shared.beatsPerBar = 4;
        CMetronome metronome(shared);
        metronome.Start(&port, &clock, MetronomeSounds{}, nullptr);
        std::this_thread::sleep_for(std::chrono::seconds(g_metronomeSeconds));
        metronome.Stop();

        std::vector<uint32_t> ons;
        for (const RecordedMidiCall& c : recorder->GetCalls())
            if (c.kind == RecordedMidiCall::Short && (c.message & 0xF0) == 0x90)
                ons.push_back(c.time);
        std::vector<int64_t> late;
        for (size_t i = 0; i < ons.size(); ++i)
            late.push_back(TickDiff(ons[i], ons.front() + uint32_t(i) * uint32_t(shared.beatLength.load())));
        bench::ReportLateness(state, std::move(late), "clicks");
    }
}
BENCHMARK(BM_MetronomeAccuracy)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv)
{
    const auto takeArgument = [](const char* argument) {
        if (std::strncmp(argument, "--metronome_seconds=", 20) != 0)
            return false;
        g_metronomeSeconds = std::max(1, std::atoi(argument + 20));
        return true;
    };
    return bench::RunMain(argc, argv, {.app = bench::QtApp::None, .takeArgument = takeArgument});
}
