#pragma once
// Where the program's settings and created folders live. The program folder
// is read-only once installed, so everything the program writes goes to the
// user's configuration and data folders.
#include <string>

// $XDG_CONFIG_HOME, or ~/.config when it is unset, empty or not absolute.
std::string GetConfigFolder();
// $XDG_DATA_HOME/Melvora, or ~/.local/share/Melvora: the folders the program
// creates (Backup copies, Gallery, Sound map, the user's Models) live here.
std::string GetDataFolder();
// The user's settings profile: <config>/ovk/Melvora.conf.
std::string GetProfilePath();
// The user's copy of the settings file: <config>/ovk/Melvora.dat.
std::string GetUserSettingsFilePath();

// The folder of the running executable, without a trailing '/'.
std::string GetProgramFolder();
// Tests (and relocated installs) may name the program folder; an empty
// string returns to the executable's folder.
void SetProgramFolderOverride(const std::string& folder);
// <program folder>/Melvora.dat, the copy that comes with the program.
std::string GetProgramSettingsFilePath();
// The copy of Melvora.dat that reads (and the base of writes) use: the
// user's copy when it exists, else the program's. A key the user's copy
// lacks is read from the program's (platform/settings/Settings.cpp).
std::string GetSettingsFileReadPath();
