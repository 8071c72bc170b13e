// The remote-control protocol as other programs see it: the started
// program driven over its real local socket by a client on a thread of its
// own, with the replies and answer files of the requests, the closing
// notices to registered clients, and the link with a stand-in sequencer.
#include "RemotePeers.h"
#include "SettingsEnvironment.h"

#include "document/Score.h"
#include "model/selection/Selection.h"
#include "shell/core/MainApp.h"
#include "shell/startup/ProgramApp.h"
#include "shell/export/SequencerLink.h"
#include "shell/files/DocTemplate.h"
#include "shell/files/FileDialog.h"
#include "shell/frame/ChildFrame.h"
#include "shell/frame/MainFrame.h"
#include "shell/frame/ScoreViewServices.h"
#include "shell/sequencer/Sequencer.h"
#include "shell/startup/AppShell.h"
#include "shell/startup/ProgramFolders.h"
#include "shell/startup/RemoteControl.h"
#include "shell/startup/RemoteRequests.h"
#include "shell/startup/RemoteSocketModule.h"
#include "views/score/ScoreView.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

namespace fs = std::filesystem;
using namespace remotepeers;

namespace {

class RemoteProtocol : public SettingsEnvironment {
protected:
    void SetUp() override
    {
        SettingsEnvironment::SetUp();
        SetProgramFolderOverride(MELVORA_PROGRAM_DIR);
        setenv("MELVORA_NO_SOUND", "1", 1);
        m_temp = m_root / "tmp";
        fs::create_directories(m_temp);
        setenv("TMPDIR", m_temp.c_str(), 1);
        // The sockets' folder, private as a user's runtime folder is.
        const fs::path run = m_root / "run";
        fs::create_directories(run);
        fs::permissions(run, fs::perms::owner_all);
        Save("XDG_RUNTIME_DIR", m_savedRuntime);
        setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
        m_app = std::make_unique<CProgramApp>();
        CChildFrame::ResetFirstChild(true);
    }
    void TearDown() override
    {
        SetSequencerMidi({});
        if (GetAppShell())
            m_app->ExitInstance();
        m_app.reset();
        unsetenv("MELVORA_NO_SOUND");
        unsetenv("TMPDIR");
        Restore("XDG_RUNTIME_DIR", m_savedRuntime);
        SettingsEnvironment::TearDown();
    }

    // The program started with one new score, its window shown.
    void Start()
    {
        ASSERT_TRUE(m_app->InitInstance({}));
        frame = GetAppShell()->frame.get();
        ASSERT_NE(frame, nullptr);
        frame->showNormal();
        frame->resize(1000, 700);
        QApplication::processEvents();
        m_socket = RemoteControlName();
    }
    ScoreView* View() const { return dynamic_cast<ScoreView*>(frame->FindActiveView()); }
    std::vector<Score*> Documents() const { return m_app->m_pScoreTemplate->GetDocuments(); }

    std::optional<int32_t> Ask(uint32_t code, const std::string& payload = {})
    {
        return Request(m_socket, code, payload);
    }
    // A request whose payload is an answer file: the reply and the file.
    std::pair<std::optional<int32_t>, std::string> AskWithAnswer(uint32_t code, const std::string& name = "answer")
    {
        const fs::path file = m_root / name;
        const auto reply = Ask(code, file.string() + std::string(1, '\0'));
        return {reply, fs::exists(file) ? ReadFile(file) : std::string("<none>")};
    }
    std::string ScoreFile(const std::string& name)
    {
        const std::string path = (m_root / name).string();
        EXPECT_TRUE(WriteNewScoreFile(path));
        return path;
    }

    std::unique_ptr<CProgramApp> m_app;
    CMainFrame* frame = nullptr;
    std::string m_socket;
    fs::path m_temp;
    std::optional<std::string> m_savedRuntime;
};

const std::string Header = "<!DOCTYPE qnddocs SYSTEM \"qndctrl.dtd\">\r\n<qnddocs>\r\n";

std::string Selection(const ScoreAddress& a, const ScoreAddress& e, int32_t last)
{
    std::string r;
    for (const ScoreAddress& x : {a, e})
        for (int32_t v : {x.system, x.staff, x.voice, x.element})
            r += Int(v);
    return r + Int(last);
}

}  // namespace

