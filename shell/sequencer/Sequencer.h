#pragma once
// The MIDI sequencer Quintaria is a separate program. It registers itself
// under Software\ovk\Quintaria ("Current Version") and
// Software\ovk\Quintaria\<version> (ExePath, WndClass); a stand-in writes
// the same values. Messages to and from it are the remote-control
// messages below; the program ignores its replies.
#include <cstdint>
#include <string>
#include "resources/CommandIds.h"

constexpr uint32_t SequencerLoadFile = 0xE7B10001;    // path of a format-1 MIDI file
constexpr uint32_t SequencerClosing = 0xE7B100FF;     // payload "X"
constexpr uint32_t SequencerFileWritten = 0xE7B20001; // path of the MIDI file it wrote
constexpr uint32_t SequencerLinkEnded = 0xE7B200FF;

struct CSequencerRegistration {
    bool found = false;
    std::string exePath;
    std::string wndClass;
};

// Reads the registration; found only when all three values were read.
CSequencerRegistration LookUpSequencer();
// Writes a registration (the stand-in sequencer and tests use this).
bool RegisterSequencer(const std::string& version, const std::string& exePath,
                       const std::string& wndClass);
