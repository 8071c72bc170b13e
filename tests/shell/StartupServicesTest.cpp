// What start-up uses that needs no window: the registration store, the
// sequencer lookup, the command line, the remote-control wire format and the
// recent-file list.
#include "SettingsEnvironment.h"

#include "shell/files/RecentFileList.h"
#include "shell/sequencer/Sequencer.h"
#include "shell/startup/AppShell.h"
#include "shell/startup/DesktopIntegration.h"
#include "shell/startup/IdleLoop.h"
#include "shell/startup/RegistryKey.h"
#include "shell/startup/RemoteControl.h"
#include "shell/startup/ShellCommand.h"

#include <QCoreApplication>
#include <QEvent>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QTimerEvent>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <future>
#include <thread>

using StartupServices = SettingsEnvironment;

TEST_F(StartupServices, RegistryKeyWritesAndReadsBackAndRefusesWhatIsNotThere)
{
    CRegistryKey missing;
    EXPECT_FALSE(missing.Open("Software\\ovk\\Quintaria", true));
    EXPECT_FALSE(missing.Open("Software\\other\\Melvora", false));
    EXPECT_FALSE(missing.Open("Software\\ovk\\..\\x", false));

    {
        CRegistryKey key;
        ASSERT_TRUE(key.Open("Software\\ovk\\Melvora\\4.0", false));
        EXPECT_TRUE(key.WriteString("ExePath", "/opt/melvora/melvora"));
        EXPECT_TRUE(key.WriteString("Long", std::string(400, 'x')));
    }
    CRegistryKey key;
    ASSERT_TRUE(key.Open("Software\\ovk\\Melvora\\4.0", true));
    std::string value;
    EXPECT_TRUE(key.ReadString("ExePath", value));
    EXPECT_EQ(value, "/opt/melvora/melvora");
    // A value comes back as far as a 260-byte buffer holds it.
    EXPECT_TRUE(key.ReadString("Long", value));
    EXPECT_EQ(value.size(), 259u);
    EXPECT_FALSE(key.ReadString("WndClass", value));
    EXPECT_FALSE(key.WriteString("WndClass", "x"));  // read-only
    // The program's own key is its settings profile.
    EXPECT_EQ(ReadSettingString("4.0", "ExePath", ""), "/opt/melvora/melvora");
}

TEST_F(StartupServices, SequencerCountsOnlyWithAllThreeValues)
{
    EXPECT_FALSE(LookUpSequencer().found);
    {
        CRegistryKey top;
        ASSERT_TRUE(top.Open("Software\\ovk\\Quintaria", false));
        top.WriteString("Current Version", "3.1");
        CRegistryKey sub;
        ASSERT_TRUE(sub.Open("Software\\ovk\\Quintaria\\3.1", false));
        sub.WriteString("ExePath", "/usr/bin/quintaria");
    }
    EXPECT_FALSE(LookUpSequencer().found);  // no WndClass
    ASSERT_TRUE(RegisterSequencer("3.1", "/usr/bin/quintaria", "QuintariaMain"));
    const CSequencerRegistration reg = LookUpSequencer();
    EXPECT_TRUE(reg.found);
    EXPECT_EQ(reg.exePath, "/usr/bin/quintaria");
    EXPECT_EQ(reg.wndClass, "QuintariaMain");
}

TEST(ShellCommandLine, SwitchesGiveTheirCommands)
{
    using C = CCommandLineInfo::Command;
    struct Case {
        std::vector<std::string> args;
        C command;
        std::string file, printer, port;
        bool quiet;
    };
    const Case cases[] = {
        {{}, C::New, "", "", "", false},
        {{"a.qnd"}, C::Open, "a.qnd", "", "", false},
        {{"/p", "a.qnd"}, C::Print, "a.qnd", "", "", false},
        {{"/pt", "a.qnd", "PDF", "", "out.pdf"}, C::PrintTo, "a.qnd", "PDF", "out.pdf", false},
        {{"/Unregister"}, C::Unregister, "", "", "", true},
        {{"-unregister"}, C::Unregister, "", "", "", true},
        {{"/x", "/tmp/b.qnd"}, C::Open, "/tmp/b.qnd", "", "", false},
    };
    for (const Case& c : cases) {
        const CCommandLineInfo info = ParseCommandLine(c.args);
        EXPECT_EQ(info.m_nShellCommand, c.command) << (c.args.empty() ? "" : c.args[0]);
        EXPECT_EQ(info.m_strFileName, c.file);
        EXPECT_EQ(info.m_strPrinterName, c.printer);
        EXPECT_EQ(info.m_strPortName, c.port);
        EXPECT_EQ(info.IsQuiet(), c.quiet);
    }
    EXPECT_TRUE(ParseCommandLine({"--reset-toolbars"}).m_bResetToolbars);
    EXPECT_EQ(ParseCommandLine({"--reset-toolbars"}).m_nShellCommand, C::New);
}

