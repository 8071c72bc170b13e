#pragma once
// The test melodies of the sound pages and the instrument chooser, each on
// a worker thread of its own so that the page stays usable. Every thread
// gets its own copy of what it plays; the threads are joinable and wait on
// a stop signal, and StopAll (at exit, before the output port closes)
// interrupts and joins the ones still playing.
#include <functional>
#include <string>

class CMidiOutPort;

struct TestMelodyRequest {
    int programChannel = 0;  // the melodic channel, where the program goes
    int channel = 0;         // where the melody plays
    int program = 0;
    int mainVolume = 127;
    int velocity = 127;
    int basePitch = 60;
    std::string melody;
};

// Plays the request on a new thread; done runs on that thread at the end
// (also without a port, at once on the new thread). Null port: nothing
// sounds.
void StartTestMelody(CMidiOutPort* port, TestMelodyRequest request, std::function<void()> done);
// Interrupts every melody still playing and joins all the threads.
void StopAllTestMelodies();
// The threads not yet joined (finished or playing).
int TestMelodyThreadCount();
