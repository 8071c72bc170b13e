#pragma once
// A fuzz target's own folder for the files it makes, made once in a fresh
// temporary place and removed when the run ends.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <stdlib.h>

inline std::string& ScratchFolder()
{
    static std::string folder;
    return folder;
}

// Makes the folder named after the target; aborts when none can be made.
inline void MakeScratchFolder(const char* target)
{
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / (std::string("melvora-") + target + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        std::abort();
    ScratchFolder() = pattern;
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(ScratchFolder(), ec);
    });
}
