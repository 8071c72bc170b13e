// The settings functions over both stores: the profile and Melvora.dat.
#include "SettingsEnvironment.h"

#include "platform/settings/Settings.h"

#include <string>

namespace {

// Each test runs once on the profile (mode 0) and once on the settings file
// (mode 1).
class SettingsOnBothStores : public SettingsEnvironment,
                             public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        SettingsEnvironment::SetUp();
        UseSettingsFile(GetParam());
    }
};

TEST_P(SettingsOnBothStores, FieldsReadAsTheExamplesSay)
{
    WriteSettingString("Defaults", "NoteSpaces", "64,30,42");
    EXPECT_EQ(ReadSettingIntField("Defaults", "NoteSpaces", 1, -1, ','), 30);
    EXPECT_EQ(ReadSettingField("Defaults", "NoteSpaces", 1, "x", ','), "30");
    EXPECT_EQ(ReadSettingIntField("Defaults", "NoteSpaces", 3, 77, ','), 77);
    EXPECT_EQ(ReadSettingField("Defaults", "NoteSpaces", 3, "dflt", ','), "dflt");
    // The read does not pad the stored value.
    EXPECT_EQ(ReadSettingString("Defaults", "NoteSpaces", ""), "64,30,42");
}

// A count of the entries that follow is bounded by how many entries its own
// section holds: each needs a line of its own there, so a section of three
// entries cannot hold a fourth, however many other sections hold. A
// missing count is the caller's default.
TEST_P(SettingsOnBothStores, CountsAreBoundedByWhatTheirSectionHolds)
{
    WriteSettingString("List", "1", "one");
    WriteSettingString("List", "2", "two");
    for (int i = 0; i < 20; ++i)
        WriteSettingString("Other", std::to_string(i), "y");
    struct Case {
        const char* stored;
        int expected;
    };
    // Three entries with the count itself.
    const Case cases[] = {
        {"2", 2}, {"3", 3}, {"4", 3}, {"22", 3}, {"2147483647", 3}, {"-1", 0}, {"-2147483648", 0},
    };
    for (const Case& c : cases) {
        WriteSettingString("List", "N", c.stored);
        EXPECT_EQ(ReadSettingCount("List", "N", 1), c.expected) << c.stored;
    }
    EXPECT_EQ(ReadSettingCount("List", "Missing", 1), 1);
    EXPECT_EQ(ReadSettingCount("Nowhere", "N", 7), 7);
}

TEST_P(SettingsOnBothStores, FieldWritesPadAndReplace)
{
    struct Case {
        const char* stored;  // nullptr: no value yet
        int field;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, 2, "64", ",,64"},
        {"7,8", 0, "5", "5,8"},
        {"1", 2, "text", "1,,text"},
        {"", 0, "text", "text"},
        {"a,b,c", 1, "", "a,,c"},
        {"a,b,c", 2, "zz", "a,b,zz"},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string key = "K" + std::to_string(n++);
        if (c.stored)
            WriteSettingString("Fields", key, c.stored);
        WriteSettingField("Fields", key, c.field, c.text, ',');
        EXPECT_EQ(ReadSettingString("Fields", key, "<none>"), c.expected) << key;
    }
    WriteSettingIntField("Fields", "Int", 2, 64, ',');
    EXPECT_EQ(ReadSettingString("Fields", "Int", ""), ",,64");
    WriteSettingString("Fields", "Int2", "7,8");
    WriteSettingIntField("Fields", "Int2", 0, 5, ',');
    EXPECT_EQ(ReadSettingString("Fields", "Int2", ""), "5,8");
}

TEST_P(SettingsOnBothStores, EmptyMissingAndTextFields)
{
    WriteSettingString("F", "Whole", "hello");
    WriteSettingString("F", "Empty", "");
    WriteSettingString("F", "Lead", ",5");
    WriteSettingString("F", "Text", "abc,12xyz, -3");
    EXPECT_EQ(ReadSettingField("F", "Whole", 0, "d", ','), "hello");
    EXPECT_EQ(ReadSettingField("F", "Empty", 0, "d", ','), "d");
    EXPECT_EQ(ReadSettingField("F", "Missing", 0, "d", ','), "d");
    EXPECT_EQ(ReadSettingField("F", "Lead", 0, "d", ','), "d");
    EXPECT_EQ(ReadSettingIntField("F", "Lead", 0, 9, ','), 9);
    EXPECT_EQ(ReadSettingIntField("F", "Lead", 1, 9, ','), 5);
    // Text without leading digits reads as 0, not as the default.
    EXPECT_EQ(ReadSettingIntField("F", "Text", 0, 9, ','), 0);
    EXPECT_EQ(ReadSettingIntField("F", "Text", 1, 9, ','), 12);
    EXPECT_EQ(ReadSettingIntField("F", "Text", 2, 9, ','), -3);
    // A negative field index names no field.
    EXPECT_EQ(ReadSettingField("F", "Whole", -1, "d", ','), "d");
    WriteSettingField("F", "Whole", -1, "x", ',');
    EXPECT_EQ(ReadSettingString("F", "Whole", ""), "hello");
}

