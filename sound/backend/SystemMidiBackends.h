#pragma once
// The program's real MIDI drivers. The output table lists the built-in
// synthesizer first (when a SoundFont is there), then the MIDI output ports
// of the system; device -1 is the built-in synthesizer. The input table
// lists the MIDI input ports of the system.
#include "sound/backend/FluidSynthDevice.h"
#include "sound/backend/MidiInBackend.h"
#include "sound/backend/MidiOutBackend.h"

#include <memory>
#include <mutex>

class CRtMidiOutDevice;

struct SystemMidiOutOptions {
    FluidSynthOptions synth;
    // List and open the system's MIDI ports besides the synthesizer.
    bool useDevicePorts = true;
};

class CSystemMidiOutBackend : public CMidiOutBackend {
public:
    explicit CSystemMidiOutBackend(SystemMidiOutOptions options = {});
    ~CSystemMidiOutBackend() override;

    int GetDeviceCount() override;
    std::string GetDeviceName(int device) override;
    // -1 opens the synthesizer; without a SoundFont it opens the first
    // entry of the table instead, as a mapper would.
    bool OpenDevice(int device) override;
    void ResetDevice() override;
    void SendShortMessage(uint32_t message) override;
    void CloseDevice() override;

    CFluidSynthDevice& GetSynth() { return m_synth; }

private:
    enum class Target { None, Synth, Port };
    int SynthEntries() const { return m_synth.IsAvailable() ? 1 : 0; }

    CFluidSynthDevice m_synth;
    std::unique_ptr<CRtMidiOutDevice> m_ports;
    std::mutex m_mutex;
    Target m_target = Target::None;
};

// The process's drivers, made on first use and kept for the whole run; the
// ports hold them by shared ownership so that they outlive every port.
std::shared_ptr<CMidiOutBackend> GetSystemMidiOutBackend();
std::shared_ptr<CMidiInBackend> GetSystemMidiInBackend();
