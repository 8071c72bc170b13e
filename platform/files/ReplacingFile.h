#pragma once
// Replacing a file so that no failure and no crash can leave it half
// written: the new contents go to a temporary file in the target's folder,
// are synced to the disk and take the target's name only when complete.
//
// - The temporary name is short and of fixed length (a hidden name made
//   from a hash of the target's name), so a file whose name fills the
//   folder's limit can be replaced too.
// - A symbolic link is followed: the file it names is replaced, the link
//   stays.
// - A target the user may not write is refused, unless it is only moved
//   aside to a backup name; the user's right is read from the file's mode
//   and owner, since the super-user passes every permission check.
// - A temporary that a killed process left behind is removed by the next
//   replacement of the same file (a living writer keeps its temporary
//   locked, so it is never taken for such a leftover).
#include <cstdint>
#include <functional>
#include <span>
#include <string>

// The steps of a replacement, each one call to the system.
enum class FileWriteStep {
    createTemporary,
    write,          // also: the check that another writer's output is complete
    sync,
    close,
    keepPrevious,   // a second name for the file about to become the backup
    keepOldBackup,  // a second name for the old backup, to restore it
    rotateBackup,   // previous file -> backup name
    replace,        // temporary file -> target
};
// Tests: asked before each step; answering true makes the step fail as the
// disk would (a failed write as a full disk, any other step as an I/O error).
using FileFaultHook = std::function<bool(FileWriteStep)>;
FileFaultHook SetFileFaultHook(FileFaultHook hook);
// Whether the hook fails this step; errno then holds the failure.
bool FileFaultInjected(FileWriteStep step);

// The file that writing to path reaches: symbolic links followed to a file
// or to a name no file has yet. Empty with err set for a loop of links.
std::string ResolveFileLinks(const std::string& path, int& err);

// "<what> "<path>": <the system's message for err>".
std::string DescribeFileError(const std::string& what, const std::string& path, int err);

// The backup name of a target (the file the previous version moves to).
using BackupNamer = std::string (*)(const std::string& target);

class CReplacingFile {
public:
    CReplacingFile() = default;
    // An uncommitted replacement is discarded: the target stays as it was.
    ~CReplacingFile();
    CReplacingFile(const CReplacingFile&) = delete;
    CReplacingFile& operator=(const CReplacingFile&) = delete;

    // Prepares the replacement of path. With a backup namer an existing
    // target is kept under its backup name at Commit. False, with error
    // set, when the target or its folder may not be written.
    bool Open(const std::string& path, BackupNamer backupName, std::string& error);
    // Appends the bytes to the temporary file.
    bool Write(std::span<const uint8_t> bytes, std::string& error);
    // Syncs and closes the temporary file, keeps the previous file under
    // its backup name and renames the temporary over the target. Any
    // failure leaves the target and its backup as they were and removes
    // whatever this replacement made.
    bool Commit(std::string& error);
    // Drops the temporary file; the target stays as it was.
    void Discard();

    // The file being replaced (links followed) and where its new contents
    // go; another writer (a printer's file output) may write to that path.
    const std::string& Target() const { return m_target; }
    const std::string& TemporaryPath() const { return m_temp; }
    bool IsOpen() const { return m_fd >= 0; }
    // The system's error number of the last failure (EACCES for a target
    // the user may not write).
    int LastError() const { return m_lastError; }

private:
    bool Fail(const std::string& what, int err, std::string& error);

    std::string m_path;    // as the caller named it, for messages
    std::string m_target;  // links followed
    std::string m_temp;
    BackupNamer m_backupName = nullptr;
    int m_fd = -1;
    int m_lastError = 0;
};

// Removes the temporaries of every replacement still under way in this
// process, for a program that must end at once.
void DiscardLiveTemporaries();

// Whether the user may write an existing file (or create files in an
// existing folder): its mode for the user's owner and group classes, and the
// system's answer for everything else (access lists, read-only mounts).
// With err, a refusal's reason: the system's, or EACCES from the mode.
bool MayWriteFile(const std::string& path, int* err = nullptr);
