#include "document/BackupCopy.h"

#include "document/Score.h"
#include "document/ScoreFile.h"
#include "model/app/AppState.h"
#include "model/layout/WaitCursor.h"
#include "platform/StringTable.h"
#include "platform/archive/Archive.h"
#include "platform/settings/SettingsPaths.h"
#include "resources/StringIds.h"

#include <filesystem>

std::string GetBackupCopyPath(const std::string& title)
{
    const size_t slash = title.find_last_of("/\\");
    std::string name = slash == std::string::npos ? title : title.substr(slash + 1);
    if (name.empty())
        name = "Untitled";
    if (name.find('.') == std::string::npos)
        name += ".qnd";
    std::string folder = LoadString(IDS_BACKUP_COPIES);
    if (folder.empty())
        folder = "Backup copies";
    return GetDataFolder() + "/" + folder + "/" + name;
}

bool Score::BackupIfDue(uint32_t now)
{
    const CAppState& app = GetAppState();
    if (!app.m_bAutoBackup || app.m_nAutoBackupMinutes <= 0 || !IsModified())
        return false;
    if ((now - m_nLastBackupTime) / 60000u < uint32_t(app.m_nAutoBackupMinutes))
        return false;
    // A failed copy stays silent; the next try comes an interval later.
    m_nLastBackupTime = now;
    const std::string path = GetBackupCopyPath(GetTitle());
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // The user sees why the program pauses: the wait cursor and the copy's
    // own indicator, moved up to its end by the writer.
    CWaitCursor wait;
    GetScoreIoProgress() = ScoreIoProgress();
    ScoreProgressScope progress(IDS_BACKUP_SAVED);
    try {
        CArchive ar = CArchive::ForWriting();
        Serialize(ar);
        const std::vector<uint8_t> bytes = ar.TakeData();
        std::string error;
        return WriteFileSafely(path, bytes, false, error);
    } catch (const std::exception&) {
        return false;
    }
}
