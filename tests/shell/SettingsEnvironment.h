#pragma once
// A private settings world for one test: its own configuration, data and
// program folders, so that no test reads or writes the real user's files.
#include "platform/settings/Settings.h"
#include "platform/settings/SettingsPaths.h"
#include "platform/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

class SettingsEnvironment : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "melvora-settings-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        m_config = m_root / "config";
        m_data = m_root / "data";
        m_program = m_root / "program";
        std::filesystem::create_directories(m_program);
        Save("XDG_CONFIG_HOME", m_savedConfig);
        Save("XDG_DATA_HOME", m_savedData);
        setenv("XDG_CONFIG_HOME", m_config.c_str(), 1);
        setenv("XDG_DATA_HOME", m_data.c_str(), 1);
        SetProgramFolderOverride(m_program.string());
        UseSettingsFile(0);
    }

    void TearDown() override
    {
        UseSettingsFile(0);
        SetProgramFolderOverride(std::string());
        Restore("XDG_CONFIG_HOME", m_savedConfig);
        Restore("XDG_DATA_HOME", m_savedData);
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }

    std::filesystem::path ProgramDat() const { return m_program / "Melvora.dat"; }
    std::filesystem::path UserDat() const { return m_config / "ovk" / "Melvora.dat"; }
    std::filesystem::path Profile() const { return m_config / "ovk" / "Melvora.conf"; }

    static void WriteFile(const std::filesystem::path& path, const std::string& text)
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string ReadFile(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path m_root, m_config, m_data, m_program;
    // Whatever the code under test reports goes here, not to a dialog.
    CMessageBoxRecorder m_messages;

protected:
    static void Save(const char* name, std::optional<std::string>& slot)
    {
        if (const char* v = std::getenv(name))
            slot = v;
    }
    static void Restore(const char* name, const std::optional<std::string>& slot)
    {
        if (slot)
            setenv(name, slot->c_str(), 1);
        else
            unsetenv(name);
    }

private:
    std::optional<std::string> m_savedConfig, m_savedData;
};
