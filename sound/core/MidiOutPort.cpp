#include "sound/core/MidiOutPort.h"

#include "sound/core/MelodyString.h"
#include "sound/core/MidiShortMessage.h"
#include "sound/core/SoundClock.h"
#include "sound/core/StopSignal.h"
#include "sound/backend/MidiOutBackend.h"
#include "sound/backend/SystemMidiBackends.h"

#include <algorithm>

using Lock = std::lock_guard<std::recursive_mutex>;

CMidiOutPort::CMidiOutPort() = default;

CMidiOutPort::~CMidiOutPort()
{
    // Close sends the note offs of every marked note before it closes.
    Close();
}

void CMidiOutPort::SetBackend(std::shared_ptr<CMidiOutBackend> backend, CSoundClock* clock)
{
    Lock lock(m_lock);
    Close();
    m_backend = std::move(backend);
    m_clock = clock;
}

void CMidiOutPort::SetSettingsSource(std::function<MidiOutSettings()> source)
{
    Lock lock(m_lock);
    m_settings = std::move(source);
}

void CMidiOutPort::SetMissingDeviceNotice(std::function<void(int device)> notice)
{
    Lock lock(m_lock);
    m_missingNotice = std::move(notice);
}

CMidiOutBackend& CMidiOutPort::Backend()
{
    if (!m_backend)
        m_backend = GetSystemMidiOutBackend();
    return *m_backend;
}

CSoundClock& CMidiOutPort::Clock()
{
    return m_clock ? *m_clock : SteadySoundClock();
}

bool CMidiOutPort::Open(int device)
{
    Lock lock(m_lock);
    if (m_open)
        return false;
    const MidiOutSettings settings = m_settings ? m_settings() : MidiOutSettings{};
    if (device == ConfiguredDevice) {
        device = settings.outDevice;
        if (device != -1 && (device < 0 || device >= Backend().GetDeviceCount())) {
            if (device != m_nReportedMissing) {
                m_nReportedMissing = device;
                if (m_missingNotice)
                    m_missingNotice(device);
            }
            device = -1;
        }
    }
    if (!Backend().OpenDevice(device))
        return false;
    m_open = true;
    Backend().ResetDevice();
    for (int channel = 0; channel < 16; ++channel) {
        // The volume 80 of the program change is replaced at once.
        ProgramChange(channel, 0);
        SetVolume(channel, 127);
    }
    ClearTable();
    if (settings.startDelay > 0)
        Clock().Sleep(static_cast<uint32_t>(settings.startDelay));
    return true;
}

void CMidiOutPort::Close()
{
    Lock lock(m_lock);
    AllNotesOff();
    if (!m_open)
        return;
    Backend().ResetDevice();
    Backend().CloseDevice();
    m_open = false;
}

void CMidiOutPort::Reset()
{
    Lock lock(m_lock);
    if (m_open)
        Backend().ResetDevice();
    ClearTable();
}

bool CMidiOutPort::IsOpen() const
{
    Lock lock(m_lock);
    return m_open;
}

void CMidiOutPort::Send(uint32_t message)
{
    // A message whose lazy open failed is lost without a report.
    if (m_open)
        Backend().SendShortMessage(message);
}

void CMidiOutPort::ClearTable()
{
    std::fill(std::begin(m_sounding), std::end(m_sounding), uint16_t(0));
}

void CMidiOutPort::SetVolume(int channel, int value)
{
    Lock lock(m_lock);
    Open(ConfiguredDevice);
    // Masked like every other field: a value above 127 would otherwise put a
    // status byte into the data of the message.
    Send(PackShortMessage(uint8_t(0xB0 | (channel & 0x0F)), 7, uint8_t(value & 0x7F)));
}

