#include "shell/export/ExportCommands.h"

#include "shell/export/MetafileExport.h"
#include "shell/export/SequencerLink.h"
#include "shell/export/TiffExport.h"
#include "shell/frame/ScoreViewServices.h"
#include "shell/sequencer/Sequencer.h"

void InstallExportCommands()
{
    SetScoreViewCommand(ID_FILE_EXPORT_TIFF, [](ScoreView& view) { OnExportTiff(view); });
    SetScoreViewCommand(ID_FILE_EXPORT_METAFILE, [](ScoreView& view) { OnExportMetafile(view); });
    SetScoreViewCommand(ID_EDIT_IN_SEQUENCER, [](ScoreView& view) { OnEditInSequencer(view); });
}
