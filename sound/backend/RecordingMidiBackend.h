#pragma once
// Stand-in drivers without sound hardware: an output backend that records
// every call with its time on a given clock, and an input backend whose
// received messages are handed in by the caller. The tests and the timing
// benchmark use them.
#include "sound/backend/MidiInBackend.h"
#include "sound/backend/MidiOutBackend.h"

#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

class CSoundClock;

struct RecordedMidiCall {
    enum Kind { Open, Reset, Short, Close };
    Kind kind = Short;
    int device = 0;         // Open: the device number asked for
    uint32_t message = 0;   // Short: the packed message
    uint32_t time = 0;      // the clock's tick count at the call

    // Equal in what was called; the time is compared separately.
    bool operator==(const RecordedMidiCall& o) const
    {
        return kind == o.kind && device == o.device && message == o.message;
    }
};

class CRecordingMidiOutBackend : public CMidiOutBackend {
public:
    // `deviceCount` entries named "Recorder 0", "Recorder 1", ...; -1 opens
    // as well when there is at least one.
    explicit CRecordingMidiOutBackend(CSoundClock& clock, int deviceCount = 1);

    int GetDeviceCount() override;
    std::string GetDeviceName(int device) override;
    bool OpenDevice(int device) override;
    void ResetDevice() override;
    void SendShortMessage(uint32_t message) override;
    void CloseDevice() override;

    // Makes every following OpenDevice fail (or succeed again).
    void SetOpenFails(bool fails);

    std::vector<RecordedMidiCall> GetCalls() const;
    // Only the short messages, in order.
    std::vector<uint32_t> GetMessages() const;
    void ClearCalls();
    bool IsDeviceOpen() const;
    int GetOpenDevice() const;

private:
    void Record(RecordedMidiCall::Kind kind, int device, uint32_t message);

    CSoundClock& m_clock;
    int m_deviceCount;
    mutable std::mutex m_mutex;
    std::vector<RecordedMidiCall> m_calls;
    bool m_openFails = false;
    bool m_open = false;
    int m_device = 0;
};

class CFakeMidiInBackend : public CMidiInBackend {
public:
    explicit CFakeMidiInBackend(int deviceCount = 1);

    int GetDeviceCount() override;
    std::string GetDeviceName(int device) override;
    bool OpenDevice(int device, MidiInBytesHandler handler, void* context) override;
    void CloseDevice() override;

    void SetOpenFails(bool fails);
    bool IsDeviceOpen() const;
    int GetOpenDevice() const;
    int GetOpenCount() const;

    // Delivers one received message to the open device's handler, as the
    // driver thread would; nothing happens while no device is open.
    void Receive(std::initializer_list<uint8_t> bytes);
    void Receive(const uint8_t* bytes, size_t size);

private:
    int m_deviceCount;
    mutable std::mutex m_mutex;
    bool m_openFails = false;
    bool m_open = false;
    int m_device = 0;
    int m_openCount = 0;
    MidiInBytesHandler m_handler = nullptr;
    void* m_context = nullptr;
};
