#pragma once
// The names of the entries of a folder, for tests that check what a write
// left behind.
#include <filesystem>
#include <set>
#include <string>

namespace testsupport {

inline std::set<std::string> FolderNames(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

}  // namespace testsupport
