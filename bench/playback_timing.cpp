// Playback timing: how late the note ons of system playback come against
// their written times (absolute schedule), and how far voice playback's
// relative schedule drifts, with the recording driver and the real clock.
// A short run: four staves of sixteenths for a few seconds.
//
//   bench_playback_timing [--benchmark_...]
#include "bench/support/BenchMain.h"
#include "bench/support/Lateness.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/selection/PlaybackScore.h"
#include "model/templates/TemplateSystem.h"
#include "sound/core/MidiOutPort.h"
#include "sound/core/MidiShortMessage.h"
#include "sound/core/PlayState.h"
#include "sound/core/SoundClock.h"
#include "sound/backend/RecordingMidiBackend.h"
#include "sound/playback/PlaybackThreads.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// A score built in memory that plays without a document or a view. All voices of a system have the
// same number of equal notes, so every staff has its onsets at the same moments; the lateness sums
// below rely on this.
class CBenchScore : public CPlaybackScore {
public:
    CBenchScore(int systems, int staves, int notesPerVoice, int tempo) : m_templates(staves)
    {
        for (int n = 0; n < systems; ++n) {
            auto system = std::make_unique<CSystem>(nullptr, CSystem::modeEmpty);
            system->SetTempo(tempo);
            for (int s = 0; s < staves; ++s) {
                auto* staff = new CStaff(system.get(), false);
                staff->SetTemplateIndex(s);
                CVoice& voice = *staff->GetVoice(0);
                CDuration time;
                for (int i = 0; i < notesPerVoice; ++i) {
                    // Filled in by SpellSemitone from the pitch. Each staff starts 7 semitones
                    // above the one before, and its line climbs 12 semitones and starts again:
                    // staff 1, note 13 gives 48 + 7 + 1 = 56. With eight staves the highest is 48
                    // + 49 + 11 = 108.
                    int step = 0, alteration = 1;
                    CChord::SpellSemitone(48 + 7 * s + i % 12, CClefCode(CClefCode::TrebleCode), CKey(CKey::CMajor),
                                          step, alteration);
                    auto* chord = new CChord(4, 0, step, alteration);
                    // The same clef and key as in the spelling above, since step and alteration
                    // were worked out for them.
                    chord->SetClef(CClefCode(CClefCode::TrebleCode));
                    chord->SetKey(CKey(CKey::CMajor));
                    // The start is taken before the duration is added, so the first note begins at
                    // zero and time ends up as the end of the voice, used after the loop.
                    chord->SetStart(time);
                    time.Add(chord->GetDuration());
                    voice.InsertElement(chord);
                }
                voice.SetEndTime(time);
                system->InsertStaffAt(s, staff);
            }
            m_systems.push_back(std::move(system));
        }
    }
    int GetSystemCount() const override { return int(m_systems.size()); }
    const CTemplateSystem& GetTemplateSystem() const override { return m_templates; }
    // Does not wait: it returns false while the lock is held. With std::mutex, the thread that
    // holds the lock must not try it again and must be the one to unlock it.
    bool TryLockScore() override { return m_lock.try_lock(); }
    void UnlockScore() override { m_lock.unlock(); }
    bool HasNumberedRepeatBox(const CVoiceItem&) const override { return false; }

protected:
    // The pointer stays owned by m_systems, and n must be from 0 to GetSystemCount() - 1, as it is
    // not checked.
    CSystem* GetSystemAt(int n) const override { return m_systems[size_t(n)].get(); }

private:
    CTemplateSystem m_templates;
    std::vector<std::unique_ptr<CSystem>> m_systems;
    std::mutex m_lock;
};