TEST_F(RemoteProtocol, WithoutADocumentEveryRequestAnswersAsTheTableSays)
{
    Start();
    EXPECT_EQ(Ask(remote::Version), 13);
    EXPECT_EQ(Ask(0x0E7100FF), 1);  // any other code
    ASSERT_EQ(Ask(remote::CloseActive), 0);
    ASSERT_TRUE(Documents().empty());

    EXPECT_EQ(AskWithAnswer(remote::DocumentList), std::make_pair(std::optional<int32_t>(0), Header + "</qnddocs>"));
    EXPECT_EQ(Ask(remote::ActivateByTitle, std::string(1, '\0')), 1);
    EXPECT_EQ(Ask(SequencerLinkEnded), 0);
    EXPECT_EQ(AskWithAnswer(remote::ActivePath, "path").first, 2);
    EXPECT_EQ(Ask(remote::SaveActive), 1);
    EXPECT_EQ(Ask(remote::CloseActive), 1);
    // These make their answer file first, and leave it empty.
    EXPECT_EQ(AskWithAnswer(remote::GetViewState, "state"), std::make_pair(std::optional<int32_t>(1), std::string()));
    EXPECT_EQ(AskWithAnswer(remote::ActiveTitle, "title"), std::make_pair(std::optional<int32_t>(1), std::string()));
    EXPECT_EQ(Ask(remote::SetViewState, std::string(12, '\0')), 1);
    EXPECT_EQ(AskWithAnswer(remote::GetSelection, "sel").first, 1);
    EXPECT_EQ(Ask(remote::SetSelection, std::string(36, '\0')), 1);
    EXPECT_EQ(Ask(remote::AdvanceCursor), 0);
}

TEST_F(RemoteProtocol, OpenListActivateTitleAndPath)
{
    Start();
    const std::string file = ScoreFile("song.qnd");
    // The path ends at its zero; one sent without a zero ends at cbData.
    EXPECT_EQ(Ask(remote::OpenFile, file + std::string(1, '\0') + "junk"), 0);
    EXPECT_EQ(Ask(remote::OpenFile, file), 0);  // already open: still 0
    ASSERT_EQ(Documents().size(), 2u);
    std::ofstream(m_root / "not-a-score.qnd") << "hello";
    EXPECT_EQ(Ask(remote::OpenFile, (m_root / "not-a-score.qnd").string() + std::string(1, '\0')), 1);
    // A pipe is refused at once, never waited on.
    ASSERT_EQ(::mkfifo((m_root / "pipe.qnd").c_str(), 0600), 0);
    EXPECT_EQ(Ask(remote::OpenFile, (m_root / "pipe.qnd").string() + std::string(1, '\0')), 1);
    EXPECT_EQ(Ask(remote::OpenFile, std::string(1, '\0')), 1);
    EXPECT_EQ(Documents().size(), 2u);

    // The untitled score, split into four panes, modified.
    Score* untitled = Documents()[0];
    untitled->SetModifiedFlag(true);
    ASSERT_EQ(Ask(remote::ActivateByTitle, std::string("Score 1") + '\0'), 0);
    CChildFrame* child = frame->ActiveChildFrame();
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(child->GetDocument(), untitled);
    child->ToggleSplit();
    QApplication::processEvents();
    ASSERT_EQ(untitled->GetViews().size(), 4u);

    const auto [reply, list] = AskWithAnswer(remote::DocumentList);
    EXPECT_EQ(reply, 0);
    std::string expected = Header + "<doc modified=\"1\">\r\n <file></file>\r\n <title>Score 1</title>\r\n";
    for (CDocumentView* v : untitled->GetViews())
        expected += std::string(" <view") + (dynamic_cast<CMapView*>(v) == frame->FindActiveView() ? " active=\"1\"" : "") +
                    ">Score 1 *</view>\r\n";
    expected += "</doc>\r\n<doc>\r\n <file>" + file + "</file>\r\n <title>song</title>\r\n <view>song</view>\r\n</doc>\r\n";
    EXPECT_EQ(list, expected + "</qnddocs>");
    size_t actives = 0;
    for (size_t at = 0; (at = list.find("active=\"1\"", at)) != std::string::npos; ++at)
        ++actives;
    EXPECT_EQ(actives, 1u);

    EXPECT_EQ(AskWithAnswer(remote::ActivePath, "path").first, 1);  // no path yet
    EXPECT_EQ(AskWithAnswer(remote::ActiveTitle), std::make_pair(std::optional<int32_t>(0), std::string("Score 1 *\r\n\r\n")));
    // A title prefix activates the first window that begins with it.
    ASSERT_EQ(Ask(remote::ActivateByTitle, std::string("so") + '\0'), 0);
    EXPECT_EQ(frame->ActiveChildFrame()->GetDocument()->GetPathName(), file);
    EXPECT_EQ(AskWithAnswer(remote::ActivePath, "path"), std::make_pair(std::optional<int32_t>(0), file));
    EXPECT_EQ(AskWithAnswer(remote::ActiveTitle), std::make_pair(std::optional<int32_t>(0), "song\r\n" + file + "\r\n"));
    EXPECT_EQ(Ask(remote::ActivateByTitle, std::string("zzz") + '\0'), 1);

    // Close takes the document with all its windows, without a question.
    ASSERT_EQ(Ask(remote::ActivateByTitle, std::string("Score") + '\0'), 0);
    m_messages.Clear();
    EXPECT_EQ(Ask(remote::CloseActive), 0);
    EXPECT_EQ(Documents().size(), 1u);
    EXPECT_TRUE(m_messages.Requests().empty());
}

