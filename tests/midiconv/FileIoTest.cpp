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

}  // namespace
