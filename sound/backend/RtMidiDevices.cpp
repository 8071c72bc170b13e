#include "sound/backend/RtMidiDevices.h"

#include "sound/MidiShortMessage.h"

#include <rtmidi/RtMidi.h>
#include <unistd.h>

const char* const MidiClientName = "Melvora";

namespace {

// RtMidi writes to the standard error stream and throws unless an error
// callback is installed; the program reports nothing of it.
template <class Device>
void SilentError(RtMidiError::Type, const std::string& text, void* self)
{
    static_cast<Device*>(self)->RecordError(text);
}

// Without the sequencer device RtMidi cannot make its client, and it says so
// on the standard error stream before it throws; look first.
bool HasSequencer()
{
    return access("/dev/snd/seq", R_OK | W_OK) == 0;
}

// Port names read "client:port client-id:port-id".
bool IsOwnPort(const std::string& name)
{
    const std::string prefix = std::string(MidiClientName) + ":";
    return name.compare(0, prefix.size(), prefix) == 0;
}

template <class Midi>
std::vector<unsigned> ListForeignPorts(Midi& midi, std::vector<std::string>* names)
{
    std::vector<unsigned> ports;
    const unsigned count = midi.getPortCount();
    for (unsigned i = 0; i < count; ++i) {
        std::string name = midi.getPortName(i);
        // An empty name is a port that went away while we counted.
        if (name.empty() || IsOwnPort(name))
            continue;
        ports.push_back(i);
        if (names)
            names->push_back(std::move(name));
    }
    return ports;
}

// Makes the client of one direction on first use; false without it.
template <class Midi, class Device>
bool ConnectClient(std::unique_ptr<Midi>& midi, Device* device, std::string& lastError)
{
    if (midi)
        return true;
    if (!HasSequencer())
        return false;
    try {
        midi = std::make_unique<Midi>(RtMidi::LINUX_ALSA, MidiClientName);
        midi->setErrorCallback(&SilentError<Device>, device);
    } catch (const RtMidiError& e) {
        lastError = e.getMessage();
        midi.reset();
    }
    return midi != nullptr;
}

// The ports of other clients, or none when the client cannot be made.
template <class Midi>
std::vector<unsigned> ListClientPorts(bool connected, std::unique_ptr<Midi>& midi,
                                      std::vector<std::string>* names, std::string& lastError)
{
    if (!connected)
        return {};
    try {
        return ListForeignPorts(*midi, names);
    } catch (const RtMidiError& e) {
        lastError = e.getMessage();
        return {};
    }
}

std::string NameAt(const std::vector<std::string>& names, int device)
{
    if (device < 0 || device >= static_cast<int>(names.size()))
        return {};
    return names[device];
}

}  // namespace

CRtMidiOutDevice::CRtMidiOutDevice() = default;

CRtMidiOutDevice::~CRtMidiOutDevice()
{
    try {
        if (m_out)
            m_out->closePort();
    } catch (const RtMidiError&) {
    }
}

bool CRtMidiOutDevice::Connect()
{
    return ConnectClient(m_out, this, m_lastError);
}

std::vector<unsigned> CRtMidiOutDevice::ListPorts(std::vector<std::string>* names)
{
    return ListClientPorts(Connect(), m_out, names, m_lastError);
}

int CRtMidiOutDevice::GetDeviceCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(ListPorts(nullptr).size());
}

std::string CRtMidiOutDevice::GetDeviceName(int device)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> names;
    ListPorts(&names);
    return NameAt(names, device);
}

bool CRtMidiOutDevice::OpenDevice(int device)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::vector<unsigned> ports = ListPorts(nullptr);
    if (device < 0 || device >= static_cast<int>(ports.size()))
        return false;
    try {
        m_out->openPort(ports[device], "Melvora Output");
        return m_out->isPortOpen();
    } catch (const RtMidiError& e) {
        m_lastError = e.getMessage();
        return false;
    }
}

