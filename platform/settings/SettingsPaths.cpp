#include "platform/settings/SettingsPaths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

std::string& ProgramFolderOverride()
{
    static std::string folder;
    return folder;
}

std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return "/tmp";
}

// An XDG base folder: the variable when it holds an absolute path (the
// standard says relative ones are to be ignored), else the fallback.
std::string XdgFolder(const char* variable, const char* fallbackUnderHome)
{
    if (const char* value = std::getenv(variable); value && value[0] == '/')
        return value;
    return HomeFolder() + "/" + fallbackUnderHome;
}

}  // namespace

std::string GetConfigFolder()
{
    return XdgFolder("XDG_CONFIG_HOME", ".config");
}

std::string GetDataFolder()
{
    return XdgFolder("XDG_DATA_HOME", ".local/share") + "/Melvora";
}

std::string GetProfilePath()
{
    return GetConfigFolder() + "/ovk/Melvora.conf";
}

std::string GetUserSettingsFilePath()
{
    return GetConfigFolder() + "/ovk/Melvora.dat";
}

std::string GetProgramFolder()
{
    if (!ProgramFolderOverride().empty())
        return ProgramFolderOverride();
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty())
        return std::filesystem::current_path(ec).string();
    return exe.parent_path().string();
}

void SetProgramFolderOverride(const std::string& folder)
{
    std::string f = folder;
    while (f.size() > 1 && f.back() == '/')
        f.pop_back();
    ProgramFolderOverride() = f;
}

std::string GetProgramSettingsFilePath()
{
    return GetProgramFolder() + "/Melvora.dat";
}

std::string GetSettingsFileReadPath()
{
    std::string user = GetUserSettingsFilePath();
    std::error_code ec;
    if (std::filesystem::is_regular_file(user, ec))
        return user;
    return GetProgramSettingsFilePath();
}
