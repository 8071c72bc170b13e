#include "sound/convert/MidlaneLibrary.h"

#include "platform/settings/SettingsPaths.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringIds.h"

#include <dlfcn.h>

#include <utility>

namespace {
std::string& PathOverride()
{
    static std::string path;
    return path;
}
}  // namespace

CMidlaneLibrary::~CMidlaneLibrary()
{
    Unload();
}

std::string CMidlaneLibrary::LibraryPath()
{
    if (!PathOverride().empty())
        return PathOverride();
    return GetProgramFolder() + "/" + FileName;
}

std::string CMidlaneLibrary::SetLibraryPathOverride(std::string path)
{
    return std::exchange(PathOverride(), std::move(path));
}

void CMidlaneLibrary::Unload()
{
    if (m_handle) {
        dlclose(m_handle);
        m_handle = nullptr;
    }
}

void* CMidlaneLibrary::Bind(const char* entry)
{
    Unload();
    const std::string path = LibraryPath();
    // Only an absolute path: a bare name would let the loader search.
    if (!path.empty() && path.front() == '/')
        m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* symbol = m_handle ? dlsym(m_handle, entry) : nullptr;
    if (!symbol) {
        Unload();
        ShowMessageBox(IDS_MIDLANE_MISSING, MB_OK | MB_ICONEXCLAMATION);
    }
    return symbol;
}

MidlaneConvertQNDToMIDFn CMidlaneLibrary::BindExport()
{
    return reinterpret_cast<MidlaneConvertQNDToMIDFn>(Bind("ConvertQNDToMID"));
}

MidlaneConvertMIDToQNDFn CMidlaneLibrary::BindImport()
{
    return reinterpret_cast<MidlaneConvertMIDToQNDFn>(Bind("ConvertMIDToQND"));
}
