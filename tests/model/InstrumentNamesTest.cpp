// The names of programs, groups and percussion keys read from the settings
// file, the lookup by name, the instrument set of the sound page, and the
// pitch of a melody note.
#include "model/pitch/MelodyNote.h"
#include "model/templates/InstrumentNames.h"
#include "model/templates/InstrumentSet.h"
#include "platform/settings/Settings.h"
#include "tests/model/TemplateTestSettings.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

TEST(InstrumentNames, GroupsProgramsAndPercussionFromTheSettingsFile)
{
    ScopedSettingsFile settings(
        "[Instr]\nA=Piano\nP=Sound Effects\n1=Acoustic Grand Piano\n41=Violin\n42=Violin\n"
        "[Percussion]\nFirst=36\nLast=38\n36=Bass Drum 1\n38=Acoustic Snare\n");
    EXPECT_EQ(GetInstrumentGroupName(0), "Piano");
    EXPECT_EQ(GetInstrumentGroupName(15), "Sound Effects");
    EXPECT_EQ(GetInstrumentGroupName(1), "?");
    EXPECT_EQ(GetInstrumentGroupName(16), "?");
    // The lowest program of a name; a missing name is "?", found at the
    // first program without one.
    EXPECT_EQ(FindInstrumentByName("Violin"), 40);
    EXPECT_EQ(FindInstrumentByName("Acoustic Grand Piano"), 0);
    EXPECT_EQ(FindInstrumentByName("?"), 1);
    EXPECT_EQ(FindInstrumentByName("violin"), -1);
    EXPECT_EQ(GetPercussionFirstKey(), 36);
    EXPECT_EQ(GetPercussionLastKey(), 38);
    for (auto [key, name] : {std::pair{35, ""}, {36, "Bass Drum 1"}, {37, "?"}, {38, "Acoustic Snare"}, {39, ""}})
        EXPECT_EQ(GetPercussionName(key), name) << key;
    // Every lookup gives the profile back.
    EXPECT_FALSE(IsSettingsFileSelected());
}

TEST(InstrumentNames, PercussionRangeDefaultsWithoutTheSection)
{
    ScopedSettingsFile settings("[Instr]\n1=Acoustic Grand Piano\n");
    EXPECT_EQ(GetPercussionFirstKey(), 35);
    EXPECT_EQ(GetPercussionLastKey(), 81);
    EXPECT_EQ(GetPercussionName(35), "?");
    EXPECT_EQ(FindInstrumentByName("Gunshot"), -1);
}

// The range holds MIDI keys: a damaged one never reaches past them, so a
// list of the percussion keys stays within 128 entries.
TEST(InstrumentNames, ThePercussionRangeStaysWithinTheMidiKeys)
{
    const struct {
        const char* first;
        const char* last;
        int firstKey;
        int lastKey;
    } cases[] = {
        {"-2147483648", "2147483647", 0, 127},
        {"-5", "200", 0, 127},
        {"40", "30", 40, 30},  // empty, as written
    };
    for (const auto& c : cases) {
        ScopedSettingsFile settings(std::string("[Percussion]\nFirst=") + c.first + "\nLast=" + c.last + "\n");
        EXPECT_EQ(GetPercussionFirstKey(), c.firstKey) << c.first;
        EXPECT_EQ(GetPercussionLastKey(), c.lastKey) << c.last;
    }
}

std::vector<int> Programs(const CInstrumentSet& set)
{
    std::vector<int> out;
    for (int i = 0; i < set.GetCount(); ++i)
        out.push_back(set.GetAt(i));
    return out;
}

TEST(InstrumentSet, KeepsUpToSixteenProgramsSortedWithoutRepeats)
{
    CInstrumentSet set;
    EXPECT_EQ(Programs(set), (std::vector<int>{0}));
    for (int p : {40, 5, 127, 5, 0})
        EXPECT_TRUE(set.Insert(p)) << p;
    EXPECT_EQ(Programs(set), (std::vector<int>{0, 5, 40, 127}));
    set.RemoveAll();
    EXPECT_EQ(set.GetCount(), 0);
    for (int p = 30; p > 14; --p)
        EXPECT_TRUE(set.Insert(p));
    EXPECT_EQ(set.GetCount(), 16);
    EXPECT_EQ(set.GetAt(0), 15);
    EXPECT_EQ(set.GetAt(15), 30);
    // A full set refuses even a program it holds, and stays as it was.
    EXPECT_FALSE(set.Insert(20));
    EXPECT_FALSE(set.Insert(100));
    EXPECT_EQ(set.GetCount(), 16);
    EXPECT_EQ(set.GetAt(15), 30);
}

TEST(MelodyNote, MidiPitchFromStepAndAccidental)
{
    struct Case {
        int step, accidental, pitch;
    };
    for (const Case& c : {Case{0, 0, 60}, {0, 1, 61}, {1, 0, 62}, {2, -1, 63}, {3, 0, 65}, {6, 0, 71}, {7, 0, 72},
                          {-1, 0, 59}, {-7, 0, 48}, {-3, 1, 56}, {31, 0, 113}, {-32, 0, 5}}) {
        MelodyNote note;
        note.step = int8_t(c.step);
        note.accidental = int8_t(c.accidental);
        EXPECT_EQ(note.GetMidiPitch(), c.pitch) << c.step << " " << c.accidental;
    }
    EXPECT_TRUE(MelodyNote{}.IsRest());
}

}  // namespace
