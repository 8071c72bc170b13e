#pragma once
// A stop signal that a waiting thread can be woken by: every wait of a
// playback thread between notes waits on one, so that a stop takes effect at
// once instead of after the current note.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class CStopSignal {
public:
    // Raises the signal and wakes every waiter. It stays raised until Clear.
    void Raise();
    void Clear();
    bool IsRaised() const;

    // Waits on the steady clock until the signal is raised or `ms` have
    // passed. Returns true when the signal is raised.
    bool WaitFor(uint32_t ms);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_raised = false;
};
