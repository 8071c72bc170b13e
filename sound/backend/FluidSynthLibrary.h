#pragma once
// FluidSynth bound at run time. The library (and the forty-odd libraries it
// needs itself) is loaded the first time a synthesizer is wanted, so runs
// that play nothing, such as printing, never pay for it. A machine without
// it simply has no built-in synthesizer.
#include <fluidsynth.h>

#include <string>

// The functions the synthesizer device calls.
#define MELVORA_FLUIDSYNTH_FUNCTIONS(X) \
    X(fluid_is_soundfont)               \
    X(fluid_set_log_function)           \
    X(new_fluid_settings)               \
    X(delete_fluid_settings)            \
    X(fluid_settings_setnum)            \
    X(fluid_settings_setstr)            \
    X(new_fluid_synth)                  \
    X(delete_fluid_synth)               \
    X(fluid_synth_sfload)               \
    X(new_fluid_audio_driver)           \
    X(delete_fluid_audio_driver)        \
    X(fluid_synth_all_sounds_off)       \
    X(fluid_synth_cc)                   \
    X(fluid_synth_noteon)               \
    X(fluid_synth_noteoff)              \
    X(fluid_synth_key_pressure)         \
    X(fluid_synth_program_change)       \
    X(fluid_synth_channel_pressure)     \
    X(fluid_synth_pitch_bend)           \
    X(fluid_synth_write_float)

struct FluidSynthApi {
#define MELVORA_FLUIDSYNTH_POINTER(name) decltype(&::name) name = nullptr;
    MELVORA_FLUIDSYNTH_FUNCTIONS(MELVORA_FLUIDSYNTH_POINTER)
#undef MELVORA_FLUIDSYNTH_POINTER
    // The OpenMP runtime the library was built with, when it has one (both
    // null otherwise): it loads a SoundFont's samples in a parallel region.
    void (*omp_set_num_threads)(int) = nullptr;
    int (*omp_get_max_threads)() = nullptr;
};

// The library the program uses: FluidSynth 2's ABI.
extern const char* const FluidSynthLibraryName;

// The functions of `library` (empty: FluidSynthLibraryName), loaded on the
// first call for that library and kept for the whole run (the audio
// driver's threads run in it, so it is never unloaded). Null when the
// library or one of its functions is missing; `error` then says which.
const FluidSynthApi* LoadFluidSynth(const std::string& library, std::string* error);
