#include "document/ScoreFile.h"

#include "document/ScoreStrings.h"
#include "platform/ui/MessageBox.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

int RevisionOfVersionTag(const uint8_t tag[4])
{
    if (tag[0] == '/' && tag[1] == 'r' && tag[2] == '0' && tag[3] == '0')
        return 0;
    if (tag[0] == '/' && tag[1] == 'r' && tag[2] == '0' && tag[3] == '1')
        return 1;
    if (tag[0] == '-' && tag[1] == 'v' && tag[2] == ':' && tag[3] >= 'a')
        return 2;
    return -1;
}

int GetScoreFileKind(std::span<const uint8_t> head, uint64_t length)
{
    if (length == 0)
        return scoreFileEmpty;
    if (head.size() < 4)
        return scoreFileUnknown;
    const uint32_t magic = uint32_t(head[0]) | (uint32_t(head[1]) << 8) | (uint32_t(head[2]) << 16) |
                           (uint32_t(head[3]) << 24);
    if (magic - Version2Magic <= 2)
        return scoreFileVersion2;
    if (std::memcmp(head.data(), ScoreFileMagic, 4) != 0 || head.size() < 8)
        return scoreFileUnknown;
    switch (RevisionOfVersionTag(head.data() + 4)) {
    case 0: return scoreFileRevision0;
    case 1: return scoreFileRevision1;
    case 2: return scoreFileRevision2;
    default: return scoreFileUnknown;
    }
}

int GetScoreFileKind(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::error_code ec;
    if (!in || fs::is_directory(path, ec)) {
        ShowMessageBox(IDS_FILE_NOT_FOUND, MB_OK | MB_ICONSTOP);
        return scoreFileUnknown;
    }
    uint8_t head[8] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    const auto got = size_t(in.gcount());
    const uint64_t length = fs::file_size(path, ec);
    return GetScoreFileKind(std::span<const uint8_t>(head, got), ec ? got : length);
}

// Progress.

void ScoreIoProgress::Advance(int systemsLeft)
{
    if (!bar || systemsLeft <= 0)
        return;
    position += (end - position) / systemsLeft;
    bar(position);
}

ScoreIoProgress& GetScoreIoProgress()
{
    static ScoreIoProgress progress;
    return progress;
}

namespace {
ScoreProgressOpener& Opener()
{
    static ScoreProgressOpener opener;
    return opener;
}
}  // namespace

ScoreProgressOpener SetScoreProgressOpener(ScoreProgressOpener opener)
{
    return std::exchange(Opener(), std::move(opener));
}

ScoreProgressScope::ScoreProgressScope(unsigned messageId) : m_own(!GetScoreIoProgress().IsOpen())
{
    if (!m_own)
        return;
    ScoreIoProgress& p = GetScoreIoProgress();
    p.bar = Opener() ? Opener()(messageId) : nullptr;
    if (!p.bar)
        p.bar = [](int) {};
    p.position = 0;
    p.end = 1000;
}

ScoreProgressScope::~ScoreProgressScope()
{
    // The caller that opened the indicator closes it; the state never
    // outlives one read or write either way.
    GetScoreIoProgress() = ScoreIoProgress();
}

// Backup names.

namespace {
// Start of the file-name part of a path.
size_t FileNameStart(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? 0 : slash + 1;
}
}  // namespace

std::string MakeBackupPath(const std::string& path)
{
    const size_t name = FileNameStart(path);
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < name)
        return path + ".bak";
    return path.substr(0, dot) + ".bak";
}

bool HasBackupExtension(const std::string& path)
{
    const size_t name = FileNameStart(path);
    if (path.size() < name + 4)
        return false;
    const std::string ext = path.substr(path.size() - 4);
    return ext[0] == '.' && (ext[1] | 0x20) == 'b' && (ext[2] | 0x20) == 'a' && (ext[3] | 0x20) == 'k';
}

// Crash-safe writing.

