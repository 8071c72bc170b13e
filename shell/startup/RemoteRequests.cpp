#include "shell/startup/RemoteRequests.h"

#include "document/Score.h"
#include "model/selection/Selection.h"
#include "shell/sequencer/Sequencer.h"
#include "shell/startup/RemoteControl.h"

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
#include <limits>

namespace {

const char* const CRLF = "\r\n";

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
bool Answer(IRemoteTarget& target, const std::string& path, const std::string& bytes)
{
    const int fd = target.CreateAnswer(path);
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
    return int32_t(ReadRemoteWord(b, at));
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

// The distance from one scroll position to another, as far as an int goes.
int32_t Distance(int32_t from, int32_t to)
{
    const int64_t d = int64_t(to) - from;
    return int32_t(std::clamp<int64_t>(d, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int32_t RegisterClient(IRemoteTarget& target, const std::string& payload, bool add)
{
    // The payload's first four bytes are the handle; fewer are no handle.
    if (payload.size() < 4)
        return 2;
    const uint32_t handle = ReadRemoteWord(payload, 0);
    std::vector<uint32_t>* clients = target.Clients();
    if (!clients)
        return 1;
    const auto it = std::find(clients->begin(), clients->end(), handle);
    if (add) {
        if (it != clients->end())
            return 1;
        clients->push_back(handle);
        return 0;
    }
    if (it == clients->end())
        return 1;
    clients->erase(it);
    return 0;
}

int32_t ActivePath(IRemoteTarget& target, const std::string& payload)
{
    const std::unique_ptr<IRemoteView> view = target.ActiveView();
    const Score* score = view ? view->GetScore() : nullptr;
    if (!score)
        return 2;
    if (score->GetPathName().empty())
        return 1;
    return Answer(target, PayloadText(payload), score->GetPathName()) ? 0 : 3;
}

int32_t Save(IRemoteTarget& target)
{
    const std::unique_ptr<IRemoteView> view = target.ActiveView();
    Score* score = view ? view->GetScore() : nullptr;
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

int32_t Close(IRemoteTarget& target)
{
    const std::unique_ptr<IRemoteView> view = target.ActiveView();
    Score* score = view ? view->GetScore() : nullptr;
    if (!score)
        return 1;
    target.Close(*score);
    return 0;
}

int32_t GetViewState(IRemoteTarget& target, const std::string& payload)
{
    // The file comes first: without a view it stays empty.
    const int fd = target.CreateAnswer(PayloadText(payload));
    if (fd < 0)
        return 3;
    const std::unique_ptr<IRemoteView> view = target.ActiveView();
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

int32_t SetViewState(IRemoteTarget& target, const std::string& payload)
{
    const std::unique_ptr<IRemoteView> view = target.ActiveView();
    if (!view)
        return 1;
    if (payload.size() != remote::ViewStateSize)
        return 2;
    view->SetZoom(IntAt(payload, 8));
    // Each axis on its own, inside the view's range.
    view->ScrollBy(CSize(Distance(view->GetScrollPosition().x, IntAt(payload, 0)), 0));
    view->ScrollBy(CSize(0, Distance(view->GetScrollPosition().y, IntAt(payload, 4))));
    return 0;
}

int32_t ActivateByTitle(IRemoteTarget& target, const std::string& payload)
{
    // The first window whose text begins with the payload's (an empty text
    // matches at once).
    const std::string text = PayloadText(payload);
    for (Score* score : target.Documents()) {
        const std::vector<CRemoteWindow> windows = target.WindowsOf(*score);
        for (size_t i = 0; i < windows.size(); ++i)
            if (windows[i].text.compare(0, text.size(), text) == 0) {
                target.ActivateWindow(*score, i);
                return 0;
            }
    }
    return 1;
}

int32_t ActiveTitle(IRemoteTarget& target, const std::string& payload)
{
    const int fd = target.CreateAnswer(PayloadText(payload));
    if (fd < 0)
        return 3;
    const std::unique_ptr<IRemoteView> view = target.ActiveView();
    if (!view) {
        ::close(fd);
        return 1;
    }
    const Score* score = view->GetScore();
    WriteAll(fd, view->WindowText() + CRLF + (score ? score->GetPathName() : std::string()) + CRLF);
    ::close(fd);
    return 0;
}

int32_t GetSelection(IRemoteTarget& target, const std::string& payload)
{
    const std::unique_ptr<IRemoteView> view = target.ActiveView();
    if (!view)
        return 1;
    const CSelection* sel = view->GetSelection();
    if (!sel)
        return 2;
    std::string record;
    AppendAddress(record, sel->GetAnchor());
    AppendAddress(record, sel->GetEnd());
    AppendInt(record, sel->IsBlock() ? -2 : int32_t(int8_t(sel->GetSingleHead())));
    return Answer(target, PayloadText(payload), record) ? 0 : 3;
}

int32_t SetSelection(IRemoteTarget& target, const std::string& payload)
{
    const std::unique_ptr<IRemoteView> view = target.ActiveView();
    if (!view)
        return 1;
    const Score* score = view->GetScore();
    if (!view->GetSelection() || !score)
        return 2;
    if (payload.size() != remote::SelectionSize)
        return 3;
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
    view->SetSelection(sel);
    return 0;
}

int32_t AdvanceCursor(IRemoteTarget& target)
{
    const std::unique_ptr<IRemoteView> view = target.ActiveView();
    const CSelection* current = view ? view->GetSelection() : nullptr;
    const Score* score = current ? view->GetScore() : nullptr;
    if (!score)
        return 0;
    CSelection sel = *current;
    ScoreAddress end = sel.GetEnd();
    score->MoveInVoice(end, 1, 0);
    sel.SetEnd(end);
    sel.CollapseToEnd();
    view->SetSelection(sel);
    return 2;
}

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

int IRemoteTarget::CreateAnswer(const std::string& path)
{
    return CreateAnswerFile(path);
}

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

std::string RemoteDocumentList(IRemoteTarget& target)
{
    std::string out = "<!DOCTYPE qnddocs SYSTEM \"qndctrl.dtd\">";
    out += CRLF;
    out += "<qnddocs>";
    out += CRLF;
    for (Score* score : target.Documents()) {
        out += "<doc";
        if (score->IsModified())
            out += " modified=\"1\"";
        out += ">";
        out += CRLF;
        out += " <file>" + score->GetPathName() + "</file>" + CRLF;
        out += " <title>" + score->GetTitle() + "</title>" + CRLF;
        for (const CRemoteWindow& window : target.WindowsOf(*score)) {
            out += " <view";
            if (window.active)
                out += " active=\"1\"";
            out += ">" + window.text + "</view>" + CRLF;
        }
        out += "</doc>";
        out += CRLF;
    }
    out += "</qnddocs>";
    return out;
}

int32_t HandleRemoteRequest(IRemoteTarget& target, uint32_t code, const std::string& payload)
{
    switch (code) {
    case remote::Version: return remote::ProtocolVersion;
    case remote::OpenFile: return target.OpenFile(PayloadText(payload)) ? 0 : 1;
    case RemoteSecondStartNew: target.NewFile(); return 0;
    case remote::ActivePath: return ActivePath(target, payload);
    case remote::RegisterClient: return RegisterClient(target, payload, true);
    case remote::UnregisterClient: return RegisterClient(target, payload, false);
    case remote::DocumentList: return Answer(target, PayloadText(payload), RemoteDocumentList(target)) ? 0 : 3;
    case remote::SaveActive: return Save(target);
    case remote::CloseActive: return Close(target);
    case remote::GetViewState: return GetViewState(target, payload);
    case remote::SetViewState: return SetViewState(target, payload);
    case remote::ActivateByTitle: return ActivateByTitle(target, payload);
    case remote::ActiveTitle: return ActiveTitle(target, payload);
    case remote::GetSelection: return GetSelection(target, payload);
    case remote::SetSelection: return SetSelection(target, payload);
    case remote::AdvanceCursor: return AdvanceCursor(target);
    case SequencerFileWritten: return target.SequencerFileWritten(payload);
    case SequencerLinkEnded: return target.SequencerLinkEnded();
    default: return 1;
    }
}