TEST_P(SettingsOnBothStores, IntegersAndStrings)
{
    EXPECT_EQ(ReadSettingInt("General", "AutoRefresh", -20), -20);
    WriteSettingInt("General", "AutoRefresh", -20);
    EXPECT_EQ(ReadSettingInt("General", "AutoRefresh", 5), -20);
    EXPECT_EQ(ReadSettingIntField("General", "AutoRefresh", 0, 5, ','), -20);
    WriteSettingInt("General", "Big", 2147483647);
    EXPECT_EQ(ReadSettingInt("General", "Big", 0), 2147483647);
    WriteSettingInt("General", "Small", -2147483647 - 1);
    EXPECT_EQ(ReadSettingInt("General", "Small", 0), -2147483647 - 1);
    // Sections and keys compare without regard to case.
    WriteSettingString("Sound", "Melody", "8ceg4C");
    EXPECT_EQ(ReadSettingString("SOUND", "melody", ""), "8ceg4C");
    WriteSettingString("sound", "MELODY", "4c");
    EXPECT_EQ(ReadSettingString("Sound", "Melody", ""), "4c");
    // Commas, quotes, percent signs and backslashes are plain characters.
    const std::string odd = "\"a\",b;c %PATH% d\\e";
    WriteSettingString("Odd", "Value", odd);
    EXPECT_EQ(ReadSettingString("Odd", "Value", ""), odd);
}

TEST_P(SettingsOnBothStores, BackslashSeparator)
{
    WriteSettingString("Paths", "List", "a\\b\\c");
    EXPECT_EQ(ReadSettingField("Paths", "List", 1, "", '\\'), "b");
    WriteSettingField("Paths", "List", 3, "d", '\\');
    EXPECT_EQ(ReadSettingString("Paths", "List", ""), "a\\b\\c\\d");
}

INSTANTIATE_TEST_SUITE_P(Stores, SettingsOnBothStores, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 1 ? std::string("SettingsFile") : std::string("Profile");
                         });

using SettingsSwitch = SettingsEnvironment;

TEST_F(SettingsSwitch, ProgramCopyIsReadAndNeverWritten)
{
    const std::string program =
        "; settings that come with the program\r\n"
        "[Defaults]\r\n"
        "NoteSpaces=64,30,42\r\n"
        "[Styles]\r\n"
        "N=1\r\n"
        "1=Melvora\r\n";
    WriteFile(ProgramDat(), program);

    UseSettingsFile(1);
    EXPECT_EQ(ReadSettingIntField("Defaults", "NoteSpaces", 2, 0, ','), 42);
    EXPECT_FALSE(std::filesystem::exists(UserDat()));

    WriteSettingIntField("Defaults", "NoteSpaces", 2, 50, ',');
    EXPECT_EQ(ReadFile(ProgramDat()), program);
    ASSERT_TRUE(std::filesystem::exists(UserDat()));
    // The user's copy starts from the program's and changes only the value.
    EXPECT_EQ(ReadFile(UserDat()),
              "; settings that come with the program\r\n"
              "[Defaults]\r\n"
              "NoteSpaces=64,30,50\r\n"
              "[Styles]\r\n"
              "N=1\r\n"
              "1=Melvora\r\n");
    EXPECT_EQ(ReadSettingIntField("Defaults", "NoteSpaces", 2, 0, ','), 50);
    EXPECT_EQ(ReadSettingString("Styles", "1", ""), "Melvora");

    // Once the user's copy exists, it is the one that counts.
    WriteFile(ProgramDat(), "[Defaults]\nNoteSpaces=1,2,3\n");
    EXPECT_EQ(ReadSettingIntField("Defaults", "NoteSpaces", 0, 0, ','), 64);
    UseSettingsFile(0);
}

