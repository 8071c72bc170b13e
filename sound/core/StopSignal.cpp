#include "sound/core/StopSignal.h"

void CStopSignal::Raise()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_raised = true;
    }
    m_cv.notify_all();
}

void CStopSignal::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_raised = false;
}

bool CStopSignal::IsRaised() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_raised;
}

bool CStopSignal::WaitFor(uint32_t ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // wait_for with a predicate copes with spurious wake-ups and measures
    // against the steady clock, so a change of the wall clock does not matter.
    return m_cv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_raised; });
}
