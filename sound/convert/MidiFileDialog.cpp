#include "sound/convert/MidiFileDialog.h"

#include "dialogs/CommonDialogs.h"
#include "platform/StringTable.h"
#include "platform/text/Cp1252.h"
#include "resources/StringIds.h"
#include "shell/frame/MainFrame.h"

#include <utility>

namespace {
MidiFileDialogHook& Hook()
{
    static MidiFileDialogHook hook;
    return hook;
}
}  // namespace

MidiFileDialogHook SetMidiFileDialogHook(MidiFileDialogHook hook)
{
    return std::exchange(Hook(), std::move(hook));
}

std::string FolderOfPath(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::optional<std::string> RunMidiFileDialog(const CMidiFileRequest& request)
{
    if (Hook())
        return Hook()(request);
    // Paths are the file system's own bytes; only the texts are Windows-1252.
    CFileChooserRequest chooser;
    chooser.start = QString::fromLocal8Bit(request.fileName);
    if (!request.folder.empty()) {
        // The last folder of the command wins over the proposal's own.
        const size_t slash = request.fileName.rfind('/');
        const std::string name =
            slash == std::string::npos ? request.fileName : request.fileName.substr(slash + 1);
        chooser.start = QString::fromLocal8Bit(request.folder + "/" + name);
    }
    chooser.parent = CMainFrame::Instance();
    chooser.title = FromCp1252(request.title);
    chooser.filter = FromCp1252(LoadString(IDS_MIDI_FILE)) + " (*.mid *.MID);;" + FromCp1252(LoadString(IDS_ALL_FILES)) +
                     " (*)";
    chooser.defaultSuffix = "mid";
    chooser.save = request.saving;
    const std::optional<QString> chosen = RunFileChooser(chooser);
    if (!chosen)
        return std::nullopt;
    return chosen->toLocal8Bit().toStdString();
}
