#pragma once
// A private-profile settings file (Melvora.dat): section headings in square
// brackets, then lines of key, '=' and value. Sections and keys compare
// without regard to ASCII case; a value is the whole trimmed text after the
// first '=' (commas, quotes and backslashes are plain characters); lines
// without '=' are ignored; the first of duplicate sections or keys counts.
#include <optional>
#include <string>
#include <string_view>

namespace PrivateProfile {

// Text-level operations, independent of any file.
// The value of section/key in the text, or nothing when it is not there.
std::optional<std::string> FindValue(std::string_view text, std::string_view section,
                                     std::string_view key);
// The text with section/key set to the value. Every other line stays as it
// was; a new key goes after the last entry of its section, a new section at
// the end. Line breaks inside the value become spaces: they would split it.
std::string SetValue(std::string_view text, std::string_view section, std::string_view key,
                     std::string_view value);
// The private-profile integer reading: leading blanks, an optional sign and
// the leading decimal digits (0 when there are none), saturated to 32 bits.
int ParseInt(std::string_view value);

// File-level operations. A missing or unreadable file reads as empty.
// The value, cut to bufferSize - 1 characters, or the default when the key
// is missing.
std::string GetString(const std::string& path, std::string_view section, std::string_view key,
                      const std::string& defaultValue, std::size_t bufferSize);
// The integer reading of the value; the default when the key is missing or
// its value is empty.
int GetInt(const std::string& path, std::string_view section, std::string_view key,
           int defaultValue);
// Whether the file holds the key in the section (with any value).
bool HasKey(const std::string& path, std::string_view section, std::string_view key);
// The number of entries one section of the file holds (the first of
// duplicates only, as only those can be read).
int CountEntries(const std::string& path, std::string_view section);
// Sets section/key in the text of readPath and stores the result at
// writePath (the same path, or the user's copy of a read-only original).
bool WriteString(const std::string& readPath, const std::string& writePath,
                 std::string_view section, std::string_view key, std::string_view value);

}  // namespace PrivateProfile
