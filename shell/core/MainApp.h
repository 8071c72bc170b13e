#pragma once
// The application object: the settings the program keeps in memory, the
// note-entry state shared by every view and its commands, the reading and
// writing of the settings. Its plain state that the layers below the shell
// read is its base CAppState; the program's life around its event loop is
// CProgramApp's (shell/startup/ProgramApp.h), a layer above.
// The Qt start-up owns the one instance and the shell and the views reach
// it through GetMainApp().
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/app/AppState.h"
#include "model/codes/EntryModifier.h"
#include "platform/Color.h"
#include "platform/Geometry.h"
#include "resources/CommandIds.h"

// Shell-wide values that belong to the same settings (section Sound).
extern int g_nMidiInDevice;            // Sound/In
extern int g_nMetronomeNote[2];        // Sound/MetronomeClick: accented, plain
extern std::string g_strTestMelody;    // Sound/Melody field 0
extern int g_nScreenBitsPerPixel;      // measured at start-up

// The note-entry key layouts.
// Pitch letters: the keys for C, D, E, F, G, A, B, then four further entry
// keys. Duration keys: the nine keys that choose a note value.
constexpr int PitchLetterLayoutCount = 6;
inline constexpr const char* PitchLetterLayouts[PitchLetterLayoutCount] = {
    "CDEFGAHQWRT", "CDEFGABQWRT", "DRMFSLTAQZE",
    "QWERTZUASDF", "QWERTYUASDF", "AZERTYUQSDF",
};
constexpr int DurationKeyLayoutCount = 2;
inline constexpr const char* DurationKeyLayouts[DurationKeyLayoutCount] = {
    "512486397", "912345678",
};

// Zoom limits in percent.
constexpr int MinZoomPercent = 1;
constexpr int MaxZoomPercent = 5000;

class CDocTemplate;

// True only while File/New... creates its new document: the score view
// then leaves its cursor alone until the model is loaded.
extern bool NewFromModelPending;

// What the note-entry state commands ask of the windows; the main frame
// installs these, and without a frame they do nothing.
struct CEntryWindowHooks {
    std::function<void()> invalidateEntryPanes;
    std::function<void(int pane, bool on)> setIndicatorPane;
    std::function<void()> clearValueHighlight;
    // The mouse entry mode changed (cursor shape, ledger guide, light).
    std::function<void(bool on)> mouseEntryChanged;
};

class CMainApp : public CAppState {
public:
    CMainApp();
    ~CMainApp();
    CMainApp(const CMainApp&) = delete;
    CMainApp& operator=(const CMainApp&) = delete;

    // Start-up: every setting in the order the settings table gives them,
    // then the derived values. Each group may also be read on its own.
    // The locale separators and the screen depth come first: the pitch
    // letters' default and the smoothing depend on them.
    void ReadLocaleSeparators();
    void ReadSettings();
    void ReadNoteSpaceDefaults();   // Defaults/NoteSpaces of Melvora.dat
    void ReadGeneralSettings();     // Hotkey, Colors, BrightLines
    void ReadViewSettings();        // Zoom, Color, Page
    void ReadWindowSettings();      // MainWnd
    void ReadPathSettings();        // ScorePath, MIDI-Import, MIDI-Export
    void ReadEditSettings();        // Undo, Draw
    void ReadNoteInputSettings();   // Duration, Pitch, LeftShift
    void ReadBackupSettings();      // Bak, Smooth, AutoBak, AutoRefresh
    void ReadSoundSettings();       // section Sound
    // Exit: writes back the settings that this run has read, and only those.
    void WriteSettings();
    // Options: General/Colors and General/BrightLines.
    void WriteColorSettings();
    // The screen's colour depth, when a screen is there.
    void MeasureScreen();

