#pragma once
// The MIDI device ports of the system through RtMidi on the ALSA sequencer.
// The process keeps one RtMidiOut and one RtMidiIn; opening and closing only
// connects and disconnects their ports. RtMidi's errors are caught and
// silenced, and the last error text is kept for whoever wants to show it.
// RtMidi itself is in a module of its own (RtMidiClient.h), loaded the
// first time a client is wanted on a machine with a sequencer.
//
// The ports of the program's own sequencer client are left out of both
// tables, so that the output can never be connected to the program's own
// input (MIDI thru would feed back).
#include "sound/backend/MidiInBackend.h"
#include "sound/backend/MidiOutBackend.h"
#include "sound/backend/RtMidiClient.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>


// The sequencer client name the program's ports appear under.
extern const char* const MidiClientName;

// The RtMidi module of the program folder, loaded on the first call and kept;
// null when it cannot be loaded, with the reason in `error` (and said once
// on the standard error stream). The devices are then without ports.
MakeRtMidiClientFunction LoadRtMidiModule(std::string* error);
std::string RtMidiModulePath();

class CRtMidiOutDevice : public CMidiOutBackend {
public:
    CRtMidiOutDevice();
    ~CRtMidiOutDevice() override;

    int GetDeviceCount() override;
    std::string GetDeviceName(int device) override;
    bool OpenDevice(int device) override;
    // Sustain off, all notes off and all sound off on every channel; the
    // programs and volumes stay.
    void ResetDevice() override;
    void SendShortMessage(uint32_t message) override;
    void CloseDevice() override;

    std::string GetLastError() const;
    // Kept by the silent error callback.
    void RecordError(const std::string& text);

private:
    bool Connect();
    // RtMidi port numbers of the table entries.
    std::vector<unsigned> ListPorts(std::vector<std::string>* names);
    void SendBytes(const unsigned char* bytes, size_t size);

    mutable std::mutex m_mutex;
    std::unique_ptr<IRtMidiClient> m_out;
    std::string m_lastError;
};

class CRtMidiInDevice : public CMidiInBackend {
public:
    CRtMidiInDevice();
    ~CRtMidiInDevice() override;

    int GetDeviceCount() override;
    std::string GetDeviceName(int device) override;
    bool OpenDevice(int device, MidiInBytesHandler handler, void* context) override;
    void CloseDevice() override;

    std::string GetLastError() const;
    // Kept by the silent error callback.
    void RecordError(const std::string& text);

private:
    bool Connect();
    std::vector<unsigned> ListPorts(std::vector<std::string>* names);
    static void OnMessage(const unsigned char* bytes, size_t size, void* self);

    mutable std::mutex m_mutex;
    std::unique_ptr<IRtMidiClient> m_in;
    std::string m_lastError;
    MidiInBytesHandler m_handler = nullptr;
    void* m_context = nullptr;
};
