#include "shell/startup/RegistryKey.h"

#include "platform/settings/ProfileStore.h"
#include "platform/settings/SettingsPaths.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

constexpr std::size_t ValueBuffer = 260;

}  // namespace

CRegistryKey::CRegistryKey() = default;

CRegistryKey::~CRegistryKey()
{
    Close();
}

std::string CRegistryKey::ProductFile(const std::string& product)
{
    if (product == "Melvora")
        return GetProfilePath();
    return GetConfigFolder() + "/ovk/" + product + ".conf";
}

bool CRegistryKey::Open(const std::string& path, bool readOnly)
{
    Close();
    static const std::string prefix = "Software\\ovk\\";
    if (path.compare(0, prefix.size(), prefix) != 0)
        return false;
    const std::string rest = path.substr(prefix.size());
    const std::size_t slash = rest.find('\\');
    const std::string product = rest.substr(0, slash);
    if (product.empty() || product.find('/') != std::string::npos || product == "." || product == "..")
        return false;
    const std::string section = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
    const std::string file = ProductFile(product);
    if (readOnly) {
        if (!std::filesystem::exists(file))
            return false;
        // A key exists when its section holds at least one value.
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        const auto sections = CProfileStore::Parse(text.str());
        bool found = false;
        for (const auto& s : sections)
            if (s.name == section && !s.entries.empty())
                found = true;
        if (!found)
            return false;
    }
    m_store = std::make_unique<CProfileStore>(file);
    m_strPath = path;
    m_strSection = section;
    m_bReadOnly = readOnly;
    m_bOpen = true;
    return true;
}

bool CRegistryKey::ReadString(const std::string& name, std::string& value) const
{
    if (!m_bOpen)
        return false;
    auto v = m_store->GetString(m_strSection, name);
    if (!v)
        return false;
    value = v->substr(0, ValueBuffer - 1);
    return true;
}

bool CRegistryKey::WriteString(const std::string& name, const std::string& value)
{
    if (!m_bOpen || m_bReadOnly)
        return false;
    return m_store->SetString(m_strSection, name, value);
}

bool CRegistryKey::Close()
{
    m_store.reset();
    m_bOpen = false;
    m_strPath.clear();
    return true;
}
