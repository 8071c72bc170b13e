#include "sound/core/MidiInPort.h"

#include "sound/core/MidiShortMessage.h"
#include "sound/core/SoundClock.h"
#include "sound/core/SoundEvents.h"
#include "sound/backend/MidiInBackend.h"
#include "sound/backend/SystemMidiBackends.h"

#include <QCoreApplication>
#include <QObject>

#include <new>

bool MidiEventRing::Push(const MidiInEvent& event)
{
    if (count.load(std::memory_order_acquire) >= capacity) {
        overflow.store(1, std::memory_order_relaxed);
        return false;
    }
    m_records[m_write] = event;
    m_write = (m_write + 1) % capacity;
    // Release: the record is visible to the consumer before the count says so.
    count.fetch_add(1, std::memory_order_release);
    return true;
}

bool MidiEventRing::Pop(MidiInEvent& event)
{
    if (count.load(std::memory_order_acquire) == 0)
        return false;
    event = m_records[m_read];
    m_read = (m_read + 1) % capacity;
    // Release: the record has been copied out before the producer may reuse it.
    count.fetch_sub(1, std::memory_order_release);
    return true;
}

void MidiInCallback(MidiInCallbackBlock* block, uint32_t message, uint32_t time)
{
    if (!block || !block->ring)
        return;
    const uint32_t status = message & 0xF0;
    // Controllers, program changes, pitch bends, aftertouch and system
    // messages never reach the ring.
    if (status != 0x90 && status != 0x80)
        return;
    block->ring->Push(MidiInEvent{block->device, time, message});
    // The owner is told also when the event was dropped: it finds the held
    // ones.
    if (block->owner)
        QCoreApplication::postEvent(block->owner, new QEvent(MidiInputEventType));
}

CMidiInPort::CMidiInPort() = default;

CMidiInPort::~CMidiInPort()
{
    Close();
}

void CMidiInPort::SetBackend(std::shared_ptr<CMidiInBackend> backend, CSoundClock* clock)
{
    Close();
    m_backend = std::move(backend);
    m_clock = clock;
}

void CMidiInPort::SetSettingsSource(std::function<int()> configuredDevice)
{
    m_configuredDevice = std::move(configuredDevice);
}

CMidiInBackend& CMidiInPort::Backend()
{
    if (!m_backend)
        m_backend = GetSystemMidiInBackend();
    return *m_backend;
}

CSoundClock& CMidiInPort::Clock()
{
    return m_clock ? *m_clock : SteadySoundClock();
}

bool CMidiInPort::Open(QObject* owner, int device)
{
    if (device == ConfiguredDevice)
        device = m_configuredDevice ? m_configuredDevice() : 0;
    if (m_open)
        return false;
    if (Backend().GetDeviceCount() <= 0)
        return false;
    std::unique_ptr<MidiEventRing> ring(new (std::nothrow) MidiEventRing);
    if (!ring)
        return false;
    std::unique_ptr<MidiInCallbackBlock> block(new (std::nothrow) MidiInCallbackBlock);
    if (!block)
        return false;
    block->owner = owner;
    block->device = device;
    block->ring = ring.get();
    // Time stamps count from the start of input, so they restart with every
    // Open.
    block->startTick = Clock().GetTickCount();
    {
        std::lock_guard<std::mutex> lock(m_blockMutex);
        m_block = std::move(block);
    }
    m_ring = std::move(ring);
    if (!Backend().OpenDevice(device, &CMidiInPort::ReceiveBytes, this)) {
        std::lock_guard<std::mutex> lock(m_blockMutex);
        m_block.reset();
        m_ring.reset();
        return false;
    }
    m_owner = owner;
    m_open = true;
    // Posting to a window that is gone would be fatal; a destroyed owner
    // simply gets nothing more.
    if (owner)
        m_ownerWatch = QObject::connect(owner, &QObject::destroyed, [this] { OwnerDestroyed(); });
    return true;
}

void CMidiInPort::OwnerDestroyed()
{
    std::lock_guard<std::mutex> lock(m_blockMutex);
    if (m_block)
        m_block->owner = nullptr;
    m_owner = nullptr;
}

void CMidiInPort::Close()
{
    if (!m_open)
        return;
    // The device stops first; then the block goes under the callback's lock,
    // so even a late callback finds nothing to touch.
    Backend().CloseDevice();
    {
        std::lock_guard<std::mutex> lock(m_blockMutex);
        m_block.reset();
    }
    QObject::disconnect(m_ownerWatch);
    m_ring.reset();
    m_open = false;
}

bool CMidiInPort::IsOpen() const
{
    return m_open;
}

QObject* CMidiInPort::GetOwner() const
{
    return m_owner;
}

bool CMidiInPort::PopEvent(MidiInEvent& event)
{
    if (!m_open || !m_ring)
        return false;
    return m_ring->Pop(event);
}

uint16_t CMidiInPort::GetOverflow() const
{
    return m_ring ? m_ring->GetOverflow() : 0;
}

int CMidiInPort::GetDeviceCount()
{
    return Backend().GetDeviceCount();
}

std::string CMidiInPort::GetDeviceName(int device)
{
    return Backend().GetDeviceName(device);
}

void CMidiInPort::ReceiveBytes(void* context, const uint8_t* bytes, size_t size)
{
    auto* port = static_cast<CMidiInPort*>(context);
    if (!port || !bytes || size == 0)
        return;
    std::lock_guard<std::mutex> lock(port->m_blockMutex);
    MidiInCallbackBlock* block = port->m_block.get();
    if (!block)
        return;
    const uint32_t time = static_cast<uint32_t>(port->Clock().GetTickCount() - block->startTick);
    MidiInCallback(block, PackReceivedBytes(bytes, size), time);
}
