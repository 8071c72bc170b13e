#pragma once
// The parameter block of one playback thread. The command fills it; every
// thread gets its own copy.
#include "model/selection/ScoreAddress.h"
#include "sound/playback/PlaybackSettings.h"

#include <cstdint>
#include <memory>

class CMidiOutPort;
class CPlaybackScore;
class CPlaybackViewLink;
class CSoundClock;

struct PlaybackRequest {
    // Shared, so that the document lives while the thread runs.
    std::shared_ptr<CPlaybackScore> score;
    // Where the positions go; none: nowhere.
    std::shared_ptr<CPlaybackViewLink> view;
    // From the view's cursor.
    ScoreAddress start;
    CMidiOutPort* port = nullptr;
    // Null: the steady clock.
    CSoundClock* clock = nullptr;
    PlaybackSettings settings;
    // The play-state run the command started (CPlayState::Begin).
    uint32_t run = 0;
};
