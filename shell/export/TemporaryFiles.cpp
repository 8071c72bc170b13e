#include "shell/export/TemporaryFiles.h"

#include "shell/export/BinaryFile.h"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

std::string CTemporaryFiles::Folder()
{
    const char* dir = std::getenv("TMPDIR");
    std::string folder = dir && *dir ? dir : "/tmp";
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::string CTemporaryFiles::Make(const std::string& prefix)
{
    std::string pattern = Folder() + "/" + prefix + "XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        return std::string();
    ::close(fd);
    return pattern;
}

CTemporaryFiles::CTemporaryFiles(const std::string& prefix, int count)
{
    for (int i = 0; i < count; ++i) {
        std::string path = Make(prefix);
        if (path.empty()) {
            const int error = errno;
            Remove();
            throw CFileError(Folder() + "/" + prefix + "XXXXXX", error);
        }
        m_paths.push_back(std::move(path));
    }
}

CTemporaryFiles::~CTemporaryFiles() { Remove(); }

void CTemporaryFiles::Remove()
{
    for (const std::string& path : m_paths)
        ::unlink(path.c_str());
    m_paths.clear();
}
