#include "model/templates/InstrumentNames.h"

#include "platform/settings/Settings.h"

#include <algorithm>

namespace {

// Reads with the settings file selected, then the profile again.
class CSettingsFileScope {
public:
    CSettingsFileScope() { UseSettingsFile(1); }
    ~CSettingsFileScope() { UseSettingsFile(0); }
    CSettingsFileScope(const CSettingsFileScope&) = delete;
    CSettingsFileScope& operator=(const CSettingsFileScope&) = delete;
};

constexpr int ProgramCount = 128;
constexpr int GroupCount = 16;

}  // namespace

std::string GetInstrumentName(int program)
{
    CSettingsFileScope scope;
    return ReadSettingString("Instr", std::to_string(program + 1), "?");
}

std::string GetInstrumentGroupName(int group)
{
    if (group < 0 || group >= GroupCount)
        return "?";
    CSettingsFileScope scope;
    return ReadSettingString("Instr", std::string(1, char('A' + group)), "?");
}

int FindInstrumentByName(const std::string& name)
{
    CSettingsFileScope scope;
    for (int program = 0; program < ProgramCount; ++program)
        if (ReadSettingString("Instr", std::to_string(program + 1), "?") == name)
            return program;
    return -1;
}

// The range's ends are MIDI keys; a damaged one never makes the list of the
// percussion keys longer than the keys there are.
int GetPercussionFirstKey()
{
    CSettingsFileScope scope;
    return std::clamp(ReadSettingInt("Percussion", "First", 35), 0, 127);
}

int GetPercussionLastKey()
{
    CSettingsFileScope scope;
    return std::clamp(ReadSettingInt("Percussion", "Last", 81), 0, 127);
}

std::string GetPercussionName(int key)
{
    if (key < GetPercussionFirstKey() || key > GetPercussionLastKey())
        return std::string();
    CSettingsFileScope scope;
    return ReadSettingString("Percussion", std::to_string(key), "?");
}
