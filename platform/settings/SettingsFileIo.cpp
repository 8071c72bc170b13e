#include "platform/settings/SettingsFileIo.h"

#include "platform/files/RegularFile.h"
#include "platform/files/ReplacingFile.h"

#include <sys/stat.h>

#include <filesystem>
#include <span>
#include <system_error>
#include <vector>

FileStamp GetFileStamp(const std::string& path)
{
    struct stat st {};
    FileStamp stamp;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return stamp;
    stamp.exists = true;
    stamp.size = st.st_size;
    stamp.modifiedNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.inode = st.st_ino;
    return stamp;
}

bool ReadFileBounded(const std::string& path, std::string& text, std::size_t maxBytes)
{
    text.clear();
    std::vector<uint8_t> bytes;
    int err = 0;
    if (!ReadRegularFile(path, bytes, err, maxBytes))
        return false;
    text.assign(bytes.begin(), bytes.end());
    return true;
}

bool WriteFileAtomically(const std::string& path, const std::string& text)
{
    std::filesystem::path target(path);
    std::error_code ec;
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), ec);
    // The file replacement's temporaries, so that one a killed write left is
    // removed by the next write of the same file.
    CReplacingFile file;
    std::string error;
    return file.Open(path, nullptr, error) &&
           file.Write(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error) &&
           file.Commit(error);
}
