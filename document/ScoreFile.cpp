#include "document/ScoreFile.h"

#include "platform/files/RegularFile.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringIds.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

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
    int err = 0;
    const int fd = OpenRegularFileForReading(path, err);
    if (fd < 0) {
        // A pipe or a device is there but is no score; a folder, as a
        // missing file, cannot be opened as a file at all.
        if (err != EINVAL)
            ShowMessageBox(IDS_FILE_NOT_FOUND, MB_OK | MB_ICONSTOP);
        return scoreFileUnknown;
    }
    uint8_t head[8] = {};
    size_t got = 0;
    while (got < sizeof head) {
        const ssize_t n = ::read(fd, head + got, sizeof head - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += size_t(n);
    }
    struct stat st {};
    const uint64_t length = ::fstat(fd, &st) == 0 ? uint64_t(st.st_size) : got;
    ::close(fd);
    return GetScoreFileKind(std::span<const uint8_t>(head, got), length);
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

std::string ScoreTitleOfPath(const std::string& path)
{
    std::string name = path.substr(FileNameStart(path));
    if (name.size() > 4) {
        const std::string ext = name.substr(name.size() - 4);
        if (ext[0] == '.' && (ext[1] | 0x20) == 'q' && (ext[2] | 0x20) == 'n' && (ext[3] | 0x20) == 'd')
            name.resize(name.size() - 4);
    }
    return name;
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

bool WriteFileSafely(const std::string& target, std::span<const uint8_t> bytes, bool keepBackup,
                     std::string& error)
{
    CReplacingFile file;
    return file.Open(target, keepBackup ? &MakeBackupPath : nullptr, error) && file.Write(bytes, error) &&
           file.Commit(error);
}
