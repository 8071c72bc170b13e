#pragma once
// A small key of the per-user registration store. A key path names a
// product and an optional sub-key: "Software\ovk\<product>[\<sub>]". The
// product's values live in <config>/ovk/<product>.conf (for the program
// itself that is the settings profile); the sub-key is a section of it, and
// the product key's own values are in the section with the empty name.
#include <memory>
#include <string>

class CProfileStore;

class CRegistryKey {
public:
    CRegistryKey();
    ~CRegistryKey();
    CRegistryKey(const CRegistryKey&) = delete;
    CRegistryKey& operator=(const CRegistryKey&) = delete;

    // Read-only: the key must exist (its section holds a value). Otherwise
    // the key is opened or created for writing. False on a malformed path.
    bool Open(const std::string& path, bool readOnly);
    // Values of at most 259 characters come back, as a 260-byte buffer
    // holds them.
    bool ReadString(const std::string& name, std::string& value) const;
    bool WriteString(const std::string& name, const std::string& value);
    bool Close();
    bool IsOpen() const { return m_bOpen; }

    // The file that holds a product's keys.
    static std::string ProductFile(const std::string& product);

private:
    bool m_bReadOnly = false;
    bool m_bOpen = false;
    std::string m_strPath;
    std::string m_strSection;
    std::unique_ptr<CProfileStore> m_store;
};