TEST(RemoteControlWire, MessagesAreBoundsChecked)
{
    uint32_t id = 0;
    std::string payload;
    const std::string msg = std::string("\x01\x00\x71\x0E\x05\x00\x00\x00", 8) + "a.qnd";
    EXPECT_EQ(ParseRemoteMessage(msg, id, payload), 13);
    EXPECT_EQ(id, RemoteOpenFile);
    EXPECT_EQ(payload, "a.qnd");
    EXPECT_EQ(ParseRemoteMessage(msg.substr(0, 10), id, payload), 0);  // incomplete
    EXPECT_EQ(ParseRemoteMessage(msg.substr(0, 3), id, payload), 0);
    const std::string huge = std::string("\x01\x00\x71\x0E\xFF\xFF\xFF\xFF", 8);
    EXPECT_EQ(ParseRemoteMessage(huge, id, payload), -1);
}

TEST(RemoteControlWire, ASecondStartReachesTheRunningProgram)
{
    const std::string name = "melvora-test-" + std::to_string(QCoreApplication::applicationPid());
    std::vector<std::string> got;
    CRemoteControlServer server([&](uint32_t id, const std::string& p) {
        if (id == RemoteOpenFile)
            got.push_back(p);
        return 0;
    });
    ASSERT_TRUE(server.Listen(name));
    CRemoteControlServer second(nullptr);
    EXPECT_FALSE(second.Listen(name));  // one program listens
    // The second start waits for its reply while the running one serves.
    std::future<CRemoteHandOver> handOver =
        std::async(std::launch::async, [&] { return HandOverRemoteRequest(RemoteOpenFile, "/tmp/x.qnd", name); });
    while (handOver.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const CRemoteHandOver result = handOver.get();
    EXPECT_TRUE(result.sent);
    EXPECT_EQ(result.reply, 0);
    EXPECT_EQ(got, std::vector<std::string>{"/tmp/x.qnd"});
    const CRemoteHandOver nobody = HandOverRemoteRequest(RemoteOpenFile, "x", name + "-nobody");
    EXPECT_FALSE(nobody.sent);
    EXPECT_EQ(nobody.reply, std::nullopt);
}

// A running program that takes nothing (stopped, or stuck without its
// event loop) is waited for only while patience lasts: the second start then
// does the request itself, and the program finds only an incomplete frame,
// which it never carries out. The peer here listens and never accepts, as
// a stopped program's socket does.
TEST(RemoteControlWire, ASecondStartGivesUpOnAProgramThatTakesNothing)
{
    const std::string path =
        QDir::tempPath().toStdString() + "/melvora-silent-" + std::to_string(QCoreApplication::applicationPid());
    ::unlink(path.c_str());
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(listener, 4), 0);

    int asked = 0;
    const CRemoteHandOver result = HandOverRemoteRequest(RemoteOpenFile, "/tmp/x.qnd", path, [&](int64_t) {
        return ++asked < 3;
    });
    EXPECT_FALSE(result.sent);
    EXPECT_TRUE(result.silent);
    EXPECT_EQ(result.reply, std::nullopt);
    EXPECT_EQ(asked, 3);
    // What the program reads when it wakes: a header, then the end.
    const int peer = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    std::string got;
    char buffer[64];
    for (ssize_t n; (n = ::recv(peer, buffer, sizeof buffer, 0)) > 0;)
        got.append(buffer, size_t(n));
    EXPECT_EQ(got.size(), 8u);
    uint32_t id = 0;
    std::string payload;
    EXPECT_EQ(ParseRemoteMessage(got, id, payload), 0);
    ::close(peer);
    ::close(listener);
    ::unlink(path.c_str());
}

// A frame without payload (the second start's File/New) is complete with its
// header, so the program may answer while the second start still watches
// the header being read: that answer counts, it is not waited for again.
TEST(RemoteControlWire, AnAnswerThatComesWhileTheHeaderIsWatchedCounts)
{
    const std::string path =
        QDir::tempPath().toStdString() + "/melvora-quick-" + std::to_string(QCoreApplication::applicationPid());
    ::unlink(path.c_str());
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    // The peer takes the header once the second start is watching it, and
    // answers at once.
    std::atomic<int> asked{0};
    std::thread peer([&] {
        const int c = ::accept(listener, nullptr, nullptr);
        if (c < 0)
            return;
        while (asked < 2)
            std::this_thread::yield();
        char head[8];
        size_t got = 0;
        for (ssize_t n; got < sizeof head && (n = ::recv(c, head + got, sizeof head - got, 0)) > 0;)
            got += size_t(n);
        const char reply[4] = {0, 0, 0, 0};
        ::send(c, reply, sizeof reply, MSG_NOSIGNAL);
        char rest;
        while (::recv(c, &rest, 1, 0) > 0) {
        }
        ::close(c);
    });
    const CRemoteHandOver result = HandOverRemoteRequest(RemoteSecondStartNew, "", path, [&](int64_t) {
        ++asked;
        return true;
    });
    peer.join();
    EXPECT_TRUE(result.sent);
    EXPECT_EQ(result.reply, 0);
    ::close(listener);
    ::unlink(path.c_str());
}

