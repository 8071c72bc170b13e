#include "sound/backend/SystemMidiBackends.h"

#include "platform/StringTable.h"
#include "resources/StringIds.h"
#include "sound/backend/RtMidiDevices.h"

CSystemMidiOutBackend::CSystemMidiOutBackend(SystemMidiOutOptions options)
    : m_synth(options.synth)
{
    if (options.useDevicePorts)
        m_ports = std::make_unique<CRtMidiOutDevice>();
}

CSystemMidiOutBackend::~CSystemMidiOutBackend() = default;

int CSystemMidiOutBackend::GetDeviceCount()
{
    return SynthEntries() + (m_ports ? m_ports->GetDeviceCount() : 0);
}

std::string CSystemMidiOutBackend::GetDeviceName(int device)
{
    if (device < 0)
        return {};
    if (device < SynthEntries())
        return LoadString(IDS_BUILTIN_SYNTHESIZER);
    return m_ports ? m_ports->GetDeviceName(device - SynthEntries()) : std::string();
}

bool CSystemMidiOutBackend::OpenDevice(int device)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_target != Target::None)
        return false;
    if (device == -1)
        device = 0;
    if (device < 0)
        return false;
    if (device < SynthEntries()) {
        if (!m_synth.Open())
            return false;
        m_target = Target::Synth;
        return true;
    }
    if (m_ports && m_ports->OpenDevice(device - SynthEntries())) {
        m_target = Target::Port;
        return true;
    }
    return false;
}

void CSystemMidiOutBackend::ResetDevice()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_target == Target::Synth)
        m_synth.Reset();
    else if (m_target == Target::Port)
        m_ports->ResetDevice();
}

void CSystemMidiOutBackend::SendShortMessage(uint32_t message)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_target == Target::Synth)
        m_synth.Send(message);
    else if (m_target == Target::Port)
        m_ports->SendShortMessage(message);
}

void CSystemMidiOutBackend::CloseDevice()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_target == Target::Synth)
        m_synth.Close();
    else if (m_target == Target::Port)
        m_ports->CloseDevice();
    m_target = Target::None;
}

std::shared_ptr<CMidiOutBackend> GetSystemMidiOutBackend()
{
    static std::shared_ptr<CMidiOutBackend> backend = std::make_shared<CSystemMidiOutBackend>();
    return backend;
}

std::shared_ptr<CMidiInBackend> GetSystemMidiInBackend()
{
    static std::shared_ptr<CMidiInBackend> backend = std::make_shared<CRtMidiInDevice>();
    return backend;
}
