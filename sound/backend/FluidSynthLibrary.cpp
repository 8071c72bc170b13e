#include "sound/backend/FluidSynthLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

const char* const FluidSynthLibraryName = "libfluidsynth.so.3";

namespace {

struct LoadedLibrary {
    FluidSynthApi api;
    bool ok = false;
    std::string error;
};

LoadedLibrary Load(const std::string& library)
{
    LoadedLibrary loaded;
    // RTLD_LOCAL: its symbols stay its own; RTLD_NOW: a broken library
    // fails here, not in the middle of playing.
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        loaded.error = why ? why : library + ": cannot be loaded";
        return loaded;
    }
#define MELVORA_FLUIDSYNTH_BIND(name)                                                          \
    loaded.api.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));             \
    if (!loaded.api.name) {                                                                  \
        loaded.error = library + ": the function " #name " is missing";                      \
        dlclose(handle);                                                                     \
        return loaded;                                                                       \
    }
    MELVORA_FLUIDSYNTH_FUNCTIONS(MELVORA_FLUIDSYNTH_BIND)
#undef MELVORA_FLUIDSYNTH_BIND
    // Looked up through the library's own dependencies; either both or none.
    loaded.api.omp_set_num_threads = reinterpret_cast<void (*)(int)>(dlsym(handle, "omp_set_num_threads"));
    loaded.api.omp_get_max_threads = reinterpret_cast<int (*)()>(dlsym(handle, "omp_get_max_threads"));
    if (!loaded.api.omp_set_num_threads || !loaded.api.omp_get_max_threads)
        loaded.api.omp_set_num_threads = nullptr, loaded.api.omp_get_max_threads = nullptr;
    loaded.ok = true;
    return loaded;
}

}  // namespace

const FluidSynthApi* LoadFluidSynth(const std::string& library, std::string* error)
{
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<LoadedLibrary>> libraries;
    const std::string name = library.empty() ? std::string(FluidSynthLibraryName) : library;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = libraries.find(name);
    if (it == libraries.end()) {
        it = libraries.emplace(name, std::make_unique<LoadedLibrary>(Load(name))).first;
        // Said once, where whoever started the program can see why the
        // built-in synthesizer is not among the devices.
        if (!it->second->ok)
            std::fprintf(stderr, "Melvora: no built-in synthesizer: %s\n", it->second->error.c_str());
    }
    if (error)
        *error = it->second->error;
    return it->second->ok ? &it->second->api : nullptr;
}
