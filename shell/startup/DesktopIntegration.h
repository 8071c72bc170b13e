#pragma once
// The program's file type for the desktop: a per-user .desktop entry and a
// shared-mime-info type for *.qnd, written only when their content differs,
// and removed again by an unregistration.
#include <string>

struct CDesktopFiles {
    std::string desktopFile;  // <data>/applications/melvora.desktop
    std::string mimeFile;     // <data>/mime/packages/melvora-qnd.xml
};
// Under $XDG_DATA_HOME (or ~/.local/share).
CDesktopFiles DesktopFilePaths();
std::string DesktopEntryText(const std::string& exePath);
std::string MimeTypeText();
std::string AppIconText();
std::string DocumentIconText();
// Writes both files where their content differs; true when both are right.
bool RegisterDesktopFiles(const std::string& exePath);
// Removes both files and the settings profile; true when nothing is left.
bool UnregisterDesktopFiles();
