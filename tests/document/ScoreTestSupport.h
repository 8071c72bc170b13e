#pragma once
// Shared by the score document tests: a folder of the test's own that also
// stands in for the user's folders, a view that records what the document
// tells it, and a score of several systems and staves.
#include "document/Score.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/selection/UpdateHint.h"
#include "platform/archive/Archive.h"
#include "platform/settings/SettingsPaths.h"
#include "platform/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

// A temporary folder; the user's configuration and data folders lie in it
// while it lives.
class ScopedScoreFolder {
public:
    ScopedScoreFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "melvora-score-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            ADD_FAILURE() << "no temporary folder";
        m_root = pattern;
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            const char* v = std::getenv(name);
            m_saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
        }
        setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
        fs::create_directories(m_root / "files");
    }
    ~ScopedScoreFolder()
    {
        for (auto& [name, value] : m_saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }
    ScopedScoreFolder(const ScopedScoreFolder&) = delete;
    ScopedScoreFolder& operator=(const ScopedScoreFolder&) = delete;

    // A path in the folder for the test's score files.
    std::string File(const std::string& name) const { return (m_root / "files" / name).string(); }
    fs::path Files() const { return m_root / "files"; }
    fs::path Root() const { return m_root; }

private:
    fs::path m_root;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

inline std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The whole score as the writer gives it.
inline std::vector<uint8_t> ScoreBytes(Score& score)
{
    CArchive ar = CArchive::ForWriting();
    score.Serialize(ar);
    return ar.TakeData();
}

// Reads bytes into the score; false when the archive refused them.
inline bool LoadBytes(Score& score, const std::vector<uint8_t>& bytes)
{
    try {
        CArchive ar = CArchive::ForReading(std::span<const uint8_t>(bytes));
        score.Serialize(ar);
        return true;
    } catch (const CException&) {
        return false;
    }
}

// Records the hints and retitle requests a document sends.
class RecordingView : public CDocumentView {
public:
    void OnUpdate(CDocumentView*, int hintCode, uint32_t hintValue) override
    {
        if (hintCode == CUpdateHint::HintCode)
            hints.push_back(CUpdateHint::FromWord(hintValue));
    }
    void OnUpdateFrameTitle() override { ++retitles; }

    std::vector<CUpdateHint> hints;
    int retitles = 0;
};

// Adds staves to the template so it has count of them.
inline void GiveTemplateStaves(Score& score, int count)
{
    while (score.GetTemplate().GetCount() < count)
        score.GetTemplate().AddStaveTemplate(std::make_unique<CStaveTemplate>());
}

// A system of the score with one staff per template 0 ... staves - 1.
inline CSystem* MakeSystem(Score& score, int staves)
{
    GiveTemplateStaves(score, staves);
    auto* system = new CSystem(&score, CSystem::modeOneStaff);
    for (int s = 1; s < staves; ++s) {
        auto* staff = new CStaff(system, true);
        staff->SetTemplateIndex(s);
        system->InsertStaffAt(s, staff);
    }
    return system;
}
