// The file commands of the application: File/New from the standard model,
// File/New... from a chosen model, File/Open, and the one gate every
// opened file passes.
#include "shell/startup/ProgramApp.h"

#include "document/Score.h"
#include "document/ScoreFile.h"
#include "platform/StringTable.h"
#include "platform/archive/Archive.h"
#include "platform/settings/SettingsPaths.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringIds.h"
#include "shell/files/DocTemplate.h"
#include "shell/files/FileDialog.h"
#include "shell/startup/ProgramFolders.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Loads a model into a new document. A model that cannot be read in full
// leaves nothing of itself: the document goes back to the plain new state
// and the user hears of it. False when that happened.
bool HasContent(const std::string& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec) && fs::file_size(path, ec) != 0 && !ec;
}

bool LoadModel(Score& doc, const std::string& path, bool reportFailure)
{
    if (!HasContent(path))
        return true;
    try {
        CArchive ar = CArchive::OpenFileForReading(path);
        doc.DeleteContents();
        doc.Serialize(ar);
    } catch (...) {
        doc.OnNewDocument();
        if (reportFailure)
            ShowMessageBox(IDS_INVALID_FORMAT, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    doc.SetModifiedFlag(false);
    doc.UpdateAllViews(nullptr);
    return true;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

std::string CProgramApp::ModelPath(const std::string& name) const
{
    const std::string user = GetDataFolder() + "/" + LoadString(IDS_MODELS) + "/" + name;
    std::error_code ec;
    if (fs::exists(user, ec))
        return user;
    return m_strProgramDir + LoadString(IDS_MODELS) + "/" + name;
}

CDocument* CProgramApp::OpenDocumentFile(const std::string& path)
{
    if (GetScoreFileKind(path) < scoreFileVersion2) {
        ShowMessageBox(IDS_INVALID_FORMAT, MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    if (!m_pScoreTemplate)
        return nullptr;
    return m_pScoreTemplate->OpenDocumentFile(&path);
}

void CProgramApp::OnFileNew()
{
    if (!m_pScoreTemplate)
        return;
    Score* doc = m_pScoreTemplate->OpenDocumentFile(nullptr);
    if (!doc)
        return;
    // A damaged standard model would show its message at every File/New;
    // the plain new score is what the user gets, and the message says why.
    const std::string model = ModelPath("standard.qnd");
    // Without a standard model to read (none yet at the first start, an
    // empty or a damaged one) the new score is the one start-up writes as
    // that model.
    if (!HasContent(model) || !LoadModel(*doc, model, true)) {
        MakeStandardScore(*doc);
        doc->UpdateAllViews(nullptr);
    }
}

void CProgramApp::OnFileNewFromModel()
{
    if (!m_pScoreTemplate)
        return;
    CFileDialogRequest request;
    request.title = LoadString(IDS_NEW_FROM_MODELS);
    request.filter = LoadString(IDS_MODELS) + " (*.qnd)|*.qnd||";
    std::string folder = GetDataFolder() + "/" + LoadString(IDS_MODELS);
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        folder = m_strProgramDir + LoadString(IDS_MODELS);
    request.folder = folder;
    request.fileName = folder + "/*.qnd";
    request.defaultExt = "qnd";
    const std::optional<std::string> chosen = RunOpenFileDialog(request);
    if (!chosen)
        return;
    if (GetScoreFileKind(*chosen) == scoreFileUnknown) {
        ShowMessageBox(IDS_INVALID_FORMAT, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    NewFromModelPending = true;
    Score* doc = m_pScoreTemplate->OpenDocumentFile(nullptr);
    NewFromModelPending = false;
    if (!doc)
        return;
    if (!LoadModel(*doc, *chosen, true)) {
        // As for a file that is no score: no new window.
        m_pScoreTemplate->CloseDocument(doc);
    }
}

void CProgramApp::OnFileOpen()
{
    CFileDialogRequest request;
    const std::string description =
        m_pScoreTemplate ? m_pScoreTemplate->GetDocString(CDocTemplate::filterName) : "Melvora file (*.qnd)";
    request.filter = description + "|*.qnd|" + LoadString(IDS_ALL_FILES) + " (*.*)|*.*||";
    request.defaultExt = "qnd";
    request.folder = m_strScorePath;
    const std::optional<std::string> chosen = RunOpenFileDialog(request);
    if (!chosen)
        return;
    OpenDocumentFile(*chosen);
    m_strScorePath = FolderOf(*chosen);
}
