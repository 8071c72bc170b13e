#pragma once
// The process-wide play state. The playback threads run while it names
// their kind and stop when it changes; the score view reads it (system
// playback keeps the caret hidden) and sets it to idle to stop playback.
#include <atomic>

enum PlayState : int {
    PlayStateIdle = 0,
    PlayStateVoice = 1,   // one voice is playing
    PlayStateSystem = 2,  // systems are playing
};

// Read and written from the interface thread and the playback threads.
inline std::atomic<int> g_nPlayState{PlayStateIdle};
