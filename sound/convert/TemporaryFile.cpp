#include "sound/convert/TemporaryFile.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

std::string CTemporaryFile::Folder()
{
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    if (ec || folder.empty())
        folder = "/tmp";
    return folder.string();
}

CTemporaryFile::CTemporaryFile(const std::string& prefix)
{
    std::string pattern = Folder();
    if (!pattern.empty() && pattern.back() != '/')
        pattern += '/';
    pattern += prefix + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0)
        return;
    close(fd);
    m_path = name.data();
}

CTemporaryFile::~CTemporaryFile()
{
    Remove();
}

void CTemporaryFile::Remove()
{
    if (m_path.empty())
        return;
    std::remove(m_path.c_str());
    m_path.clear();
}
