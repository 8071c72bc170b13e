#pragma once
// The playback commands of one score view and the threads they start. The
// view owns one controller; the controller owns its threads and joins every
// one of them, at the latest when it is destroyed.
//
// The view calls:
//   ToggleVoicePlayback / ToggleSystemPlayback   Shift+F9 / Ctrl+F9
//   Escape                                       Escape during playback
//   StopForDestruction (or the destructor)       the view's window goes
// and shows the commands' check marks from IsVoicePlaybackChecked and
// IsSystemPlaybackChecked.
#include "model/selection/ScoreAddress.h"
#include "sound/playback/PlaybackSettings.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CMidiOutPort;
class CPlaybackScore;
class CPlaybackViewLink;
class CSoundClock;
class QObject;

class CPlaybackController {
public:
    // Positions are posted to `view` (may be null).
    CPlaybackController(QObject* view, CMidiOutPort& port, CSoundClock* clock = nullptr);
    // StopForDestruction.
    ~CPlaybackController();
    CPlaybackController(const CPlaybackController&) = delete;
    CPlaybackController& operator=(const CPlaybackController&) = delete;

    // Voice playback from the cursor; while it plays: stop with a port reset.
    void ToggleVoicePlayback(std::shared_ptr<CPlaybackScore> score, const ScoreAddress& cursor,
                             const PlaybackSettings& settings);
    // System playback, with repeats when the settings say so.
    void ToggleSystemPlayback(std::shared_ptr<CPlaybackScore> score, const ScoreAddress& cursor,
                              const PlaybackSettings& settings);
    // Escape: while anything plays, stop and turn every sounding note off.
    // Answers whether playback was running.
    bool Escape();
    // The view goes: stop with a port reset, cut the posting, then wait for
    // the threads (1000 ms; they end at once on the stop) and join them.
    void StopForDestruction();

    static bool IsVoicePlaybackChecked();
    static bool IsSystemPlaybackChecked();

    // Waits until every thread of this controller has returned, at most ms
    // (steady clock); then joins those that have. Answers whether none is
    // left running.
    bool WaitForThreads(uint32_t ms);
    int GetRunningCount() const;

private:
    void Start(int kind, std::shared_ptr<CPlaybackScore> score, const ScoreAddress& cursor,
               const PlaybackSettings& settings);
    void JoinFinished();

    struct Worker {
        std::thread thread;
        std::shared_ptr<bool> finished;  // guarded by m_mutex
    };

    CMidiOutPort& m_port;
    CSoundClock* m_clock;
    std::shared_ptr<CPlaybackViewLink> m_view;
    mutable std::mutex m_mutex;
    std::condition_variable m_threadEnded;
    std::vector<Worker> m_workers;
    int m_running = 0;
};
