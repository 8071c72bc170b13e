#include "sound/backend/FluidSynthDevice.h"

#include "sound/core/MidiShortMessage.h"
#include "sound/backend/FluidSynthLibrary.h"

#include <unistd.h>

#include <cstdlib>
#include <mutex>

namespace {

bool IsSoundFontFile(const FluidSynthApi& fluid, const std::string& path)
{
    return !path.empty() && access(path.c_str(), R_OK) == 0 && fluid.fluid_is_soundfont(path.c_str());
}

void DiscardLogMessage(int, const char*, void*) {}

// FluidSynth reports a failed audio driver on the standard error stream; the
// program reports nothing, so its log goes nowhere.
void SilenceFluidSynthLog(const FluidSynthApi& fluid)
{
    // Once for each library loaded; the function is idempotent anyway.
    static std::mutex mutex;
    static const FluidSynthApi* silenced = nullptr;
    std::lock_guard<std::mutex> lock(mutex);
    if (silenced == &fluid)
        return;
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid.fluid_set_log_function(level, DiscardLogMessage, nullptr);
    silenced = &fluid;
}

std::string FindSoundFont(const FluidSynthApi& fluid)
{
    if (const char* env = std::getenv("MELVORA_SOUNDFONT"); env && IsSoundFontFile(fluid, env))
        return env;
    static const char* const candidates[] = {
        "/usr/share/sounds/sf2/FluidR3_GM.sf2",
        "/usr/share/soundfonts/FluidR3_GM.sf2",
        "/usr/share/sounds/sf2/TimGM6mb.sf2",
        "/usr/share/sounds/sf2/default-GM.sf2",
        "/usr/share/soundfonts/default.sf2",
    };
    for (const char* path : candidates)
        if (IsSoundFontFile(fluid, path))
            return path;
    return {};
}

}  // namespace

std::string FindGeneralMidiSoundFont()
{
    const FluidSynthApi* fluid = LoadFluidSynth({}, nullptr);
    return fluid ? FindSoundFont(*fluid) : std::string();
}

CFluidSynthDevice::CFluidSynthDevice(FluidSynthOptions options) : m_options(std::move(options))
{
    m_api = LoadFluidSynth(m_options.library, &m_loadError);
    if (m_api)
        m_soundFontPath = m_options.soundFont.empty() ? FindSoundFont(*m_api) : m_options.soundFont;
}

CFluidSynthDevice::~CFluidSynthDevice()
{
    // The driver's thread calls into the synthesizer: it goes first.
    if (m_driver)
        m_api->delete_fluid_audio_driver(m_driver);
    if (m_synth)
        m_api->delete_fluid_synth(m_synth);
    if (m_settings)
        m_api->delete_fluid_settings(m_settings);
}

bool CFluidSynthDevice::IsAvailable() const
{
    return !m_soundFontPath.empty();
}

bool CFluidSynthDevice::LoadSoundFont()
{
    // The samples are read in one thread: a pool of one worker per core
    // would stay behind for the whole run and wake while the program is
    // idle, and for a SoundFont read from disk it is no faster. The
    // setting belongs to the calling thread and is given back.
    const int threads = m_api->omp_get_max_threads ? m_api->omp_get_max_threads() : 0;
    if (m_api->omp_set_num_threads)
        m_api->omp_set_num_threads(1);
    const bool loaded = m_api->fluid_synth_sfload(m_synth, m_soundFontPath.c_str(), 1) != FLUID_FAILED;
    if (m_api->omp_set_num_threads)
        m_api->omp_set_num_threads(threads);
    return loaded;
}

bool CFluidSynthDevice::CreateSynth()
{
    if (m_synth)
        return true;
    if (m_synthFailed || m_soundFontPath.empty())
        return false;
    SilenceFluidSynthLog(*m_api);
    m_settings = m_api->new_fluid_settings();
    if (m_settings) {
        m_api->fluid_settings_setnum(m_settings, "synth.sample-rate", m_options.sampleRate);
        m_synth = m_api->new_fluid_synth(m_settings);
    }
    if (m_synth && LoadSoundFont())
        return true;
    if (m_synth)
        m_api->delete_fluid_synth(m_synth);
    if (m_settings)
        m_api->delete_fluid_settings(m_settings);
    m_synth = nullptr;
    m_settings = nullptr;
    m_synthFailed = true;
    return false;
}

bool CFluidSynthDevice::StartAudio()
{
    if (m_driver)
        return true;
    if (m_audioFailed)
        return false;
    // PulseAudio (or PipeWire's server for it) first: it fails quietly where
    // there is no sound server. ALSA only where there is sound hardware, as
    // its library writes its own complaints to the standard error stream.
    const bool hasSoundHardware = access("/dev/snd", F_OK) == 0;
    for (const char* driver : {"pulseaudio", "alsa"}) {
        if (std::string(driver) == "alsa" && !hasSoundHardware)
            continue;
        if (m_api->fluid_settings_setstr(m_settings, "audio.driver", driver) != FLUID_OK)
            continue;
        m_driver = m_api->new_fluid_audio_driver(m_settings, m_synth);
        if (m_driver)
            return true;
    }
    m_audioFailed = true;
    return false;
}

bool CFluidSynthDevice::Open()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_open)
        return true;
    if (!CreateSynth())
        return false;
    if (m_options.startAudio && !StartAudio())
        return false;
    m_open = true;
    return true;
}

void CFluidSynthDevice::Close()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_open = false;
}

bool CFluidSynthDevice::IsOpen() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_open;
}

void CFluidSynthDevice::Reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_open)
        return;
    m_api->fluid_synth_all_sounds_off(m_synth, -1);
    for (int channel = 0; channel < 16; ++channel)
        m_api->fluid_synth_cc(m_synth, channel, 64, 0);
}

void CFluidSynthDevice::Send(uint32_t message)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_open)
        return;
    const int status = ShortMessageStatus(message);
    const int channel = status & 0x0F;
    const int d1 = ShortMessageData1(message) & 0x7F;
    const int d2 = ShortMessageData2(message) & 0x7F;
    switch (status & 0xF0) {
    case 0x80:
        m_api->fluid_synth_noteoff(m_synth, channel, d1);
        break;
    case 0x90:
        // Velocity 0 is a note off by the MIDI standard; FluidSynth's note on
        // does the same.
        m_api->fluid_synth_noteon(m_synth, channel, d1, d2);
        break;
    case 0xA0:
        m_api->fluid_synth_key_pressure(m_synth, channel, d1, d2);
        break;
    case 0xB0:
        m_api->fluid_synth_cc(m_synth, channel, d1, d2);
        break;
    case 0xC0:
        m_api->fluid_synth_program_change(m_synth, channel, d1);
        break;
    case 0xD0:
        m_api->fluid_synth_channel_pressure(m_synth, channel, d1);
        break;
    case 0xE0:
        m_api->fluid_synth_pitch_bend(m_synth, channel, d1 | (d2 << 7));
        break;
    default:
        break;  // system messages have no meaning for the synthesizer
    }
}

bool CFluidSynthDevice::Render(float* left, float* right, int frames)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_open || m_driver || frames < 0)
        return false;
    return m_api->fluid_synth_write_float(m_synth, frames, left, 0, 1, right, 0, 1) == FLUID_OK;
}
