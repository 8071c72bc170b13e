#include "platform/files/ReplacingFile.h"

#include "common/FileRules.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

FileFaultHook& FaultHook()
{
    static FileFaultHook hook;
    return hook;
}

// The random part mkstemp fills in.
constexpr size_t RandomLength = 6;
// The second names of a replacement: the previous file and the old backup.
constexpr char PreviousSuffix = 'p';
constexpr char OldBackupSuffix = 'b';

std::string FolderOf(const std::string& path)
{
    const fs::path folder = fs::path(path).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

// The start of every temporary name of one target: hidden, and the same
// length whatever the target's name.
std::string TemporaryPrefix(const std::string& target)
{
    uint32_t hash = 2166136261u;  // FNV-1a
    for (unsigned char c : fs::path(target).filename().string()) {
        hash ^= c;
        hash *= 16777619u;
    }
    char text[16];
    std::snprintf(text, sizeof text, ".~%08x.", hash);
    return text;
}

// Whether another writer holds this temporary: it keeps it locked while it
// lives, and the lock dies with its process.
bool IsHeldByAWriter(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// Removes what a killed replacement of the same target left in the folder:
// temporaries and second names whose writer no longer lives.
void RemoveLeftovers(const std::string& folder, const std::string& prefix)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const size_t base = prefix.size() + RandomLength;
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        if (name.size() == base ||
            (name.size() == base + 1 && (name.back() == PreviousSuffix || name.back() == OldBackupSuffix)))
            names.push_back(name);
    }
    ::closedir(dir);
    for (const std::string& name : names) {
        const std::string base = folder + "/" + name.substr(0, prefix.size() + RandomLength);
        if (!IsHeldByAWriter(base))
            ::unlink((folder + "/" + name).c_str());
    }
}

// A second name for an existing file: a hard link, or a copy where the
// file system has none.
bool KeepUnderName(const std::string& from, const std::string& to, FileWriteStep step)
{
    if (FileFaultInjected(step))
        return false;
    if (::link(from.c_str(), to.c_str()) == 0)
        return true;
    std::error_code ec;
    if (!fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec)) {
        errno = ec.value() ? ec.value() : EIO;
        return false;
    }
    return true;
}

bool Rename(const std::string& from, const std::string& to, FileWriteStep step)
{
    if (FileFaultInjected(step))
        return false;
    return std::rename(from.c_str(), to.c_str()) == 0;
}

// The temporaries of the replacements under way in this process.
struct LiveTemporaries {
    std::mutex mutex;
    std::set<std::string> paths;
};
LiveTemporaries& Live()
{
    // Never destroyed: a program may end while a replacement is under way.
    static auto* live = new LiveTemporaries;
    return *live;
}
void NoteLive(const std::string& path, bool live)
{
    LiveTemporaries& l = Live();
    std::lock_guard lock(l.mutex);
    if (live)
        l.paths.insert(path);
    else
        l.paths.erase(path);
}

}  // namespace

FileFaultHook SetFileFaultHook(FileFaultHook hook)
{
    return std::exchange(FaultHook(), std::move(hook));
}

bool FileFaultInjected(FileWriteStep step)
{
    if (FaultHook() && FaultHook()(step)) {
        errno = step == FileWriteStep::write ? ENOSPC : EIO;
        return true;
    }
    return false;
}

std::string ResolveFileLinks(const std::string& path, int& err)
{
    std::string target = file_rules::ResolveLinks(path, [](const std::string& from, const std::string& link) {
        return (fs::path(from).parent_path() / fs::path(link)).string();
    });
    err = target.empty() ? ELOOP : 0;
    return target;
}

std::string DescribeFileError(const std::string& what, const std::string& path, int err)
{
    return what + " \"" + path + "\": " + std::strerror(err);
}

bool MayWriteFile(const std::string& path, int* err)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (err)
            *err = errno;
        return false;
    }
    return file_rules::MayWrite(path, st, err);
}

void DiscardLiveTemporaries()
{
    LiveTemporaries& l = Live();
    std::lock_guard lock(l.mutex);
    for (const std::string& path : l.paths)
        ::unlink(path.c_str());
    l.paths.clear();
}

CReplacingFile::~CReplacingFile()
{
    Discard();
}

bool CReplacingFile::Fail(const std::string& what, int err, std::string& error)
{
    m_lastError = err;
    error = DescribeFileError(what, m_path, err);
    Discard();
    return false;
}

