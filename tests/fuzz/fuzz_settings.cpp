// Settings files from outside: Melvora.dat (private-profile text) and the
// user's profile. Neither parser may crash, and what is written must read
// back.
#include "platform/settings/PrivateProfile.h"
#include "platform/settings/ProfileStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// A plain name from a few input bytes.
std::string Name(const uint8_t*& data, std::size_t& size)
{
    std::string name = "n";
    std::size_t n = size ? std::min<std::size_t>(data[0] % 8, size - 1) : 0;
    if (size) {
        ++data;
        --size;
    }
    for (std::size_t i = 0; i < n; ++i) {
        name.push_back("abcXYZ019_-"[data[0] % 11]);
        ++data;
        --size;
    }
    return name;
}

std::string Trim(std::string s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.erase(s.begin());
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    return s;
}

}  // namespace

// The font lookups of arbitrary font names leave fontconfig patterns in
// Qt's font caches, which are never freed at exit; that is not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    std::string section = Name(data, size);
    std::string key = Name(data, size);
    std::size_t valueLength = size ? std::min<std::size_t>(data[0], size - 1) : 0;
    if (size) {
        ++data;
        --size;
    }
    std::string value(reinterpret_cast<const char*>(data), valueLength);
    std::string text(reinterpret_cast<const char*>(data) + valueLength, size - valueLength);

    // Melvora.dat: a written value reads back (trimmed, line breaks as
    // spaces), whatever else the file holds.
    (void)PrivateProfile::FindValue(text, section, key);
    (void)PrivateProfile::ParseInt(text);
    std::string written = PrivateProfile::SetValue(text, section, key, value);
    std::string expected = value;
    for (char& c : expected)
        if (c == '\r' || c == '\n')
            c = ' ';
    if (PrivateProfile::FindValue(written, section, key) != Trim(expected))
        std::abort();

    // The profile: formatting what was parsed parses to the same.
    auto parsed = CProfileStore::Parse(text);
    auto again = CProfileStore::Parse(CProfileStore::Format(parsed));
    if (again.size() != parsed.size())
        std::abort();
    for (std::size_t i = 0; i < parsed.size(); ++i) {
        if (again[i].name != parsed[i].name || again[i].entries.size() != parsed[i].entries.size())
            std::abort();
        for (std::size_t j = 0; j < parsed[i].entries.size(); ++j)
            if (again[i].entries[j].key != parsed[i].entries[j].key ||
                again[i].entries[j].value != parsed[i].entries[j].value)
                std::abort();
    }
    return 0;
}