TEST_F(RemoteProtocol, AnswerFilesAreWrittenOnlyAsPlainFilesAtAbsolutePaths)
{
    Start();
    // A pipe must not hang the program, a link is not followed, a folder
    // and a relative name are no answer files.
    const fs::path fifo = m_root / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path target = m_root / "target";
    std::ofstream(target) << "keep";
    fs::create_symlink(target, m_root / "link");
    fs::create_directories(m_root / "folder");
    // The folder is resolved: it must be a real folder, and none of the
    // system's trees of processes, kernel objects and devices (a process's
    // name there is a plain file too).
    fs::create_symlink("/proc/self", m_root / "self");
    fs::create_symlink("/dev", m_root / "devices");
    std::string comm;
    std::getline(std::ifstream("/proc/self/task/" + std::to_string(getpid()) + "/comm"), comm);
    for (const std::string& name :
         {fifo.string(), (m_root / "link").string(), (m_root / "folder").string(), std::string("relative-answer"),
          std::string("/proc/self/comm"), (m_root / "self" / "comm").string(), std::string("/sys/kernel/answer"),
          (m_root / "devices" / "shm" / "answer").string(), (m_root / "target" / "answer").string(),
          (m_root / "none" / "answer").string(), (m_root / "folder").string() + "/", (m_root / "folder" / "..").string()})
        EXPECT_EQ(Ask(remote::DocumentList, name + std::string(1, '\0')), 3) << name;
    EXPECT_EQ(ReadFile(target), "keep");
    EXPECT_FALSE(fs::exists("relative-answer"));
    EXPECT_FALSE(fs::exists("/dev/shm/answer"));
    std::string commAfter;
    std::getline(std::ifstream("/proc/self/task/" + std::to_string(getpid()) + "/comm"), commAfter);
    EXPECT_EQ(commAfter, comm);
    // A link to a real folder leads to it; ".." steps are resolved.
    fs::create_symlink(m_root / "folder", m_root / "folder-link");
    EXPECT_EQ(Ask(remote::ActiveTitle, (m_root / "folder-link" / "title").string() + std::string(1, '\0')), 0);
    EXPECT_EQ(ReadFile(m_root / "folder" / "title"), "Score 1\r\n\r\n");
    EXPECT_EQ(Ask(remote::ActiveTitle, (m_root / "folder" / ".." / "title").string() + std::string(1, '\0')), 0);
    EXPECT_EQ(ReadFile(m_root / "title"), "Score 1\r\n\r\n");
    // An existing file is truncated and gets exactly the answer.
    std::ofstream(m_root / "answer") << std::string(5000, 'x');
    EXPECT_EQ(AskWithAnswer(remote::ActiveTitle).second, "Score 1\r\n\r\n");
}

// A request whose handler opens a box or a dialog runs an event loop of
// its own; its client may hang up meanwhile (the program's own second start
// gives up on its reply). The program must carry on when the box closes:
// the reply is dropped and the next request is served.
TEST_F(RemoteProtocol, AClientThatHangsUpWhileItsRequestShowsABoxCostsNothing)
{
    Start();
    std::ofstream(m_root / "damaged.qnd", std::ios::binary) << std::string("qnd3-v:a\x05", 9);
    CRemoteControlServer& server = *GetAppShell()->remote;
    std::promise<void> shown;
    // The modal run: the client is told to hang up, and the box stays
    // open until its connection has gone.
    auto modal = [&] {
        shown.set_value();
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (server.OpenConnections() == 0)
                loop.quit();
        });
        poll.start(1);
        loop.exec();
    };
    struct Case {
        const char* what;
        uint32_t code;
        std::string payload;
    };
    const Case cases[] = {
        {"a damaged score opened again", remote::OpenFile, (m_root / "damaged.qnd").string() + '\0'},
        {"the save dialog of an untitled score", remote::SaveActive, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shown = std::promise<void>();
        bool boxShown = false;
        const MessageBoxHook previous = SetMessageBoxHook([&](const MessageBoxRequest&) {
            if (!std::exchange(boxShown, true))
                modal();
            return IDOK;
        });
        bool dialogShown = false;
        SetFileDialogHook([&](const CFileDialogRequest&) -> std::optional<std::string> {
            dialogShown = true;
            modal();
            return std::nullopt;
        });
        std::future<void> box = shown.get_future();
        const bool sent = WhilePumping<bool>([&] {
            const int fd = Connect(m_socket);
            const std::string frame = Frame(c.code, c.payload);
            const bool ok = fd >= 0 && ::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) == ssize_t(frame.size());
            if (ok)
                box.wait();
            if (fd >= 0)
                ::close(fd);
            return ok;
        });
        SetFileDialogHook(nullptr);
        SetMessageBoxHook(previous);
        ASSERT_TRUE(sent);
        EXPECT_TRUE(boxShown || dialogShown);
        EXPECT_EQ(Ask(remote::Version), 13);
    }
    EXPECT_EQ(Documents().size(), 1u);
}

