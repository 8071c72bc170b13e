#pragma once
// What the MIDI input port needs of a device driver: the input table, and a
// device that delivers each received message to a handler on the driver's
// own thread.
#include <cstddef>
#include <cstdint>
#include <string>

// Called on the driver's thread with the bytes of one received message.
using MidiInBytesHandler = void (*)(void* context, const uint8_t* bytes, size_t size);

class CMidiInBackend {
public:
    virtual ~CMidiInBackend() = default;

    virtual int GetDeviceCount() = 0;
    virtual std::string GetDeviceName(int device) = 0;

    // Opens the device and starts input; from then on every received
    // message goes to the handler. False when the device cannot be opened.
    // Called only while no device is open.
    virtual bool OpenDevice(int device, MidiInBytesHandler handler, void* context) = 0;
    // Stops input and closes the device. When it returns, the handler is
    // not running and will not be called again.
    virtual void CloseDevice() = 0;
};
