/*
 * Two clocks share one interface: one really waits on the steady clock, the other keeps a counter
 * that its waits push forward at once. Both hand out 32-bit tick counts that wrap.
 */
#include "sound/core/SoundClock.h"

#include "sound/core/StopSignal.h"

#include <chrono>
#include <thread>

namespace {

class CSteadySoundClock : public CSoundClock {
public:
    uint32_t GetTickCount() override
    {
        using namespace std::chrono;
        // Truncation to 32 bits is the wrap of the tick count.
        return static_cast<uint32_t>(
            duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }

    void Sleep(uint32_t ms) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }

    bool WaitFor(CStopSignal& stop, uint32_t ms) override
    {
        return stop.WaitFor(ms);
    }
};

}  // namespace

CSoundClock& SteadySoundClock()
{
    static CSteadySoundClock clock;
    return clock;
}

uint32_t CManualSoundClock::GetTickCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_now;
}

// Advance locks the mutex itself and releases it before the lock here is taken, since a std::mutex
// must not be locked twice by one thread.
void CManualSoundClock::Sleep(uint32_t ms)
{
    Advance(ms);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_waited += ms;
}

bool CManualSoundClock::WaitFor(CStopSignal& stop, uint32_t ms)
{
    if (stop.IsRaised())
        return true;
    Sleep(ms);
    // Another thread may raise the signal while the time advances, hence the second look.
    return stop.IsRaised();
}

void CManualSoundClock::Advance(uint32_t ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_now += ms;
}

void CManualSoundClock::Set(uint32_t now)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_now = now;
}

uint64_t CManualSoundClock::GetWaited() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_waited;
}
