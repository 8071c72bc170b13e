#pragma once
// The millisecond clock of the sound code: the tick count that stands in for
// the system's uptime in milliseconds, the waits between notes and the start
// delay of the output port. Tick counts are 32-bit and wrap after 49.7 days,
// so they are only ever compared through their difference.
#include <cstdint>
#include <mutex>

class CStopSignal;

// Signed distance from `earlier` to `later`, correct across a wrap as long as
// the two are less than 2^31 ms apart.
constexpr int32_t TickDiff(uint32_t later, uint32_t earlier)
{
    return static_cast<int32_t>(later - earlier);
}

// Whether `now` has reached `due`.
constexpr bool TickReached(uint32_t now, uint32_t due)
{
    return TickDiff(now, due) >= 0;
}

class CSoundClock {
public:
    virtual ~CSoundClock() = default;
    // Monotonic milliseconds.
    virtual uint32_t GetTickCount() = 0;
    // Waits `ms` milliseconds unconditionally (the output port's start delay).
    virtual void Sleep(uint32_t ms) = 0;
    // Waits `ms` milliseconds or until `stop` is raised, whichever comes
    // first. Returns true when the wait ended because of the signal (also
    // when it was raised already).
    virtual bool WaitFor(CStopSignal& stop, uint32_t ms) = 0;
};

// The process's steady clock (std::chrono::steady_clock).
CSoundClock& SteadySoundClock();

// A clock that only moves when it is told to or when somebody waits on it:
// a wait advances the time at once by its length. Tests use it to check
// times exactly without waiting.
class CManualSoundClock : public CSoundClock {
public:
    explicit CManualSoundClock(uint32_t start = 0) : m_now(start) {}
    uint32_t GetTickCount() override;
    void Sleep(uint32_t ms) override;
    bool WaitFor(CStopSignal& stop, uint32_t ms) override;

    void Advance(uint32_t ms);
    void Set(uint32_t now);
    // Total milliseconds slept or waited through this clock.
    uint64_t GetWaited() const;

private:
    // Guarded so that a worker thread may wait while a test reads the time.
    mutable std::mutex m_mutex;
    uint32_t m_now;
    uint64_t m_waited = 0;
};