// Note-on times relative to the first one.
std::vector<int64_t> OnTimes(const CRecordingMidiOutBackend& recorder)
{
    std::vector<int64_t> times;
    // The mask drops the channel, so note ons count on every channel: 0x93 becomes 0x90.
    for (const RecordedMidiCall& call : recorder.GetCalls())
        if (call.kind == RecordedMidiCall::Short && (ShortMessageStatus(call.message) & 0xF0) == 0x90)
            times.push_back(int64_t(call.time));
    // Runs backwards so that times[0] is subtracted from itself last; going forwards it would be
    // zero before the others used it. 1000, 1125, 1250 become 0, 125, 250. An empty list never
    // enters the loop.
    for (size_t i = times.size(); i-- > 0;)
        times[i] -= times[0];
    return times;
}

// One playback of the score without repeats on a port recording on the
// steady clock, run on this thread: its note-on times.
std::vector<int64_t> RecordPlayback(const std::shared_ptr<CBenchScore>& score, int kind,
                                    void (*play)(PlaybackRequest request))
{
    auto recorder = std::make_shared<CRecordingMidiOutBackend>(SteadySoundClock(), 1);
    CMidiOutPort port;
    port.SetBackend(recorder, &SteadySoundClock());
    port.Open();
    // Drops whatever opening the port recorded, leaving only the calls of the playback.
    recorder->ClearCalls();
    PlaybackRequest request;
    request.score = score;
    // A pointer to a local is enough here because play runs on this thread and the port outlives
    // the call.
    request.port = &port;
    request.settings.repeat = false;
    // The kind must suit the play function: the callers pair PlayStateSystem and PlayStateVoice
    // with their own thread procedures.
    request.run = g_PlayState.Begin(kind);
    play(request);
    return OnTimes(*recorder);
}

// Tempo 120, sixteenths: one onset every 125 ms in every staff.
constexpr int Tempo = 120;
// 60000 / 120 is 500 ms a beat, and a quarter of that is 125. It is not computed from Tempo, so
// change both together.
constexpr int SixteenthMs = 125;

void BM_SystemPlaybackLateness(benchmark::State& state)
{
    const int staves = int(state.range(0));
    auto score = std::make_shared<CBenchScore>(2, staves, 16, Tempo);  // 4 s
    for (auto _ : state) {
        const std::vector<int64_t> times = RecordPlayback(score, PlayStateSystem, SystemPlaybackThreadProc);
        std::vector<int64_t> late;
        // Each group of as many note ons as there are staves shares one due time. With 8 staves,
        // note 19 belongs to onset 19 / 8 = 2, due at 250 ms; recorded at 253 it is 3 ms late.
        // Times count from the first note on, so a delay before it does not show, and a missing
        // note would shift all later ones.
        for (size_t i = 0; i < times.size(); ++i)
            late.push_back(times[i] - int64_t(i / size_t(staves)) * SixteenthMs);
        bench::ReportLateness(state, std::move(late), "notes");
    }
}
// One iteration, since each plays the score in real time.
BENCHMARK(BM_SystemPlaybackLateness)->Arg(1)->Arg(8)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_VoicePlaybackDrift(benchmark::State& state)
{
    auto score = std::make_shared<CBenchScore>(2, 1, 16, Tempo);
    for (auto _ : state) {
        const std::vector<int64_t> times = RecordPlayback(score, PlayStateVoice, VoicePlaybackThreadProc);
        // Only the last note on is compared: 32 notes should span 31 * 125 = 3875 ms, so a last
        // one at 3906 is a drift of 31 ms, or 1 ms a note. An empty recording is caught first, as
        // size() - 1 would wrap round.
        const int64_t drift = times.empty() ? 0 : times.back() - int64_t(times.size() - 1) * SixteenthMs;
        state.counters["notes"] = double(times.size());
        state.counters["drift_ms"] = double(drift);
        // A single note has no interval to divide by.
        state.counters["drift_per_note_ms"] = times.size() > 1 ? double(drift) / double(times.size() - 1) : 0;
    }
}
BENCHMARK(BM_VoicePlaybackDrift)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// The template system measures its names with the application's fonts.
int main(int argc, char** argv)
{
    return bench::RunMain(argc, argv);
}
