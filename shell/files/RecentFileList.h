#pragma once
// The recent-file list of the File menu: four paths, newest first, kept in
// the profile as "Recent File List"/File1..File4 and shown as the commands
// 57616..57619.
#include <string>
#include <vector>
#include "resources/CommandIds.h"

class CRecentFileList {
public:
    static constexpr int Size = 4;
    static constexpr const char* Section = "Recent File List";

    void Add(const std::string& path);
    void Remove(int index);
    int GetCount() const { return int(m_paths.size()); }
    const std::string& operator[](int index) const { return m_paths[index]; }
    // The entry of a command id, or an empty string.
    std::string PathOfCommand(unsigned id) const;
    // The menu text of entry i: "&1 name".
    std::string MenuText(int index) const;

    void ReadList();
    void WriteList() const;

private:
    std::vector<std::string> m_paths;
};
