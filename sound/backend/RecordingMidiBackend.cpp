#include "sound/backend/RecordingMidiBackend.h"

#include "sound/core/SoundClock.h"

CRecordingMidiOutBackend::CRecordingMidiOutBackend(CSoundClock& clock, int deviceCount)
    : m_clock(clock), m_deviceCount(deviceCount)
{
}

int CRecordingMidiOutBackend::GetDeviceCount()
{
    return m_deviceCount;
}

std::string CRecordingMidiOutBackend::GetDeviceName(int device)
{
    if (device < 0 || device >= m_deviceCount)
        return {};
    return "Recorder " + std::to_string(device);
}

bool CRecordingMidiOutBackend::OpenDevice(int device)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_openFails || m_open || device < -1 || device >= m_deviceCount || m_deviceCount == 0)
            return false;
        m_open = true;
        m_device = device;
    }
    Record(RecordedMidiCall::Open, device, 0);
    return true;
}

void CRecordingMidiOutBackend::ResetDevice()
{
    Record(RecordedMidiCall::Reset, 0, 0);
}

void CRecordingMidiOutBackend::SendShortMessage(uint32_t message)
{
    Record(RecordedMidiCall::Short, 0, message);
}

void CRecordingMidiOutBackend::CloseDevice()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = false;
    }
    Record(RecordedMidiCall::Close, 0, 0);
}

void CRecordingMidiOutBackend::SetOpenFails(bool fails)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_openFails = fails;
}

std::vector<RecordedMidiCall> CRecordingMidiOutBackend::GetCalls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
}

std::vector<uint32_t> CRecordingMidiOutBackend::GetMessages() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<uint32_t> out;
    for (const RecordedMidiCall& c : m_calls)
        if (c.kind == RecordedMidiCall::Short)
            out.push_back(c.message);
    return out;
}

void CRecordingMidiOutBackend::ClearCalls()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.clear();
}

bool CRecordingMidiOutBackend::IsDeviceOpen() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_open;
}

int CRecordingMidiOutBackend::GetOpenDevice() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_device;
}

void CRecordingMidiOutBackend::Record(RecordedMidiCall::Kind kind, int device, uint32_t message)
{
    const uint32_t now = m_clock.GetTickCount();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.push_back({kind, device, message, now});
}

CFakeMidiInBackend::CFakeMidiInBackend(int deviceCount) : m_deviceCount(deviceCount) {}

int CFakeMidiInBackend::GetDeviceCount()
{
    return m_deviceCount;
}

std::string CFakeMidiInBackend::GetDeviceName(int device)
{
    if (device < 0 || device >= m_deviceCount)
        return {};
    return "Keyboard " + std::to_string(device);
}

bool CFakeMidiInBackend::OpenDevice(int device, MidiInBytesHandler handler, void* context)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_openFails || m_open || device < 0 || device >= m_deviceCount)
        return false;
    m_open = true;
    m_device = device;
    m_handler = handler;
    m_context = context;
    ++m_openCount;
    return true;
}

void CFakeMidiInBackend::CloseDevice()
{
    // Taking the lock waits for a Receive in progress, as a driver joins its
    // input thread.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_open = false;
    m_handler = nullptr;
    m_context = nullptr;
}

void CFakeMidiInBackend::SetOpenFails(bool fails)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_openFails = fails;
}

bool CFakeMidiInBackend::IsDeviceOpen() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_open;
}

int CFakeMidiInBackend::GetOpenDevice() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_device;
}

int CFakeMidiInBackend::GetOpenCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_openCount;
}

void CFakeMidiInBackend::Receive(std::initializer_list<uint8_t> bytes)
{
    Receive(bytes.begin(), bytes.size());
}

void CFakeMidiInBackend::Receive(const uint8_t* bytes, size_t size)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_open && m_handler)
        m_handler(m_context, bytes, size);
}
