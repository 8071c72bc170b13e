#pragma once
// The process-wide play state. The playback threads run while it names
// their kind and stop when it changes; the score view reads it (system
// playback keeps the caret hidden) and sets it to idle to stop playback.
//
// Besides the state it counts the runs: every store starts a new run, and a
// playback thread belongs to the run that was current when its command
// started it. A thread goes on only while its run is current, so a quick
// stop and restart (2, 0, 2) cannot leave the old thread playing beside the
// new one, and a thread that reaches the end of the score after the user
// switched to the other playback does not stop the new one.
//
// Every store raises the stop signals of all registered playback threads,
// so a thread waiting between notes wakes at once instead of after the note.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

class CStopSignal;

enum PlayState : int {
    PlayStateIdle = 0,
    PlayStateVoice = 1,   // one voice is playing
    PlayStateSystem = 2,  // systems are playing
};

class CPlayState {
public:
    CPlayState() = default;
    CPlayState(const CPlayState&) = delete;
    CPlayState& operator=(const CPlayState&) = delete;

    int load() const { return m_state.load(std::memory_order_acquire); }
    operator int() const { return load(); }
    // Sets the state, starts a new run and wakes every playback thread.
    void store(int state);
    CPlayState& operator=(int state)
    {
        store(state);
        return *this;
    }

    // The current run.
    uint32_t GetRun() const { return m_run.load(std::memory_order_acquire); }
    // Sets the state to a playback kind and answers the run it starts.
    uint32_t Begin(int kind);
    // Whether the run is still the current one (its state then still names
    // its kind).
    bool IsCurrent(uint32_t run) const { return GetRun() == run; }
    // A thread's own end (end of the score, no device): the state becomes
    // idle when the run is still current. Answers whether it was.
    bool EndIfCurrent(uint32_t run);

    // The stop signal of a running thread of the run: raised now when the
    // run is no longer current, else by the next store.
    void Register(CStopSignal& signal, uint32_t run);
    void Unregister(CStopSignal& signal);
    // Waits until every thread of an earlier run has unregistered, so that a
    // new thread sounds only after the old one has turned off its notes.
    // Ends early, answering false, when the run stops being current or the
    // time runs out (steady clock).
    bool WaitForEarlierRuns(uint32_t run, uint32_t ms);

private:
    void StoreLocked(int state);

    std::atomic<int> m_state{PlayStateIdle};
    std::atomic<uint32_t> m_run{0};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    struct Entry {
        CStopSignal* signal;
        uint32_t run;
    };
    std::vector<Entry> m_threads;
};

// Read and written from the interface thread and the playback threads.
extern CPlayState g_PlayState;