namespace {
ScoreFileFaultHook& FaultHook()
{
    static ScoreFileFaultHook hook;
    return hook;
}

// Whether a test wants this step to fail; it then fails as the disk would.
bool Injected(ScoreFileStep step)
{
    if (FaultHook() && FaultHook()(step)) {
        errno = EIO;
        return true;
    }
    return false;
}

std::string Describe(const std::string& what, const std::string& path, int err)
{
    return what + " \"" + path + "\": " + std::strerror(err);
}

// A second name for an existing file: a hard link, or a copy where the
// file system has none.
bool KeepUnderName(const std::string& from, const std::string& to, ScoreFileStep step)
{
    if (Injected(step))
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

bool Rename(const std::string& from, const std::string& to, ScoreFileStep step)
{
    if (Injected(step))
        return false;
    return std::rename(from.c_str(), to.c_str()) == 0;
}

void SyncFolder(const std::string& target)
{
    const fs::path folder = fs::path(target).parent_path();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A name in the target's folder that no file has.
int CreateTemporary(const std::string& target, std::string& name)
{
    name = target + ".tmpXXXXXX";
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    if (Injected(ScoreFileStep::createTemporary))
        return -1;
    const int fd = ::mkstemp(buffer.data());
    if (fd >= 0)
        name.assign(buffer.data());
    return fd;
}
}  // namespace

ScoreFileFaultHook SetScoreFileFaultHook(ScoreFileFaultHook hook)
{
    return std::exchange(FaultHook(), std::move(hook));
}

bool WriteFileSafely(const std::string& target, std::span<const uint8_t> bytes, bool keepBackup,
                     std::string& error)
{
    std::string temp;
    const int fd = CreateTemporary(target, temp);
    if (fd < 0) {
        error = Describe("Cannot create", target, errno);
        return false;
    }
    auto fail = [&](const std::string& what, int err, std::initializer_list<std::string> remove) {
        error = Describe(what, target, err);
        for (const std::string& f : remove)
            ::unlink(f.c_str());
        return false;
    };

    // The data, in pieces as a buffered stream writes them.
    constexpr size_t chunk = 64 * 1024;
    for (size_t done = 0; done < bytes.size();) {
        const size_t n = std::min(chunk, bytes.size() - done);
        ssize_t wrote = Injected(ScoreFileStep::write) ? -1 : ::write(fd, bytes.data() + done, n);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote < 0 || (wrote == 0 && n > 0)) {
            const int err = wrote < 0 ? errno : ENOSPC;
            ::close(fd);
            return fail("Cannot write", err, {temp});
        }
        done += size_t(wrote);
    }
    if (Injected(ScoreFileStep::sync) || ::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        return fail("Cannot write", err, {temp});
    }
    // The new file keeps the permissions of the one it replaces, or gets
    // those of any new file.
    struct stat previousStat;
    if (::stat(target.c_str(), &previousStat) == 0) {
        ::fchmod(fd, previousStat.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    if (Injected(ScoreFileStep::close) || ::close(fd) != 0)
        return fail("Cannot write", errno, {temp});

    std::error_code ec;
    const bool rotate = keepBackup && fs::exists(target, ec);
    const std::string backup = MakeBackupPath(target);
    std::string previous, oldBackup;
    if (rotate) {
        // Both the previous file and the old ".bak" keep a second name
        // until the new file is in place, so either can be put back.
        previous = temp + ".prev";
        if (!KeepUnderName(target, previous, ScoreFileStep::keepPrevious))
            return fail("Cannot make the backup of", errno, {temp, previous});
        if (fs::exists(backup, ec)) {
            oldBackup = temp + ".oldbak";
            if (!KeepUnderName(backup, oldBackup, ScoreFileStep::keepOldBackup))
                return fail("Cannot make the backup of", errno, {temp, previous, oldBackup});
        }
        if (!Rename(previous, backup, ScoreFileStep::rotateBackup)) {
            const int err = errno;
            return fail("Cannot make the backup of", err, {temp, previous, oldBackup});
        }
    }
    if (!Rename(temp, target, ScoreFileStep::replace)) {
        const int err = errno;
        if (rotate) {
            // Put the old ".bak" back (or remove the copy that took its
            // name when there was none).
            if (!oldBackup.empty())
                std::rename(oldBackup.c_str(), backup.c_str());
            else
                ::unlink(backup.c_str());
        }
        return fail("Cannot write", err, {temp, oldBackup});
    }
    if (!oldBackup.empty())
        ::unlink(oldBackup.c_str());
    SyncFolder(target);
    return true;
}
