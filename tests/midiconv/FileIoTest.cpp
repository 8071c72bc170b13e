// The library's replacing write: the new file reaches the disk before it
// takes the old file's name, and the folder's new entry after the rename.
// The test program stands in for fsync and rename to watch the calls.
#include "midiconv/io/FileIo.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct SyscallLog {
    bool recording = false;
    bool failSync = false;
    std::vector<std::string> calls;
};

SyscallLog& Log()
{
    static SyscallLog log;
    return log;
}

std::string PathOfDescriptor(int fd)
{
    char buffer[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer - 1);
    return n < 0 ? "?" : std::string(buffer, size_t(n));
}

}  // namespace

extern "C" int fsync(int fd)
{
    using Fn = int (*)(int);
    static const Fn real = reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, "fsync"));
    if (Log().recording) {
        Log().calls.push_back("sync " + PathOfDescriptor(fd));
        if (Log().failSync) {
            errno = EIO;
            return -1;
        }
    }
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept
{
    using Fn = int (*)(const char*, const char*);
    static const Fn real = reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, "rename"));
    if (Log().recording)
        Log().calls.push_back(std::string("rename ") + from + " " + to);
    return real(from, to);
}

namespace {

class ReplacingWrite : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::path(MELVORA_TEST_OUTPUT_DIR) / "midiconv" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        target_ = (dir_ / "out.mid").string();
        std::ofstream(target_, std::ios::binary) << "old";
        Log() = SyscallLog{};
        Log().recording = true;
    }
    void TearDown() override { Log() = SyscallLog{}; }

    std::string Contents() const
    {
        std::ifstream in(target_, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_))
            names.push_back(e.path().filename().string());
        return names;
    }

    fs::path dir_;
    std::string target_;
};

TEST_F(ReplacingWrite, SyncsTheFileBeforeTheRenameAndTheFolderAfterIt)
{
    ASSERT_EQ(midlane::WriteFileReplacing(target_.c_str(), {'n', 'e', 'w'}), MIDLANE_SUCCESS);
    Log().recording = false;
    EXPECT_EQ(Contents(), "new");
    const std::vector<std::string>& calls = Log().calls;
    ASSERT_EQ(calls.size(), 3u);
    const std::string prefix = "rename ";
    ASSERT_EQ(calls[1].rfind(prefix, 0), 0u) << calls[1];
    const std::string temp = calls[1].substr(prefix.size(), calls[1].find(' ', prefix.size()) -
                                                                prefix.size());
    EXPECT_EQ(calls[0], "sync " + temp);
    EXPECT_EQ(calls[1], "rename " + temp + " " + target_);
    EXPECT_EQ(calls[2], "sync " + fs::canonical(dir_).string());
}

TEST_F(ReplacingWrite, AFailedSyncLeavesTheOldFile)
{
    Log().failSync = true;
    EXPECT_EQ(midlane::WriteFileReplacing(target_.c_str(), {'n', 'e', 'w'}), MIDLANE_WRITE_ERROR);
    Log().recording = false;
    EXPECT_EQ(Contents(), "old");
    EXPECT_EQ(Files(), std::vector<std::string>{"out.mid"});
    for (const std::string& call : Log().calls)
        EXPECT_EQ(call.rfind("rename", 0), std::string::npos) << call;
}

