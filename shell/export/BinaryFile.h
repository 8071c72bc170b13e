#pragma once
// A binary file of the exports: every failure to open, read, write, seek or
// close throws CFileError naming the file, so a command catches one type
// and reports it once. A file made for the user replaces its target as a
// score's save does: the bytes go to a temporary beside it, which takes the
// target's name at Close; a failure or a file never closed leaves the
// target as it was, and a target the user may not write is refused.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

class CReplacingFile;

struct CFileError : std::runtime_error {
    CFileError(const std::string& path, int error);
    std::string path;
    int error;  // errno at the failure, 0 for a short read
};

class CBinaryFile {
public:
    // Create: a scratch file of the program's own, written in place.
    // Replace: a file for the user, replaced crash-safely.
    enum class Mode { Read, Create, Replace };
    CBinaryFile(const std::string& path, Mode mode);
    ~CBinaryFile();
    CBinaryFile(const CBinaryFile&) = delete;
    CBinaryFile& operator=(const CBinaryFile&) = delete;

    void Write(const void* data, size_t size);
    void WriteU16(uint16_t value);
    void WriteU32(uint32_t value);
    // Exactly size bytes or an error.
    void Read(void* data, size_t size);
    uint32_t ReadU32At(uint64_t offset);
    uint16_t ReadU16At(uint64_t offset);
    void Seek(uint64_t offset);
    uint64_t Tell();
    uint64_t Length();
    // Flushes and closes, and puts a replacement in place; an error here (a
    // full disk) throws too.
    void Close();
    const std::string& Path() const { return m_path; }

private:
    [[noreturn]] void Fail(int error) const;
    std::string m_path;
    std::FILE* m_file = nullptr;
    std::unique_ptr<CReplacingFile> m_replacing;
};
