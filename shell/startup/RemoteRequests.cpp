#include "shell/startup/RemoteRequests.h"

#include "document/Score.h"
#include "model/selection/Selection.h"
#include "platform/text/Cp1252.h"
#include "shell/MainApp.h"
#include "shell/export/SequencerLink.h"
#include "shell/files/DocTemplate.h"
#include "shell/frame/ChildFrame.h"
#include "shell/frame/MainFrame.h"
#include "shell/sequencer/Sequencer.h"
#include "shell/startup/AppShell.h"
#include "shell/startup/RemoteControl.h"
#include "views/score/ScoreView.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>

namespace {

const char* const CRLF = "\r\n";

CMainFrame* Frame()
{
    CAppShell* shell = GetAppShell();
    return shell ? shell->frame.get() : nullptr;
}

CMapView* ActiveView()
{
    CMainFrame* frame = Frame();
    return frame ? frame->FindActiveView() : nullptr;
}

CChildFrame* ChildOf(const QWidget* view)
{
    for (QWidget* w = view ? view->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* child = dynamic_cast<CChildFrame*>(w))
            return child;
    return nullptr;
}

// A score view of a score window; the template-system window's view is
// none.
ScoreView* AsScoreView(CMapView* view)
{
    auto* scoreView = dynamic_cast<ScoreView*>(view);
    const CChildFrame* child = ChildOf(scoreView);
    return scoreView && (!child || child->GetKind() == CChildFrame::Kind::Score) ? scoreView : nullptr;
}

std::string ChildText(const QWidget* view)
{
    CChildFrame* child = ChildOf(view);
    return child ? child->OnUpdateFrameTitle() : std::string();
}

bool WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

// Creates the answer file and writes the bytes; false when it cannot be
// created.
bool Answer(const std::string& path, const std::string& bytes)
{
    const int fd = CreateAnswerFile(path);
    if (fd < 0)
        return false;
    WriteAll(fd, bytes);
    ::close(fd);
    return true;
}

void AppendInt(std::string& out, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char((uint32_t(v) >> (8 * i)) & 0xFF));
}

int32_t IntAt(const std::string& b, size_t at)
{
    return int32_t(uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
                   uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24);
}

ScoreAddress AddressAt(const std::string& b, size_t at)
{
    return ScoreAddress{IntAt(b, at), IntAt(b, at + 4), IntAt(b, at + 8), IntAt(b, at + 12)};
}

void AppendAddress(std::string& out, const ScoreAddress& a)
{
    AppendInt(out, a.system);
    AppendInt(out, a.staff);
    AppendInt(out, a.voice);
    AppendInt(out, a.element);
}

// The 32-bit handle a registration carries; none when cbData is short.
bool HandleOf(const std::string& payload, uint32_t& handle)
{
    if (payload.size() < 4)
        return false;
    handle = uint32_t(IntAt(payload, 0));
    return true;
}

int32_t RegisterClient(const std::string& payload, bool add)
{
    uint32_t handle = 0;
    if (!HandleOf(payload, handle))
        return 2;
    CMainFrame* frame = Frame();
    if (!frame)
        return 1;
    std::vector<uint32_t>& clients = frame->RemoteClients();
    const auto it = std::find(clients.begin(), clients.end(), handle);
    if (add) {
        if (it != clients.end())
            return 1;
        clients.push_back(handle);
        return 0;
    }
    if (it == clients.end())
        return 1;
    clients.erase(it);
    return 0;
}

int32_t OpenFile(const std::string& payload)
{
    const std::string path = PayloadText(payload);
    const bool opened = GetMainApp().OpenDocumentFile(path) != nullptr;
    if (CMainFrame* frame = Frame()) {
        frame->raise();
        frame->activateWindow();
    }
    return opened ? 0 : 1;
}

int32_t ActivePathRequest(const std::string& payload)
{
    CMapView* view = ActiveView();
    const CDocument* doc = view ? view->GetDocument() : nullptr;
    if (!doc)
        return 2;
    if (doc->GetPathName().empty())
        return 1;
    return Answer(PayloadText(payload), doc->GetPathName()) ? 0 : 3;
}

int32_t Save()
{
    CMapView* view = ActiveView();
    auto* score = view ? dynamic_cast<Score*>(view->GetDocument()) : nullptr;
    if (!score)
        return 1;
    // Under its own path when the file is there and may be written, else
    // through the save dialog; no question about version-2 files.
    std::error_code ec;
    if (std::filesystem::exists(score->GetPathName(), ec))
        score->DoFileSave();
    else
        score->DoSave(nullptr);
    return 0;
}

