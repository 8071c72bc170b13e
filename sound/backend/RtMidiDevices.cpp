#include "sound/backend/RtMidiDevices.h"

#include "platform/settings/SettingsPaths.h"
#include "sound/core/MidiShortMessage.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

const char* const MidiClientName = "Melvora";

namespace {

struct LoadedModule {
    MakeRtMidiClientFunction make = nullptr;
    std::string error;
};

LoadedModule LoadModule()
{
    LoadedModule loaded;
    const std::string path = RtMidiModulePath();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        loaded.error = why ? why : path + ": cannot be loaded";
    } else if (!(loaded.make = reinterpret_cast<MakeRtMidiClientFunction>(dlsym(handle, MELVORA_RTMIDI_ENTRY)))) {
        loaded.error = path + ": the function " MELVORA_RTMIDI_ENTRY " is missing";
        dlclose(handle);
    }
    // Said once, where whoever started the program can see why there are
    // no MIDI ports.
    if (!loaded.make)
        std::fprintf(stderr, "Melvora: no MIDI device ports: %s\n", loaded.error.c_str());
    return loaded;
}

template <class Device>
void SilentError(const std::string& text, void* self)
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

std::vector<unsigned> ListForeignPorts(IRtMidiClient& midi, std::vector<std::string>* names)
{
    std::vector<unsigned> ports;
    const unsigned count = midi.PortCount();
    for (unsigned i = 0; i < count; ++i) {
        std::string name = midi.PortName(i);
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
template <class Device>
bool ConnectClient(std::unique_ptr<IRtMidiClient>& midi, bool input, Device* device, std::string& lastError)
{
    if (midi)
        return true;
    if (!HasSequencer())
        return false;
    const MakeRtMidiClientFunction make = LoadRtMidiModule(&lastError);
    if (!make)
        return false;
    midi.reset(make(input, MidiClientName, &SilentError<Device>, device));
    return midi != nullptr;
}

std::string NameAt(const std::vector<std::string>& names, int device)
{
    if (device < 0 || device >= static_cast<int>(names.size()))
        return {};
    return names[device];
}

}  // namespace

std::string RtMidiModulePath()
{
    return GetProgramFolder() + "/libmelvora_rtmidi.so";
}

MakeRtMidiClientFunction LoadRtMidiModule(std::string* error)
{
    static const LoadedModule loaded = LoadModule();
    if (!loaded.make && error)
        *error = loaded.error;
    return loaded.make;
}

CRtMidiOutDevice::CRtMidiOutDevice() = default;

// The client closes its port as it goes.
CRtMidiOutDevice::~CRtMidiOutDevice() = default;

bool CRtMidiOutDevice::Connect()
{
    return ConnectClient(m_out, false, this, m_lastError);
}

std::vector<unsigned> CRtMidiOutDevice::ListPorts(std::vector<std::string>* names)
{
    return Connect() ? ListForeignPorts(*m_out, names) : std::vector<unsigned>();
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
    return m_out->OpenPort(ports[device], "Melvora Output");
}

void CRtMidiOutDevice::SendBytes(const unsigned char* bytes, size_t size)
{
    if (m_out)
        m_out->Send(bytes, size);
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
    if (m_out)
        m_out->ClosePort();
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
    return ConnectClient(m_in, true, this, m_lastError);
}

std::vector<unsigned> CRtMidiInDevice::ListPorts(std::vector<std::string>* names)
{
    return Connect() ? ListForeignPorts(*m_in, names) : std::vector<unsigned>();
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

void CRtMidiInDevice::OnMessage(const unsigned char* bytes, size_t size, void* self)
{
    // RtMidi's delta times are not the port's time base; the port stamps the
    // message itself.
    auto* device = static_cast<CRtMidiInDevice*>(self);
    if (size && device->m_handler)
        device->m_handler(device->m_context, bytes, size);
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
    // The filter and the callback are in place before the first message
    // can arrive.
    m_in->SetInput(&CRtMidiInDevice::OnMessage, this);
    if (m_in->OpenPort(ports[device], "Melvora Input"))
        return true;
    m_in->CancelInput();
    m_handler = nullptr;
    m_context = nullptr;
    return false;
}

void CRtMidiInDevice::CloseDevice()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_in)
        return;
    // Closing the port ends and joins RtMidi's input thread, so no callback
    // runs any more; only then is the callback taken away (cancelling first
    // would race with a callback in progress).
    m_in->ClosePort();
    m_in->CancelInput();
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
