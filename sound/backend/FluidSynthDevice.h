#pragma once
// The built-in software synthesizer: FluidSynth with a General MIDI
// SoundFont found on the system, playing through the system's audio. It is
// the default output device for a machine without MIDI hardware.
//
// The synthesizer and its audio driver are made once and kept; opening and
// closing the device only marks it open or closed, so the output port can
// reopen it cheaply on its timer. Without an audio driver (a machine without
// sound, or on request) the synthesizer renders into memory instead.
#include <cstdint>
#include <mutex>
#include <string>

typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;
typedef struct _fluid_audio_driver_t fluid_audio_driver_t;
struct FluidSynthApi;

// The General MIDI SoundFont to use: $MELVORA_SOUNDFONT when it names a
// SoundFont, else the first of the Debian packages' files that exists
// (fluid-soundfont-gm before timgm6mb-soundfont). Empty when none is found
// or FluidSynth itself is missing.
std::string FindGeneralMidiSoundFont();

struct FluidSynthOptions {
    // Play through the system's audio; without it the device renders into
    // memory (Render) and needs no sound hardware.
    bool startAudio = true;
    // The SoundFont file; empty: FindGeneralMidiSoundFont.
    std::string soundFont;
    double sampleRate = 44100.0;
    // The FluidSynth library; empty: the system's (FluidSynthLibraryName).
    std::string library;
};

class CFluidSynthDevice {
public:
    explicit CFluidSynthDevice(FluidSynthOptions options = {});
    ~CFluidSynthDevice();
    CFluidSynthDevice(const CFluidSynthDevice&) = delete;
    CFluidSynthDevice& operator=(const CFluidSynthDevice&) = delete;

    // Whether FluidSynth and a SoundFont are there to play with (the device
    // is listed).
    bool IsAvailable() const;
    const std::string& GetSoundFontPath() const { return m_soundFontPath; }
    // Why FluidSynth could not be loaded; empty when it was.
    const std::string& GetLoadError() const { return m_loadError; }

    // Opens the device: makes the synthesizer and loads the SoundFont on the
    // first call and, with audio, starts the audio driver. False when the
    // SoundFont cannot be loaded or no audio driver starts; a driver that
    // failed is not tried again, so repeated opens stay quiet.
    bool Open();
    void Close();
    bool IsOpen() const;

    // All sounds off at once and the sustain pedal released on every
    // channel; programs and volumes stay.
    void Reset();
    // Plays one packed short message; nothing while the device is closed.
    void Send(uint32_t message);

    // Renders `frames` stereo frames into the two buffers. Only for a device
    // without audio driver that is open; false otherwise.
    bool Render(float* left, float* right, int frames);

private:
    bool CreateSynth();
    bool LoadSoundFont();
    bool StartAudio();

    FluidSynthOptions m_options;
    const FluidSynthApi* m_api = nullptr;
    std::string m_loadError;
    std::string m_soundFontPath;
    mutable std::mutex m_mutex;
    fluid_settings_t* m_settings = nullptr;
    fluid_synth_t* m_synth = nullptr;
    fluid_audio_driver_t* m_driver = nullptr;
    bool m_synthFailed = false;
    bool m_audioFailed = false;
    bool m_open = false;
};
