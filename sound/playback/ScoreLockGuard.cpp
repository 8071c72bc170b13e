#include "sound/playback/ScoreLockGuard.h"

#include "sound/core/StopSignal.h"

CScoreLockGuard::CScoreLockGuard(CPlaybackScore& score, CStopSignal& stop) : m_score(score)
{
    // An edit holds the lock only briefly; polling keeps the thread
    // responsive to a stop while the lock is taken.
    while (!(m_locked = m_score.TryLockScore()))
        if (stop.WaitFor(1))
            return;
}

CScoreLockGuard::~CScoreLockGuard()
{
    Unlock();
}

void CScoreLockGuard::Unlock()
{
    if (m_locked)
        m_score.UnlockScore();
    m_locked = false;
}