int32_t Close()
{
    CMapView* view = ActiveView();
    auto* score = view ? dynamic_cast<Score*>(view->GetDocument()) : nullptr;
    if (!score)
        return 1;
    // All its windows at once, without the save question.
    const CMainApp& app = GetMainApp();
    for (CDocTemplate* t : {app.m_pScoreTemplate, app.m_pLayoutTemplate})
        if (t && t->Owns(score)) {
            t->CloseDocument(score);
            break;
        }
    return 0;
}

int32_t GetViewStateRequest(const std::string& payload)
{
    const int fd = CreateAnswerFile(PayloadText(payload));
    if (fd < 0)
        return 3;
    CMapView* view = ActiveView();
    if (!view) {
        ::close(fd);
        return 1;
    }
    std::string record;
    const CPoint pos = view->GetScrollPosition();
    AppendInt(record, pos.x);
    AppendInt(record, pos.y);
    AppendInt(record, view->GetZoom());
    WriteAll(fd, record);
    ::close(fd);
    return 0;
}

int32_t SetViewStateRequest(const std::string& payload)
{
    CMapView* view = ActiveView();
    if (!view)
        return 1;
    if (payload.size() != remote::ViewStateSize)
        return 2;
    view->SetZoom(IntAt(payload, 8));
    // Each axis set on its own, inside the view's range.
    const CPoint now = view->GetScrollPosition();
    view->OnScrollBy(CSize(int32_t(int64_t(IntAt(payload, 0)) - now.x), 0), true);
    const CPoint after = view->GetScrollPosition();
    view->OnScrollBy(CSize(0, int32_t(int64_t(IntAt(payload, 4)) - after.y)), true);
    return 0;
}

int32_t ActivateByTitleRequest(const std::string& payload)
{
    const std::string text = PayloadText(payload);
    CMainFrame* frame = Frame();
    if (!frame)
        return 1;
    for (Score* score : OpenScores())
        for (CDocumentView* v : score->GetViews()) {
            auto* view = dynamic_cast<CMapView*>(v);
            CChildFrame* child = ChildOf(view);
            if (!child)
                continue;
            if (child->OnUpdateFrameTitle().compare(0, text.size(), text) == 0) {
                frame->ActivateChild(child);
                return 0;
            }
        }
    return 1;
}

int32_t ActiveTitleRequest(const std::string& payload)
{
    const int fd = CreateAnswerFile(PayloadText(payload));
    if (fd < 0)
        return 3;
    CMapView* view = ActiveView();
    if (!view) {
        ::close(fd);
        return 1;
    }
    const CDocument* doc = view->GetDocument();
    WriteAll(fd, ChildText(view) + CRLF + (doc ? doc->GetPathName() : std::string()) + CRLF);
    ::close(fd);
    return 0;
}

int32_t GetSelectionRequest(const std::string& payload)
{
    CMapView* active = ActiveView();
    if (!active)
        return 1;
    ScoreView* view = AsScoreView(active);
    if (!view)
        return 2;
    const CSelection& sel = view->GetSelection();
    std::string record;
    AppendAddress(record, sel.GetAnchor());
    AppendAddress(record, sel.GetEnd());
    AppendInt(record, sel.IsBlock() ? -2 : int32_t(int8_t(sel.GetSingleHead())));
    return Answer(PayloadText(payload), record) ? 0 : 3;
}

int32_t SetSelectionRequest(const std::string& payload)
{
    CMapView* active = ActiveView();
    if (!active)
        return 1;
    ScoreView* view = AsScoreView(active);
    if (!view)
        return 2;
    if (payload.size() != remote::SelectionSize)
        return 3;
    const Score* score = view->GetScore();
    if (!score)
        return 2;
    CSelection sel;
    ScoreAddress anchor = AddressAt(payload, 0);
    ScoreAddress end = AddressAt(payload, 16);
    // Never stored as they came: into the score first.
    score->ClampCursor(anchor);
    score->ClampCursor(end);
    sel.SetAnchor(anchor);
    sel.SetEnd(end);
    const int32_t last = IntAt(payload, 32);
    sel.SetBlock(last == -2);
    sel.SetSingleHead(last == -2 ? CSelection::NoHead : uint8_t(last & 0xFF));
    view->GetPrevSelection() = sel;
    view->GetSelection() = sel;
    view->UpdateSelectionDisplay();
    view->Invalidate(true);
    return 0;
}

