#pragma once
// A settings file of the test's own: a temporary program folder holding the
// given Melvora.dat and empty user folders, for the code that reads the
// Defaults and Instr sections. Restores the environment afterwards.
#include "platform/settings/SettingsPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class ScopedSettingsFile {
public:
    explicit ScopedSettingsFile(const std::string& text)
    {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "melvora-tmpl-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            ADD_FAILURE() << "no temporary folder";
        m_root = pattern;
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            const char* v = std::getenv(name);
            m_saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
        }
        setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
        fs::create_directories(m_root / "program");
        std::ofstream(m_root / "program" / "Melvora.dat", std::ios::binary) << text;
        SetProgramFolderOverride((m_root / "program").string());
    }
    ~ScopedSettingsFile()
    {
        SetProgramFolderOverride(std::string());
        for (auto& [name, value] : m_saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    ScopedSettingsFile(const ScopedSettingsFile&) = delete;
    ScopedSettingsFile& operator=(const ScopedSettingsFile&) = delete;

private:
    std::filesystem::path m_root;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};
