#include "sound/convert/MidiExportCommand.h"

#include "dialogs/midi/MidiExportDialog.h"
#include "document/Score.h"
#include "document/ScoreFile.h"
#include "platform/StringTable.h"
#include "platform/archive/Archive.h"
#include "platform/files/RegularFile.h"
#include "platform/files/ReplacingFile.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringIds.h"
#include "shell/core/MainApp.h"
#include "shell/frame/MainFrame.h"
#include "shell/frame/ProgressIndicator.h"
#include "sound/convert/MidiFileDialog.h"
#include "sound/convert/MidiProgressSink.h"
#include "sound/convert/MidlaneLibrary.h"
#include "sound/convert/TemporaryFile.h"

#include <cstdio>
#include <exception>
#include <vector>

namespace {

constexpr const char* Section = "MIDI-Export";
// The bar: the store runs to StoreEnd, the conversion on to Range.
constexpr int Range = 2000;
constexpr int StoreEnd = 1000;

// Writes the score file into the temporary file, moving the bar 0..1000.
bool StoreScore(Score& document, const std::string& path, CMidiProgressSink& sink)
{
    std::vector<uint8_t> bytes;
    try {
        CArchive ar = CArchive::ForWriting();
        ScoreIoProgress& progress = GetScoreIoProgress();
        progress.bar = sink.Bar();
        progress.position = 0;
        progress.end = StoreEnd;
        document.Serialize(ar);
        // The store clears the target itself; an exception may not have.
        GetScoreIoProgress() = ScoreIoProgress();
        bytes = ar.TakeData();
    } catch (const std::exception&) {
        GetScoreIoProgress() = ScoreIoProgress();
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace

std::string ProposedMidiName(const std::string& scorePath)
{
    if (scorePath.empty())
        return {};
    const size_t slash = scorePath.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = scorePath.rfind('.');
    if (dot == std::string::npos || dot < nameStart)
        return scorePath + ".mid";
    return scorePath.substr(0, dot + 1) + "mid";
}

unsigned ExportResultMessage(int result)
{
    switch (result) {
    case MIDLANE_SUCCESS: return IDS_MIDI_EXPORT_SUCCESS;
    case MIDLANE_SOURCE_NOT_OPENED: return IDS_SOURCE_NOT_OPENED;
    case MIDLANE_DEST_NOT_CREATED: return IDS_ERROR_IN_TARGET_FILE;
    case MIDLANE_NO_MEMORY: return IDS_ERROR_SAVING;
    case MIDLANE_WRONG_VERSION: return IDS_WRONG_FILE_VERSION;
    case MIDLANE_READ_ERROR: return IDS_ERROR_READING_FILE;
    case MIDLANE_WRITE_ERROR: return IDS_ERROR_WRITING_FILE;
    default: return IDS_UNKNOWN_ERROR;
    }
}

bool ExportMidiFile(Score& document, const std::string& target)
{
    CMainApp& app = GetMainApp();
    const std::string caption = LoadString(IDS_MIDI_EXPORT);

    // The target.
    std::string path = target;
    const bool chosen = target.empty();
    if (chosen) {
        CMidiFileRequest request;
        request.saving = true;
        request.title = LoadString(IDS_MIDI_EXPORT_TARGET);
        request.folder = app.m_strMidiExportPath;
        request.fileName = ProposedMidiName(document.GetPathName());
        const std::optional<std::string> answer = RunMidiFileDialog(request);
        if (!answer || answer->empty())
            return false;
        path = *answer;
    }
    // Its folder starts the next target dialog, also for a given target.
    if (const std::string folder = FolderOfPath(path); !folder.empty())
        app.m_strMidiExportPath = folder;

    // The options.
    CMidiExportDialog dialog(CMainFrame::Instance());
    dialog.lyrics = ReadSettingInt(Section, "lyrics", 1);
    dialog.repeats = ReadSettingInt(Section, "repeats", 0);
    dialog.invisible = ReadSettingInt(Section, "invisible", 0);
    dialog.holdNotes = ReadSettingInt(Section, "holdNotes", 100);
    dialog.m_strFileName = path;
    if (dialog.DoModal() != IDOK)
        return false;
    WriteSettingInt(Section, "lyrics", dialog.lyrics);
    WriteSettingInt(Section, "repeats", dialog.repeats);
    WriteSettingInt(Section, "invisible", dialog.invisible);
    WriteSettingInt(Section, "holdNotes", dialog.holdNotes);

    // The target is replaced as a score's save replaces its file: refused
    // when the user may not write it, and taking the new file's name only
    // once the conversion is complete, so a failure leaves it as it was.
    CReplacingFile replacement;
    std::string error;
    if (!replacement.Open(path, nullptr, error)) {
        ShowMessageBox(ExportResultMessage(MIDLANE_DEST_NOT_CREATED), MB_OK | MB_ICONSTOP, caption);
        return false;
    }

    // The score into a temporary score file. The indicator holds the
    // wait cursor until it goes.
    CProgressIndicator indicator(IDS_MIDI_EXPORT);
    CMidiProgressSink sink(indicator, Range);
    CTemporaryFile score("qnd");
    if (!score.IsValid() || !StoreScore(document, score.Path(), sink)) {
        ShowMessageBox(IDS_ERROR_SAVING, MB_OK | MB_ICONSTOP, caption);
        return false;
    }

    // The library.
    CMidlaneLibrary library;
    const MidlaneConvertQNDToMIDFn convert = library.BindExport();
    if (!convert)
        return false;

    // The conversion into a temporary file, moving the bar on from 1000;
    // its bytes then replace the target.
    CTemporaryFile midi("mid");
    const MidiExportOptions options{dialog.lyrics, dialog.holdNotes, dialog.invisible, dialog.repeats};
    int result = midi.IsValid() ? convert(score.Path().c_str(), nullptr, 0, midi.Path().c_str(), nullptr, nullptr,
                                          &options, &CMidiProgressSink::Callback, &sink, StoreEnd, Range)
                                : MIDLANE_DEST_NOT_CREATED;
    library.Unload();
    if (result == MIDLANE_SUCCESS) {
        std::vector<uint8_t> bytes;
        int err = 0;
        if (!ReadRegularFile(midi.Path(), bytes, err) || !replacement.Write(bytes, error) ||
            !replacement.Commit(error))
            result = MIDLANE_WRITE_ERROR;
    }

    // The report: a successful export to a caller's target says nothing.
    // After a failure the target holds what it held before.
    if (chosen || result != MIDLANE_SUCCESS)
        ShowMessageBox(ExportResultMessage(result),
                       MB_OK | (result == MIDLANE_SUCCESS ? MB_ICONINFORMATION : MB_ICONSTOP), caption);
    return result == MIDLANE_SUCCESS;
}
