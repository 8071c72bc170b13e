// File access of the library: reading the source whole, and writing the
// destination so that a failure never harms a file that was there before.
#pragma once

#include "midiconv/midlane.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace midlane {

class SourceFile {
public:
    SourceFile() = default;
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;
    ~SourceFile();

    // Opens an existing regular file; false for anything else, at once.
    bool Open(const char* path);
    // Reads up to count bytes from the start; answers how many were read.
    size_t ReadHead(uint8_t* out, size_t count);
    // The whole file, by its size; false when fewer bytes could be read.
    bool ReadAll(std::vector<uint8_t>& out);

private:
    int fd_ = -1;
};

// Writes size bytes to the open file, going on after interruptions; answers
// how many were written (fewer when the file takes no more).
size_t WriteFully(int fd, const uint8_t* data, size_t size);

// Writes bytes to a new file beside the file path names (symbolic links
// followed, so a link stays and the file it names is replaced) and renames
// it over that file. Answers 1; 4 when the file cannot be created or put in
// place, or the destination may not be replaced: it is not a regular file
// (a device, a pipe, a folder), or by its mode and owner not the user's to
// write, or in a folder the user may not write (the super-user is held to
// the modes too); 8 when it cannot be written in full. On failure the new
// file is removed and the destination left as it was.
ConvertResult WriteFileReplacing(const char* path, const std::vector<uint8_t>& bytes);

}  // namespace midlane
