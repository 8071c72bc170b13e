#pragma once
// What the sound pages and dialogs get from the running program: the
// output port (null without an output device), the channels, the main
// volume, the test melody and the device names. The shell fills it at
// start-up; tests set their own.
#include <functional>
#include <string>
#include <vector>

class CMidiOutPort;

struct SoundServices {
    CMidiOutPort* out = nullptr;
    int melodicChannel = 0;
    int percussionChannel = 9;
    int mainVolume = 127;
    // The application's test melody ("Sound"/"Melody").
    std::string* testMelody = nullptr;
    std::function<std::vector<std::string>()> outputDeviceNames;  // devices 0, 1, ...
    std::function<std::vector<std::string>()> inputDeviceNames;
    // The waits of the tests of a sound on the user-interface thread.
    std::function<void(int ms)> wait;
    // Brings the values above up to date at every GetSoundServices (the
    // options change them while the program runs).
    std::function<void(SoundServices&)> refresh;
};

SoundServices& GetSoundServices();
std::string CurrentTestMelody();