// A score the user may not write is read-only to the remote Save and to the
// question before a close, judged from its mode (the super-user too): the
// save dialog asks and the file stays as it was.
TEST_F(RemoteProtocol, SavingAReadOnlyScoreAsksForAName)
{
    Start();
    const std::string file = ScoreFile("locked.qnd");
    ASSERT_EQ(Ask(remote::OpenFile, file + std::string(1, '\0')), 0);
    Score* score = dynamic_cast<Score*>(View()->GetDocument());
    ASSERT_NE(score, nullptr);
    ASSERT_EQ(score->GetPathName(), file);
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    const std::string before = ReadFile(file);
    std::vector<std::string> asked;
    SetFileDialogHook([&](const CFileDialogRequest& r) -> std::optional<std::string> {
        asked.push_back(r.fileName);
        return std::nullopt;
    });
    score->SetModifiedFlag(true);
    EXPECT_EQ(Ask(remote::SaveActive), 0);
    EXPECT_EQ(asked, std::vector<std::string>{file});
    m_messages.QueueAnswer(IDYES);
    EXPECT_FALSE(CDocTemplate::SaveModified(*score));
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_FALSE(fs::exists(m_root / "locked.bak"));
    // Writable again: saved under its path, nothing asked.
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    EXPECT_EQ(Ask(remote::SaveActive), 0);
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_FALSE(score->IsModified());
    SetFileDialogHook(nullptr);
}

TEST_F(RemoteProtocol, ScrollZoomSelectionAndCursor)
{
    Start();
    ScoreView* view = View();
    ASSERT_NE(view, nullptr);
    view->SetZoom(20000);
    const auto [reply, state] = AskWithAnswer(remote::GetViewState);
    ASSERT_EQ(reply, 0);
    ASSERT_EQ(state.size(), 12u);
    EXPECT_EQ(IntAt(state, 0), view->GetScrollPosition().x);
    EXPECT_EQ(IntAt(state, 4), view->GetScrollPosition().y);
    EXPECT_EQ(IntAt(state, 8), 20000);
    // Twelve bytes exactly; anything else changes nothing.
    EXPECT_EQ(Ask(remote::SetViewState, (Int(0) + Int(0) + Int(5000)).substr(0, 11)), 2);
    EXPECT_EQ(Ask(remote::SetViewState, Int(0) + Int(0) + Int(5000) + std::string(1, '\0')), 2);
    EXPECT_EQ(view->GetZoom(), 20000);
    EXPECT_EQ(Ask(remote::SetViewState, Int(0) + Int(1 << 30) + Int(5000)), 0);
    EXPECT_EQ(view->GetZoom(), 5000);
    // Positions beyond the document stay inside its range.
    EXPECT_LE(view->GetScrollPosition().y, view->GetScrollLimit(1));

    // The selection: five elements in the first voice to work with.
    Score* score = view->GetScore();
    ASSERT_NE(score, nullptr);
    struct Case {
        int32_t last;
        bool block;
        uint8_t head;
    };
    for (const Case& c : {Case{5, false, 5}, Case{255, false, 0xFF}, Case{-2, true, 0xFF}, Case{-1, false, 0xFF}}) {
        EXPECT_EQ(Ask(remote::SetSelection, Selection({0, 0, 0, 0}, {0, 0, 0, 0}, c.last)), 0) << c.last;
        EXPECT_EQ(view->GetSelection().IsBlock(), c.block) << c.last;
        EXPECT_EQ(view->GetSelection().GetSingleHead(), c.head) << c.last;
    }
    EXPECT_EQ(Ask(remote::SetSelection, Selection({0, 0, 0, 0}, {0, 0, 0, 0}, 0).substr(0, 35)), 3);
    // Addresses beyond the score are clamped into it.
    ASSERT_EQ(Ask(remote::SetSelection, Selection({99, -4, 7, 1000}, {-1, 50, 50, -3}, -1)), 0);
    ScoreAddress anchor{99, -4, 7, 1000}, end{-1, 50, 50, -3};
    score->ClampCursor(anchor);
    score->ClampCursor(end);
    EXPECT_EQ(view->GetSelection().GetAnchor(), anchor);
    EXPECT_EQ(view->GetSelection().GetEnd(), end);
    const auto [selReply, record] = AskWithAnswer(remote::GetSelection);
    ASSERT_EQ(selReply, 0);
    EXPECT_EQ(record, Selection(anchor, end, -1));

    // The cursor moves one element on in its voice and becomes a cursor.
    ScoreAddress start{0, 0, 0, 0};
    ASSERT_EQ(Ask(remote::SetSelection, Selection(start, start, -1)), 0);
    ScoreAddress next = start;
    score->MoveInVoice(next, 1, 0);
    EXPECT_EQ(Ask(remote::AdvanceCursor), 2);
    EXPECT_EQ(view->GetSelection().GetEnd(), next);
    EXPECT_TRUE(view->GetSelection().IsEmpty());
}