void CRtMidiOutDevice::SendBytes(const unsigned char* bytes, size_t size)
{
    if (!m_out || !m_out->isPortOpen())
        return;
    try {
        m_out->sendMessage(bytes, size);
    } catch (const RtMidiError& e) {
        m_lastError = e.getMessage();
    }
}

void CRtMidiOutDevice::ResetDevice()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (unsigned char channel = 0; channel < 16; ++channel) {
        const unsigned char status = 0xB0 | channel;
        const unsigned char sustainOff[3] = {status, 64, 0};
        const unsigned char allNotesOff[3] = {status, 123, 0};
        const unsigned char allSoundOff[3] = {status, 120, 0};
        SendBytes(sustainOff, 3);
        SendBytes(allNotesOff, 3);
        SendBytes(allSoundOff, 3);
    }
}

void CRtMidiOutDevice::SendShortMessage(uint32_t message)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    uint8_t bytes[3];
    const size_t size = UnpackShortMessage(message, bytes);
    SendBytes(bytes, size);
}

void CRtMidiOutDevice::CloseDevice()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_out)
        return;
    try {
        m_out->closePort();
    } catch (const RtMidiError& e) {
        m_lastError = e.getMessage();
    }
}

std::string CRtMidiOutDevice::GetLastError() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastError;
}

void CRtMidiOutDevice::RecordError(const std::string& text)
{
    // Called from within an RtMidi call made under the lock.
    m_lastError = text;
}

CRtMidiInDevice::CRtMidiInDevice() = default;

CRtMidiInDevice::~CRtMidiInDevice()
{
    CloseDevice();
}

bool CRtMidiInDevice::Connect()
{
    return ConnectClient(m_in, this, m_lastError);
}

std::vector<unsigned> CRtMidiInDevice::ListPorts(std::vector<std::string>* names)
{
    return ListClientPorts(Connect(), m_in, names, m_lastError);
}

int CRtMidiInDevice::GetDeviceCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(ListPorts(nullptr).size());
}

std::string CRtMidiInDevice::GetDeviceName(int device)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> names;
    ListPorts(&names);
    return NameAt(names, device);
}

void CRtMidiInDevice::OnMessage(double, std::vector<unsigned char>* message, void* self)
{
    // RtMidi's delta times are not the port's time base; the port stamps the
    // message itself.
    auto* device = static_cast<CRtMidiInDevice*>(self);
    if (message && !message->empty() && device->m_handler)
        device->m_handler(device->m_context, message->data(), message->size());
}

bool CRtMidiInDevice::OpenDevice(int device, MidiInBytesHandler handler, void* context)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::vector<unsigned> ports = ListPorts(nullptr);
    if (device < 0 || device >= static_cast<int>(ports.size()) || !handler)
        return false;
    // Written before the input thread starts, which makes them visible to it.
    m_handler = handler;
    m_context = context;
    try {
        // The filter and the callback are in place before the first message
        // can arrive.
        m_in->ignoreTypes(true, true, true);
        m_in->setCallback(&CRtMidiInDevice::OnMessage, this);
        m_in->openPort(ports[device], "Melvora Input");
        if (m_in->isPortOpen())
            return true;
        m_in->cancelCallback();
    } catch (const RtMidiError& e) {
        m_lastError = e.getMessage();
        try {
            m_in->cancelCallback();
        } catch (const RtMidiError&) {
        }
    }
    m_handler = nullptr;
    m_context = nullptr;
    return false;
}

void CRtMidiInDevice::CloseDevice()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_in)
        return;
    try {
        // Closing the port ends and joins RtMidi's input thread, so no
        // callback runs any more; only then is the callback taken away
        // (cancelling first would race with a callback in progress).
        m_in->closePort();
        m_in->cancelCallback();
    } catch (const RtMidiError& e) {
        m_lastError = e.getMessage();
    }
    m_handler = nullptr;
    m_context = nullptr;
}

std::string CRtMidiInDevice::GetLastError() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastError;
}

void CRtMidiInDevice::RecordError(const std::string& text)
{
    m_lastError = text;
}
