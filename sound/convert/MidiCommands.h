#pragma once
// The menu commands of the MIDI conversion and the score's linked-file
// export, for the frame and the application to connect.
//
//   File/MIDI-Import...        34004  OnFileMidiImport (application level)
//   File/Export/MIDI file...   34005  ExportMidiFile(document, "") (score window)
#include "resources/CommandIds.h"
#include "sound/convert/MidiExportCommand.h"
#include "sound/convert/MidiImportCommand.h"

#include <functional>

class CCmdTarget;
class Score;

// File/MIDI-Import... on the application's command target; it needs no
// document.
void RegisterMidiImportCommand(CCmdTarget& target);
// File/Export/MIDI file on a target of the score window (its view or
// document): document answers the score to export, or null, which disables
// the command.
void RegisterMidiExportCommand(CCmdTarget& target, std::function<Score*()> document);
// Saving a score that is linked with the sequencer exports the linked MIDI
// file through ExportMidiFile, with that file as the fixed target; Edit in
// Quintaria exports through it too, and the sequencer's files come back
// through ImportMidiFile.
void InstallLinkedMidiExport();
// All of it at start-up, on the application's target: File/MIDI-Import...,
// File/Export/MIDI file for the score activeScore names (the active score
// window's document, or null), and the linked-file export.
void InstallMidiCommands(CCmdTarget& application, std::function<Score*()> activeScore);
