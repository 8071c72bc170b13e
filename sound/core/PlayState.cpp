/*
 * Each change of the play state happens as one step under the mutex: the state is stored, the run
 * counter goes up and the registered stop signals are raised. A run number from Begin then serves
 * as a ticket that Register, WaitForEarlierRuns and EndIfCurrent compare with the counter.
 */
#include "sound/core/PlayState.h"

#include "sound/core/StopSignal.h"

#include <algorithm>
#include <chrono>

CPlayState g_PlayState;

void CPlayState::StoreLocked(int state)
{
    m_state.store(state, std::memory_order_release);
    m_run.fetch_add(1, std::memory_order_acq_rel);
    for (const Entry& entry : m_threads)
        entry.signal->Raise();
    m_changed.notify_all();
}

void CPlayState::store(int state)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    StoreLocked(state);
}

uint32_t CPlayState::Begin(int kind)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    StoreLocked(kind);
    return GetRun();
}

bool CPlayState::EndIfCurrent(uint32_t run)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (GetRun() != run)
        return false;
    StoreLocked(PlayStateIdle);
    return true;
}

void CPlayState::Register(CStopSignal& signal, uint32_t run)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_threads.push_back({&signal, run});
    // A store made before this registration did not find the signal in the list, so the check
    // under the same mutex raises it here. Without it a late thread would miss its stop.
    if (GetRun() != run)
        signal.Raise();
}

void CPlayState::Unregister(CStopSignal& signal)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::erase_if(m_threads, [&](const Entry& e) { return e.signal == &signal; });
    m_changed.notify_all();
}

bool CPlayState::WaitForEarlierRuns(uint32_t run, uint32_t ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const bool clear = m_changed.wait_for(lock, std::chrono::milliseconds(ms), [&] {
        return GetRun() != run ||
               std::none_of(m_threads.begin(), m_threads.end(), [&](const Entry& e) { return e.run != run; });
    });
    return clear && GetRun() == run;
}
