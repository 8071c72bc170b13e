#pragma once
// The user's settings profile: sections of keys with integer or string
// values, kept in one text file of our own format in the configuration
// folder (<config>/ovk/Melvora.conf). Sections and keys compare without
// regard to ASCII case and keep the spelling of their first write. The file
// is read on first use and again whenever it changed on disk; every write
// replaces it atomically.
//
// File format: "[section]" headings and "key=value" lines; in names and
// values a backslash escapes the next character ("\n", "\r" and "\0" stand
// for the control characters), so any byte string survives.
#include <optional>
#include <string>
#include <vector>

class CProfileStore {
public:
    // A store over a fixed file (tests); the user's profile is UserProfile().
    explicit CProfileStore(std::string path);

    // The user's profile at GetProfilePath(); it follows a change of
    // $XDG_CONFIG_HOME.
    static CProfileStore& UserProfile();

    std::optional<std::string> GetString(const std::string& section, const std::string& key);
    // The value when it is a signed 32-bit decimal integer.
    std::optional<int> GetInt(const std::string& section, const std::string& key);
    bool SetString(const std::string& section, const std::string& key, const std::string& value);
    bool SetInt(const std::string& section, const std::string& key, int value);

    const std::string& GetPath() const { return m_path; }
    // The number of entries one section of the store holds.
    int CountEntries(const std::string& section);

    // Between Begin and End (they nest) writes change only the store in
    // memory; the last End writes the file once. Exit writes dozens of
    // values, and one file replacement is enough for them.
    void BeginDeferredWrites();
    bool EndDeferredWrites();

    // The file text of a set of sections, and back; exposed for tests.
    struct Entry {
        std::string key;
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };
    static std::string Format(const std::vector<Section>& sections);
    static std::vector<Section> Parse(const std::string& text);

private:
    void SetPath(const std::string& path);
    void Refresh();
    bool Save();
    Entry* Find(const std::string& section, const std::string& key);

    std::string m_path;
    bool m_bLoaded = false;
    struct Stamp {
        bool exists = false;
        long long size = 0;
        long long modifiedNs = 0;
        unsigned long long inode = 0;
        bool operator==(const Stamp&) const = default;
    } m_stamp;
    std::vector<Section> m_sections;
    int m_nDeferDepth = 0;
    bool m_bDirty = false;  // changes not yet in the file
};
