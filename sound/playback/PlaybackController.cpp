#include "sound/playback/PlaybackController.h"

#include "model/selection/PlaybackScore.h"
#include "sound/core/MidiOutPort.h"
#include "sound/core/PlayState.h"
#include "sound/playback/PlaybackPosition.h"
#include "sound/playback/PlaybackThreads.h"

#include <chrono>

namespace {

// How long the view waits for its threads when it goes.
constexpr uint32_t DestructionWaitMs = 1000;

}  // namespace

CPlaybackController::CPlaybackController(QObject* view, CMidiOutPort& port, CSoundClock* clock)
    : m_port(port), m_clock(clock), m_view(std::make_shared<CPlaybackViewLink>(view))
{
}

CPlaybackController::~CPlaybackController()
{
    StopForDestruction();
}

bool CPlaybackController::IsVoicePlaybackChecked()
{
    return g_PlayState.load() == PlayStateVoice;
}

bool CPlaybackController::IsSystemPlaybackChecked()
{
    return g_PlayState.load() == PlayStateSystem;
}

void CPlaybackController::ToggleVoicePlayback(std::shared_ptr<CPlaybackScore> score, const ScoreAddress& cursor,
                                              const PlaybackSettings& settings)
{
    if (g_PlayState.load() == PlayStateVoice) {
        g_PlayState = PlayStateIdle;
        m_port.Reset();
        return;
    }
    Start(PlayStateVoice, std::move(score), cursor, settings);
}

void CPlaybackController::ToggleSystemPlayback(std::shared_ptr<CPlaybackScore> score, const ScoreAddress& cursor,
                                               const PlaybackSettings& settings)
{
    if (g_PlayState.load() == PlayStateSystem) {
        g_PlayState = PlayStateIdle;
        m_port.Reset();
        return;
    }
    Start(PlayStateSystem, std::move(score), cursor, settings);
}

bool CPlaybackController::Escape()
{
    if (g_PlayState.load() == PlayStateIdle)
        return false;
    g_PlayState = PlayStateIdle;
    m_port.AllNotesOff();
    return true;
}

void CPlaybackController::StopForDestruction()
{
    if (g_PlayState.load() != PlayStateIdle) {
        g_PlayState = PlayStateIdle;
        m_port.Reset();
    }
    m_view->Cut();
    WaitForThreads(DestructionWaitMs);
    // Never detached: a thread still busy (its document's lock held
    // elsewhere) has been told to stop and touches the view no more.
    std::vector<Worker> workers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        workers.swap(m_workers);
    }
    for (Worker& worker : workers)
        if (worker.thread.joinable())
            worker.thread.join();
}

void CPlaybackController::Start(int kind, std::shared_ptr<CPlaybackScore> score, const ScoreAddress& cursor,
                                const PlaybackSettings& settings)
{
    JoinFinished();
    PlaybackRequest request;
    request.score = std::move(score);
    request.view = m_view;
    request.start = cursor;
    request.port = &m_port;
    request.clock = m_clock;
    request.settings = settings;
    // A running playback of the other kind ends at its next check.
    request.run = g_PlayState.Begin(kind);

    void (*proc)(PlaybackRequest) = kind == PlayStateVoice ? VoicePlaybackThreadProc
                                    : settings.repeat       ? SystemPlaybackRepeatsThreadProc
                                                            : SystemPlaybackThreadProc;
    auto finished = std::make_shared<bool>(false);
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_running;
    Worker worker;
    worker.finished = finished;
    worker.thread = std::thread([this, proc, request = std::move(request), finished]() mutable {
        proc(std::move(request));
        std::lock_guard<std::mutex> lock(m_mutex);
        *finished = true;
        --m_running;
        m_threadEnded.notify_all();
    });
    m_workers.push_back(std::move(worker));
}

void CPlaybackController::JoinFinished()
{
    std::vector<Worker> done;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_workers.begin(); it != m_workers.end();) {
            if (*it->finished) {
                done.push_back(std::move(*it));
                it = m_workers.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (Worker& worker : done)
        worker.thread.join();
}

bool CPlaybackController::WaitForThreads(uint32_t ms)
{
    bool none;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        none = m_threadEnded.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_running == 0; });
    }
    JoinFinished();
    return none;
}

int CPlaybackController::GetRunningCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_running;
}
