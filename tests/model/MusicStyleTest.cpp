// Music-symbol styles from Melvora.dat and the loading of their fonts.
#include "model/font/MusicFont.h"
#include "platform/fonts/ApplicationFont.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageBox.h"
#include "shell/core/MainApp.h"
#include "tests/shell/SettingsEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// The tests copy this one generated file under various names, so every font they install carries
// the same face, "Melvora3", whatever the file is called.
const std::string BuiltFont = std::string(MELVORA_PROGRAM_DIR) + "/Melvora3.ttf";

// The installed music font outlives a CMainApp object, so the fixture clears it before and after
// each test. Otherwise a font left by one test would satisfy the next one and no installation
// would be tried.
class MusicStyleTest : public SettingsEnvironment {
protected:
    void SetUp() override
    {
        // The base class is set up first and torn down last, so the font clean-up on both sides
        // runs inside the prepared environment.
        SettingsEnvironment::SetUp();
        // This has to come before the count is taken: a leftover font would raise the baseline,
        // and the "+ 1" checks would then fail.
        RemoveMusicFont();
        m_fontsBefore = LoadedApplicationFontCount();
    }
    void TearDown() override
    {
        RemoveMusicFont();
        // Each test must give back the font it loaded; the removal just above has to bring the
        // count down to the baseline again.
        EXPECT_EQ(LoadedApplicationFontCount(), m_fontsBefore);
        SettingsEnvironment::TearDown();
    }
    // A copy of the generated font in the program folder under another name.
    void ProvideFont(const std::string& baseName)
    {
        // Without overwrite_existing, copy_file would report an error if a test provided the same
        // name twice.
        std::filesystem::copy_file(BuiltFont, m_program / (baseName + ".ttf"),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // The trailing slash lets tests append a file name directly when they compare full font paths
    // and message texts.
    std::string ProgramDir() const { return m_program.string() + "/"; }

    // Collects the message boxes requested during a test, so that both their number and their text
    // can be checked.
    CMessageBoxRecorder m_messages;
    // The process may hold other application fonts already, so tests compare against this baseline
    // and not against zero.
    int m_fontsBefore = 0;
};

// "Other" has a section but no entry in the list, and "Melvora" gives only its font, so its
// metrics come from the defaults. The values of "Big" differ from the defaults, which shows
// whether a number was read or filled in; its Bracket stops after three fields on purpose.
const char* const TwoStyles =
    "[Styles]\nN=2\n1=Melvora\n2=Big,large heads\n"
    "[Melvora]\nFontFile=Melvora3\nFontName=Melvora3\n"
    "[Big]\nFontFile=Melvora3\nFontName=Melvora3\nHeadWidth=600,450,360,360\n"
    "NoteSpaces=70,31,44\nLineWidth=30,20\nxStemDown=1,2\nyStemDown=-50,-51\n"
    "xStemUp=350,351\nyStemUp=40,41\nBracket=1,2,3\n"
    "[Other]\nFontFile=Melvora3\nFontName=Melvora3\nHeadWidth=700\n";

TEST_F(MusicStyleTest, StyleOfTheListSetsIndexAndMetrics)
{
    WriteFile(ProgramDat(), TwoStyles);
    ProvideFont("Melvora3");
    CMainApp app;
    app.LoadMusicStyle("Big");
    EXPECT_EQ(app.m_nStyle, 1);  // found by the first field of "Big,large heads"
    EXPECT_EQ(app.m_nHeadWidth[0], 600);
    EXPECT_EQ(app.m_nHeadWidth[3], 360);
    EXPECT_EQ(app.m_nNoteSpace[0], 70);
    EXPECT_EQ(app.m_nNoteSpace[2], 44);
    EXPECT_EQ(app.m_nLineWidth[0], 30);
    EXPECT_EQ(app.m_nLineWidth[1], 20);
    EXPECT_EQ(app.m_stemPoint[0].xStemDown, 1);
    EXPECT_EQ(app.m_stemPoint[1].xStemDown, 2);
    EXPECT_EQ(app.m_stemPoint[0].yStemDown, -50);
    EXPECT_EQ(app.m_stemPoint[1].yStemUp, 41);
    // Missing fields of a value take their defaults.
    EXPECT_EQ(app.m_nBracket[0], 1);
    EXPECT_EQ(app.m_nBracket[2], 3);
    EXPECT_EQ(app.m_nBracket[3], 1);
    EXPECT_EQ(app.m_nBracket[17], -4);
    // Loading a style must not leave a settings file selected behind the caller's back.
    EXPECT_FALSE(IsSettingsFileSelected());
    // The font was missing: it is loaded from the program folder.
    EXPECT_EQ(app.m_strMusicFont, "Melvora3");
    EXPECT_EQ(GetInstalledMusicFont(), "Melvora3");
    EXPECT_TRUE(IsMusicFontInstalled("Melvora3"));
    EXPECT_TRUE(m_messages.Requests().empty());

    app.LoadMusicStyle("Melvora");
    EXPECT_EQ(app.m_nStyle, 0);
    // The section "Melvora" has no HeadWidth, so the 600 of "Big" must give way to the default 512
    // and not linger.
    EXPECT_EQ(app.m_nHeadWidth[0], 512);
    // Installed already: nothing is loaded a second time.
    EXPECT_EQ(LoadedApplicationFontCount(), m_fontsBefore + 1);
}

TEST_F(MusicStyleTest, UnlistedStyleLoadsItsSectionButKeepsTheIndex)
{
    WriteFile(ProgramDat(), TwoStyles);
    ProvideFont("Melvora3");
    CMainApp app;
    app.LoadMusicStyle("Big");
    ASSERT_EQ(app.m_nStyle, 1);
    app.LoadMusicStyle("Other");
    // The index still points at "Big" while the metrics already come from "Other": the two can
    // disagree after an unlisted style.
    EXPECT_EQ(app.m_nStyle, 1);
    EXPECT_EQ(app.m_nHeadWidth[0], 700);
    // HeadWidth=700 has a single field, so the second one falls back to the default 384, not to
    // the 450 that "Big" left there.
    EXPECT_EQ(app.m_nHeadWidth[1], 384);
    // Names are compared case-sensitively.
    app.LoadMusicStyle("melvora");
    // A match that ignored case would have found the first entry and set the index to 0.
    EXPECT_EQ(app.m_nStyle, 1);
}

// A user's Melvora.dat whose style count is far beyond its lines: the
// lookup reads only the entries the file can hold (the rest could only be
// missing ones, all "Melvora"), and finds what the whole list would give.
TEST_F(MusicStyleTest, AStyleCountBeyondTheFileReadsOnlyWhatTheFileHolds)
{
    std::string text = TwoStyles;
    text.replace(text.find("N=2"), 3, "N=100000");
    WriteFile(UserDat(), text);
    ProvideFont("Melvora3");
    CMainApp app;
    // The counter runs on across calls, so the cost of one lookup is the difference between two
    // readings.
    const auto before = SettingsReadCount();
    app.LoadMusicStyle("Jazz");
    EXPECT_LT(SettingsReadCount() - before, 200u);
    // "Jazz" is not in the list, so the index stays at the 0 set by construction.
    EXPECT_EQ(app.m_nStyle, 0);
    app.LoadMusicStyle("Big");
    EXPECT_EQ(app.m_nStyle, 1);
    // The first missing entry is "Melvora".
    app.m_nStyle = 5;
    app.LoadMusicStyle("Melvora");
    // The 5 set beforehand matches no entry here, so 0 proves that the search wrote the index and
    // did not merely leave it alone.
    EXPECT_EQ(app.m_nStyle, 0);
    text.replace(text.find("1=Melvora"), 9, "1=Plain");
    WriteFile(UserDat(), text);
    app.LoadMusicStyle("Melvora");
    // Entry 1 is now "Plain" and entry 2 is "Big", so the first "Melvora" is the missing entry 3,
    // which has index 2. A lookup that stopped at the last existing line would miss it.
    EXPECT_EQ(app.m_nStyle, 2);
}

// A Melvora.dat padded with many entries in another section: the style count
// is bounded by the entries of its own section, not of the whole file.
TEST_F(MusicStyleTest, AStyleCountIsBoundedByItsOwnSection)
{
    std::string text = TwoStyles;
    // This is the largest 32-bit signed value, so stepping an int past the count would overflow as
    // well as take far too long.
    text.replace(text.find("N=2"), 3, "N=2147483647");
    text += "[Padding]\n";
    // A bound taken from the whole file would allow some 300000 reads, far over the limit of 100
    // checked below; the style section itself has only three lines.
    for (int i = 0; i < 300000; ++i)
        text += "k" + std::to_string(i) + "=v\n";
    WriteFile(UserDat(), text);
    ProvideFont("Melvora3");
    CMainApp app;
    const auto before = SettingsReadCount();
    app.LoadMusicStyle("Jazz");
    EXPECT_LT(SettingsReadCount() - before, 100u);
    EXPECT_EQ(app.m_nStyle, 0);
    // The bound must not cut off real entries: "Big" is the last one in the list.
    app.LoadMusicStyle("Big");
    EXPECT_EQ(app.m_nStyle, 1);
}

TEST_F(MusicStyleTest, MissingSectionGivesAllDefaults)
{
    WriteFile(ProgramDat(), TwoStyles);
    ProvideFont("Melvora3");
    CMainApp app;
    app.LoadMusicStyle("Big");
    // "Big" uses the default font name too, so a different name is planted here to show that
    // loading writes the default back.
    app.m_strMusicFont = "Something";
    app.LoadMusicStyle("Nowhere");
    EXPECT_EQ(app.m_strMusicFont, "Melvora3");
    EXPECT_EQ(app.m_nHeadWidth[0], 512);
    EXPECT_EQ(app.m_nHeadWidth[2], 307);
    EXPECT_EQ(app.m_nNoteSpace[0], 64);
    EXPECT_EQ(app.m_nNoteSpace[1], 30);
    EXPECT_EQ(app.m_nNoteSpace[2], 43);
    EXPECT_EQ(app.m_nLineWidth[0], 24);
    EXPECT_EQ(app.m_stemPoint[0].yStemDown, -43);
    EXPECT_EQ(app.m_stemPoint[1].xStemUp, 307);
    EXPECT_EQ(app.m_nBracket[10], 40);
    EXPECT_EQ(GetInstalledMusicFont(), "Melvora3");
}

TEST_F(MusicStyleTest, NoSettingsFileGivesTheDefaultStyle)
{
    ProvideFont("Melvora3");
    CMainApp app;
    app.LoadMusicStyleByIndex(0);  // "Styles"/"1" defaults to "Melvora"
    EXPECT_EQ(app.m_nStyle, 0);
    EXPECT_EQ(app.m_strMusicFont, "Melvora3");
    EXPECT_EQ(app.m_nHeadWidth[1], 384);
    EXPECT_TRUE(IsMusicFontInstalled("Melvora3"));
}

TEST_F(MusicStyleTest, ByIndexUsesTheNameOfTheEntry)
{
    WriteFile(ProgramDat(), TwoStyles);
    ProvideFont("Melvora3");
    CMainApp app;
    // Indexes start at 0 but the keys in the file at 1, so index 1 reads key "2" and takes the
    // name before the comma.
    app.LoadMusicStyleByIndex(1);  // "Big,large heads"
    EXPECT_EQ(app.m_nStyle, 1);
    EXPECT_EQ(app.m_nHeadWidth[0], 600);
}

TEST_F(MusicStyleTest, ConstructionLoadsDefaultsWithoutAFont)
{
    WriteFile(ProgramDat(), TwoStyles);
    CMainApp app;
    EXPECT_EQ(app.m_nStyle, 0);
    EXPECT_EQ(app.m_strMusicFont, "Melvora3");
    EXPECT_EQ(app.m_nHeadWidth[0], 512);
    // No font file was provided, so an installation attempt by the constructor would fail and
    // leave a message. Neither a font nor a message may appear.
    EXPECT_EQ(LoadedApplicationFontCount(), m_fontsBefore);
    EXPECT_TRUE(m_messages.Requests().empty());
}

TEST_F(MusicStyleTest, TwoStylesWithMissingFontsLeaveOnlyTheSecondLoaded)
{
    // Neither face exists, and the copied files do not supply them either, so both styles have to
    // install their own file.
    WriteFile(ProgramDat(),
              "[Styles]\nN=2\n1=First\n2=Second\n"
              "[First]\nFontFile=FirstFont\nFontName=No Such Face A\n"
              "[Second]\nFontFile=SecondFont\nFontName=No Such Face B\n");
    ProvideFont("FirstFont");
    ProvideFont("SecondFont");
    CMainApp app;
    app.LoadMusicStyle("First");
    EXPECT_EQ(GetInstalledMusicFont(), "FirstFont");
    EXPECT_EQ(LoadedApplicationFontCount(), m_fontsBefore + 1);
    app.LoadMusicStyle("Second");
    EXPECT_EQ(app.m_nStyle, 1);
    EXPECT_EQ(app.m_strMusicFont, "No Such Face B");
    EXPECT_EQ(GetInstalledMusicFont(), "SecondFont");
    EXPECT_EQ(GetInstalledMusicFontPath(), ProgramDir() + "SecondFont.ttf");
    // Still one above the baseline: installing the second font has taken out the first.
    EXPECT_EQ(LoadedApplicationFontCount(), m_fontsBefore + 1);
    EXPECT_TRUE(m_messages.Requests().empty());
    RemoveMusicFont();
    EXPECT_EQ(GetInstalledMusicFont(), "");
    EXPECT_FALSE(IsMusicFontInstalled("Melvora3"));
}

TEST_F(MusicStyleTest, FailedInstallationIsReportedOnceWithTheRealFile)
{
    WriteFile(ProgramDat(), "[Styles]\nN=1\n1=Gone\n[Gone]\nFontFile=GoneFont\nFontName=Gone Face\n");
    CMainApp app;
    app.LoadMusicStyle("Gone");
    app.LoadMusicStyleByIndex(0);  // the same file again: no second message
    ASSERT_EQ(m_messages.Requests().size(), 1u);
    // The message names the full path built from the program folder and FontFile, not the face
    // from FontName.
    EXPECT_EQ(m_messages.Requests()[0].text,
              "Error Code 2\n\"" + ProgramDir() + "GoneFont.ttf\" installation failed.");
    EXPECT_EQ(GetInstalledMusicFont(), "");
    EXPECT_EQ(LoadedApplicationFontCount(), m_fontsBefore);
    // The program goes on with the style's values.
    EXPECT_EQ(app.m_strMusicFont, "Gone Face");
}

TEST_F(MusicStyleTest, InstallingReplacesTheEarlierFont)
{
    ProvideFont("One");
    ProvideFont("Two");
    EXPECT_TRUE(InstallMusicFont(ProgramDir(), "One"));
    // The file is called "One", but the lookup goes by the face inside it.
    EXPECT_TRUE(IsMusicFontInstalled("Melvora3"));
    EXPECT_TRUE(InstallMusicFont(m_program.string(), "Two"));  // also without a trailing '/'
    EXPECT_EQ(GetInstalledMusicFont(), "Two");
    EXPECT_EQ(LoadedApplicationFontCount(), m_fontsBefore + 1);
    // A failing installation still removes the earlier font first.
    EXPECT_FALSE(InstallMusicFont(ProgramDir(), "Three"));
    EXPECT_EQ(GetInstalledMusicFont(), "");
    EXPECT_FALSE(IsMusicFontInstalled("Melvora3"));
    // The one message comes from the failed "Three"; the two successful installations were silent.
    EXPECT_EQ(m_messages.Requests().size(), 1u);
    RemoveMusicFont();  // nothing loaded: nothing to report
    EXPECT_EQ(m_messages.Requests().size(), 1u);
}

TEST_F(MusicStyleTest, ShippedSettingsFileDefinesTheDefaultStyleAndPalette)
{
    std::filesystem::copy_file(std::string(MELVORA_SOURCE_DIR) + "/resources/data/Melvora.dat", ProgramDat());
    ProvideFont("Melvora3");
    CMainApp app;
    app.LoadMusicStyleByIndex(0);
    EXPECT_EQ(app.m_nStyle, 0);
    EXPECT_EQ(app.m_strMusicFont, "Melvora3");
    EXPECT_EQ(app.m_nNoteSpace[2], 43);
    EXPECT_EQ(app.m_nHeadWidth[2], 307);
    EXPECT_EQ(app.m_stemPoint[1].yStemUp, 43);
    EXPECT_EQ(app.m_nBracket[17], -4);
    EXPECT_EQ(GetInstalledMusicFont(), "Melvora3");
    EXPECT_TRUE(m_messages.Requests().empty());

    // The reads below use the settings functions directly, so the test selects the file itself;
    // the call with 0 at the end is its counterpart.
    UseSettingsFile(1);
    EXPECT_EQ(ReadSettingIntField("Defaults", "NoteSpaces", 2, 0, ','), 42);
    int cards = ReadSettingInt("Symbols", "N", 0);
    std::string separator = ReadSettingString("Symbols", "Separator", ",");
    // The loop uses the first character of the separator, so an empty one must stop the test here.
    ASSERT_FALSE(separator.empty());
    // With no cards the loop would run zero times and the test would pass without checking an
    // entry.
    EXPECT_GE(cards, 1);
    for (int n = 1; n <= cards; ++n) {
        std::string title = ReadSettingField("Symbols", std::to_string(n), 0, "", separator[0]);
        std::string symbols = ReadSettingField("Symbols", std::to_string(n), 1, "", separator[0]);
        EXPECT_FALSE(title.empty()) << n;
        EXPECT_FALSE(symbols.empty()) << n;
        EXPECT_LE(symbols.size(), 20u) << n;
    }
    UseSettingsFile(0);
}

}  // namespace
