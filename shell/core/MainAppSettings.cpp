// The application object's settings: read at start-up, written back at exit.
#include "shell/core/MainApp.h"

#include "platform/settings/Settings.h"
#include "platform/text/Cp1252.h"

#include <QGuiApplication>
#include <QLocale>
#include <QScreen>

#include <climits>

namespace {

constexpr int kDefaultNoteSpaces[3] = {64, 30, 42};
constexpr int kDefaultZoomPresets[8] = {200, 150, 125, 100, 75, 50, 25, 10};
constexpr int kDefaultZoomShortcuts[3] = {150, 100, 50};
constexpr int kDefaultZoom = 100;

int ValidZoom(int zoom, int fallback)
{
    return zoom >= MinZoomPercent && zoom <= MaxZoomPercent ? zoom : fallback;
}

// The magnitude of a signed interval setting, without overflowing on the
// most negative integer.
int Magnitude(int v)
{
    return v == INT_MIN ? INT_MAX : (v < 0 ? -v : v);
}

// One separator character of the locale in Windows-1252; a space-like
// separator without a code (such as the narrow no-break space) becomes the
// no-break space.
char LocaleChar(const QString& s, char fallback)
{
    if (s.size() != 1)
        return fallback;
    int c = UnicodeToCp1252(s.at(0).unicode());
    if (c >= 0)
        return char(c);
    return s.at(0).isSpace() ? char(0xA0) : fallback;
}

}  // namespace

void CMainApp::ReadLocaleSeparators()
{
    QLocale locale = QLocale::system();
    m_decimalChar2 = LocaleChar(locale.decimalPoint(), '.');
    m_thousandChar2 = LocaleChar(locale.groupSeparator(), ',');
    m_decimalChar = m_decimalChar2;
    m_thousandChar = m_thousandChar2;
}

void CMainApp::MeasureScreen()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        g_nScreenBitsPerPixel = screen->depth();
}

void CMainApp::ReadSettings()
{
    ReadNoteSpaceDefaults();
    ReadGeneralSettings();
    ReadViewSettings();
    ReadWindowSettings();
    ReadPathSettings();
    ReadEditSettings();
    ReadNoteInputSettings();
    ReadBackupSettings();
    ReadSoundSettings();
}

void CMainApp::ReadNoteSpaceDefaults()
{
    UseSettingsFile(1);
    for (int i = 0; i < 3; ++i)
        m_nNoteSpace[i] = ReadSettingIntField("Defaults", "NoteSpaces", i, kDefaultNoteSpaces[i], ',');
    UseSettingsFile(0);
}

void CMainApp::ReadGeneralSettings()
{
    m_nHotkey = ReadSettingIntField("General", "Hotkey", 0, 5, ',');
    for (int i = 0; i < DisplayColorCount; ++i)
        m_color[i] = COLORREF(ReadSettingIntField("General", "Colors", i, int(DefaultDisplayColors[i]), ',')) &
                     0xFFFFFFu;
    m_bBrightLines = ReadSettingInt("General", "BrightLines", 1) != 0;
}

void CMainApp::ReadViewSettings()
{
    for (int i = 0; i < 8; ++i)
        m_nZoomPreset[i] =
            ValidZoom(ReadSettingIntField("View", "Zoom", i, kDefaultZoomPresets[i], ','), kDefaultZoomPresets[i]);
    for (int i = 0; i < 3; ++i)
        m_nZoomShortcut[i] = ValidZoom(ReadSettingIntField("View", "Zoom", 8 + i, kDefaultZoomShortcuts[i], ','),
                                       kDefaultZoomShortcuts[i]);
    m_nZoom = ValidZoom(ReadSettingIntField("View", "Zoom", 11, kDefaultZoom, ','), kDefaultZoom);
    m_nColorView = ReadSettingInt("View", "Color", 0);
    m_nPageView = ReadSettingInt("View", "Page", 0);
    m_nSettingsRead |= GroupView;
}

void CMainApp::ReadWindowSettings()
{
    m_bMaximized = ReadSettingInt("MainWnd", "Maximized", 1);
    m_rcWindow.left = ReadSettingInt("MainWnd", "Left", 0);
    m_rcWindow.top = ReadSettingInt("MainWnd", "Top", 0);
    m_rcWindow.right = ReadSettingInt("MainWnd", "Right", 640);
    m_rcWindow.bottom = ReadSettingInt("MainWnd", "Bottom", 480);
    m_nSettingsRead |= GroupWindow;
}

