#pragma once
// Extras/Options: the values its five pages (General, Note entry, Colours,
// Zoom, Sound) edit, taken from the application and given back on OK. The
// sheet itself is a runner (OptionsSheet.h; tests install their own); it
// edits the values and answers OK or Cancel.
#include "shell/core/MainApp.h"

#include <array>
#include <functional>
#include <string>

struct COptionsValues {
    // General
    int style = 0;
    bool backup = true;
    bool autoBackup = true;
    int autoBackupMinutes = 1;
    int undoDepth = 100;
    int draw = 16;
    // Note entry
    int pitchLetters = 0;
    bool durationKeysAlt = false;
    bool leftShift = false;
    // Colours
    bool brightLines = true;
    bool smoothBeams = true;
    bool smoothSlurs = true;
    bool autoRefresh = false;
    int autoRefresh10 = 20;
    std::array<COLORREF, DisplayColorCount> colors{};
    // Zoom
    std::array<int, 8> zoomPresets{};
    std::array<int, 3> zoomShortcuts{};
    // Sound
    std::string channels;
    int outDevicePlusOne = 0;
    int mainVolume = 127;
    int startDelay = 0;
    bool repeat = true;
    int entryHear = 1;
    int entrySound = 0;
    int entryVolume = 80;
    int inDevice = 0;
    bool midiThru = true;
    std::array<int, BlackKeyCount> sharps{};
    std::array<int, 2> metronomeMinus35{};
};

COptionsValues CollectOptions(const CMainApp& app);
// OK: every value back into the application, with what follows from it.
void ApplyOptions(CMainApp& app, const COptionsValues& values);

// Page counts of the sheet and of the sound sheet nested in its last page.
constexpr int OptionsPageCount = 5;
constexpr int OptionsSoundPageCount = 4;
// The sheet: edits the values, may change the two page indexes (the start
// pages on entry, the pages last shown on return); true for OK. An empty
// runner puts the program's sheet back.
using OptionsSheetRunner = std::function<bool(COptionsValues& values, int& page, int& soundPage)>;
OptionsSheetRunner SetOptionsSheetRunner(OptionsSheetRunner runner);
// The whole command: collect, run, apply on OK, remember the pages after OK
// and Cancel alike, repaint.
void RunOptionsCommand(CMainApp& app);
