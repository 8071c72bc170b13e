#pragma once
// The score file at the top level: the kind check of a file about to be
// opened, the progress of a read or write in progress, the name of the
// ".bak" copy, and the crash-safe writing of a file.
#include "platform/files/ReplacingFile.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>

// Answers of GetScoreFileKind.
enum ScoreFileKind {
    scoreFileUnknown = 0,  // unrecognised or unreadable
    scoreFileEmpty = 1,
    scoreFileVersion2 = 2,
    scoreFileRevision0 = 3,
    scoreFileRevision1 = 4,
    scoreFileRevision2 = 5,
};

// The magic of this format and the first of the three version-2 magics.
constexpr uint8_t ScoreFileMagic[4] = {'q', 'n', 'd', '3'};
constexpr uint32_t Version2Magic = 0x74B3E289u;
constexpr uint8_t ScoreFileVersionTag[4] = {'-', 'v', ':', 'a'};

// A file that cannot be opened shows "File not found!" and answers 0.
int GetScoreFileKind(const std::string& path);
// The kind of the first bytes of a file (of its whole length when fewer
// than eight); the same answers without the message.
int GetScoreFileKind(std::span<const uint8_t> head, uint64_t length);
// The revision a version tag gives (0, 1, 2), -1 for none.
int RevisionOfVersionTag(const uint8_t tag[4]);

// The progress of the one read or write in progress: a bar to set, its
// position and the position it reaches with the last system. An empty bar
// means no indicator is open.
struct ScoreIoProgress {
    std::function<void(int position)> bar;
    int position = 0;
    int end = 1000;
    bool IsOpen() const { return static_cast<bool>(bar); }
    // After one of systemsLeft systems (this one counted): the position
    // moves a like share of the way left and the bar shows it.
    void Advance(int systemsLeft);
    // The share in percent of the way left that an open's reading of the
    // records takes; the format of the systems read takes the rest, since
    // the window shows only after both (about their times in a long score).
    static constexpr int RecordsShare = 30;
};
ScoreIoProgress& GetScoreIoProgress();
// Opens the program's own progress indicator with the text of messageId,
// answering its bar; the shell installs the real one. Without one, the bar
// does nothing.
using ScoreProgressOpener = std::function<std::function<void(int)>(unsigned messageId)>;
ScoreProgressOpener SetScoreProgressOpener(ScoreProgressOpener opener);
// While it lives, a read or write has an indicator: the open one, or its
// own with the message (closed again at the end). Every way out clears the
// progress state it set up.
class ScoreProgressScope {
public:
    explicit ScoreProgressScope(unsigned messageId);
    ~ScoreProgressScope();
    ScoreProgressScope(const ScoreProgressScope&) = delete;
    ScoreProgressScope& operator=(const ScoreProgressScope&) = delete;

private:
    bool m_own;
};

// The name of the ".bak" copy: the part of the file name from its last "."
// replaced by ".bak", or ".bak" appended. The folder part is never cut.
std::string MakeBackupPath(const std::string& path);
// A score's title from its path: the file name without the extension
// ".qnd" (in any case); a name that is only the extension stays whole.
std::string ScoreTitleOfPath(const std::string& path);
// Whether the file name's extension is ".bak", in any case.
bool HasBackupExtension(const std::string& path);

// Writes the bytes to a temporary file in the target's folder, syncs it
// and renames it over the target (CReplacingFile: links followed, a file
// the user may not write refused). With keepBackup and an existing target,
// the previous file becomes MakeBackupPath(target) first. A failure at any
// step leaves the target and its ".bak" as they were and removes what this
// call created; error then holds the system's message. Tests fail its
// steps through SetFileFaultHook.
bool WriteFileSafely(const std::string& target, std::span<const uint8_t> bytes, bool keepBackup,
                     std::string& error);
