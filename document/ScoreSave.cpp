// Opening and saving a score file, and the save commands.
#include "document/Score.h"
#include "document/ScoreFile.h"

#include "model/app/AppState.h"
#include "platform/archive/Archive.h"
#include "platform/files/FileTime.h"
#include "platform/files/ReplacingFile.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringIds.h"

#include <chrono>
#include <filesystem>
#include <new>
#include <utility>

namespace fs = std::filesystem;

namespace {
Score::SaveDialogHook& SaveDialog()
{
    static Score::SaveDialogHook hook;
    return hook;
}
Score::MidiExportHook& MidiExport()
{
    static Score::MidiExportHook hook;
    return hook;
}

// The file name a new score proposes: its title up to the first character
// that cannot stand in a file name here, with the score extension.
std::string ProposedName(const std::string& title)
{
    const size_t cut = title.find_first_of(" #%;/\\");
    return title.substr(0, cut) + ".qnd";
}
}  // namespace

Score::SaveDialogHook Score::SetSaveDialogHook(SaveDialogHook hook)
{
    return std::exchange(SaveDialog(), std::move(hook));
}

Score::MidiExportHook Score::SetMidiExportHook(MidiExportHook hook)
{
    return std::exchange(MidiExport(), std::move(hook));
}

bool Score::OnOpenDocument(const std::string& path)
{
    if (GetScoreFileKind(path) < scoreFileVersion2) {
        ShowMessageBox(IDS_INVALID_FORMAT, MB_OK | MB_ICONSTOP);
        return false;
    }
    // What the read formats with: the style its commentary names is loaded
    // after the systems were formatted.
    m_formatOfOpen = CurrentFormatInputs();
    try {
        CArchive ar = CArchive::OpenFileForReading(path);
        Serialize(ar);
    } catch (const CException&) {
        // The score read aside was dropped; this document is as it was.
        ShowMessageBox(IDS_INVALID_FORMAT, MB_OK | MB_ICONSTOP);
        return false;
    } catch (const std::bad_alloc&) {
        ShowMessageBox(IDS_INVALID_FORMAT, MB_OK | MB_ICONSTOP);
        return false;
    }
    // The file's orientation reaches the printer and the page. The systems
    // were laid out on the page as it was; only a page that changed lays
    // them out again.
    const CPageMetrics before = GetPageMetrics();
    GetSystemPrinterSource().SetLandscape(IsLandscape());
    UpdatePageMetrics();
    // A version-2 file gets its lyrics after its systems were formatted.
    bool formatted = !m_bLoadedFromV2 && m_formatOfOpen == CurrentFormatInputs();
    if (GetPageMetrics() != before) {
        SetLandscape(IsLandscape());
        m_formatOfOpen = CurrentFormatInputs();
        formatted = !m_bLoadedFromV2;
    }
    SetPathName(path);
    SetModifiedFlag(false);
    m_bFormatOfOpenHolds = formatted;
    return true;
}

std::string Score::TitleOfPath(const std::string& path) const
{
    return ScoreTitleOfPath(path);
}

bool Score::OnSaveDocument(const std::string& path)
{
    if (!m_strLinkedFile.empty() && MidiExport() && MidiExport()(*this, m_strLinkedFile)) {
        if (const uint64_t t = FileTimeOf(m_strLinkedFile))
            m_nLinkedFileTime = t;
    }
    std::error_code ec;
    const bool keepBackup = GetAppState().m_bBackup && fs::exists(path, ec);
    // A link to a ".bak" file would make the file its own backup.
    int linkError = 0;
    if (keepBackup && (HasBackupExtension(path) || HasBackupExtension(ResolveFileLinks(path, linkError)))) {
        ShowMessageBox(IDS_BAK_EXTENSION, MB_OK | MB_ICONSTOP);
        return false;
    }
    if (!SaveFile(path))
        return false;
    // Only a save that reached the disk ends the undo history.
    ClearUndo();
    SetModifiedFlag(false);
    return true;
}

bool Score::SaveFile(const std::string& path)
{
    std::string error;
    try {
        CArchive ar = CArchive::ForWriting();
        Serialize(ar);
        const std::vector<uint8_t> bytes = ar.TakeData();
        std::error_code ec;
        const bool keepBackup = GetAppState().m_bBackup && fs::exists(path, ec);
        if (WriteFileSafely(path, bytes, keepBackup, error))
            return true;
    } catch (const std::exception& e) {
        error = e.what();
    }
    ShowMessageBox("The score could not be saved.\n" + error, MB_OK | MB_ICONSTOP);
    return false;
}

bool Score::DoSave(const std::string* path, bool replace)
{
    std::string chosen;
    if (path) {
        chosen = *path;
    } else {
        std::string proposed = GetPathName();
        if (proposed.empty() && replace)
            proposed = ProposedName(GetTitle());
        if (!SaveDialog())
            return false;
        const std::optional<std::string> answer = SaveDialog()(proposed);
        if (!answer || answer->empty())
            return false;
        chosen = *answer;
        const size_t slash = chosen.find_last_of('/');
        if (slash != std::string::npos)
            GetAppState().m_strScorePath = chosen.substr(0, slash);
    }
    // Nothing but our own temporary file is removed on failure, so a file
    // the user chose is never lost to a failed save.
    if (!OnSaveDocument(chosen))
        return false;
    if (replace)
        SetPathName(chosen);
    return true;
}

void Score::OnFileSave()
{
    if (m_bLoadedFromV2) {
        if (ShowMessageBox(IDS_OVERWRITE_V2, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
            return;
    }
    m_bLoadedFromV2 = 0;
    DoFileSave();
}

bool Score::DoFileSave()
{
    const std::string path = GetPathName();
    return DoSave(path.empty() || IsFileReadOnly() ? nullptr : &path, true);
}

bool Score::IsFileReadOnly() const
{
    const std::string& path = GetPathName();
    std::error_code ec;
    return !path.empty() && fs::exists(path, ec) && !MayWriteFile(path);
}

bool Score::OnFileSaveAs()
{
    if (!DoSave(nullptr, true))
        return false;
    m_bLoadedFromV2 = 0;
    return true;
}
