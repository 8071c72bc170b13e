#pragma once
// The conversion library, loaded for one command: dlopen of libmidlane.so in
// the program folder by its absolute path (never a bare name, so no other
// copy on the search path is picked up), the conversions bound by name, and
// dlclose when the command is done with it.
#include "midiconv/midlane.h"

#include <string>

class CMidlaneLibrary {
public:
    static constexpr const char* FileName = "libmidlane.so";

    CMidlaneLibrary() = default;
    ~CMidlaneLibrary();
    CMidlaneLibrary(const CMidlaneLibrary&) = delete;
    CMidlaneLibrary& operator=(const CMidlaneLibrary&) = delete;

    // <program folder>/libmidlane.so, or the path a test named.
    static std::string LibraryPath();
    // Tests point the commands at a library of their choice (or at none);
    // an empty path returns to the program folder. Returns the previous one.
    static std::string SetLibraryPathOverride(std::string path);

    // Loads the library and binds the entry; on failure shows "Midlane.DLL
    // not found or damaged" (exclamation icon), unloads what was loaded and
    // answers null.
    MidlaneConvertQNDToMIDFn BindExport();
    MidlaneConvertMIDToQNDFn BindImport();

    bool IsLoaded() const { return m_handle != nullptr; }
    void Unload();

private:
    void* Bind(const char* entry);

    void* m_handle = nullptr;
};
