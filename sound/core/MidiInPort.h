#pragma once
// The program's single MIDI input port. Received note ons and note offs are
// stored in an event ring on the driver's thread, and the window that owns
// the input is told by a posted event (MidiInputEventType); it drains the
// ring on its own thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include <QMetaObject>

class CMidiInBackend;
class CSoundClock;
class QObject;

struct MidiInEvent {
    int32_t device = 0;     // the device number the port was opened with
    uint32_t time = 0;      // ms since input was started on the device
    uint32_t message = 0;   // status in bits 0-7, note 8-15, velocity 16-23

    // A note on with a velocity above 0; every other stored event (0x8n, or
    // 0x9n with velocity 0) is a note off.
    bool IsNoteOn() const
    {
        return (message & 0xF0) == 0x90 && ((message >> 16) & 0xFF) > 0;
    }
    int GetNote() const { return int((message >> 8) & 0xFF); }
    int GetVelocity() const { return int((message >> 16) & 0xFF); }
};

// A ring of received events with one producer (the driver's thread) and one
// consumer (the owner's thread). Only the count is shared between them: the
// producer raises it after a record is stored (release), the consumer reads
// it (acquire) before it copies a record out and lowers it afterwards.
class MidiEventRing {
public:
    static constexpr uint32_t Capacity = 600;

    // Producer side. Stores the event, or drops it and sets the overflow
    // flag when the ring is full; returns whether it was stored.
    bool Push(const MidiInEvent& event);
    // Consumer side. Takes the oldest event; false when the ring is empty.
    bool Pop(MidiInEvent& event);

    uint32_t GetCount() const { return count.load(std::memory_order_acquire); }
    // 1 once an event has been dropped; never cleared.
    uint16_t GetOverflow() const { return overflow.load(std::memory_order_relaxed); }

    std::atomic<uint16_t> overflow{0};
    const uint32_t capacity = Capacity;
    std::atomic<uint32_t> count{0};

private:
    MidiInEvent m_records[Capacity];
    uint32_t m_write = 0;   // producer only
    uint32_t m_read = 0;    // consumer only
};

// What the callback works with: the owner, the device number and the ring of
// the open device, and the tick count at which input started.
struct MidiInCallbackBlock {
    QObject* owner = nullptr;
    int32_t device = 0;
    MidiEventRing* ring = nullptr;
    uint32_t startTick = 0;
};

// The driver callback for one received message, already packed, with its
// time stamp: keeps only note ons and note offs, stores them and posts
// MidiInputEventType to the owner (also when the ring was full).
void MidiInCallback(MidiInCallbackBlock* block, uint32_t message, uint32_t time);

class CMidiInPort {
public:
    // Stands for the configured input device in Open.
    static constexpr int ConfiguredDevice = 0x7FFFFFFF;

    CMidiInPort();
    ~CMidiInPort();
    CMidiInPort(const CMidiInPort&) = delete;
    CMidiInPort& operator=(const CMidiInPort&) = delete;

    // The driver and the clock of the time stamps; by default the system's
    // MIDI input and the steady clock. Closes the port first.
    void SetBackend(std::shared_ptr<CMidiInBackend> backend, CSoundClock* clock = nullptr);
    // Where the configured input device (Sound/In) comes from; default 0.
    void SetSettingsSource(std::function<int()> configuredDevice);

    // Opens the device and starts input for the owner. False when the port
    // is open already (the owner stays), there is no input device, or the
    // device cannot be opened.
    bool Open(QObject* owner, int device = ConfiguredDevice);
    // Stops and closes the device and frees the ring; no callback runs
    // after it returns.
    void Close();
    bool IsOpen() const;
    QObject* GetOwner() const;

    // Takes the oldest event; false when the ring is empty or the port is
    // closed. On the owner's thread only.
    bool PopEvent(MidiInEvent& event);
    // The overflow flag of the open ring (0 while closed).
    uint16_t GetOverflow() const;

    int GetDeviceCount();
    std::string GetDeviceName(int device);

    // What the driver calls for every received message on its own thread:
    // packs the bytes, stamps them with the time since Open and passes them
    // to MidiInCallback. `context` is the port.
    static void ReceiveBytes(void* context, const uint8_t* bytes, size_t size);

private:
    CMidiInBackend& Backend();
    CSoundClock& Clock();
    void OwnerDestroyed();

    std::shared_ptr<CMidiInBackend> m_backend;
    CSoundClock* m_clock = nullptr;
    std::function<int()> m_configuredDevice;
    QObject* m_owner = nullptr;
    bool m_open = false;
    std::unique_ptr<MidiEventRing> m_ring;
    // Held by the driver's callback while it uses the block and by Close
    // while it takes the block away, so that a callback never sees a freed
    // ring; and by the owner's destruction, after which nothing is posted.
    std::mutex m_blockMutex;
    std::unique_ptr<MidiInCallbackBlock> m_block;
    QMetaObject::Connection m_ownerWatch;
};