    // Note-entry state.
    int GetEntryNoteValue() const;
    void SetEntryAccidental(int accidental);
    void ToggleChordMode();
    // byScrollLockKey: the Scroll Lock key itself switched the mode (its
    // press has switched the light already); otherwise the light is brought
    // in line with the new mode.
    void ToggleMouseEntryMode(bool byScrollLockKey = false);
    void ToggleMidiKeyboardLink();
    void SetEntryOctave(int octave);          // -2..+2
    void SetEntryNoteValueIndex(int value);   // -1..7
    void SetEntryNoDot();
    void ToggleEntryDotted();
    void SetEntryDoubleDotted();
    void InvalidateEntryPanes();
    // The entry commands above: true when the id is one of them.
    bool OnEntryCommand(unsigned id);
    // Whether the command's menu item or button shows as checked.
    bool IsEntryCommandChecked(unsigned id) const;
    // The key layouts from m_bDurationKeysAlt and m_nPitchLetters.
    void ApplyKeyLayouts();
    // The channel count, list, melodic and percussion channel from
    // m_strChannels.
    void ParseChannelString();

    bool IsQuietStart() const { return m_bQuietStart; }
    bool WasSettingsGroupRead(unsigned group) const { return (m_nSettingsRead & group) != 0; }

    CDocTemplate* m_pScoreTemplate = nullptr;
    CDocTemplate* m_pLayoutTemplate = nullptr;
    CEntryWindowHooks m_entryHooks;
    bool m_bQuietStart = false;
    bool m_bUnregisterRun = false;

    // The state of the shell and the views (what the layers below read is
    // CAppState's). Where a field is a setting, ReadSettings fills it; the
    // initial values below stand until then.
    bool m_bSequencerFound = false;
    std::string m_strSequencerExe;
    std::string m_strSequencerWndClass;
    int m_nZoom = 100;
    int m_nColorView = 0;
    int m_nPageView = 0;
    bool m_bNoteObjOptA = true;
    bool m_bNoteObjOptB = true;
    bool m_bGoToSystem = false;
    int m_nHotkey = 0;
    int m_nZoomPreset[8] = {200, 150, 125, 100, 75, 50, 25, 10};
    int m_nZoomShortcut[3] = {150, 100, 50};
    CEntryModifier m_modifier;
    int m_nAccidental = 0;        // -2..+2
    bool m_bChordMode = false;
    bool m_bMouseEntry = false;
    bool m_bMidiKeyboardLinked = false;
    int m_nOctave = 0;            // -2..+2
    const char* m_pszDurationKeys = DurationKeyLayouts[0];
    int m_nPitchLetters = 0;
    const char* m_pszPitchLetters = PitchLetterLayouts[0];
    bool m_bLeftShift = false;
    char m_thousandChar2 = 0;
    char m_decimalChar2 = 0;
    int m_nStartDelay = 0;
    int m_nOutDevice = -1;        // -1: the system's default output
    bool m_bMidiThru = true;
    int m_bEntryHear = 1;         // 0 off, 1 the stave's sound, 2 the standard sound
    int m_nEntrySound = 0;
    int m_nEntryVolume = 80;
    int m_bMaximized = 1;
    CRect m_rcWindow{0, 0, 640, 480};
    std::string m_strMidiImportPath;
    std::string m_strMidiExportPath;
    int m_nDraw = 16;
    bool m_bAutoRefresh = false;
    int m_nAutoRefresh = 20;      // tenths of a second

    // Which groups of settings this run has read, so that exit writes back
    // only those.
    enum SettingsGroup : unsigned {
        GroupView = 1u << 0,
        GroupWindow = 1u << 1,
        GroupPaths = 1u << 2,
        GroupEdit = 1u << 3,
        GroupNoteInput = 1u << 4,
        GroupBackup = 1u << 5,
        GroupSound = 1u << 6,
    };

private:
    unsigned m_nSettingsRead = 0;
    // The living objects made just before and just after this one.
    CMainApp* m_pPrevious = nullptr;
    CMainApp* m_pNext = nullptr;
};

// The one application object: the most recently constructed CMainApp that
// still lives, whatever order the others die in; a default one is made on
// first use when none exists.
CMainApp& GetMainApp();
