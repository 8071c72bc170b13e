#pragma once
// A sound clock whose waits block until the test moves the time past their
// end (or the stop signal is raised): a worker thread that waits on it
// stands still between two steps of the test, so the test can let the
// user-interface thread handle what the worker posted before the next step.
#include "sound/core/SoundClock.h"
#include "sound/core/StopSignal.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

class CGatedSoundClock : public CSoundClock {
public:
    uint32_t GetTickCount() override
    {
        std::lock_guard lock(m_mutex);
        return m_now;
    }
    void Sleep(uint32_t ms) override
    {
        std::lock_guard lock(m_mutex);
        m_now += ms;
    }
    bool WaitFor(CStopSignal& stop, uint32_t ms) override
    {
        std::unique_lock lock(m_mutex);
        const Waiter self{&stop, m_now + ms};
        m_waiters.push_back(self);
        ++m_waiting;
        ++m_entered;
        m_changed.notify_all();
        while (!stop.IsRaised() && !TickReached(m_now, self.due))
            m_changed.wait_for(lock, std::chrono::milliseconds(2));
        --m_waiting;
        m_waiters.erase(std::find(m_waiters.begin(), m_waiters.end(), self));
        m_changed.notify_all();
        return stop.IsRaised();
    }

    // The workers that wait on the clock and that only a step of the time
    // lets go on: their stop is not raised, their wait's end not reached.
    // While every running worker rests, nothing happens until the test
    // moves the time.
    int Resting()
    {
        std::lock_guard lock(m_mutex);
        return int(std::count_if(m_waiters.begin(), m_waiters.end(), [this](const Waiter& w) {
            return !w.stop->IsRaised() && !TickReached(m_now, w.due);
        }));
    }

    // Moves the time on and wakes the waiters.
    void Advance(uint32_t ms)
    {
        std::lock_guard lock(m_mutex);
        m_now += ms;
        m_changed.notify_all();
    }
    // Blocks until a worker waits on the clock. No deadline: a worker that
    // never comes is a hang the test runner reports, never a slow machine
    // taken for a failure. Answers true, for the callers' assertions.
    bool AwaitWaiter()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_waiting > 0; });
        return true;
    }
    // Advances to the end of the current wait and blocks (without a
    // deadline) until the worker has left it and is waiting again.
    bool Step(uint32_t ms)
    {
        std::unique_lock lock(m_mutex);
        const int entered = m_entered;
        m_now += ms;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_entered > entered; });
        return true;
    }

private:
    struct Waiter {
        CStopSignal* stop;
        uint32_t due;
        bool operator==(const Waiter& o) const { return stop == o.stop && due == o.due; }
    };

    std::mutex m_mutex;
    std::condition_variable m_changed;
    uint32_t m_now = 1000;
    int m_waiting = 0;
    int m_entered = 0;
    std::vector<Waiter> m_waiters;
};