// The destination as the program's own file replacement treats it: a link
// is followed (the file it names gets the new bytes, the link stays), and
// what is not a regular file, or is not the user's to write by its mode and
// owner (the super-user too), is refused with 4 and left as it was.
TEST_F(ReplacingWrite, FollowsLinksAndRefusesWhatItMayNotReplace)
{
    Log().recording = false;
    const std::vector<uint8_t> bytes{'n', 'e', 'w'};
    auto read = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };

    // A link to the old file, and one to a name no file has yet.
    fs::create_symlink(target_, dir_ / "link.mid");
    ASSERT_EQ(midlane::WriteFileReplacing((dir_ / "link.mid").c_str(), bytes), MIDLANE_SUCCESS);
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.mid"));
    EXPECT_EQ(Contents(), "new");
    fs::create_directory(dir_ / "sub");
    fs::create_symlink("sub/fresh.mid", dir_ / "ahead.mid");
    ASSERT_EQ(midlane::WriteFileReplacing((dir_ / "ahead.mid").c_str(), bytes), MIDLANE_SUCCESS);
    EXPECT_TRUE(fs::is_symlink(dir_ / "ahead.mid"));
    EXPECT_EQ(read(dir_ / "sub" / "fresh.mid"), "new");

    // What must stay as it is.
    ASSERT_EQ(::mkfifo((dir_ / "pipe.mid").c_str(), 0600), 0);
    fs::create_symlink(dir_ / "pipe.mid", dir_ / "to-pipe.mid");
    fs::create_directory(dir_ / "folder.mid");
    fs::create_symlink("loop.mid", dir_ / "loop.mid");
    std::ofstream(dir_ / "locked.mid") << "locked";
    fs::permissions(dir_ / "locked.mid", fs::perms::owner_read | fs::perms::group_read);
    fs::create_directory(dir_ / "closed");
    std::ofstream(dir_ / "closed" / "in.mid") << "closed";
    fs::permissions(dir_ / "closed", fs::perms::owner_read | fs::perms::owner_exec);
    for (const char* name : {"pipe.mid", "to-pipe.mid", "folder.mid", "loop.mid", "locked.mid", "closed/in.mid",
                             "closed/new.mid", "missing/new.mid"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(midlane::WriteFileReplacing((dir_ / name).c_str(), bytes), MIDLANE_DEST_NOT_CREATED);
    }
    EXPECT_TRUE(fs::is_fifo(dir_ / "pipe.mid"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "to-pipe.mid"));
    EXPECT_TRUE(fs::is_directory(dir_ / "folder.mid"));
    EXPECT_EQ(read(dir_ / "locked.mid"), "locked");
    EXPECT_EQ(read(dir_ / "closed" / "in.mid"), "closed");
    EXPECT_FALSE(fs::exists(dir_ / "closed" / "new.mid"));
    fs::permissions(dir_ / "closed", fs::perms::owner_all);
    // No temporary file is left anywhere.
    for (const auto& e : fs::recursive_directory_iterator(dir_))
        EXPECT_EQ(e.path().filename().string().find("midlane"), std::string::npos) << e.path();
}

// A conversion killed half-way leaves its temporary beside the destination;
// the next conversion to that destination removes it. A temporary another
// conversion is still writing (it keeps it locked) stays, and so does
// whatever belongs to another destination or only looks like a temporary.
TEST_F(ReplacingWrite, RemovesTheTemporariesOfKilledConversions)
{
    Log().recording = false;
    const fs::path killed = dir_ / "out.mid.midlane-999999-0";
    const fs::path killedToo = dir_ / "out.mid.midlane-1-7";
    const fs::path live = dir_ / "out.mid.midlane-2-0";
    const std::vector<fs::path> kept{live, dir_ / "other.mid.midlane-999999-0", dir_ / "out.mid.midlane-notes",
                                     dir_ / "out.mid.midlane-1-x", dir_ / "xout.mid.midlane-1-0"};
    for (const fs::path& p : {killed, killedToo})
        std::ofstream(p) << "half";
    for (const fs::path& p : kept)
        std::ofstream(p) << "keep";
    const int held = ::open(live.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    ASSERT_EQ(midlane::WriteFileReplacing(target_.c_str(), {'n', 'e', 'w'}), MIDLANE_SUCCESS);
    ::close(held);
    EXPECT_EQ(Contents(), "new");
    EXPECT_FALSE(fs::exists(killed));
    EXPECT_FALSE(fs::exists(killedToo));
    for (const fs::path& p : kept)
        EXPECT_TRUE(fs::exists(p)) << p;
}

// A source that is no regular file (a pipe, a folder) is refused at once:
// nothing waits in open() for a writer.
TEST_F(ReplacingWrite, OnlyARegularFileIsASource)
{
    Log().recording = false;
    ASSERT_EQ(::mkfifo((dir_ / "pipe.mid").c_str(), 0600), 0);
    for (const fs::path& p : {dir_ / "pipe.mid", dir_, dir_ / "missing.mid"}) {
        midlane::SourceFile source;
        EXPECT_FALSE(source.Open(p.c_str())) << p;
    }
    midlane::SourceFile source;
    EXPECT_TRUE(source.Open(target_.c_str()));
}

}  // namespace
