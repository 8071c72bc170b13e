#pragma once
// Holds the score lock of a playback thread for one time step. Taking it
// gives up when the stop signal is raised first.
#include "model/selection/PlaybackScore.h"

class CStopSignal;

class CScoreLockGuard {
public:
    CScoreLockGuard(CPlaybackScore& score, CStopSignal& stop);
    ~CScoreLockGuard();
    CScoreLockGuard(const CScoreLockGuard&) = delete;
    CScoreLockGuard& operator=(const CScoreLockGuard&) = delete;

    bool IsLocked() const { return m_locked; }
    explicit operator bool() const { return m_locked; }
    void Unlock();

private:
    CPlaybackScore& m_score;
    bool m_locked = false;
};
