#include "platform/files/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

int KindError(mode_t mode)
{
    if (S_ISREG(mode))
        return 0;
    return S_ISDIR(mode) ? EISDIR : EINVAL;
}

}  // namespace

int OpenRegularFileForReading(const std::string& path, int& err)
{
    err = 0;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        err = errno;
        return -1;
    }
    if ((err = KindError(st.st_mode)) != 0)
        return -1;
    // O_NONBLOCK: a pipe that took the file's name since the look above
    // must not hold the open; for a regular file it changes nothing.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        err = errno == ENXIO ? EINVAL : errno;
        return -1;
    }
    if (::fstat(fd, &st) != 0 || (err = KindError(st.st_mode)) != 0) {
        if (err == 0)
            err = errno;
        ::close(fd);
        return -1;
    }
    return fd;
}

bool ReadRegularFile(const std::string& path, std::vector<uint8_t>& bytes, int& err, std::size_t maxBytes)
{
    bytes.clear();
    const int fd = OpenRegularFileForReading(path, err);
    if (fd < 0)
        return false;
    struct stat st {};
    ::fstat(fd, &st);
    // The size is a hint: a file that grows or shrinks while it is read
    // gives what the reads found, up to the limit.
    std::size_t want = st.st_size > 0 ? std::size_t(st.st_size) : 0;
    if (want > maxBytes)
        want = maxBytes;
    bytes.reserve(want);
    uint8_t chunk[64 * 1024];
    while (bytes.size() < maxBytes) {
        const std::size_t ask = std::min(sizeof chunk, maxBytes - bytes.size());
        const ssize_t n = ::read(fd, chunk, ask);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            err = errno;
            ::close(fd);
            bytes.clear();
            return false;
        }
        if (n == 0)
            break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    ::close(fd);
    return true;
}
