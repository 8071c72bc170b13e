#pragma once
// The sound settings a playback run uses, taken from the application state
// when the command starts it, and the channel each stave template sounds on.
#include <cstdint>
#include <vector>

class CAppState;
class CStaveTemplate;

struct PlaybackSettings {
    // Channels for automatic assignment, ascending; never empty.
    std::vector<int> channels{0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15};
    int melodicChannel = 0;
    int percussionChannel = 9;
    int mainVolume = 127;
    bool repeat = true;

    static PlaybackSettings FromApp(const CAppState& app);
};

// System playback's channel of stave template `index`: its fixed channel,
// else the percussion channel for a percussion stave, else the channel list
// taken round.
int GetSystemPlaybackChannel(const PlaybackSettings& settings, const CStaveTemplate& stave, int index);
