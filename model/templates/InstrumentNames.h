#pragma once
// The names of the 128 MIDI programs, as the settings file Melvora.dat gives
// them in section "Instr" under the keys 1 ... 128.
#include "platform/settings/Settings.h"

#include <string>

// The instrument name of MIDI program 0 ... 127; "?" when the settings file
// has no name for it.
inline std::string GetInstrumentName(int program)
{
    UseSettingsFile(1);
    std::string name = ReadSettingString("Instr", std::to_string(program + 1), "?");
    UseSettingsFile(0);
    return name;
}