// A program that has taken the request and shows a box meanwhile is waited
// for however long the box stays: patience is not asked once the program
// has read the frame (here it would give up at its second question after
// that).
TEST(RemoteControlWire, ASecondStartWaitsForAProgramThatShowsABox)
{
    const std::string name = "melvora-box-" + std::to_string(QCoreApplication::applicationPid());
    std::atomic<bool> taken{false};
    CRemoteControlServer server([&](uint32_t, const std::string&) {
        taken = true;
        // The box: an event loop of its own for a while.
        QEventLoop box;
        QTimer::singleShot(300, &box, &QEventLoop::quit);
        box.exec();
        return 0;
    });
    ASSERT_TRUE(server.Listen(name));
    std::atomic<int> askedAfterTaken{0};
    std::future<CRemoteHandOver> handOver = std::async(std::launch::async, [&] {
        return HandOverRemoteRequest(RemoteOpenFile, "/tmp/x.qnd", name, [&](int64_t) {
            return !taken || ++askedAfterTaken < 2;
        });
    });
    while (handOver.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const CRemoteHandOver result = handOver.get();
    EXPECT_TRUE(result.sent);
    EXPECT_FALSE(result.silent);
    EXPECT_EQ(result.reply, 0);
    EXPECT_EQ(askedAfterTaken, 0);
}

TEST_F(StartupServices, RecentFilesKeepFourNewestFirstAndSurviveARestart)
{
    CRecentFileList list;
    for (const char* p : {"/s/a.qnd", "/s/b.qnd", "/s/c.qnd", "/s/d.qnd", "/s/e.qnd", "/s/b.qnd"})
        list.Add(p);
    ASSERT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list[0], "/s/b.qnd");
    EXPECT_EQ(list[1], "/s/e.qnd");
    EXPECT_EQ(list[3], "/s/c.qnd");
    EXPECT_EQ(list.MenuText(0), "&1 b");
    EXPECT_EQ(list.PathOfCommand(ID_FILE_MRU_FIRST + 1), "/s/e.qnd");
    EXPECT_EQ(list.PathOfCommand(ID_FILE_MRU_LAST + 1), "");
    list.WriteList();
    CRecentFileList again;
    again.ReadList();
    ASSERT_EQ(again.GetCount(), 4);
    EXPECT_EQ(again[0], "/s/b.qnd");
    again.Remove(0);
    again.Remove(9);
    EXPECT_EQ(again.GetCount(), 3);
}

TEST_F(StartupServices, DesktopFilesAreWrittenOnceAndRemovedWithTheProfile)
{
    ASSERT_TRUE(RegisterDesktopFiles("/opt/melvora"));
    const CDesktopFiles files = DesktopFilePaths();
    EXPECT_NE(ReadFile(files.desktopFile).find("Exec=\"/opt/melvora\" %f"), std::string::npos);
    EXPECT_NE(ReadFile(files.mimeFile).find("*.qnd"), std::string::npos);
    const auto stamp = std::filesystem::last_write_time(files.mimeFile);
    ASSERT_TRUE(RegisterDesktopFiles("/opt/melvora"));
    EXPECT_EQ(std::filesystem::last_write_time(files.mimeFile), stamp);  // unchanged content, no write
    WriteSettingInt("General", "Undo", 5);
    ASSERT_TRUE(std::filesystem::exists(Profile()));
    EXPECT_TRUE(UnregisterDesktopFiles());
    EXPECT_FALSE(std::filesystem::exists(files.desktopFile));
    EXPECT_FALSE(std::filesystem::exists(files.mimeFile));
    EXPECT_FALSE(std::filesystem::exists(Profile()));
}

TEST(IdleWork, AutoRefreshIntervalRule)
{
    EXPECT_FALSE(IsAutoRefreshDue(false, 5, 0, 100000));
    EXPECT_FALSE(IsAutoRefreshDue(true, 5, 1000, 1499));
    EXPECT_TRUE(IsAutoRefreshDue(true, 5, 1000, 1500));
    EXPECT_TRUE(IsAutoRefreshDue(true, 20, 0, 2000));
}

TEST(IdleWork, CountRestartsOnInputButNotOnPaintOrOwnWakeUp)
{
    std::vector<int> counts;
    CIdleLoop loop([&](int count) {
        counts.push_back(count);
        return count < 3;
    });
    loop.RunStep();
    loop.RunStep();
    EXPECT_EQ(counts, (std::vector<int>{0, 1}));
    QEvent paint(QEvent::Paint);
    EXPECT_FALSE(loop.RestartsCount(nullptr, &paint));
    QEvent update(QEvent::UpdateRequest);
    EXPECT_FALSE(loop.RestartsCount(nullptr, &update));
    QTimerEvent tick(12345);
    EXPECT_TRUE(loop.RestartsCount(nullptr, &tick));
    QEvent key(QEvent::KeyPress);
    EXPECT_TRUE(loop.RestartsCount(nullptr, &key));
    loop.RunStep();
    loop.RunStep();
    loop.RunStep();  // no more wanted after count 3
    EXPECT_EQ(counts, (std::vector<int>{0, 1, 2, 3}));
    loop.Restart();
    loop.RunStep();
    EXPECT_EQ(counts.back(), 0);
}
