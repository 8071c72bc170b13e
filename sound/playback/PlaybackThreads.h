#pragma once
// The playback threads. Each plays from the request's start until the end of
// the score, until its play-state run ends, or until the score loses what it
// plays; then it returns. They may also be called directly on any thread.
#include "sound/playback/PlaybackRequest.h"

// The voice at the start, followed into the later systems.
void VoicePlaybackThreadProc(PlaybackRequest request);
// All voices of the start's system together, then system by system.
void SystemPlaybackThreadProc(PlaybackRequest request);
// The same, following repeat barlines and numbered repeat boxes.
void SystemPlaybackRepeatsThreadProc(PlaybackRequest request);
