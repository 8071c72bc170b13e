#include "shell/startup/Options.h"

#include "dialogs/TabMemory.h"
#include "document/Score.h"
#include "shell/files/DocTemplate.h"
#include "shell/frame/MainFrame.h"
#include "shell/startup/AppShell.h"
#include "shell/startup/OptionsSheet.h"

#include <algorithm>

namespace {

OptionsSheetRunner& Runner()
{
    static OptionsSheetRunner runner = RunOptionsSheet;
    return runner;
}

}  // namespace

OptionsSheetRunner SetOptionsSheetRunner(OptionsSheetRunner runner)
{
    OptionsSheetRunner old = std::move(Runner());
    Runner() = runner ? std::move(runner) : OptionsSheetRunner(RunOptionsSheet);
    return old;
}

COptionsValues CollectOptions(const CMainApp& app)
{
    COptionsValues v;
    v.style = app.m_nStyle;
    v.backup = app.m_bBackup;
    v.autoBackup = app.m_bAutoBackup;
    v.autoBackupMinutes = std::abs(app.m_nAutoBackupMinutes);
    v.undoDepth = app.m_nUndoDepth;
    v.draw = app.m_nDraw;
    v.pitchLetters = app.m_nPitchLetters;
    v.durationKeysAlt = app.m_bDurationKeysAlt;
    v.leftShift = app.m_bLeftShift;
    v.brightLines = app.m_bBrightLines;
    v.smoothBeams = app.m_bSmoothBeams;
    v.smoothSlurs = app.m_bSmoothSlurs;
    v.autoRefresh = app.m_bAutoRefresh;
    v.autoRefresh10 = app.m_nAutoRefresh;
    for (int i = 0; i < DisplayColorCount; ++i)
        v.colors[i] = app.m_color[i];
    std::copy(std::begin(app.m_nZoomPreset), std::end(app.m_nZoomPreset), v.zoomPresets.begin());
    std::copy(std::begin(app.m_nZoomShortcut), std::end(app.m_nZoomShortcut), v.zoomShortcuts.begin());
    v.channels = app.m_strChannels;
    v.outDevicePlusOne = app.m_nOutDevice + 1;
    v.mainVolume = app.m_nMainVolume;
    v.startDelay = app.m_nStartDelay;
    v.repeat = app.m_bRepeat;
    v.entryHear = app.m_bEntryHear;
    v.entrySound = app.m_nEntrySound;
    v.entryVolume = app.m_nEntryVolume;
    v.inDevice = g_nMidiInDevice;
    v.midiThru = app.m_bMidiThru;
    for (int i = 0; i < BlackKeyCount; ++i)
        v.sharps[i] = g_bSharpSpelling[i];
    for (int i = 0; i < 2; ++i)
        v.metronomeMinus35[i] = g_nMetronomeNote[i] - 35;
    return v;
}

void ApplyOptions(CMainApp& app, const COptionsValues& v)
{
    app.m_bBackup = v.backup;
    app.m_bAutoBackup = v.autoBackup;
    app.m_nAutoBackupMinutes = std::max(1, v.autoBackupMinutes);
    app.m_nUndoDepth = v.undoDepth;
    app.m_nDraw = v.draw;
    // Out-of-range layouts fall back to the first one.
    app.m_nPitchLetters = v.pitchLetters >= 0 && v.pitchLetters < PitchLetterLayoutCount ? v.pitchLetters : 0;
    app.m_bDurationKeysAlt = v.durationKeysAlt;
    app.m_bLeftShift = v.leftShift;
    app.m_bBrightLines = v.brightLines;
    app.m_bSmoothBeams = v.smoothBeams;
    app.m_bSmoothSlurs = v.smoothSlurs;
    app.m_bAutoRefresh = v.autoRefresh;
    app.m_nAutoRefresh = std::max(5, v.autoRefresh10);
    for (int i = 0; i < DisplayColorCount; ++i)
        app.m_color[i] = v.colors[i];
    std::copy(v.zoomPresets.begin(), v.zoomPresets.end(), std::begin(app.m_nZoomPreset));
    std::copy(v.zoomShortcuts.begin(), v.zoomShortcuts.end(), std::begin(app.m_nZoomShortcut));
    app.m_strChannels = v.channels;
    app.m_nMainVolume = v.mainVolume;
    app.m_nStartDelay = v.startDelay;
    app.m_bRepeat = v.repeat;
    app.m_bEntryHear = std::clamp(v.entryHear, 0, 2);
    app.m_nEntrySound = v.entrySound;
    app.m_nEntryVolume = v.entryVolume;
    g_nMidiInDevice = v.inDevice;
    app.m_bMidiThru = v.midiThru;
    for (int i = 0; i < BlackKeyCount; ++i)
        g_bSharpSpelling[i] = v.sharps[i];

    app.WriteColorSettings();
    app.LoadMusicStyleByIndex(v.style);
    for (CDocTemplate* t : {app.m_pScoreTemplate, app.m_pLayoutTemplate})
        if (t)
            for (Score* doc : t->GetDocuments())
                doc->GetUndoManager().SetLimit(app.m_nUndoDepth);
    app.ApplyKeyLayouts();
    app.ParseChannelString();
    app.m_nOutDevice = v.outDevicePlusOne - 1;
    for (int i = 0; i < 2; ++i)
        g_nMetronomeNote[i] = v.metronomeMinus35[i] + 35;
    if (CAppShell* shell = GetAppShell()) {
        if (shell->midiOut) {
            shell->midiOut->Close();
            shell->midiOut->Open();
        }
        if (shell->midiIn && shell->frame) {
            shell->midiIn->Close();
            shell->midiIn->Open(shell->frame.get());
        }
    }
}

void RunOptionsCommand(CMainApp& app)
{
    COptionsValues values = CollectOptions(app);
    // Stored pages may come from another version with other pages.
    int page = std::clamp(ReadCardIndex("Options"), 0, OptionsPageCount - 1);
    int soundPage = std::clamp(ReadCardIndex("OptionsSound"), 0, OptionsSoundPageCount - 1);
    const bool ok = Runner() && Runner()(values, page, soundPage);
    if (ok)
        ApplyOptions(app, values);
    WriteCardIndex("Options", std::clamp(page, 0, OptionsPageCount - 1));
    WriteCardIndex("OptionsSound", std::clamp(soundPage, 0, OptionsSoundPageCount - 1));
    if (CAppShell* shell = GetAppShell(); shell && shell->frame)
        if (CChildFrame* child = shell->frame->ActiveChildFrame())
            if (CMapDocument* doc = child->GetDocument())
                doc->UpdateAllViews(nullptr);
}
