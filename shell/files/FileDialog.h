#pragma once
// The open- and save-file dialogs of the file commands. Tests install a hook that
// answers in place of the dialog.
#include <functional>
#include <optional>
#include <string>

struct CFileDialogRequest {
    std::string title;       // empty: the system's "Open"
    std::string filter;      // "name|*.ext|name|*.*||"
    std::string folder;      // start folder, or empty
    std::string fileName;    // initial name, or empty
    std::string defaultExt;  // without the dot
    bool mustExist = true;
    bool save = false;       // a save dialog, which asks before replacing
};

// The chosen path, or nothing when cancelled.
std::optional<std::string> RunOpenFileDialog(const CFileDialogRequest& request);
using FileDialogHook = std::function<std::optional<std::string>(const CFileDialogRequest&)>;
FileDialogHook SetFileDialogHook(FileDialogHook hook);
