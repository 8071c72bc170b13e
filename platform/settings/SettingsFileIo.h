#pragma once
// Bounded reads and atomic writes for the settings files: a settings file is
// small, so a huge or special file (a device, a pipe) is never read whole,
// and a crash during a write never leaves half a file behind.
#include <cstddef>
#include <cstdint>
#include <string>

// Settings files are read up to this size; anything beyond is ignored.
constexpr std::size_t MaxSettingsFileBytes = 8u << 20;

// What identifies one version of a file on disk, so that a parsed copy can
// be reused until the file changes.
struct FileStamp {
    bool exists = false;
    int64_t size = 0;
    int64_t modifiedNs = 0;
    uint64_t inode = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
FileStamp GetFileStamp(const std::string& path);

// Reads at most maxBytes of a regular file. False (and an empty text) when
// the file is missing, not a regular file or unreadable.
bool ReadFileBounded(const std::string& path, std::string& text,
                     std::size_t maxBytes = MaxSettingsFileBytes);

// Writes the text to a temporary file in the same folder and renames it over
// the path (a file replacement: links followed, a leftover of a killed write
// removed), creating the folder when needed. False when any step fails; the
// old file then stays as it was.
bool WriteFileAtomically(const std::string& path, const std::string& text);