TEST_F(RemoteProtocol, ClientsRegisterOnceAndHearOfTheClose)
{
    Start();
    StandInPeer client(ClientSocketName(0x00ABCDEF));
    EXPECT_EQ(Ask(remote::UnregisterClient, Int(0x00ABCDEF)), 1);  // empty list
    EXPECT_EQ(Ask(remote::RegisterClient, Int(0x00ABCDEF)), 0);
    EXPECT_EQ(Ask(remote::RegisterClient, Int(0x00ABCDEF)), 1);
    EXPECT_EQ(Ask(remote::RegisterClient, Int(0x11)), 0);  // a client gone already
    EXPECT_EQ(Ask(remote::RegisterClient, std::string("abc")), 2);
    EXPECT_EQ(Ask(remote::UnregisterClient, std::string("ab")), 2);
    EXPECT_EQ(frame->RemoteClients(), (std::vector<uint32_t>{0x00ABCDEF, 0x11}));
    EXPECT_EQ(Ask(remote::UnregisterClient, Int(0x11)), 0);
    EXPECT_EQ(Ask(remote::RegisterClient, Int(0x22)), 0);

    // The close tells every client in order; one that is gone costs nothing.
    m_messages.QueueAnswer(IDNO);
    ASSERT_TRUE(frame->OnClose());
    const auto frames = client.Frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].code, 0x0E710004u);
    EXPECT_EQ(frames[0].payload, "");
}

TEST_F(RemoteProtocol, StrangersAndOversizedFramesAreCutOff)
{
    Start();
    // A peer of another user gets no answer.
    GetAppShell()->remote->SetServedUid(getuid() + 1);
    EXPECT_EQ(Ask(remote::Version), std::nullopt);
    EXPECT_EQ(GetAppShell()->remote->RefusedConnections(), 1);
    GetAppShell()->remote->SetServedUid(getuid());
    EXPECT_EQ(Ask(remote::Version), 13);
    // A frame longer than the limit ends its connection.
    const std::string huge = Int(int32_t(remote::Version)) + Int(int32_t(MaxRemotePayload + 1));
    EXPECT_EQ(Exchange(m_socket, {huge, Frame(remote::Version, "")}),
              (std::vector<std::optional<int32_t>>{std::nullopt, std::nullopt}));
    // Several frames on one connection are answered in order.
    EXPECT_EQ(Exchange(m_socket, {Frame(remote::Version, ""), Frame(0x1234, ""), Frame(remote::Version, "")}),
              (std::vector<std::optional<int32_t>>{13, 1, 13}));
}