int32_t AdvanceCursorRequest()
{
    ScoreView* view = AsScoreView(ActiveView());
    const Score* score = view ? view->GetScore() : nullptr;
    if (!score)
        return 0;
    CSelection& sel = view->GetSelection();
    view->GetPrevSelection() = sel;
    score->MoveInVoice(sel.GetEnd(), 1, 0);
    sel.CollapseToEnd();
    view->GetPrevSelection() = sel;
    view->UpdateSelectionDisplay();
    view->Invalidate(true);
    return 2;
}

}  // namespace

namespace {

// The trees of processes, kernel objects and devices: their "files" act
// when written (a process's name, a kernel setting), so no answer goes there.
bool InSystemTree(const std::string& folder)
{
    for (const std::string root : {"/proc", "/sys", "/dev"})
        if (folder == root || folder.compare(0, root.size() + 1, root + "/") == 0)
            return true;
    return false;
}

}  // namespace

int CreateAnswerFile(const std::string& path)
{
    // The answer goes where the request says, but only into a plain file
    // of a real folder: a pipe would hang the program, a device or a link
    // is no answer file, and the folder is taken as its links lead.
    if (path.empty() || path[0] != '/')
        return -1;
    const size_t slash = path.rfind('/');
    const std::string name = path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return -1;
    char resolved[PATH_MAX];
    if (!::realpath(slash == 0 ? "/" : path.substr(0, slash).c_str(), resolved) || InSystemTree(resolved))
        return -1;
    const int folder = ::open(resolved, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return -1;
    // The same file systems mounted elsewhere.
    struct statfs fsInfo {};
    const bool system = ::fstatfs(folder, &fsInfo) != 0 || fsInfo.f_type == PROC_SUPER_MAGIC ||
                        fsInfo.f_type == SYSFS_MAGIC;
    const int fd = system ? -1
                          : ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                                     0600);
    ::close(folder);
    if (fd < 0)
        return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::string RemoteDocumentList()
{
    std::string out = "<!DOCTYPE qnddocs SYSTEM \"qndctrl.dtd\">";
    out += CRLF;
    out += "<qnddocs>";
    out += CRLF;
    const CMapView* active = ActiveView();
    for (Score* score : OpenScores()) {
        out += "<doc";
        if (score->IsModified())
            out += " modified=\"1\"";
        out += ">";
        out += CRLF;
        out += " <file>" + score->GetPathName() + "</file>" + CRLF;
        out += " <title>" + score->GetTitle() + "</title>" + CRLF;
        for (CDocumentView* v : score->GetViews()) {
            const auto* view = dynamic_cast<const CMapView*>(v);
            out += " <view";
            if (view && view == active)
                out += " active=\"1\"";
            out += ">" + ChildText(view) + "</view>" + CRLF;
        }
        out += "</doc>";
        out += CRLF;
    }
    out += "</qnddocs>";
    return out;
}

int32_t HandleRemoteRequest(uint32_t code, const std::string& payload)
{
    switch (code) {
    case remote::Version: return remote::ProtocolVersion;
    case remote::OpenFile: return OpenFile(payload);
    case RemoteSecondStartNew:
        GetMainApp().OnFileNew();
        if (CMainFrame* frame = Frame()) {
            frame->raise();
            frame->activateWindow();
        }
        return 0;
    case remote::ActivePath: return ActivePathRequest(payload);
    case remote::RegisterClient: return RegisterClient(payload, true);
    case remote::UnregisterClient: return RegisterClient(payload, false);
    case remote::DocumentList: return Answer(PayloadText(payload), RemoteDocumentList()) ? 0 : 3;
    case remote::SaveActive: return Save();
    case remote::CloseActive: return Close();
    case remote::GetViewState: return GetViewStateRequest(payload);
    case remote::SetViewState: return SetViewStateRequest(payload);
    case remote::ActivateByTitle: return ActivateByTitleRequest(payload);
    case remote::ActiveTitle: return ActiveTitleRequest(payload);
    case remote::GetSelection: return GetSelectionRequest(payload);
    case remote::SetSelection: return SetSelectionRequest(payload);
    case remote::AdvanceCursor: return AdvanceCursorRequest();
    case SequencerFileWritten: return OnSequencerFileWritten(payload);
    case SequencerLinkEnded: return OnSequencerLinkEnded();
    default: return 1;
    }
}
