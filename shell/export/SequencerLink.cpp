#include "shell/export/SequencerLink.h"

#include "document/Score.h"
#include "platform/ui/MessageBox.h"
#include "shell/core/MainApp.h"
#include "shell/export/TemporaryFiles.h"
#include "shell/files/DocTemplate.h"
#include "shell/frame/MainFrame.h"
#include "shell/sequencer/Sequencer.h"
#include "shell/startup/AppShell.h"
#include "shell/startup/RemoteControl.h"
#include "views/score/ScoreView.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <chrono>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Replies the program waits for at most: a notice at closing, and the
// sequencer taking a file (a hung peer must not freeze the program).
constexpr int NoticeTimeoutMs = 5000;
constexpr int LoadFileTimeoutMs = 60000;

CSequencerMidi& Midi()
{
    static CSequencerMidi midi;
    return midi;
}

void ForgetLink(Score& score, bool removeFile)
{
    if (removeFile && !score.m_strLinkedFile.empty() && IsInTemporaryFolder(score.m_strLinkedFile)) {
        std::error_code ec;
        fs::remove(score.m_strLinkedFile, ec);
    }
    score.m_strLinkedFile.clear();
    score.m_nLinkedFileTime = 0;
}

// Re-import after the question; the seen time follows the file either way.
void OfferUpdate(Score& score, const std::string& path)
{
    if (ShowMessageBox(IDS_UPDATE_FROM_SEQUENCER, MB_YESNO | MB_ICONQUESTION) == IDYES && Midi().importFile)
        Midi().importFile(path, &score);
    score.m_nLinkedFileTime = FileTimeOf(path);
}

}  // namespace

void SetSequencerMidi(CSequencerMidi midi) { Midi() = std::move(midi); }

bool IsInTemporaryFolder(const std::string& path)
{
    std::error_code ec;
    const fs::path temp = fs::weakly_canonical(CTemporaryFiles::Folder(), ec);
    if (ec || temp.empty())
        return false;
    const fs::path file = fs::weakly_canonical(fs::path(path), ec);
    return !ec && file.parent_path() == temp;
}

std::vector<Score*> OpenScores()
{
    std::vector<Score*> scores;
    const CMainApp& app = GetMainApp();
    for (const CDocTemplate* t : {app.m_pScoreTemplate, app.m_pLayoutTemplate})
        if (t)
            for (Score* s : t->GetDocuments())
                scores.push_back(s);
    return scores;
}

bool FindOrStartSequencer(bool start, std::string& socket)
{
    const CMainApp& app = GetMainApp();
    if (!app.m_bSequencerFound || app.m_strSequencerWndClass.empty())
        return false;
    socket = PeerSocketPath(app.m_strSequencerWndClass);
    if (IsPeerListening(socket))
        return true;
    if (!start || app.m_strSequencerExe.empty())
        return false;
    // The registered program, with no arguments: nothing of a request
    // reaches its command line.
    if (!QProcess::startDetached(QString::fromLocal8Bit(app.m_strSequencerExe), QStringList()))
        return false;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < StartWaitMs) {
        if (IsPeerListening(socket, 100))
            return true;
        QThread::msleep(100);
    }
    return false;
}

void OnEditInSequencer(ScoreView& view)
{
    Score* score = view.GetScore();
    if (!score)
        return;
    const bool newLink = score->m_strLinkedFile.empty();
    if (newLink) {
        const std::string path = CTemporaryFiles::Make("ovk");
        if (path.empty())
            return;
        score->m_strLinkedFile = path;
    }
    const std::string path = score->m_strLinkedFile;
    const bool exported = Midi().exportFile && Midi().exportFile(*score, path);
    if (exported) {
        score->m_nLinkedFileTime = FileTimeOf(path);
        // The sequencer takes the MIDI devices over.
        if (CAppShell* shell = GetAppShell()) {
            if (shell->midiIn)
                shell->midiIn->Close();
            if (shell->midiOut)
                shell->midiOut->Close();
        }
        std::string socket;
        if (FindOrStartSequencer(true, socket)) {
            std::string payload = path;
            payload.push_back('\0');
            SendRemoteRequest(SequencerLoadFile, payload, socket, LoadFileTimeoutMs);
            return;
        }
    } else if (!newLink) {
        ShowMessageBox(IDS_LINKED_EXPORT_FAILED, MB_OK | MB_ICONSTOP);
        return;
    }
    // A new link that failed, or no sequencer: no file stays behind.
    ForgetLink(*score, true);
}

int32_t OnSequencerFileWritten(const std::string& payload)
{
    const std::string path = PayloadText(payload);
    if (payload.size() != path.size() + 1)
        return 1;
    for (Score* score : OpenScores())
        if (score->m_strLinkedFile == path) {
            OfferUpdate(*score, path);
            return 0;
        }
    if (Score* score = Midi().importFile ? Midi().importFile(path, nullptr) : nullptr) {
        score->m_strLinkedFile = path;
        score->m_nLinkedFileTime = FileTimeOf(path);
    }
    return 0;
}

int32_t OnSequencerLinkEnded()
{
    // A file of our temporary folder goes; one the sequencer named
    // elsewhere is the user's and stays. Every link ends.
    for (Score* score : OpenScores())
        if (!score->m_strLinkedFile.empty())
            ForgetLink(*score, true);
    return 0;
}

void CheckLinkedFile()
{
    for (Score* score : OpenScores()) {
        if (score->m_strLinkedFile.empty())
            continue;
        const std::string path = score->m_strLinkedFile;
        const uint64_t time = FileTimeOf(path);
        if (time != 0 && time > score->m_nLinkedFileTime)
            OfferUpdate(*score, path);
        return;
    }
}

void NotifySequencerClosing()
{
    std::string socket;
    if (FindOrStartSequencer(false, socket))
        SendRemoteRequest(SequencerClosing, "X", socket, NoticeTimeoutMs);
}

void NotifyRemoteClients()
{
    CMainFrame* frame = CMainFrame::Instance();
    if (!frame)
        return;
    const std::vector<uint32_t> clients = frame->RemoteClients();
    for (uint32_t handle : clients)
        SendRemoteRequest(CMainFrame::ClosingNotice, std::string(), ClientSocketName(handle), NoticeTimeoutMs);
}