bool CReplacingFile::Open(const std::string& path, BackupNamer backupName, std::string& error)
{
    Discard();
    m_path = path;
    m_backupName = backupName;
    int err = 0;
    m_target = ResolveFileLinks(path, err);
    if (m_target.empty())
        return Fail("Cannot write", err, error);
    const std::string folder = FolderOf(m_target);
    struct stat st {};
    if (::stat(m_target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return Fail("Cannot write", EISDIR, error);
        // Renaming over a device or a pipe would take its name away.
        if (!S_ISREG(st.st_mode))
            return Fail("Cannot write", EINVAL, error);
        // A file that is moved aside to its backup is not written; any
        // other must be one the user may write.
        if (!m_backupName && !MayWriteFile(m_target, &err))
            return Fail("Cannot write", err, error);
    }
    struct stat folderStat {};
    if (::stat(folder.c_str(), &folderStat) != 0)
        return Fail("Cannot create", errno, error);
    if (!S_ISDIR(folderStat.st_mode))
        return Fail("Cannot create", ENOTDIR, error);
    if (!MayWriteFile(folder, &err))
        return Fail("Cannot create", err, error);

    const std::string prefix = TemporaryPrefix(m_target);
    RemoveLeftovers(folder, prefix);
    std::string pattern = folder + "/" + prefix + std::string(RandomLength, 'X');
    if (FileFaultInjected(FileWriteStep::createTemporary))
        return Fail("Cannot create", errno, error);
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return Fail("Cannot create", errno, error);
    m_fd = fd;
    m_temp = pattern;
    NoteLive(m_temp, true);
    // Held while this replacement lives, so no other start takes it for a
    // leftover; a file system without locks only loses that protection.
    ::flock(m_fd, LOCK_EX | LOCK_NB);
    return true;
}

bool CReplacingFile::Write(std::span<const uint8_t> bytes, std::string& error)
{
    if (m_fd < 0)
        return Fail("Cannot write", EBADF, error);
    // In pieces, as a buffered stream writes them.
    constexpr size_t chunk = 64 * 1024;
    for (size_t done = 0; done < bytes.size();) {
        const size_t n = std::min(chunk, bytes.size() - done);
        const ssize_t wrote = FileFaultInjected(FileWriteStep::write) ? -1 : ::write(m_fd, bytes.data() + done, n);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return Fail("Cannot write", wrote < 0 ? errno : ENOSPC, error);
        done += size_t(wrote);
    }
    return true;
}

bool CReplacingFile::Commit(std::string& error)
{
    if (m_fd < 0)
        return Fail("Cannot write", EBADF, error);
    if (FileFaultInjected(FileWriteStep::sync) || ::fsync(m_fd) != 0)
        return Fail("Cannot write", errno, error);
    // The new file keeps the permissions of the one it replaces, or gets
    // those of any new file.
    struct stat previousStat {};
    if (::stat(m_target.c_str(), &previousStat) == 0) {
        ::fchmod(m_fd, previousStat.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(m_fd, 0666 & ~mask);
    }
    // The lock stays with a second descriptor until the renames are done.
    const int lockFd = ::dup(m_fd);
    const bool injected = FileFaultInjected(FileWriteStep::close);
    const bool closeFailed = ::close(m_fd) != 0 || injected;
    const int closeErr = injected ? EIO : errno;
    m_fd = lockFd;
    if (closeFailed)
        return Fail("Cannot write", closeErr, error);

    std::error_code ec;
    const bool rotate = m_backupName && fs::exists(m_target, ec);
    const std::string backup = rotate ? m_backupName(m_target) : std::string();
    std::string previous, oldBackup;
    auto failRotation = [&](int err) {
        ::unlink(previous.c_str());
        if (!oldBackup.empty())
            ::unlink(oldBackup.c_str());
        return Fail("Cannot make the backup of", err, error);
    };
    if (rotate) {
        // Both the previous file and the old backup keep a second name
        // until the new file is in place, so either can be put back.
        previous = m_temp + PreviousSuffix;
        if (!KeepUnderName(m_target, previous, FileWriteStep::keepPrevious))
            return failRotation(errno);
        if (fs::exists(backup, ec)) {
            oldBackup = m_temp + OldBackupSuffix;
            if (!KeepUnderName(backup, oldBackup, FileWriteStep::keepOldBackup))
                return failRotation(errno);
        }
        if (!Rename(previous, backup, FileWriteStep::rotateBackup))
            return failRotation(errno);
    }
    if (!Rename(m_temp, m_target, FileWriteStep::replace)) {
        const int err = errno;
        if (rotate) {
            // Put the old backup back (or remove the copy that took its
            // name when there was none).
            if (!oldBackup.empty())
                std::rename(oldBackup.c_str(), backup.c_str());
            else
                ::unlink(backup.c_str());
        }
        return Fail("Cannot write", err, error);
    }
    if (!oldBackup.empty())
        ::unlink(oldBackup.c_str());
    file_rules::SyncFolder(FolderOf(m_target));
    NoteLive(m_temp, false);
    m_temp.clear();
    ::close(m_fd);
    m_fd = -1;
    return true;
}

void CReplacingFile::Discard()
{
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());
        NoteLive(m_temp, false);
    }
    m_temp.clear();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}