void CMidiOutPort::NoteOn(int channel, int note, int velocity)
{
    Lock lock(m_lock);
    Open(ConfiguredDevice);
    Send(PackShortMessage(uint8_t(0x90 | (channel & 0x0F)), uint8_t(note & 0x7F),
                          uint8_t(velocity & 0x7F)));
    // Marked even when the device could not be opened, so that a later
    // AllNotesOff on the then open device turns it off.
    m_sounding[note & 0x7F] |= uint16_t(1u << (channel & 0x0F));
}

void CMidiOutPort::NoteOff(int channel, int note)
{
    Lock lock(m_lock);
    Send(PackShortMessage(uint8_t(0x80 | (channel & 0x0F)), uint8_t(note & 0x7F), 0));
    m_sounding[note & 0x7F] &= uint16_t(~(1u << (channel & 0x0F)));
}

void CMidiOutPort::AllNotesOff()
{
    Lock lock(m_lock);
    for (int note = 0; note < 128; ++note) {
        if (m_sounding[note] == 0)
            continue;
        for (int channel = 0; channel < 16; ++channel)
            if (m_sounding[note] & (1u << channel))
                NoteOff(channel, note);
    }
    ClearTable();
}

void CMidiOutPort::ProgramChange(int channel, int program)
{
    Lock lock(m_lock);
    Open(ConfiguredDevice);
    const uint8_t ch = uint8_t(channel & 0x0F);
    Send(PackShortMessage(uint8_t(0xC0 | ch), uint8_t(program & 0x7F)));
    Send(PackShortMessage(uint8_t(0xB0 | ch), 7, 80));
}

bool CMidiOutPort::IsSounding(int channel, int note) const
{
    Lock lock(m_lock);
    return (m_sounding[note & 0x7F] & (1u << (channel & 0x0F))) != 0;
}

int CMidiOutPort::GetDeviceCount()
{
    Lock lock(m_lock);
    return Backend().GetDeviceCount();
}

std::string CMidiOutPort::GetDeviceName(int device)
{
    Lock lock(m_lock);
    return Backend().GetDeviceName(device);
}

bool CMidiOutPort::PlayMelodyNote(int channel, int velocity, int pitch, uint32_t ms, CStopSignal& stop)
{
    {
        Lock lock(m_lock);
        // Closed under the player: it ends rather than open the port again.
        if (!m_open)
            return false;
        NoteOn(channel, pitch, velocity);
    }
    const bool stopped = Clock().WaitFor(stop, ms);
    NoteOff(channel, pitch);
    return !stopped;
}

bool CMidiOutPort::WaitMelodyRest(uint32_t ms, CStopSignal& stop)
{
    return !Clock().WaitFor(stop, ms) && IsOpen();
}

bool CMidiOutPort::PlayMelodyPattern(int channel, int velocity, std::span<const MelodyNote> notes,
                                     CStopSignal* stop)
{
    if (!IsOpen())
        return false;
    CStopSignal never;
    CStopSignal& signal = stop ? *stop : never;
    for (const MelodyNote& note : notes) {
        uint32_t ms = 1000u >> std::clamp<int>(note.valueCode, 0, 31);
        if (note.dot)
            ms += ms / 2;
        const bool goOn = note.IsRest() ? WaitMelodyRest(ms, signal)
                                        : PlayMelodyNote(channel, velocity, note.GetMidiPitch(), ms, signal);
        if (!goOn)
            break;
    }
    return true;
}

bool CMidiOutPort::PlayMelodyString(int channel, int velocity, int basePitch, const std::string& melody,
                                    CStopSignal* stop)
{
    if (!IsOpen())
        return false;
    CStopSignal never;
    CStopSignal& signal = stop ? *stop : never;
    for (const MelodyStringNote& note : ParseMelodyString(melody)) {
        const bool goOn = note.rest ? WaitMelodyRest(note.length, signal)
                                    : PlayMelodyNote(channel, velocity, basePitch + note.offset, note.length, signal);
        if (!goOn)
            break;
    }
    return true;
}
