#include "model/templates/InstrumentNames.h"

#include "platform/settings/Settings.h"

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

int GetPercussionFirstKey()
{
    CSettingsFileScope scope;
    return ReadSettingInt("Percussion", "First", 35);
}

int GetPercussionLastKey()
{
    CSettingsFileScope scope;
    return ReadSettingInt("Percussion", "Last", 81);
}

std::string GetPercussionName(int key)
{
    if (key < GetPercussionFirstKey() || key > GetPercussionLastKey())
        return std::string();
    CSettingsFileScope scope;
    return ReadSettingString("Percussion", std::to_string(key), "?");
}
