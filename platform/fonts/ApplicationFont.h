#pragma once
// Fonts loaded from a file for this process only: nothing is copied, nothing
// is registered with the system, and nothing is left behind when the process
// ends. Paths are file-system paths (the bytes the file system uses); family
// names are Windows-1252, as every text of the program.
//
// All functions need the GUI application object; without one nothing loads
// and no family is available.
#include <string>
#include <vector>

// Error codes of a failed load, in the system's numbering that the
// program's messages show.
constexpr int FONT_ERROR_FILE_NOT_FOUND = 2;
constexpr int FONT_ERROR_ACCESS_DENIED = 5;
constexpr int FONT_ERROR_INVALID_DATA = 13;
constexpr int FONT_ERROR_NO_GUI = 1008;  // no GUI application to load into

// Loads the font file; answers the font's id (>= 0), or -1 with the reason
// in error.
int LoadApplicationFont(const std::string& path, int* error = nullptr);
// Unloads a font loaded by LoadApplicationFont; false for an unknown id.
bool UnloadApplicationFont(int id);
// The families the loaded font provides (empty for an unknown id).
std::vector<std::string> ApplicationFontFamilies(int id);
// How many fonts this process has loaded and not yet unloaded.
int LoadedApplicationFontCount();
// Whether a font family of exactly this name (case-sensitive) can be used.
bool IsFontFamilyAvailable(const std::string& family);