TEST_F(SettingsSwitch, WhatTheUsersCopyLacksComesFromTheProgramsCopy)
{
    // A user's copy made by an earlier program lacks what a later one
    // ships (a whole section, or new keys of a section it has).
    WriteFile(UserDat(), "[Defaults]\nNoteSpaces=64,30,50\n[Offset]\n1=3\n");
    WriteFile(ProgramDat(), "[Defaults]\nNoteSpaces=1,2,3\nBeam=9\n"
                            "[Offset]\n1=7\n2=-40\n3=12\n[Symbols]\nN=2\n");
    UseSettingsFile(1);
    EXPECT_EQ(ReadSettingIntField("Defaults", "NoteSpaces", 2, 0, ','), 50);
    EXPECT_EQ(ReadSettingInt("Defaults", "Beam", 0), 9);
    EXPECT_EQ(ReadSettingInt("Offset", "1", 0), 3);
    EXPECT_EQ(ReadSettingInt("Offset", "2", 0), -40);
    EXPECT_EQ(ReadSettingString("Symbols", "N", ""), "2");
    EXPECT_EQ(ReadSettingInt("Offset", "4", 99), 99);
    // A count is bounded by the entries either copy can give.
    EXPECT_EQ(ReadSettingCount("Offset", "3", 0), 3);
    EXPECT_EQ(ReadSettingCount("Symbols", "N", 0), 1);

    // A write changes the user's copy alone, and a value written there
    // counts from then on.
    WriteSettingInt("Offset", "2", 5);
    EXPECT_EQ(ReadSettingInt("Offset", "2", 0), 5);
    EXPECT_EQ(ReadSettingInt("Offset", "3", 0), 12);
    EXPECT_EQ(ReadFile(ProgramDat()), "[Defaults]\nNoteSpaces=1,2,3\nBeam=9\n"
                                      "[Offset]\n1=7\n2=-40\n3=12\n[Symbols]\nN=2\n");
    UseSettingsFile(0);
}

TEST_F(SettingsSwitch, SwitchingBackSelectsTheProfile)
{
    WriteFile(ProgramDat(), "[General]\nUndo=7\n");
    WriteSettingInt("General", "Undo", 55);
    UseSettingsFile(1);
    EXPECT_TRUE(IsSettingsFileSelected());
    EXPECT_EQ(ReadSettingInt("General", "Undo", 0), 7);
    UseSettingsFile(0);
    EXPECT_FALSE(IsSettingsFileSelected());
    EXPECT_EQ(ReadSettingInt("General", "Undo", 0), 55);
    // Any mode but 1 selects the profile.
    UseSettingsFile(1);
    UseSettingsFile(2);
    EXPECT_EQ(ReadSettingInt("General", "Undo", 0), 55);
    // The profile lives in the configuration folder, the file untouched.
    EXPECT_TRUE(std::filesystem::exists(Profile()));
    EXPECT_EQ(ReadFile(ProgramDat()), "[General]\nUndo=7\n");
}

TEST_F(SettingsSwitch, LongFileValuesAreCut)
{
    std::string longValue(2000, 'x');
    longValue[1022] = 'y';
    WriteFile(ProgramDat(), "[Long]\nValue=" + longValue + "\n");
    UseSettingsFile(1);
    std::string read = ReadSettingString("Long", "Value", "");
    EXPECT_EQ(read.size(), 1023u);
    EXPECT_EQ(read.back(), 'y');
    UseSettingsFile(0);
    // The profile keeps long values whole.
    WriteSettingString("Long", "Value", longValue);
    EXPECT_EQ(ReadSettingString("Long", "Value", ""), longValue);
}

TEST_F(SettingsSwitch, MissingFilesGiveDefaults)
{
    UseSettingsFile(1);
    EXPECT_EQ(ReadSettingInt("Styles", "N", 1), 1);
    EXPECT_EQ(ReadSettingString("Styles", "1", "Melvora"), "Melvora");
    EXPECT_EQ(ReadSettingIntField("Defaults", "NoteSpaces", 0, 64, ','), 64);
    UseSettingsFile(0);
    EXPECT_EQ(ReadSettingInt("General", "Undo", 100), 100);
    EXPECT_FALSE(std::filesystem::exists(Profile()));
}

TEST_F(SettingsSwitch, FileIntegersUseTheLeadingDigits)
{
    WriteFile(ProgramDat(), "[I]\nA= 12abc\nB=abc\nC=\nD=-5\n");
    UseSettingsFile(1);
    EXPECT_EQ(ReadSettingInt("I", "A", 9), 12);
    EXPECT_EQ(ReadSettingInt("I", "B", 9), 0);
    EXPECT_EQ(ReadSettingInt("I", "C", 9), 9);
    EXPECT_EQ(ReadSettingInt("I", "D", 9), -5);
    EXPECT_EQ(ReadSettingInt("I", "E", 9), 9);
    WriteSettingInt("I", "E", -42);
    EXPECT_EQ(ReadSettingString("I", "E", ""), "-42");
    UseSettingsFile(0);
}

}  // namespace
