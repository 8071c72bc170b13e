#pragma once
// What the MIDI output port needs of a device driver. The port keeps the
// table of sounding notes and the lock; a backend only opens one device at a
// time and sends short messages to it.
//
// Device numbers: -1 is the default device (the built-in synthesizer); 0 to
// GetDeviceCount() - 1 index the output table.
#include <cstdint>
#include <string>

class CMidiOutBackend {
public:
    virtual ~CMidiOutBackend() = default;

    virtual int GetDeviceCount() = 0;
    // Name of a table entry; empty for a number outside the table.
    virtual std::string GetDeviceName(int device) = 0;

    // Opens the device; false (and nothing open) when it cannot be opened.
    // Called only while no device is open.
    virtual bool OpenDevice(int device) = 0;
    // Silences the open device without note offs; programs and volumes stay.
    virtual void ResetDevice() = 0;
    // Sends one packed short message to the open device.
    virtual void SendShortMessage(uint32_t message) = 0;
    virtual void CloseDevice() = 0;
};
