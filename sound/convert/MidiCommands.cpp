#include "sound/convert/MidiCommands.h"

#include "document/Score.h"
#include "shell/export/SequencerLink.h"
#include "shell/frame/CmdTarget.h"
#include "shell/frame/CmdUI.h"

#include <utility>

void RegisterMidiImportCommand(CCmdTarget& target)
{
    target.OnCommand(ID_FILE_MIDI_IMPORT, [](unsigned) { OnFileMidiImport(); });
}

void RegisterMidiExportCommand(CCmdTarget& target, std::function<Score*()> document)
{
    target.OnCommand(ID_FILE_EXPORT_MIDI, [document](unsigned) {
        if (Score* score = document ? document() : nullptr)
            ExportMidiFile(*score, std::string());
    });
    target.OnUpdateCommand(ID_FILE_EXPORT_MIDI,
                           [document](CCmdUI& cmdUI) { cmdUI.Enable(document && document() != nullptr); });
}

void InstallLinkedMidiExport()
{
    Score::SetMidiExportHook([](Score& score, const std::string& path) { return ExportMidiFile(score, path); });
    // Edit in Quintaria and the sequencer's files take the same roads.
    SetSequencerMidi({[](Score& score, const std::string& path) { return ExportMidiFile(score, path); },
                      [](const std::string& path, Score* document) { return ImportMidiFile(path, document); }});
}

void InstallMidiCommands(CCmdTarget& application, std::function<Score*()> activeScore)
{
    RegisterMidiImportCommand(application);
    RegisterMidiExportCommand(application, std::move(activeScore));
    InstallLinkedMidiExport();
}
