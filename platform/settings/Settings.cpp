#include "platform/settings/Settings.h"

#include "platform/settings/PrivateProfile.h"
#include "platform/settings/ProfileStore.h"
#include "platform/settings/SettingsPaths.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstdio>

namespace {

// The switch; false is the profile.
bool g_bSettingsFile = false;
std::atomic<unsigned long long> g_reads{0};

// The C library's decimal conversion: leading white space, an optional sign,
// the digits; 0 when there are none. Saturates instead of overflowing.
int DecimalConversion(const std::string& text)
{
    long v = std::strtol(text.c_str(), nullptr, 10);
    if (v > 2147483647L)
        return 2147483647;
    if (v < -2147483647L - 1)
        return -2147483647 - 1;
    return int(v);
}

// The copy of Melvora.dat a read of section/key uses. The user's copy is
// made from the program's at the first write and then counts; what a later
// program ships (a key or section the user's copy never had) still comes
// from the program's copy.
std::string FileReadPath(const std::string& section, const std::string& key)
{
    const std::string user = GetSettingsFileReadPath();
    if (user != GetProgramSettingsFilePath() && !PrivateProfile::HasKey(user, section, key))
        return GetProgramSettingsFilePath();
    return user;
}

// The entries a section can give: those of either copy.
int FileEntries(const std::string& section)
{
    return std::max(PrivateProfile::CountEntries(GetSettingsFileReadPath(), section),
                    PrivateProfile::CountEntries(GetProgramSettingsFilePath(), section));
}

}  // namespace

void UseSettingsFile(int mode)
{
    g_bSettingsFile = mode == 1;
}

bool IsSettingsFileSelected()
{
    return g_bSettingsFile;
}

int ReadSettingInt(const std::string& section, const std::string& key, int defaultValue)
{
    ++g_reads;
    if (g_bSettingsFile)
        return PrivateProfile::GetInt(FileReadPath(section, key), section, key, defaultValue);
    return CProfileStore::UserProfile().GetInt(section, key).value_or(defaultValue);
}

int ReadSettingCount(const std::string& section, const std::string& key, int defaultValue)
{
    const int value = ReadSettingInt(section, key, defaultValue);
    const int held = g_bSettingsFile ? FileEntries(section)
                                     : CProfileStore::UserProfile().CountEntries(section);
    return std::clamp(value, 0, std::max({held, defaultValue, 0}));
}

unsigned long long SettingsReadCount()
{
    return g_reads;
}

void WriteSettingInt(const std::string& section, const std::string& key, int value)
{
    if (g_bSettingsFile) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", value);
        WriteSettingString(section, key, text);
        return;
    }
    CProfileStore::UserProfile().SetInt(section, key, value);
}

std::string ReadSettingString(const std::string& section, const std::string& key,
                              const std::string& defaultValue)
{
    ++g_reads;
    if (g_bSettingsFile)
        return PrivateProfile::GetString(FileReadPath(section, key), section, key, defaultValue,
                                         SettingsFileValueBuffer);
    return CProfileStore::UserProfile().GetString(section, key).value_or(defaultValue);
}

void WriteSettingString(const std::string& section, const std::string& key,
                        const std::string& value)
{
    if (g_bSettingsFile) {
        // The program's copy stays untouched: the first write makes the
        // user's copy from it, and later reads find the user's copy.
        PrivateProfile::WriteString(GetSettingsFileReadPath(), GetUserSettingsFilePath(), section,
                                    key, value);
        return;
    }
    CProfileStore::UserProfile().SetString(section, key, value);
}

void FindSettingField(std::string& value, int n, char separator, int& start, int& length)
{
    if (n < 0) {
        // No such field: an empty one at the end, so that reads give the
        // default and writes leave the value as it was.
        start = int(value.size());
        length = 0;
        return;
    }
    std::size_t count = 1;
    for (char c : value)
        if (c == separator)
            ++count;
    if (count <= std::size_t(n))
        value.append(std::size_t(n) - count + 1, separator);

    std::size_t pos = 0;
    for (int i = 0; i < n; ++i)
        pos = value.find(separator, pos) + 1;
    std::size_t end = value.find(separator, pos);
    if (end == std::string::npos)
        end = value.size();
    start = int(pos);
    length = int(end - pos);
}

std::string ReadSettingField(const std::string& section, const std::string& key, int n,
                             const std::string& defaultValue, char separator)
{
    std::string value = ReadSettingString(section, key, std::string());
    int start = 0;
    int length = 0;
    FindSettingField(value, n, separator, start, length);
    if (length != 0)
        return value.substr(std::size_t(start), std::size_t(length));
    return defaultValue;
}

int ReadSettingIntField(const std::string& section, const std::string& key, int n,
                        int defaultValue, char separator)
{
    std::string field = ReadSettingField(section, key, n, std::string(), separator);
    if (field.empty())
        return defaultValue;
    return DecimalConversion(field);
}

void WriteSettingField(const std::string& section, const std::string& key, int n,
                       const std::string& value, char separator)
{
    if (n < 0)
        return;
    std::string whole = ReadSettingString(section, key, std::string());
    int start = 0;
    int length = 0;
    FindSettingField(whole, n, separator, start, length);
    std::string result = whole.substr(0, std::size_t(start)) + value +
                         whole.substr(std::size_t(start) + std::size_t(length));
    WriteSettingString(section, key, result);
}

void WriteSettingIntField(const std::string& section, const std::string& key, int n, int value,
                          char separator)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    WriteSettingField(section, key, n, text, separator);
}

CSettingsWriteBatch::CSettingsWriteBatch()
{
    CProfileStore::UserProfile().BeginDeferredWrites();
}

CSettingsWriteBatch::~CSettingsWriteBatch()
{
    CProfileStore::UserProfile().EndDeferredWrites();
}