void CMainApp::ReadPathSettings()
{
    m_strScorePath = ReadSettingString("General", "ScorePath", std::string());
    m_strMidiImportPath = ReadSettingString("MIDI-Import", "Path", std::string());
    m_strMidiExportPath = ReadSettingString("MIDI-Export", "Path", std::string());
    m_nSettingsRead |= GroupPaths;
}

void CMainApp::ReadEditSettings()
{
    m_nUndoDepth = ReadSettingInt("General", "Undo", 100);
    m_nDraw = ReadSettingInt("General", "Draw", 16);
    m_nSettingsRead |= GroupEdit;
}

void CMainApp::ReadNoteInputSettings()
{
    int duration = ReadSettingInt("NoteInput", "Duration", 0);
    m_bDurationKeysAlt = duration == 1;
    // The note-name keys are the same in every locale (C D E F G A H with
    // Q W R T for the dots); the Note entry options choose another layout.
    constexpr int pitchDefault = 0;
    int pitch = ReadSettingInt("NoteInput", "Pitch", pitchDefault);
    m_nPitchLetters = pitch >= 0 && pitch < PitchLetterLayoutCount ? pitch : pitchDefault;
    m_bLeftShift = ReadSettingInt("NoteInput", "LeftShift", 1) != 0;
    ApplyKeyLayouts();
    m_nSettingsRead |= GroupNoteInput;
}

void CMainApp::ReadBackupSettings()
{
    m_bBackup = ReadSettingInt("General", "Bak", 1) != 0;
    m_bSmoothBeams = ReadSettingIntField("General", "Smooth", 0, 1, ',') != 0;
    m_bSmoothSlurs = ReadSettingIntField("General", "Smooth", 1, 1, ',') != 0;
    g_nSmoothDark = ReadSettingIntField("General", "Smooth", 2, 64, ',');
    g_nSmoothLight = ReadSettingIntField("General", "Smooth", 3, 255, ',');
    // Smoothing needs the colours between black and white.
    if (g_nScreenBitsPerPixel > 0 && g_nScreenBitsPerPixel < 16)
        m_bSmoothBeams = m_bSmoothSlurs = false;

    int autoBak = ReadSettingInt("General", "AutoBak", 1);
    m_bAutoBackup = autoBak > 0;
    m_nAutoBackupMinutes = Magnitude(autoBak);
    if (m_nAutoBackupMinutes == 0)
        m_nAutoBackupMinutes = 1;

    int autoRefresh = ReadSettingInt("General", "AutoRefresh", -20);
    m_bAutoRefresh = autoRefresh > 0;
    m_nAutoRefresh = Magnitude(autoRefresh);
    if (m_nAutoRefresh < 5)
        m_nAutoRefresh = 5;
    m_nSettingsRead |= GroupBackup;
}

void CMainApp::ReadSoundSettings()
{
    m_nOutDevice = ReadSettingIntField("Sound", "Out", 0, -1, ',');
    m_strChannels = ReadSettingField("Sound", "Out", 1, "1111111112111111", ',');
    m_nMainVolume = ReadSettingInt("Sound", "MainVol", 127);
    g_strTestMelody = ReadSettingField("Sound", "Melody", 0, "8ceg4C", ',');
    m_nStartDelay = ReadSettingInt("Sound", "Delay", 0);
    m_bRepeat = ReadSettingInt("Sound", "Repeat", 1) != 0;
    g_nMidiInDevice = ReadSettingInt("Sound", "In", 0);
    for (int i = 0; i < BlackKeyCount; ++i)
        g_bSharpSpelling[i] = ReadSettingIntField("Sound", "Sharp", i, 1, ',');
    m_bMidiThru = ReadSettingInt("Sound", "MidiThru", 1) != 0;
    m_bMidiKeyboardLinked = ReadSettingInt("Sound", "Active", 1) != 0;
    g_nMetronomeNote[0] = ReadSettingIntField("Sound", "MetronomeClick", 0, 36, ',');
    g_nMetronomeNote[1] = ReadSettingIntField("Sound", "MetronomeClick", 1, 60, ',');
    ParseChannelString();
    m_nSettingsRead |= GroupSound;
}

