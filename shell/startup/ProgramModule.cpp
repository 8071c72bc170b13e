#include "shell/startup/ProgramModule.h"

#include "platform/settings/SettingsPaths.h"

#include <dlfcn.h>

void* FindProgramModuleEntry(const std::string& file, const char* entry, std::string* error)
{
    const std::string path = GetProgramFolder() + "/" + file;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        if (error)
            *error = why ? why : path + ": cannot be loaded";
        return nullptr;
    }
    if (void* symbol = dlsym(handle, entry))
        return symbol;
    if (error)
        *error = path + ": the function " + entry + " is missing";
    dlclose(handle);
    return nullptr;
}
