#include "shell/startup/ProgramModule.h"

#include "platform/settings/SettingsPaths.h"

#include <dlfcn.h>

const void* LoadProgramModule(const std::string& file, const char* entry, std::string* error)
{
    const std::string path = GetProgramFolder() + "/" + file;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        if (error)
            *error = why ? why : path + ": cannot be loaded";
        return nullptr;
    }
    using Entry = const void* (*)();
    if (auto function = reinterpret_cast<Entry>(dlsym(handle, entry)))
        return function();
    if (error)
        *error = path + ": the function " + entry + " is missing";
    dlclose(handle);
    return nullptr;
}
