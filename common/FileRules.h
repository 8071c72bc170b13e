#pragma once
// The rules by which a file is replaced, shared by the program's file
// replacement and Midlane's: the walk along symbolic links, whether the user
// may write a file or folder, and the sync of a folder after a rename.
// Header-only over the system's calls, so Midlane links nothing of the
// program.
#include <fcntl.h>
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace file_rules {

// Links a path may pass through before it counts as a loop, as the system
// counts them.
constexpr int MaxLinks = 40;

// The file that writing to path reaches: symbolic links followed to a file
// or to a name no file has yet; join(current, link) places a relative link
// beside the link it was read from. Empty for a loop of links.
template <class Join>
std::string ResolveLinks(const std::string& path, Join join)
{
    std::string current = path;
    for (int links = 0; links <= MaxLinks; ++links) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        std::vector<char> buffer(size_t(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t n = ::readlink(current.c_str(), buffer.data(), buffer.size());
        if (n < 0 || size_t(n) >= buffer.size())
            return current;
        const std::string link(buffer.data(), size_t(n));
        current = !link.empty() && link[0] == '/' ? link : join(current, link);
    }
    return std::string();
}

inline bool InGroup(gid_t gid)
{
    if (gid == ::getegid())
        return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(size_t(count), 0);
    const int got = ::getgroups(count, groups.data());
    for (int i = 0; i < got; ++i)
        if (groups[size_t(i)] == gid)
            return true;
    return false;
}

// Whether the user may write an existing file or folder, st its status. The
// system's own answer covers access lists and read-only mounts, but says
// yes to the super-user whatever the mode; the mode and owner decide for it
// as for anyone else. With err, a refusal's reason: the system's (EROFS for
// a read-only file system), or EACCES from the mode.
inline bool MayWrite(const std::string& path, const struct stat& st, int* err = nullptr)
{
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
        if (err)
            *err = errno;
        return false;
    }
    if (::geteuid() != 0)
        return true;
    bool may;
    if (st.st_uid == ::geteuid())
        may = (st.st_mode & S_IWUSR) != 0;
    else if (InGroup(st.st_gid))
        may = (st.st_mode & S_IWGRP) != 0;
    else
        may = (st.st_mode & S_IWOTH) != 0;
    if (!may && err)
        *err = EACCES;
    return may;
}

// The folder's entry for a renamed file; a folder that cannot be synced
// changes nothing about the result, the file itself is on the disk.
inline void SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace file_rules
