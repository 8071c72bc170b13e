#pragma once
// The file dialogs of the MIDI commands: the target of an export (save,
// confirming an overwrite) and the source of an import (existing files
// only), both offering MIDI files and all files. Tests install a hook that
// answers in place of the dialog.
#include <functional>
#include <optional>
#include <string>

struct CMidiFileRequest {
    bool saving = false;
    std::string title;     // Windows-1252
    std::string folder;    // start folder, or empty
    std::string fileName;  // proposed name (may hold a folder), or empty
};

// The chosen path, or nothing when cancelled.
std::optional<std::string> RunMidiFileDialog(const CMidiFileRequest& request);
using MidiFileDialogHook = std::function<std::optional<std::string>(const CMidiFileRequest&)>;
MidiFileDialogHook SetMidiFileDialogHook(MidiFileDialogHook hook);

// The folder part of a path: the text up to its last '/', or empty.
std::string FolderOfPath(const std::string& path);
