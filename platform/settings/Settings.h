#pragma once
// The settings functions every part of the program uses. They work over one
// of two stores, chosen by a process-wide switch: the user's profile (the
// normal state) or the settings file Melvora.dat with the tables that come
// with the program. A caller that needs the file selects it, reads or
// writes, and selects the profile again before it returns.
//
// Field-valued settings hold several fields separated by one character,
// numbered from 0; the field functions read or replace one of them.
#include <string>

// 1 selects the settings file, any other mode the profile.
void UseSettingsFile(int mode);
bool IsSettingsFileSelected();

int ReadSettingInt(const std::string& section, const std::string& key, int defaultValue);
void WriteSettingInt(const std::string& section, const std::string& key, int value);
// A count of entries that follow it in the selected store (the "N" of a
// table): the stored value, bounded by the entries its own section holds
// (each needs its own line there, so the section cannot hold more); the
// default when the key is missing. A damaged count never makes a reader
// loop, however many entries other sections hold.
int ReadSettingCount(const std::string& section, const std::string& key, int defaultValue);
// From the settings file at most 1023 characters come back.
std::string ReadSettingString(const std::string& section, const std::string& key,
                              const std::string& defaultValue);
void WriteSettingString(const std::string& section, const std::string& key,
                        const std::string& value);

// The start and length of field n in value; first pads the value with
// separators so that it has at least n + 1 fields.
void FindSettingField(std::string& value, int n, char separator, int& start, int& length);

std::string ReadSettingField(const std::string& section, const std::string& key, int n,
                             const std::string& defaultValue, char separator);
int ReadSettingIntField(const std::string& section, const std::string& key, int n,
                        int defaultValue, char separator);
void WriteSettingField(const std::string& section, const std::string& key, int n,
                       const std::string& value, char separator);
void WriteSettingIntField(const std::string& section, const std::string& key, int n, int value,
                          char separator);

// While one lives, profile writes collect in memory and go to the file once
// at its end (for the many values written at exit).
class CSettingsWriteBatch {
public:
    CSettingsWriteBatch();
    ~CSettingsWriteBatch();
    CSettingsWriteBatch(const CSettingsWriteBatch&) = delete;
    CSettingsWriteBatch& operator=(const CSettingsWriteBatch&) = delete;
};

// How many values were read from either store so far: a measure of the
// work a reader does, for tests.
unsigned long long SettingsReadCount();

// Melvora.dat's buffer for one value, as the settings file reads it.
constexpr int SettingsFileValueBuffer = 1024;