void CMainApp::WriteColorSettings()
{
    for (int i = 0; i < DisplayColorCount; ++i)
        WriteSettingIntField("General", "Colors", i, int(m_color[i]), ',');
    WriteSettingInt("General", "BrightLines", m_bBrightLines ? 1 : 0);
}

void CMainApp::WriteSettings()
{
    // Exit also writes the profile when a caller left the file selected.
    UseSettingsFile(0);
    CSettingsWriteBatch batch;
    if (m_nSettingsRead & GroupView) {
        for (int i = 0; i < 8; ++i)
            WriteSettingIntField("View", "Zoom", i, m_nZoomPreset[i], ',');
        for (int i = 0; i < 3; ++i)
            WriteSettingIntField("View", "Zoom", 8 + i, m_nZoomShortcut[i], ',');
        WriteSettingIntField("View", "Zoom", 11, m_nZoom, ',');
        WriteSettingInt("View", "Color", m_nColorView);
        WriteSettingInt("View", "Page", m_nPageView);
    }
    if (m_nSettingsRead & GroupWindow) {
        WriteSettingInt("MainWnd", "Maximized", m_bMaximized);
        WriteSettingInt("MainWnd", "Left", m_rcWindow.left);
        WriteSettingInt("MainWnd", "Top", m_rcWindow.top);
        WriteSettingInt("MainWnd", "Right", m_rcWindow.right);
        WriteSettingInt("MainWnd", "Bottom", m_rcWindow.bottom);
    }
    if (m_nSettingsRead & GroupPaths) {
        WriteSettingString("General", "ScorePath", m_strScorePath);
        WriteSettingString("MIDI-Import", "Path", m_strMidiImportPath);
        WriteSettingString("MIDI-Export", "Path", m_strMidiExportPath);
    }
    if (m_nSettingsRead & GroupEdit) {
        WriteSettingInt("General", "Undo", m_nUndoDepth);
        WriteSettingInt("General", "Draw", m_nDraw);
    }
    if (m_nSettingsRead & GroupNoteInput) {
        WriteSettingInt("NoteInput", "Duration", m_bDurationKeysAlt ? 1 : 0);
        WriteSettingInt("NoteInput", "Pitch", m_nPitchLetters);
        WriteSettingInt("NoteInput", "LeftShift", m_bLeftShift ? 1 : 0);
    }
    if (m_nSettingsRead & GroupBackup) {
        WriteSettingInt("General", "Bak", m_bBackup ? 1 : 0);
        WriteSettingIntField("General", "Smooth", 0, m_bSmoothBeams ? 1 : 0, ',');
        WriteSettingIntField("General", "Smooth", 1, m_bSmoothSlurs ? 1 : 0, ',');
        WriteSettingIntField("General", "Smooth", 2, g_nSmoothDark, ',');
        WriteSettingIntField("General", "Smooth", 3, g_nSmoothLight, ',');
        WriteSettingInt("General", "AutoBak", m_bAutoBackup ? m_nAutoBackupMinutes : -m_nAutoBackupMinutes);
        WriteSettingInt("General", "AutoRefresh", m_bAutoRefresh ? m_nAutoRefresh : -m_nAutoRefresh);
    }
    if (m_nSettingsRead & GroupSound) {
        WriteSettingIntField("Sound", "Out", 0, m_nOutDevice, ',');
        WriteSettingField("Sound", "Out", 1, m_strChannels, ',');
        WriteSettingInt("Sound", "MainVol", m_nMainVolume);
        WriteSettingField("Sound", "Melody", 0, g_strTestMelody, ',');
        WriteSettingInt("Sound", "Delay", m_nStartDelay);
        WriteSettingInt("Sound", "Repeat", m_bRepeat ? 1 : 0);
        WriteSettingInt("Sound", "In", g_nMidiInDevice);
        for (int i = 0; i < BlackKeyCount; ++i)
            WriteSettingIntField("Sound", "Sharp", i, g_bSharpSpelling[i], ',');
        WriteSettingInt("Sound", "MidiThru", m_bMidiThru ? 1 : 0);
        WriteSettingInt("Sound", "Active", m_bMidiKeyboardLinked ? 1 : 0);
        WriteSettingIntField("Sound", "MetronomeClick", 0, g_nMetronomeNote[0], ',');
        WriteSettingIntField("Sound", "MetronomeClick", 1, g_nMetronomeNote[1], ',');
    }
}
