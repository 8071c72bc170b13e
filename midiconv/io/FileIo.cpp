#include "midiconv/io/FileIo.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace midlane {

SourceFile::~SourceFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool SourceFile::Open(const char* path)
{
    fd_ = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        return false;
    struct stat st;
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

// The folder's entry for the renamed file; a folder that cannot be synced
// changes nothing about the result, the file itself is on the disk.
void SyncFolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0              ? "/"
                                                         : path.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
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
    // The new file is made in the destination's folder so that the rename
    // replaces the old file in one step.
    const std::string target(path);
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = target + ".midlane-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return MIDLANE_DEST_NOT_CREATED;
    // A file that is replaced keeps its permissions.
    struct stat old;
    if (::stat(path, &old) == 0 && S_ISREG(old.st_mode))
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
    SyncFolderOf(target);
    return MIDLANE_SUCCESS;
}

}  // namespace midlane