// A client of the same user that opens connection after connection gets
// no more than the bound kept open: the ones beyond are closed at once, and
// those kept, and everyone after them, are served.
TEST_F(RemoteProtocol, ConnectionsBeyondTheBoundAreRefusedAndTheOthersServed)
{
    Start();
    CRemoteControlServer& server = *GetAppShell()->remote;
    constexpr int Beyond = 20;
    constexpr int Clients = MaxRemoteConnections + Beyond;
    std::vector<int> fds;
    const int closed = WhilePumping<int>([&] {
        for (int i = 0; i < Clients; ++i)
            fds.push_back(Connect(m_socket));
        // Until the program has closed the ones beyond the bound.
        std::vector<bool> gone(fds.size());
        int count = 0;
        for (int round = 0; round < 500 && count < Beyond; ++round) {
            for (size_t i = 0; i < fds.size(); ++i) {
                pollfd p{fds[i], POLLIN, 0};
                char byte;
                if (!gone[i] && fds[i] >= 0 && ::poll(&p, 1, 0) == 1 && ::recv(fds[i], &byte, 1, MSG_DONTWAIT) == 0) {
                    gone[i] = true;
                    ++count;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return count;
    });
    EXPECT_EQ(std::count(fds.begin(), fds.end(), -1), 0);
    EXPECT_EQ(closed, Beyond);
    EXPECT_EQ(server.OpenConnections(), MaxRemoteConnections);
    EXPECT_EQ(server.RefusedConnections(), Beyond);
    // A kept connection is served.
    const std::optional<int32_t> kept = WhilePumping<std::optional<int32_t>>([&]() -> std::optional<int32_t> {
        const std::string frame = Frame(remote::Version, "");
        char reply[4];
        if (::send(fds[0], frame.data(), frame.size(), MSG_NOSIGNAL) != ssize_t(frame.size()) ||
            !ReadExactly(fds[0], reply, 4))
            return std::nullopt;
        return IntAt(std::string(reply, 4), 0);
    });
    EXPECT_EQ(kept, 13);
    for (const int fd : fds)
        if (fd >= 0)
            ::close(fd);
    EXPECT_EQ(Ask(remote::Version), 13);
}

// A process out of file descriptors cannot take a connection: Qt's local
// server then closes its listener and removes the socket file. The program
// listens again once descriptors are free, so that a second start finds it
// rather than opening a program of its own.
TEST_F(RemoteProtocol, AfterRunningOutOfFileDescriptorsTheProgramListensAgain)
{
    Start();
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    // Clients waiting to be taken, then every descriptor used up.
    std::vector<int> clients;
    for (int i = 0; i < 3; ++i)
        clients.push_back(Connect(m_socket));
    ASSERT_EQ(std::count(clients.begin(), clients.end(), -1), 0);
    int open = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        (void)entry;
        ++open;
    }
    rlimit low = saved;
    low.rlim_cur = rlim_t(open + 64);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> filler;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        filler.push_back(fd);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const bool listenerGone = !fs::exists(m_socket);
    for (const int fd : filler)
        ::close(fd);
    for (const int fd : clients)
        ::close(fd);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
    EXPECT_TRUE(listenerGone) << "the listener outlived the lack of descriptors";

    // Within some seconds of a busy machine.
    std::optional<int32_t> reply;
    for (int i = 0; i < 500 && !reply; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (fs::exists(m_socket))
            reply = Ask(remote::Version);
    }
    EXPECT_EQ(reply, 13);
}

// Frames sent in one write with a header of an oversized length after
// them: those before the bad header are carried out and answered in order,
// then the connection closes; nothing after the header is read.
TEST_F(RemoteProtocol, FramesBeforeAnOversizedHeaderAreAnsweredThenTheConnectionCloses)
{
    Start();
    const std::string bad = Int(int32_t(remote::Version)) + Int(int32_t(MaxRemotePayload + 1));
    const std::string opened = ScoreFile("before-bad.qnd");
    const size_t documents = Documents().size();
    const std::string write = Frame(remote::Version, "") + Frame(remote::OpenFile, opened + std::string(1, '\0')) +
                              bad + Frame(remote::Version, "");
    const std::vector<int32_t> replies = WhilePumping<std::vector<int32_t>>([&] {
        std::vector<int32_t> got;
        const int fd = Connect(m_socket);
        if (fd < 0 || ::send(fd, write.data(), write.size(), MSG_NOSIGNAL) != ssize_t(write.size()))
            return got;
        char reply[4];
        // Until the program closes the connection.
        while (ReadExactly(fd, reply, 4))
            got.push_back(IntAt(std::string(reply, 4), 0));
        ::close(fd);
        return got;
    });
    EXPECT_EQ(replies, (std::vector<int32_t>{13, 0}));
    EXPECT_EQ(Documents().size(), documents + 1);
    // The program goes on serving others.
    EXPECT_EQ(Ask(remote::Version), 13);
}

// A client that sends more frames at once than may wait: its excess is
// refused in order, and the program goes on serving it and everyone else.
TEST_F(RemoteProtocol, ABurstOfFramesIsRefusedBeyondItsShareAndTheQueueKeepsMoving)
{
    Start();
    constexpr size_t Burst = 300;
    std::string burst;
    for (size_t i = 0; i < Burst; ++i)
        burst += Frame(remote::Version, "");
    // The whole burst lies in the socket before the program reads any of it.
    std::promise<void> written;
    std::future<std::vector<std::optional<int32_t>>> client =
        std::async(std::launch::async, [&] {
            std::vector<std::optional<int32_t>> replies;
            const int fd = Connect(m_socket);
            const bool sent = fd >= 0 && ::send(fd, burst.data(), burst.size(), MSG_NOSIGNAL) == ssize_t(burst.size());
            written.set_value();
            for (size_t i = 0; sent && i <= Burst; ++i) {
                char reply[4];
                if (i == Burst) {  // and one more once the burst is answered
                    const std::string more = Frame(remote::Version, "");
                    ::send(fd, more.data(), more.size(), MSG_NOSIGNAL);
                }
                replies.emplace_back();
                if (ReadExactly(fd, reply, 4))
                    replies.back() = IntAt(std::string(reply, 4), 0);
            }
            if (fd >= 0)
                ::close(fd);
            return replies;
        });
    written.get_future().wait();
    const std::vector<std::optional<int32_t>> replies =
        WhilePumping<std::vector<std::optional<int32_t>>>([&] { return client.get(); });
    ASSERT_EQ(replies.size(), Burst + 1);
    for (size_t i = 0; i < Burst; ++i)
        EXPECT_EQ(replies[i], i < 256 ? 13 : RemoteRefused) << i;
    EXPECT_EQ(replies[Burst], 13);
    // Another client, and another open of a file, are served as ever.
    EXPECT_EQ(Ask(remote::Version), 13);
    EXPECT_EQ(Ask(remote::OpenFile, ScoreFile("after.qnd") + std::string(1, '\0')), 0);
}

TEST_F(RemoteProtocol, TheSequencersFilesComeBackIntoTheirScores)
{
    Start();
    std::vector<std::pair<std::string, Score*>> imports;
    SetSequencerMidi({nullptr, [&](const std::string& path, Score* document) -> Score* {
                          imports.emplace_back(path, document);
                          return document ? document : m_app->m_pScoreTemplate->OpenDocumentFile(nullptr);
                      }});
    const fs::path mid = m_root / "edited.mid";
    std::ofstream(mid) << "MThd";
    const std::string path = mid.string();
    EXPECT_EQ(Ask(SequencerFileWritten, path + std::string(2, '\0')), 1);  // one byte too long
    EXPECT_EQ(Ask(SequencerFileWritten, path), 1);                         // one too short
    EXPECT_TRUE(imports.empty());

    // The first time a new, linked score; the second time the question.
    const size_t before = Documents().size();
    EXPECT_EQ(Ask(SequencerFileWritten, path + std::string(1, '\0')), 0);
    ASSERT_EQ(Documents().size(), before + 1);
    Score* linked = Documents().back();
    EXPECT_EQ(linked->m_strLinkedFile, path);
    EXPECT_EQ(linked->m_nLinkedFileTime, FileTimeOf(path));
    m_messages.Clear();
    m_messages.QueueAnswer(IDYES);
    EXPECT_EQ(Ask(SequencerFileWritten, path + std::string(1, '\0')), 0);
    ASSERT_EQ(m_messages.Requests().size(), 1u);
    EXPECT_EQ(m_messages.Requests()[0].text, "Is the score with the changes to be updated in Quintaria?");
    EXPECT_EQ(m_messages.Requests()[0].style, unsigned(MB_YESNO | MB_ICONQUESTION));
    ASSERT_EQ(imports.size(), 2u);
    EXPECT_EQ(imports[1].second, linked);
    EXPECT_EQ(Documents().size(), before + 1);

    // The link ends: a file of our temporary folder goes, the user's stays.
    const fs::path ours = m_temp / "ovkLINK01";
    std::ofstream(ours) << "MThd";
    Documents()[0]->m_strLinkedFile = ours.string();
    EXPECT_EQ(Ask(SequencerLinkEnded), 0);
    EXPECT_FALSE(fs::exists(ours));
    EXPECT_TRUE(fs::exists(mid));
    for (Score* s : Documents())
        EXPECT_TRUE(s->m_strLinkedFile.empty());
}

TEST_F(RemoteProtocol, ActivationAsksAboutTheFirstChangedLinkedScoreOnly)
{
    Start();
    m_app->OnFileNew();
    ASSERT_EQ(Documents().size(), 2u);
    int imported = 0;
    SetSequencerMidi({nullptr, [&](const std::string&, Score* document) {
                          ++imported;
                          return document;
                      }});
    std::vector<fs::path> files = {m_root / "a.mid", m_root / "b.mid"};
    for (size_t i = 0; i < 2; ++i) {
        std::ofstream(files[i]) << "MThd";
        Documents()[i]->m_strLinkedFile = files[i].string();
        Documents()[i]->m_nLinkedFileTime = 1;  // both changed since
    }
    m_messages.Clear();
    m_messages.QueueAnswer(IDNO);
    frame->OnActivateApp(false);
    frame->OnActivateApp(true);
    EXPECT_EQ(m_messages.Requests().size(), 1u);
    EXPECT_EQ(imported, 0);
    EXPECT_EQ(Documents()[0]->m_nLinkedFileTime, FileTimeOf(files[0].string()));
    EXPECT_EQ(Documents()[1]->m_nLinkedFileTime, 1u);
    // Seen: nothing to ask the next time; a file gone asks nothing either.
    frame->OnActivateApp(false);
    frame->OnActivateApp(true);
    EXPECT_EQ(m_messages.Requests().size(), 1u);
    fs::remove(files[0]);
    Documents()[0]->m_nLinkedFileTime = 1;
    frame->OnActivateApp(false);
    frame->OnActivateApp(true);
    EXPECT_EQ(m_messages.Requests().size(), 1u);
    EXPECT_EQ(Documents()[0]->m_nLinkedFileTime, 1u);
}

TEST_F(RemoteProtocol, EditInQuintariaHandsTheFileToTheSequencerAndReusesIt)
{
    // A stand-in sequencer under a registered window class.
    const std::string wndClass = "QuintariaStandIn-" + std::to_string(getpid());
    ASSERT_TRUE(RegisterSequencer("2.0", (m_root / "no-such-program").string(), wndClass));
    Start();
    ASSERT_TRUE(GetMainApp().m_bSequencerFound);
    std::vector<std::string> exported;
    bool exportOk = true;
    SetSequencerMidi({[&](Score&, const std::string& path) {
                          exported.push_back(path);
                          std::ofstream(path) << "MThd";
                          return exportOk;
                      },
                      nullptr});
    ScoreView* view = View();
    ASSERT_NE(view, nullptr);
    Score* score = view->GetScore();
    CCmdTarget* target = ScoreViewCommandTarget(view);
    ASSERT_NE(target->FindHandler(ID_EDIT_IN_SEQUENCER), nullptr);

    // Not running, and its program cannot be started: no file stays.
    (*target->FindHandler(ID_EDIT_IN_SEQUENCER))(ID_EDIT_IN_SEQUENCER);
    ASSERT_EQ(exported.size(), 1u);
    EXPECT_FALSE(fs::exists(exported[0]));
    EXPECT_TRUE(score->m_strLinkedFile.empty());
    for (const auto& entry : fs::directory_iterator(m_temp))
        ADD_FAILURE() << "left behind: " << entry.path();

    StandInPeer sequencer(PeerSocketPath(wndClass));
    auto run = [&] {
        (*ScoreViewCommandTarget(view)->FindHandler(ID_EDIT_IN_SEQUENCER))(ID_EDIT_IN_SEQUENCER);
    };
    run();
    ASSERT_EQ(exported.size(), 2u);
    const std::string link = exported[1];
    EXPECT_EQ(fs::path(link).parent_path(), m_temp);
    EXPECT_EQ(fs::path(link).filename().string().substr(0, 3), "ovk");
    EXPECT_EQ(score->m_strLinkedFile, link);
    EXPECT_EQ(score->m_nLinkedFileTime, FileTimeOf(link));
    // A second run reuses the file and the running sequencer.
    run();
    ASSERT_EQ(exported.size(), 3u);
    EXPECT_EQ(exported[2], link);
    auto frames = sequencer.Frames();
    ASSERT_EQ(frames.size(), 2u);
    for (const auto& f : frames) {
        EXPECT_EQ(f.code, SequencerLoadFile);
        EXPECT_EQ(f.payload, link + std::string(1, '\0'));
    }
    // An existing link that cannot be written says so and stays.
    exportOk = false;
    m_messages.Clear();
    run();
    ASSERT_EQ(m_messages.Requests().size(), 1u);
    EXPECT_EQ(m_messages.Requests()[0].style & MB_ICONMASK, unsigned(MB_ICONSTOP));
    EXPECT_EQ(score->m_strLinkedFile, link);

    // Closing tells the sequencer with "X".
    score->SetModifiedFlag(false);
    ASSERT_TRUE(frame->OnClose());
    frames = sequencer.Frames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[2].code, SequencerClosing);
    EXPECT_EQ(frames[2].payload, "X");
}

TEST_F(RemoteProtocol, TheSequencerIsStartedFromItsRegisteredPathAlone)
{
    if (access("/usr/bin/python3", X_OK) != 0)
        GTEST_SKIP() << "no python3 to stand in for the sequencer";
    const std::string wndClass = "QuintariaStarted-" + std::to_string(getpid());
    const std::string socket = PeerSocketPath(wndClass);
    const fs::path log = m_root / "started.log";
    const fs::path exe = m_root / "quintaria";
    // The program writes its arguments, then serves one frame and ends; it
    // waits for the frame as long as its socket is there (the test removes
    // it at its end), however slow the machine.
    std::string script =
        "#!/usr/bin/python3\n"
        "import os, socket, struct, sys\n"
        "open('LOG', 'w').write(repr(sys.argv[1:]))\n"
        "s = socket.socket(socket.AF_UNIX); s.bind('SOCKET'); s.listen(1); s.settimeout(0.1)\n"
        "while True:\n"
        "    try:\n"
        "        c, _ = s.accept()\n"
        "    except socket.timeout:\n"
        "        if not os.path.exists('SOCKET'): sys.exit(0)\n"
        "        continue\n"
        "    c.settimeout(None); h = c.recv(8)\n"
        "    if len(h) == 8: break\n"
        "code, n = struct.unpack('<II', h); c.recv(n)\n"
        "open('LOG', 'a').write(' %x' % code)\n"
        "c.send(struct.pack('<i', 0))\n";
    for (const auto& [marker, value] : {std::pair<std::string, std::string>{"LOG", log.string()}, {"SOCKET", socket}})
        for (size_t at; (at = script.find(marker)) != std::string::npos;)
            script.replace(at, marker.size(), value);
    std::ofstream(exe) << script;
    fs::permissions(exe, fs::perms::owner_all);
    ASSERT_TRUE(RegisterSequencer("2.0", exe.string(), wndClass));
    Start();
    SetSequencerMidi({[](Score&, const std::string& path) {
                          std::ofstream(path) << "MThd";
                          return true;
                      },
                      nullptr});
    ScoreView* view = View();
    ASSERT_NE(view, nullptr);
    (*ScoreViewCommandTarget(view)->FindHandler(ID_EDIT_IN_SEQUENCER))(ID_EDIT_IN_SEQUENCER);
    EXPECT_EQ(ReadFile(log), "[] e7b10001");
    EXPECT_FALSE(view->GetScore()->m_strLinkedFile.empty());
    ::unlink(socket.c_str());
}
