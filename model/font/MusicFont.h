#pragma once
// The music font: every musical symbol is drawn with it. The font file comes
// with the program (program folder, <name>.ttf) and is loaded for this
// process only when the system does not already provide the face; one file
// is loaded at a time.
#include <string>

// Whether a font of exactly this face name (case-sensitive) can be drawn.
bool IsMusicFontInstalled(const std::string& faceName);
// Loads folder + name + ".ttf" for this run of the program, after removing a
// font loaded earlier. A failure is reported with a message box (once for
// repeated failures of the same file) and the program goes on; symbols then
// draw with whatever font the system substitutes. Answers success.
bool InstallMusicFont(const std::string& folder, const std::string& name);
// Unloads the font loaded by InstallMusicFont, if any.
void RemoveMusicFont();

// The base name of the font file this run loaded (empty when none) and its
// full path.
const std::string& GetInstalledMusicFont();
const std::string& GetInstalledMusicFontPath();
