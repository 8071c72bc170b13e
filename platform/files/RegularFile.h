#pragma once
// Reading a file that the user named (a score, a gallery, a sound map, a
// settings file): only a regular file is read. A pipe, a device or a socket
// in its place is refused at once, without opening it, so that no open()
// waits for a writer and no device is touched; one put there between the
// look and the open is refused too, since the open never waits.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

// A descriptor open for reading on the regular file at path, or -1 with err
// set: the system's error, EISDIR for a folder, EINVAL for anything else
// that is not a regular file (a pipe, a device, a socket).
int OpenRegularFileForReading(const std::string& path, int& err);

// Reads at most maxBytes of the regular file at path into bytes. False with
// err set when it cannot be opened as such or a read fails.
bool ReadRegularFile(const std::string& path, std::vector<uint8_t>& bytes, int& err,
                     std::size_t maxBytes = std::numeric_limits<std::size_t>::max());
