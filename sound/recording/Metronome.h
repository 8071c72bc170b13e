#pragma once
// The metronome of real-time recording: a joinable worker that clicks the
// beats on the percussion channel on an absolute schedule and reports every
// click. Its owner keeps it for the whole program; Stop raises its signal,
// wakes its wait and joins it, and the worker turns its last click off on
// leaving, so no key is left sounding and no thread outlives a stop.
#include "sound/core/StopSignal.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

class CMidiOutPort;
class CSoundClock;

// What the worker reads while it runs; the user-interface thread writes it.
struct MetronomeShared {
    std::atomic<int> beatLength{60000 / 72};  // ms
    std::atomic<int> beatsPerBar{4};
    std::atomic<int> beat{3};                 // the roll's beat counter
};

struct MetronomeSounds {
    int channel = 9;
    int mainVolume = 127;
    int firstBeatKey = 36;
    int otherBeatKey = 60;
};

class CMetronome {
public:
    // click number and the tick count at which it sounded; called on the
    // worker thread.
    using ClickReport = std::function<void(int click, uint32_t time)>;

    explicit CMetronome(MetronomeShared& shared) : m_shared(shared) {}
    ~CMetronome() { Stop(); }
    CMetronome(const CMetronome&) = delete;
    CMetronome& operator=(const CMetronome&) = delete;

    // Stops a running worker first. Without a port (no output device) no
    // worker starts.
    void Start(CMidiOutPort* port, CSoundClock* clock, const MetronomeSounds& sounds, ClickReport report);
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }
    bool IsStopping() const { return m_stop.IsRaised(); }

private:
    void Run(CMidiOutPort& port, CSoundClock& clock, MetronomeSounds sounds, ClickReport report);

    MetronomeShared& m_shared;
    CStopSignal m_stop;
    std::thread m_thread;
};

// The 39 tempi of the metronome slider (index 14 = 72).
constexpr int MetronomeTempoCount = 39;
int MetronomeTempo(int index);
