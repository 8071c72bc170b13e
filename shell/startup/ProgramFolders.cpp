#include "shell/startup/ProgramFolders.h"

#include "document/Score.h"
#include "platform/StringTable.h"
#include "platform/archive/Archive.h"
#include "platform/settings/SettingsPaths.h"
#include "resources/StringIds.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

bool WriteScoreFile(Score& score, const std::string& path)
{
    try {
        const std::string temp = path + ".new";
        {
            CArchive ar = CArchive::OpenFileForWriting(temp);
            score.Serialize(ar);
            ar.Close();
        }
        std::error_code ec;
        fs::rename(temp, path, ec);
        return !ec;
    } catch (...) {
        return false;
    }
}

bool WriteStandardModel(const std::string& path)
{
    Score score;
    if (!score.OnNewDocument())
        return false;
    MakeStandardScore(score);
    return WriteScoreFile(score, path);
}

}  // namespace

bool WriteNewScoreFile(const std::string& path)
{
    Score score;
    return score.OnNewDocument() && WriteScoreFile(score, path);
}

void MakeStandardScore(Score& score) { score.JustifySystems(); }

bool CreateProgramFolders(const std::string& programDir)
{
    const std::string data = GetDataFolder();
    bool ok = true;
    for (unsigned id : {IDS_GALLERY, IDS_SOUND_MAP, IDS_BACKUP_COPIES, IDS_MODELS}) {
        std::error_code ec;
        fs::create_directories(data + "/" + LoadString(id), ec);
        ok = fs::is_directory(data + "/" + LoadString(id), ec) && ok;
    }
    const std::string models = data + "/" + LoadString(IDS_MODELS);
    std::error_code ec;
    const std::string empty = models + "/" + LoadString(IDS_EMPTY_SCORE);
    if (!fs::exists(empty, ec))
        std::ofstream(empty, std::ios::binary);
    // The shipped models, copied where they are missing.
    const std::string shipped = programDir + LoadString(IDS_MODELS);
    if (fs::is_directory(shipped, ec)) {
        for (const auto& entry : fs::directory_iterator(shipped, ec)) {
            const fs::path target = fs::path(models) / entry.path().filename();
            if (entry.is_regular_file(ec) && !fs::exists(target, ec))
                fs::copy_file(entry.path(), target, ec);
        }
    }
    if (!fs::exists(models + "/standard.qnd", ec))
        WriteStandardModel(models + "/standard.qnd");
    return ok;
}
