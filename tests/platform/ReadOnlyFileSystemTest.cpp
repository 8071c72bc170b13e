// A replacement refused by a read-only file system says what the system
// said, not that the user lacks a permission. The file system is a tmpfs
// mounted read-only in a mount namespace of a child process of its own.
#include "platform/files/ReplacingFile.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// What the child reports through its pipe: the errors of a new file and of
// an existing one, or why it could not make the file system.
std::string InChildWithAReadOnlyFolder(const fs::path& folder)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child < 0)
        return "no child";
    if (child == 0) {
        ::close(channel[0]);
        auto say = [&](const std::string& text) {
            (void)!::write(channel[1], text.data(), text.size());
            ::_exit(0);
        };
        // The mounts stay in the child's own namespace.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            say(std::string("skip: no mount namespace: ") + std::strerror(errno));
        // A file that exists, then the whole folder read-only.
        if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0)
            say(std::string("skip: no tmpfs: ") + std::strerror(errno));
        const std::string existing = (folder / "Song.qnd").string();
        if (::close(::creat(existing.c_str(), 0644)) != 0 ||
            ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            say(std::string("skip: no read-only remount: ") + std::strerror(errno));
        std::string report;
        for (const std::string& path : {(folder / "New.qnd").string(), existing}) {
            CReplacingFile file;
            std::string error;
            report += (file.Open(path, nullptr, error) ? "opened" : error) + "\n";
        }
        say(report);
    }
    ::close(channel[1]);
    std::string report;
    char buffer[512];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, size_t(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return report;
}

}  // namespace

TEST(ReadOnlyFileSystem, AReplacementSaysTheFileSystemIsReadOnly)
{
    char pattern[] = "/tmp/melvora-rofs-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path folder = pattern;
    const std::string report = InChildWithAReadOnlyFolder(folder);
    fs::remove_all(folder);
    if (report.rfind("skip: ", 0) == 0)
        GTEST_SKIP() << report.substr(6);
    EXPECT_EQ(report, "Cannot create \"" + (folder / "New.qnd").string() + "\": Read-only file system\n" +
                          "Cannot write \"" + (folder / "Song.qnd").string() + "\": Read-only file system\n");
}
