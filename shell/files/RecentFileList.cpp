#include "shell/files/RecentFileList.h"

#include "document/ScoreFile.h"
#include "platform/settings/Settings.h"
#include "shell/files/DocTemplate.h"

#include <algorithm>

void CRecentFileList::Add(const std::string& path)
{
    if (path.empty())
        return;
    const std::string canonical = CanonicalDocumentPath(path);
    m_paths.erase(std::remove_if(m_paths.begin(), m_paths.end(),
                                 [&](const std::string& p) { return CanonicalDocumentPath(p) == canonical; }),
                  m_paths.end());
    m_paths.insert(m_paths.begin(), canonical);
    if (int(m_paths.size()) > Size)
        m_paths.resize(Size);
}

void CRecentFileList::Remove(int index)
{
    if (index >= 0 && index < GetCount())
        m_paths.erase(m_paths.begin() + index);
}

std::string CRecentFileList::PathOfCommand(unsigned id) const
{
    if (id < ID_FILE_MRU_FIRST || id > ID_FILE_MRU_LAST)
        return std::string();
    const int index = int(id - ID_FILE_MRU_FIRST);
    return index < GetCount() ? m_paths[index] : std::string();
}

std::string CRecentFileList::MenuText(int index) const
{
    if (index < 0 || index >= GetCount())
        return std::string();
    return "&" + std::to_string(index + 1) + " " + ScoreTitleOfPath(m_paths[index]);
}

void CRecentFileList::ReadList()
{
    m_paths.clear();
    for (int i = 0; i < Size; ++i) {
        std::string p = ReadSettingString(Section, "File" + std::to_string(i + 1), std::string());
        if (!p.empty())
            m_paths.push_back(p);
    }
}

void CRecentFileList::WriteList() const
{
    for (int i = 0; i < Size; ++i)
        WriteSettingString(Section, "File" + std::to_string(i + 1), i < GetCount() ? m_paths[i] : std::string());
}
