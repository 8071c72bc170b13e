#pragma once
// A configuration folder of the test's own for as long as the object lives,
// so that what sheets remember ("Cards" and the like) never reaches the
// user's settings.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

class PrivateConfigFolder {
public:
    PrivateConfigFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "melvora-config-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_root = pattern;
        if (const char* saved = std::getenv("XDG_CONFIG_HOME"))
            m_saved = saved;
        setenv("XDG_CONFIG_HOME", m_root.c_str(), 1);
    }
    ~PrivateConfigFolder()
    {
        if (m_saved)
            setenv("XDG_CONFIG_HOME", m_saved->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    PrivateConfigFolder(const PrivateConfigFolder&) = delete;
    PrivateConfigFolder& operator=(const PrivateConfigFolder&) = delete;

private:
    std::filesystem::path m_root;
    std::optional<std::string> m_saved;
};
