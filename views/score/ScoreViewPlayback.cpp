// The score view's side of playback: the two playback commands with their
// check marks, the positions the playback threads post, Escape's stop and
// the stop when the view goes.
#include "views/score/ScoreView.h"

#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "shell/core/MainApp.h"
#include "sound/core/MidiOutPort.h"
#include "sound/core/PlayState.h"
#include "sound/playback/PlaybackPosition.h"
#include "sound/playback/PlaybackSettings.h"

#include <QEvent>

namespace {

CMidiOutPort* g_playbackPort = nullptr;
CSoundClock* g_playbackClock = nullptr;

// The width of the strip brought into view when playback enters a system.
constexpr int32_t SystemStripWidth = 10;

}  // namespace

CMidiOutPort* ScoreView::SetPlaybackMidiPort(CMidiOutPort* port)
{
    CMidiOutPort* previous = g_playbackPort;
    g_playbackPort = port;
    return previous;
}

CSoundClock* ScoreView::SetPlaybackClock(CSoundClock* clock)
{
    CSoundClock* previous = g_playbackClock;
    g_playbackClock = clock;
    return previous;
}

CMidiOutPort* ScoreView::GetPlaybackMidiPort() { return g_playbackPort ? g_playbackPort : GetEntryMidiPort(); }

ScoreView::PlaybackMembers::~PlaybackMembers()
{
    if (controller) {
        // Idle, port reset, posting cut, threads joined: nothing of the
        // view is touched afterwards.
        controller->StopForDestruction();
        controller.reset();
        return;
    }
    // Another view's playback stops too when a score window goes.
    if (g_PlayState.load() != PlayStateIdle) {
        g_PlayState = PlayStateIdle;
        if (CMidiOutPort* port = GetPlaybackMidiPort())
            port->Reset();
    }
}

CPlaybackController* ScoreView::EnsurePlaybackController()
{
    if (!m_playback.controller) {
        CMidiOutPort* port = GetPlaybackMidiPort();
        if (!port)
            return nullptr;
        m_playback.controller = std::make_unique<CPlaybackController>(this, *port, g_playbackClock);
    }
    return m_playback.controller.get();
}

void ScoreView::OnVoicePlayback()
{
    // The update handler disables the command here; a key may still come.
    if (m_bLyricsEditing && g_PlayState.load() != PlayStateVoice)
        return;
    Score* score = GetScore();
    CPlaybackController* controller = score ? EnsurePlaybackController() : nullptr;
    if (!controller)
        return;
    controller->ToggleVoicePlayback(score->GetPlaybackShare(), m_selection.GetEnd(),
                                    PlaybackSettings::FromApp(GetMainApp()));
}

void ScoreView::OnSystemPlayback()
{
    Score* score = GetScore();
    CPlaybackController* controller = score ? EnsurePlaybackController() : nullptr;
    if (!controller)
        return;
    const bool wasPlaying = g_PlayState.load() == PlayStateSystem;
    controller->ToggleSystemPlayback(score->GetPlaybackShare(), m_selection.GetEnd(),
                                     PlaybackSettings::FromApp(GetMainApp()));
    // The caret takes its system-playback shape, or its own again.
    if (wasPlaying != (g_PlayState.load() == PlayStateSystem)) {
        UpdateCaret(false);
        UpdateCaret(true);
    }
}

bool ScoreView::OnPlaybackCommand(unsigned id)
{
    switch (id) {
    case ID_VOICE_PLAYBACK: OnVoicePlayback(); return true;
    case ID_SYSTEM_PLAYBACK: OnSystemPlayback(); return true;
    default: return false;
    }
}

bool ScoreView::GetPlaybackCommandState(unsigned id, bool& enabled, int& check) const
{
    switch (id) {
    case ID_VOICE_PLAYBACK:
        enabled = m_bLyricsEditing == 0;
        check = CPlaybackController::IsVoicePlaybackChecked() ? 1 : 0;
        return true;
    case ID_SYSTEM_PLAYBACK:
        enabled = true;
        check = CPlaybackController::IsSystemPlaybackChecked() ? 1 : 0;
        return true;
    default: return false;
    }
}

bool ScoreView::StopPlaybackForEscape()
{
    if (g_PlayState.load() == PlayStateIdle)
        return false;
    if (m_playback.controller) {
        m_playback.controller->Escape();
    } else {
        g_PlayState = PlayStateIdle;
        if (CMidiOutPort* port = GetPlaybackMidiPort())
            port->AllNotesOff();
    }
    // The caret of system playback goes with it.
    UpdateCaret(false);
    UpdateCaret(true);
    return true;
}

void ScoreView::OnPlaybackPosition(int system, const std::optional<ScoreAddress>& address)
{
    Score* score = GetScore();
    if (!score)
        return;
    if (address) {
        // The score may have changed since the thread posted: an address
        // that names no element any more is dropped.
        const CVoice* voice = score->GetVoice(*address);
        if (!voice || address->element < 0 || address->element >= voice->GetCount())
            return;
        UpdateCaret(false);
        const bool marked = IsActive() && !m_bLyricsEditing;
        if (marked)
            InvertSelection();
        m_selection.SetEnd(*address);
        m_selection.SetAnchor(*address);
        m_prevSelection = m_selection;
        if (marked)
            InvertSelection();
        UpdateCaret(true);
        // The status bar's panes follow the music as they follow the cursor.
        if (IsActive())
            ShowCursorInfo();
        return;
    }
    const CSystem* shown = score->GetSystem(system);
    if (!shown)
        return;
    const CPoint origin = shown->GetOrigin();
    ScrollIntoView(CRect(origin.x, origin.y, origin.x + SystemStripWidth, origin.y + shown->GetHeight()), true);
}

void ScoreView::customEvent(QEvent* event)
{
    if (event->type() == PlaybackPositionEventType) {
        const auto* position = static_cast<CPlaybackPositionEvent*>(event);
        OnPlaybackPosition(position->GetSystem(), position->GetAddress());
        return;
    }
    CMapView::customEvent(event);
}
