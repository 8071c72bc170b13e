#pragma once
// The program's own small module over RtMidi (libmelvora_rtmidi.so in the
// program folder), loaded the first time a MIDI device port is listed or
// opened: RtMidi and the ALSA, JACK and database libraries it needs are
// loaded only by runs that use MIDI ports, never by printing or exports.
//
// One client is one RtMidiIn or RtMidiOut on the ALSA sequencer. RtMidi's
// errors never reach the standard error stream and are never thrown out of
// the module: each goes to the client's error function.
#include <cstddef>
#include <string>

using RtMidiErrorFunction = void (*)(const std::string& text, void* context);
using RtMidiInputFunction = void (*)(const unsigned char* bytes, size_t size, void* context);

class IRtMidiClient {
public:
    virtual ~IRtMidiClient() = default;
    virtual unsigned PortCount() = 0;
    // Empty for a port that went away.
    virtual std::string PortName(unsigned port) = 0;
    virtual bool OpenPort(unsigned port, const std::string& portName) = 0;
    virtual void ClosePort() = 0;
    // Output clients only.
    virtual void Send(const unsigned char* bytes, size_t size) = 0;
    // Input clients only: leaves out system exclusive, timing and active
    // sensing messages, and delivers every other message to `input`.
    virtual void SetInput(RtMidiInputFunction input, void* context) = 0;
    virtual void CancelInput() = 0;
};

// The module's one entry: makes a client of the given direction under
// `clientName`; null (after `onError` said why) when it cannot be made.
using MakeRtMidiClientFunction = IRtMidiClient* (*)(bool input, const char* clientName,
                                                    RtMidiErrorFunction onError, void* context);
#define MELVORA_RTMIDI_ENTRY "MelvoraMakeRtMidiClient"
