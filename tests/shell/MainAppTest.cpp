// The application object: initial state, settings read at start-up and
// written back at exit, the key layouts, channels and entry commands.
#include "resources/CommandIds.h"
#include "shell/core/MainApp.h"

#include "platform/settings/ProfileStore.h"
#include "SettingsEnvironment.h"

#include <memory>
#include <string>

namespace {

using MainApp = SettingsEnvironment;

// Everything checked here is what construction alone leaves, before any Read method runs. Some
// values differ from the defaults that reading empty settings gives: the hotkey is 0 here but 5
// after ReadSettings, and the MIDI keyboard link is off here but on afterwards.
TEST_F(MainApp, ConstructorSetsTheInitialState)
{
    CMainApp app;
    // Construction alone makes the object the one GetMainApp answers; no separate registration
    // call is needed.
    EXPECT_EQ(&GetMainApp(), &app);
    EXPECT_EQ(app.m_nZoom, 100);
    EXPECT_EQ(app.m_nColorView, 0);
    EXPECT_EQ(app.m_nPageView, 0);
    EXPECT_TRUE(app.m_bNoteObjOptA);
    EXPECT_TRUE(app.m_bNoteObjOptB);
    EXPECT_FALSE(app.m_bGoToSystem);
    EXPECT_EQ(app.m_nHotkey, 0);
    EXPECT_EQ(app.m_nStyle, 0);
    EXPECT_EQ(app.m_strMusicFont, "Melvora3");
    const int presets[] = {200, 150, 125, 100, 75, 50, 25, 10};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(app.m_nZoomPreset[i], presets[i]);
    EXPECT_EQ(app.m_nZoomShortcut[0], 150);
    EXPECT_EQ(app.m_nZoomShortcut[1], 100);
    EXPECT_EQ(app.m_nZoomShortcut[2], 50);
    EXPECT_EQ(app.m_nNoteValue, 2);
    EXPECT_EQ(app.m_modifier.GetMode(), 0);
    EXPECT_EQ(app.m_nAccidental, 0);
    EXPECT_FALSE(app.m_bChordMode);
    EXPECT_FALSE(app.m_bMouseEntry);
    EXPECT_FALSE(app.m_bMidiKeyboardLinked);
    EXPECT_EQ(app.m_nOctave, 0);
    EXPECT_STREQ(app.m_pszDurationKeys, "512486397");
    EXPECT_STREQ(app.m_pszPitchLetters, "CDEFGAHQWRT");
    EXPECT_EQ(app.m_nPercussionChannel, 9);
    EXPECT_FALSE(app.m_bWmfLines || app.m_bWmfFullSize || app.m_bWmfClip);
    EXPECT_FALSE(app.m_bRenderingMetafile || app.m_bWmfLinesActive);
    // The directory is kept with its trailing slash.
    EXPECT_EQ(app.m_strProgramDir, m_program.string() + "/");
    // The style defaults, as an empty style name loads them.
    EXPECT_EQ(app.m_nHeadWidth[0], 512);
    EXPECT_EQ(app.m_nLineWidth[1], 24);
    EXPECT_EQ(app.m_stemPoint[1].yStemDown, -43);
    EXPECT_EQ(app.m_nBracket[17], -4);
    // The colours are the display colours everyone reads.
    EXPECT_EQ(&app.m_color[0], &g_DisplayColors[0]);
}

// GetMainApp answers the newest living instance, and the one before it again once that instance is
// destroyed.
TEST_F(MainApp, InstancesNest)
{
    CMainApp outer;
    {
        CMainApp inner;
        EXPECT_EQ(&GetMainApp(), &inner);
    }
    EXPECT_EQ(&GetMainApp(), &outer);
    // One replaced by a newer one (a unique_ptr assigned anew makes the new
    // object before the old one goes) is never answered again.
    auto older = std::make_unique<CMainApp>();
    auto newer = std::make_unique<CMainApp>();
    // The older object goes while the newer is current, so its destructor must leave the current
    // answer alone. It must also drop out of the order, or the next reset would bring back a
    // destroyed object.
    older.reset();
    EXPECT_EQ(&GetMainApp(), newer.get());
    newer.reset();
    EXPECT_EQ(&GetMainApp(), &outer);
}

TEST_F(MainApp, AnyInstanceMayDieFirst)
{
    // With no instance alive, GetMainApp still answers an object. Its address is kept to recognise
    // it once all the others are gone.
    CMainApp& fallback = GetMainApp();
    // Replacing an object: the new one is made before the old one dies.
    auto app = std::make_unique<CMainApp>();
    CMainApp* first = app.get();
    // The right-hand side is built before the assignment deletes the old object, so both live for
    // a moment. That overlap is why the two addresses must differ, and why the old destructor runs
    // when it is no longer the newest.
    app = std::make_unique<CMainApp>();
    EXPECT_NE(app.get(), first);
    EXPECT_EQ(&GetMainApp(), app.get());
    app.reset();
    EXPECT_EQ(&GetMainApp(), &fallback);
    // Three at once, the middle one and then the newest dying first.
    auto a = std::make_unique<CMainApp>();
    auto b = std::make_unique<CMainApp>();
    auto c = std::make_unique<CMainApp>();
    // With b gone, c is still the newest. When c goes too, the answer must skip the dead b and
    // fall to a.
    b.reset();
    EXPECT_EQ(&GetMainApp(), c.get());
    c.reset();
    EXPECT_EQ(&GetMainApp(), a.get());
    // Here the order is reversed: d is made after a, and a dies first. Destroying d then leaves no
    // instance, so the fallback has to serve again.
    auto d = std::make_unique<CMainApp>();
    a.reset();
    EXPECT_EQ(&GetMainApp(), d.get());
    d.reset();
    EXPECT_EQ(&GetMainApp(), &fallback);
}

// The fallback is one lasting object: the same address comes back after a local instance has come
// and gone, and it holds constructed defaults such as the music font.
TEST_F(MainApp, WithoutAnInstanceTheDefaultStateServes)
{
    CMainApp& app = GetMainApp();
    EXPECT_EQ(&GetMainApp(), &app);
    {
        CMainApp local;
        EXPECT_EQ(&GetMainApp(), &local);
    }
    EXPECT_EQ(&GetMainApp(), &app);
    EXPECT_EQ(app.m_strMusicFont, "Melvora3");
}

// With no stored Smooth entry, the smoothing defaults depend on the screen depth: off at 8 bits
// per pixel, on at the measured depth of 16 or more. MeasureScreen has to run first, since it
// fills the global that ReadBackupSettings consults.
TEST_F(MainApp, ScreenDepthAndSmoothing)
{
    CMainApp app;
    app.MeasureScreen();
    EXPECT_GE(g_nScreenBitsPerPixel, 16);
    int measured = g_nScreenBitsPerPixel;
    g_nScreenBitsPerPixel = 8;
    app.ReadBackupSettings();
    EXPECT_FALSE(app.m_bSmoothBeams);
    EXPECT_FALSE(app.m_bSmoothSlurs);
    // Puts the global depth back, both for the second reading and because it outlives this test.
    g_nScreenBitsPerPixel = measured;
    app.ReadBackupSettings();
    EXPECT_TRUE(app.m_bSmoothBeams);
    EXPECT_TRUE(app.m_bSmoothSlurs);
}

// The characters themselves depend on the machine's locale, so only their relations are checked:
// both set, different from each other, and equal to their second copies.
TEST_F(MainApp, LocaleSeparators)
{
    CMainApp app;
    app.ReadLocaleSeparators();
    EXPECT_NE(app.m_decimalChar, 0);
    EXPECT_NE(app.m_thousandChar, 0);
    EXPECT_NE(app.m_decimalChar, app.m_thousandChar);
    EXPECT_EQ(app.m_decimalChar, app.m_decimalChar2);
    EXPECT_EQ(app.m_thousandChar, app.m_thousandChar2);
}

// With nothing stored, every reader must supply its own default. The globals for smoothing, test
// melody, MIDI input, spelling and metronome are filled by the same call.
TEST_F(MainApp, EmptySettingsGiveTheDefaults)
{
    CMainApp app;
    app.m_decimalChar = '.';
    app.ReadSettings();
    EXPECT_EQ(app.m_nNoteSpace[0], 64);
    EXPECT_EQ(app.m_nNoteSpace[1], 30);
    EXPECT_EQ(app.m_nNoteSpace[2], 42);
    EXPECT_EQ(app.m_nHotkey, 5);
    for (int i = 0; i < DisplayColorCount; ++i)
        EXPECT_EQ(app.m_color[i], DefaultDisplayColors[i]) << i;
    // The loop above compares against the default table itself and would follow any change to it;
    // this pins one entry to a fixed colour.
    EXPECT_EQ(DefaultDisplayColors[6], RGB(0, 192, 64));
    EXPECT_TRUE(app.m_bBrightLines);
    EXPECT_EQ(app.m_nZoom, 100);
    EXPECT_EQ(app.m_bMaximized, 1);
    EXPECT_EQ(app.m_rcWindow, CRect(0, 0, 640, 480));
    EXPECT_EQ(app.m_strScorePath, "");
    EXPECT_EQ(app.m_nUndoDepth, 100);
    EXPECT_EQ(app.m_nDraw, 16);
    EXPECT_FALSE(app.m_bDurationKeysAlt);
    EXPECT_EQ(app.m_nPitchLetters, 0);
    EXPECT_STREQ(app.m_pszPitchLetters, "CDEFGAHQWRT");
    EXPECT_TRUE(app.m_bLeftShift);
    EXPECT_TRUE(app.m_bBackup);
    EXPECT_TRUE(app.m_bSmoothBeams);
    EXPECT_TRUE(app.m_bSmoothSlurs);
    EXPECT_EQ(g_nSmoothDark, 64);
    EXPECT_EQ(g_nSmoothLight, 255);
    EXPECT_TRUE(app.m_bAutoBackup);
    EXPECT_EQ(app.m_nAutoBackupMinutes, 1);
    EXPECT_FALSE(app.m_bAutoRefresh);
    EXPECT_EQ(app.m_nAutoRefresh, 20);
    EXPECT_EQ(app.m_nOutDevice, -1);
    // Sixteen digits, one per channel: fifteen 1s and a 2 at index 9. Hence fifteen melodic
    // channels, the first being 0, and percussion on 9.
    EXPECT_EQ(app.m_strChannels, "1111111112111111");
    EXPECT_EQ(app.m_nChannelCount, 15);
    EXPECT_EQ(app.m_nMelodicChannel, 0);
    EXPECT_EQ(app.m_nPercussionChannel, 9);
    EXPECT_EQ(app.m_nMainVolume, 127);
    EXPECT_EQ(g_strTestMelody, "8ceg4C");
    EXPECT_EQ(app.m_nStartDelay, 0);
    EXPECT_TRUE(app.m_bRepeat);
    EXPECT_EQ(g_nMidiInDevice, 0);
    for (int flag : g_bSharpSpelling)
        EXPECT_EQ(flag, 1);
    EXPECT_TRUE(app.m_bMidiThru);
    EXPECT_TRUE(app.m_bMidiKeyboardLinked);
    EXPECT_EQ(g_nMetronomeNote[0], 36);
    EXPECT_EQ(g_nMetronomeNote[1], 60);
    // Reading creates no file.
    EXPECT_FALSE(std::filesystem::exists(Profile()));
}

// The note-name keys do not follow the locale: the same layout whatever
// the decimal separator, until the Note entry options choose another.
TEST_F(MainApp, TheNoteNameKeysAreTheSameInEveryLocale)
{
    // Zero stands for a separator that was not set. A fresh object in each round keeps one result
    // from hiding the next.
    for (char decimal : {',', '.', char(0)}) {
        CMainApp app;
        app.m_decimalChar = decimal;
        app.m_decimalChar2 = decimal;
        app.ReadNoteInputSettings();
        EXPECT_EQ(app.m_nPitchLetters, 0) << decimal;
        EXPECT_STREQ(app.m_pszPitchLetters, "CDEFGAHQWRT") << decimal;
    }
    // A stored choice does take effect, even with a comma as separator: layout 1 has B where
    // layout 0 has H, at the seventh key.
    WriteSettingInt("NoteInput", "Pitch", 1);
    CMainApp app;
    app.m_decimalChar = ',';
    app.ReadNoteInputSettings();
    EXPECT_STREQ(app.m_pszPitchLetters, "CDEFGABQWRT");
}

TEST_F(MainApp, NoteSpacesComeFromTheSettingsFile)
{
    // The empty middle field keeps its default of 30, while its neighbours become 60 and 40.
    WriteFile(ProgramDat(), "[Defaults]\nNoteSpaces=60,,40\n");
    WriteSettingString("Defaults", "NoteSpaces", "1,2,3");  // the profile does not count
    CMainApp app;
    app.ReadNoteSpaceDefaults();
    EXPECT_EQ(app.m_nNoteSpace[0], 60);
    EXPECT_EQ(app.m_nNoteSpace[1], 30);
    EXPECT_EQ(app.m_nNoteSpace[2], 40);
    // The reader must switch back to the profile when done, or later settings calls would go to
    // the file instead.
    EXPECT_FALSE(IsSettingsFileSelected());
}

TEST_F(MainApp, StoredValuesAreRead)
{
    // Twelve fields in fixed order: eight presets, three shortcuts, then the current zoom, here
    // 120.
    WriteSettingString("View", "Zoom", "300,200,150,100,80,60,40,20,175,110,55,120");
    WriteSettingInt("View", "Color", 1);
    WriteSettingInt("MainWnd", "Maximized", 0);
    // Only two edges are stored. Top and right keep their defaults, which gives the rectangle 10,
    // 0, 640, 700.
    WriteSettingInt("MainWnd", "Left", 10);
    WriteSettingInt("MainWnd", "Bottom", 700);
    WriteSettingString("General", "ScorePath", "/home/u/scores/");
    // A short list replaces only the first three colours; index 3 onwards keeps its defaults.
    WriteSettingString("General", "Colors", "1,2,3");
    WriteSettingInt("NoteInput", "Duration", 1);
    WriteSettingInt("NoteInput", "Pitch", 5);
    // The fields are beams, slurs, dark level and light level, in that order.
    WriteSettingString("General", "Smooth", "0,1,80,200");
    // The device comes first, then the channel digits. No channel is in use here, yet the count is
    // still 1.
    WriteSettingString("Sound", "Out", "3,0000000000000000");
    WriteSettingString("Sound", "Sharp", "1,0,1,0,0");
    CMainApp app;
    app.ReadSettings();
    EXPECT_EQ(app.m_nZoomPreset[0], 300);
    EXPECT_EQ(app.m_nZoomPreset[7], 20);
    EXPECT_EQ(app.m_nZoomShortcut[0], 175);
    EXPECT_EQ(app.m_nZoomShortcut[2], 55);
    EXPECT_EQ(app.m_nZoom, 120);
    EXPECT_EQ(app.m_nColorView, 1);
    EXPECT_EQ(app.m_bMaximized, 0);
    EXPECT_EQ(app.m_rcWindow, CRect(10, 0, 640, 700));
    EXPECT_EQ(app.m_strScorePath, "/home/u/scores/");
    EXPECT_EQ(app.m_color[0], 1u);
    EXPECT_EQ(app.m_color[2], 3u);
    EXPECT_EQ(app.m_color[3], RGB(255, 0, 0));
    EXPECT_STREQ(app.m_pszDurationKeys, "912345678");
    EXPECT_STREQ(app.m_pszPitchLetters, "AZERTYUQSDF");
    EXPECT_FALSE(app.m_bSmoothBeams);
    EXPECT_TRUE(app.m_bSmoothSlurs);
    EXPECT_EQ(g_nSmoothDark, 80);
    EXPECT_EQ(g_nSmoothLight, 200);
    EXPECT_EQ(app.m_nOutDevice, 3);
    EXPECT_EQ(app.m_nChannelCount, 1);
    EXPECT_EQ(g_bSharpSpelling[1], 0);
    EXPECT_EQ(g_bSharpSpelling[2], 1);
}

TEST_F(MainApp, OutOfRangeIndexesAndZoomsFallBack)
{
    // Six pitch layouts are numbered 0 to 5 and two duration layouts 0 and 1, so both values lie
    // just past the end and fall back to 0.
    WriteSettingInt("NoteInput", "Pitch", 6);
    WriteSettingInt("NoteInput", "Duration", 2);
    // Zooms from 1 to 5000 are accepted, both ends included. Any other field takes the default of
    // its own position: 0 becomes 200, 5001 becomes 150, the empty field 50 and abc 25, while 1
    // and 5000 stay. The last field, 7000, falls back to a zoom of 100.
    WriteSettingString("View", "Zoom", "0,5001,-5,1,5000,,abc,10,9999,0,50,7000");
    CMainApp app;
    app.m_decimalChar = '.';
    app.ReadSettings();
    EXPECT_EQ(app.m_nPitchLetters, 0);
    EXPECT_STREQ(app.m_pszPitchLetters, "CDEFGAHQWRT");
    EXPECT_FALSE(app.m_bDurationKeysAlt);
    EXPECT_STREQ(app.m_pszDurationKeys, "512486397");
    const int presets[] = {200, 150, 125, 1, 5000, 50, 25, 10};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(app.m_nZoomPreset[i], presets[i]) << i;
    EXPECT_EQ(app.m_nZoomShortcut[0], 150);
    EXPECT_EQ(app.m_nZoomShortcut[1], 100);
    EXPECT_EQ(app.m_nZoomShortcut[2], 50);
    EXPECT_EQ(app.m_nZoom, 100);
    // A negative index must be caught as well as one that is too large.
    WriteSettingInt("NoteInput", "Pitch", -1);
    app.ReadNoteInputSettings();
    EXPECT_EQ(app.m_nPitchLetters, 0);
}

// One stored number carries two settings: a positive sign means on, and the magnitude is the
// interval. Switching off therefore keeps the interval for later.
TEST_F(MainApp, SignedIntervals)
{
    struct Case {
        int stored;
        bool on;
        int interval;
    };
    // The interval is at least 1, so 0 means off with 1. The last case is the smallest int, whose
    // negation does not fit an int; the interval stops at the largest int. It is spelled as a
    // subtraction because 2147483648 is not an int literal.
    const Case autoBak[] = {{1, true, 1}, {0, false, 1}, {-7, false, 7}, {15, true, 15},
                            {-2147483647 - 1, false, 2147483647}};
    // The minimum here is 5, applied after the sign is taken: 3 is on with 5, and -4 is off with
    // 5.
    const Case autoRefresh[] = {{-20, false, 20}, {20, true, 20}, {3, true, 5},
                                {0, false, 5}, {-4, false, 5}, {-50, false, 50}};
    // The same object is read repeatedly, so each reading must set both the flag and the interval
    // afresh.
    CMainApp app;
    for (const Case& c : autoBak) {
        WriteSettingInt("General", "AutoBak", c.stored);
        app.ReadBackupSettings();
        EXPECT_EQ(app.m_bAutoBackup, c.on) << c.stored;
        EXPECT_EQ(app.m_nAutoBackupMinutes, c.interval) << c.stored;
    }
    for (const Case& c : autoRefresh) {
        WriteSettingInt("General", "AutoRefresh", c.stored);
        app.ReadBackupSettings();
        EXPECT_EQ(app.m_bAutoRefresh, c.on) << c.stored;
        EXPECT_EQ(app.m_nAutoRefresh, c.interval) << c.stored;
    }
}

TEST_F(MainApp, ExitWritesBackWhatWasRead)
{
    WriteSettingInt("General", "AutoRefresh", -20);
    WriteSettingInt("General", "AutoBak", -7);
    // The third field is not one the checks read into a member; it is there to show that writing
    // keeps it.
    WriteSettingString("Sound", "Out", "2,1111111112111111,extra");
    {
        CMainApp app;
        app.ReadSettings();
        app.m_bAutoRefresh = true;  // turned on in Options
        app.m_nZoom = 250;
        app.m_nOctave = 2;
        app.m_strMidiExportPath = "/tmp/out/";
        app.m_nOutDevice = 4;
        app.WriteSettings();
    }
    // Turning refresh on flips only the sign, from -20 to 20. The untouched backup setting goes
    // back as -7, still off with its interval intact.
    EXPECT_EQ(ReadSettingInt("General", "AutoRefresh", 0), 20);
    EXPECT_EQ(ReadSettingInt("General", "AutoBak", 0), -7);
    EXPECT_EQ(ReadSettingString("View", "Zoom", ""), "200,150,125,100,75,50,25,10,150,100,50,250");
    EXPECT_EQ(ReadSettingString("General", "Smooth", ""), "1,1,64,255");
    EXPECT_EQ(ReadSettingString("MIDI-Export", "Path", "x"), "/tmp/out/");
    // Only the device field changes; the channel digits and the trailing field survive.
    EXPECT_EQ(ReadSettingString("Sound", "Out", ""), "4,1111111112111111,extra");
    EXPECT_EQ(ReadSettingString("Sound", "Sharp", ""), "1,1,1,1,1");
    EXPECT_EQ(ReadSettingString("Sound", "MetronomeClick", ""), "36,60");

    // A second run reads what the first wrote.
    CMainApp again;
    again.ReadSettings();
    EXPECT_TRUE(again.m_bAutoRefresh);
    EXPECT_EQ(again.m_nAutoRefresh, 20);
    EXPECT_EQ(again.m_nZoom, 250);
    EXPECT_EQ(again.m_nOutDevice, 4);
}

// Writing is limited to groups read before. Otherwise an object still holding constructor values
// would overwrite the user's stored settings.
TEST_F(MainApp, ExitWithoutReadingWritesNothing)
{
    WriteSettingInt("General", "Undo", 12);
    std::string before = ReadFile(Profile());
    {
        CMainApp app;
        app.WriteSettings();
    }
    EXPECT_EQ(ReadFile(Profile()), before);
    // Only the groups that were read go back.
    CMainApp app;
    app.ReadViewSettings();
    // Changed in memory, but the General group was never read, so the stored 12 must stay.
    app.m_nUndoDepth = 3;
    app.WriteSettings();
    EXPECT_EQ(ReadSettingInt("General", "Undo", 0), 12);
    EXPECT_EQ(ReadSettingString("View", "Zoom", ""), "200,150,125,100,75,50,25,10,150,100,50,100");
    // Getting the fallback text back shows that no Sound entry was created.
    EXPECT_EQ(ReadSettingString("Sound", "Out", "none"), "none");
}

// WriteSettings must go to the profile whatever source is selected at that moment.
TEST_F(MainApp, ExitWritesTheProfileEvenWithTheFileSelected)
{
    WriteFile(ProgramDat(), "[View]\nColor=5\n");
    CMainApp app;
    // Read before the file is selected, so the view colour comes from the empty profile as 0, not
    // as the 5 in the file.
    app.ReadViewSettings();
    UseSettingsFile(1);
    app.WriteSettings();
    EXPECT_FALSE(std::filesystem::exists(UserDat()));
    // The fallback of -1 tells a written 0 from a missing entry.
    EXPECT_EQ(ReadSettingInt("View", "Color", -1), 0);
}

TEST_F(MainApp, ColoursAreWrittenForOptions)
{
    CMainApp app;
    app.m_color[4] = RGB(1, 2, 3);
    app.m_bBrightLines = false;
    app.WriteColorSettings();
    // Each colour is stored as a decimal integer in a comma-separated list, indexed from 0.
    EXPECT_EQ(ReadSettingIntField("General", "Colors", 4, 0, ','), int(RGB(1, 2, 3)));
    EXPECT_EQ(ReadSettingInt("General", "BrightLines", 1), 0);
    // Cleared first, so the value checked next can only have come from the profile.
    app.m_color[4] = 0;
    app.ReadGeneralSettings();
    EXPECT_EQ(app.m_color[4], RGB(1, 2, 3));
    // The table is global and would carry the changed colour into later tests, so the defaults are
    // put back.
    for (int i = 0; i < DisplayColorCount; ++i)
        g_DisplayColors[i] = DefaultDisplayColors[i];
}

// In a channel string the position is the channel number: 1 marks a melodic channel, 2 the
// percussion channel, 0 an unused one. For "0021" followed by zeros, percussion is 2 and the only
// melodic channel is 3.
TEST_F(MainApp, ChannelStrings)
{
    struct Case {
        const char* channels;
        int count;
        int melodic;
        int percussion;
        std::vector<int> list;
    };
    // Without a melodic channel the count is still 1 and the melodic channel 0; without a 2,
    // percussion stays 9. Twenty digits give only 16 channels, as the rest are ignored.
    const Case cases[] = {
        {"1111111112111111", 15, 0, 9, {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15}},
        {"0000000000000000", 1, 0, 9, {}},
        {"0021000000000000", 1, 3, 2, {3}},
        {"0000000000000012", 1, 14, 15, {14}},
        {"0101", 2, 1, 9, {1, 3}},  // short: the rest unused
        {"", 1, 0, 9, {}},
        {"11111111111111111111", 16, 0, 9, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    };
    // One object parses all the strings, so nothing may linger from the string before.
    CMainApp app;
    for (const Case& c : cases) {
        app.m_strChannels = c.channels;
        app.ParseChannelString();
        EXPECT_EQ(app.m_nChannelCount, c.count) << c.channels;
        EXPECT_EQ(app.m_nMelodicChannel, c.melodic) << c.channels;
        EXPECT_EQ(app.m_nPercussionChannel, c.percussion) << c.channels;
        for (std::size_t i = 0; i < c.list.size(); ++i)
            EXPECT_EQ(app.m_nChannelList[i], c.list[i]) << c.channels << " " << i;
    }
}

TEST_F(MainApp, KeyLayouts)
{
    // The order matches the number stored as the Pitch setting. A new layout needs an entry here
    // too, since the loop below runs to PitchLetterLayoutCount and would read past the end.
    const char* pitch[] = {"CDEFGAHQWRT", "CDEFGABQWRT", "DRMFSLTAQZE",
                           "QWERTZUASDF", "QWERTYUASDF", "AZERTYUQSDF"};
    CMainApp app;
    for (int i = 0; i < PitchLetterLayoutCount; ++i) {
        app.m_nPitchLetters = i;
        app.ApplyKeyLayouts();
        EXPECT_STREQ(app.m_pszPitchLetters, pitch[i]);
    }
    // An index set directly, without passing through the settings reader, is also guarded and
    // gives the first layout.
    app.m_nPitchLetters = 17;
    app.ApplyKeyLayouts();
    EXPECT_STREQ(app.m_pszPitchLetters, pitch[0]);
    app.m_bDurationKeysAlt = true;
    app.ApplyKeyLayouts();
    EXPECT_STREQ(app.m_pszDurationKeys, "912345678");
}

// No settings are read, so each mode starts off and the first command turns it on. The commands
// set the entry state, and IsEntryCommandChecked reports it back for the same ids.
TEST_F(MainApp, EntryCommands)
{
    CMainApp app;
    EXPECT_TRUE(app.OnEntryCommand(ID_CHORD_MODE));
    EXPECT_TRUE(app.m_bChordMode);
    EXPECT_TRUE(app.IsEntryCommandChecked(ID_CHORD_MODE));
    app.OnEntryCommand(ID_CHORD_MODE);
    EXPECT_FALSE(app.m_bChordMode);
    app.OnEntryCommand(ID_MOUSE_ENTRY_MODE);
    EXPECT_TRUE(app.m_bMouseEntry);
    app.OnEntryCommand(ID_LINK_MIDI_KEYBOARD);
    EXPECT_TRUE(app.m_bMidiKeyboardLinked);

    // The ids are consecutive, and the octave is the distance from ID_OCTAVE_NORMAL, so ids below
    // that one give negative octaves.
    for (unsigned id = ID_OCTAVE_FIRST; id <= ID_OCTAVE_LAST; ++id) {
        app.OnEntryCommand(id);
        EXPECT_EQ(app.m_nOctave, int(id) - int(ID_OCTAVE_NORMAL));
        EXPECT_TRUE(app.IsEntryCommandChecked(id));
        // Only the chosen octave may show as checked. The other id switches to ID_OCTAVE_DOWN in
        // the first round, where ID_OCTAVE_FIRST is itself the choice.
        EXPECT_FALSE(app.IsEntryCommandChecked(id == ID_OCTAVE_FIRST ? ID_OCTAVE_DOWN : ID_OCTAVE_FIRST));
    }
    for (unsigned id = ID_NOTE_VALUE_FIRST; id <= ID_NOTE_VALUE_LAST; ++id) {
        app.OnEntryCommand(id);
        EXPECT_EQ(app.m_nNoteValue, int(id) - int(ID_NOTE_VALUE_WHOLE));
        EXPECT_TRUE(app.IsEntryCommandChecked(id));
    }
    for (unsigned id = ID_ACCIDENTAL_FIRST; id <= ID_ACCIDENTAL_LAST; ++id) {
        app.OnEntryCommand(id);
        EXPECT_EQ(app.m_nAccidental, int(id) - int(ID_ACCIDENTAL_NONE));
    }
    // The accidental can also be set by value, without a command id.
    app.SetEntryAccidental(-2);
    EXPECT_EQ(app.m_nAccidental, -2);

    // The loop above left the shortest note value selected, which refuses dots, so a dottable one
    // is chosen first.
    app.OnEntryCommand(ID_NOTE_VALUE_QUARTER);  // quarter
    app.OnEntryCommand(ID_DOTTED);
    EXPECT_EQ(app.m_modifier.GetMode(), 4);
    EXPECT_TRUE(app.IsEntryCommandChecked(ID_DOTTED));
    // The same command again removes the dot, taking the mode from 4 back to 0, and the no-dot
    // command then shows as checked.
    app.OnEntryCommand(ID_DOTTED);
    EXPECT_EQ(app.m_modifier.GetMode(), 0);
    EXPECT_TRUE(app.IsEntryCommandChecked(ID_NO_DOT));
    app.OnEntryCommand(ID_DOUBLE_DOTTED);
    EXPECT_EQ(app.m_modifier.GetMode(), 6);
    app.OnEntryCommand(ID_NO_DOT);
    EXPECT_EQ(app.m_modifier.GetMode(), 0);
    // A 1/128 cannot be dotted.
    app.OnEntryCommand(ID_NOTE_VALUE_LAST);
    app.OnEntryCommand(ID_DOTTED);
    EXPECT_EQ(app.m_modifier.GetMode(), 0);

    // An id outside the entry commands returns false, which tells the caller it was not handled.
    EXPECT_FALSE(app.OnEntryCommand(32920));
    EXPECT_FALSE(app.IsEntryCommandChecked(1));
}

}  // namespace
