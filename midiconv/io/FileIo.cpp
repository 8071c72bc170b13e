#include "midiconv/io/FileIo.h"

#include "common/FileRules.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace midlane {

SourceFile::~SourceFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool SourceFile::Open(const char* path)
{
    // Only a regular file: a pipe is not opened at all (the open would wait
    // for a writer), and O_NONBLOCK keeps one put there since the look from
    // holding the open.
    struct stat st;
    if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    fd_ = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0)
        return false;
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    return true;
}

namespace {

size_t ReadAt(int fd, uint8_t* out, size_t count, off_t offset)
{
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd, out + done, count - done, offset + off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    return done;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Whether a new file may take the target's name: the target, when there is
// one, is a regular file the user may write (renaming over a device or a
// pipe would take its name away), and its folder one the user may write.
bool MayReplace(const std::string& target)
{
    struct stat st;
    if (::stat(target.c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || !file_rules::MayWrite(target, st)))
        return false;
    const std::string folder = FolderOf(target);
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && file_rules::MayWrite(folder, st);
}

// "NAME.midlane-PID-N": the temporary a conversion writes beside NAME.
constexpr char TemporaryMark[] = ".midlane-";

std::string TemporaryName(const std::string& target, int attempt)
{
    return target + TemporaryMark + std::to_string(::getpid()) + "-" + std::to_string(attempt);
}

bool IsTemporaryOf(const std::string& name, const std::string& targetName)
{
    const std::string start = targetName + TemporaryMark;
    if (name.compare(0, start.size(), start) != 0)
        return false;
    const std::string rest = name.substr(start.size());
    const size_t dash = rest.find('-');
    auto digits = [](const std::string& s) {
        return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
    };
    return dash != std::string::npos && digits(rest.substr(0, dash)) && digits(rest.substr(dash + 1));
}

// Whether a conversion is still writing this temporary: it keeps it locked
// while it lives, and the lock dies with its process.
bool IsHeldByAWriter(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// Removes the temporaries that killed conversions to the same target left
// beside it, by the rule the program's own file replacement follows.
void RemoveLeftovers(const std::string& target)
{
    const std::string folder = FolderOf(target);
    const size_t slash = target.rfind('/');
    const std::string targetName = slash == std::string::npos ? target : target.substr(slash + 1);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir))
        if (IsTemporaryOf(entry->d_name, targetName))
            names.push_back(entry->d_name);
    ::closedir(dir);
    for (const std::string& name : names) {
        const std::string path = folder + "/" + name;
        struct stat st;
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !IsHeldByAWriter(path))
            ::unlink(path.c_str());
    }
}

}  // namespace

size_t SourceFile::ReadHead(uint8_t* out, size_t count)
{
    return ReadAt(fd_, out, count, 0);
}

bool SourceFile::ReadAll(std::vector<uint8_t>& out)
{
    struct stat st;
    if (::fstat(fd_, &st) != 0 || st.st_size < 0)
        return false;
    out.resize(size_t(st.st_size));
    return ReadAt(fd_, out.data(), out.size(), 0) == out.size();
}

size_t WriteFully(int fd, const uint8_t* data, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    return done;
}

ConvertResult WriteFileReplacing(const char* path, const std::vector<uint8_t>& bytes)
{
    // The file the destination names (links followed): the new file is
    // made in its folder, so that the rename replaces it in one step and a
    // link keeps pointing at it.
    const std::string target = file_rules::ResolveLinks(
        path, [](const std::string& from, const std::string& link) { return FolderOf(from) + "/" + link; });
    if (target.empty() || !MayReplace(target))
        return MIDLANE_DEST_NOT_CREATED;
    RemoveLeftovers(target);
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = TemporaryName(target, attempt);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return MIDLANE_DEST_NOT_CREATED;
    // Held while the file is written, so that another conversion does not
    // take it for a leftover; the lock goes with the descriptor.
    ::flock(fd, LOCK_EX | LOCK_NB);
    // A file that is replaced keeps its permissions.
    struct stat old;
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777);
    const size_t done = WriteFully(fd, bytes.data(), bytes.size());
    // The bytes reach the disk before the new file takes the old one's name,
    // so a crash never leaves a short file in its place.
    const bool synced = done == bytes.size() && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed) {
        ::unlink(temp.c_str());
        return MIDLANE_WRITE_ERROR;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return MIDLANE_DEST_NOT_CREATED;
    }
    file_rules::SyncFolder(FolderOf(target));
    return MIDLANE_SUCCESS;
}

}  // namespace midlane
