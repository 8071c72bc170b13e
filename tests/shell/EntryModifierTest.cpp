// The rhythm modifier of note entry and the note value it gives.
#include "model/codes/EntryModifier.h"
#include "shell/core/MainApp.h"

#include "SettingsEnvironment.h"

namespace {

using EntryModifier = SettingsEnvironment;

// Compares the rhythm modifier with tables indexed by its mode, 0 to 6: dots, shortening and the
// mode that follows an entry. SetMode and GetEntryNoteValue depend on the note value of the
// running CMainApp, so the tests that use them construct the app first and set m_nNoteValue before
// the call.
TEST_F(EntryModifier, TablesPerMode)
{
    const int dots[] = {0, 0, 0, 1, 1, 2, 2};
    const int after[] = {0, 0, 0, 1, 0, 2, 0};
    const int shortening[] = {0, 1, 2, 0, 0, 0, 0};
    for (int mode = 0; mode < CEntryModifier::ModeCount; ++mode) {
        CEntryModifier m(mode);
        EXPECT_EQ(m.GetDots(), dots[mode]) << mode;
        EXPECT_EQ(m.GetModeAfterEntry(), after[mode]) << mode;
        EXPECT_EQ(m.GetShortening(), shortening[mode]) << mode;
    }
    // A stored mode outside the tables reads as no modifier.
    for (int mode : {-1, 7, 1000}) {
        EXPECT_EQ(CEntryModifier::GetDots(mode), 0);
        EXPECT_EQ(CEntryModifier::GetModeAfterEntry(mode), 0);
        EXPECT_EQ(CEntryModifier::GetShortening(mode), 0);
    }
    // Mode 5 is followed by after[5] = 2, and mode 2 by after[2] = 0, so two entries use up the
    // pair.
    CEntryModifier pair(CEntryModifier::DoubleDottedPair);
    pair.AfterEntry();
    EXPECT_EQ(pair.GetMode(), CEntryModifier::ShorterTwo);
    pair.AfterEntry();
    EXPECT_EQ(pair.GetMode(), CEntryModifier::None);
}

TEST_F(EntryModifier, ShortNoteValuesRefuseModes)
{
    // allowed[note value + 1][mode]
    struct Case {
        int noteValue;
        bool allowed[7];
    };
    const Case cases[] = {
        {-1, {true, true, true, true, true, true, true}},
        {2, {true, true, true, true, true, true, true}},
        {5, {true, true, true, true, true, true, true}},
        {6, {true, true, false, true, true, false, false}},
        {7, {true, false, false, false, false, false, false}},
    };
    CMainApp app;
    for (const Case& c : cases) {
        for (int mode = 0; mode < 7; ++mode) {
            app.m_nNoteValue = c.noteValue;
            CEntryModifier m(CEntryModifier::None);
            // Mode 0 starts from 4, as starting from 0 could not tell a stored 0 from an unchanged
            // one.
            if (mode == 0)
                m = CEntryModifier(CEntryModifier::Dotted);
            bool stored = m.SetMode(mode);
            EXPECT_EQ(stored, c.allowed[mode]) << "value " << c.noteValue << " mode " << mode;
            EXPECT_EQ(m.GetMode(), stored ? mode : (mode == 0 ? 4 : 0));
        }
    }
    // Out-of-range modes are stored whatever the note value.
    app.m_nNoteValue = 7;
    CEntryModifier m;
    EXPECT_TRUE(m.SetMode(9));
    EXPECT_EQ(m.GetMode(), 9);
}

TEST_F(EntryModifier, DotHelpers)
{
    CMainApp app;
    CEntryModifier m;
    m.ToggleDotted();
    EXPECT_EQ(m.GetMode(), 4);
    m.ToggleDotted();
    EXPECT_EQ(m.GetMode(), 0);
    m.SetDottedPair();
    EXPECT_EQ(m.GetMode(), 3);
    m.SetDoubleDotted();
    EXPECT_EQ(m.GetMode(), 6);
    m.SetDoubleDottedPair();
    EXPECT_EQ(m.GetMode(), 5);
    // 1/128: dotting is refused and the mode stays.
    app.m_nNoteValue = 7;
    // The 5 comes from the call before, so finding it again shows that the refusal left the mode
    // alone.
    EXPECT_FALSE(m.SetDotted());
    EXPECT_EQ(m.GetMode(), 5);
}

TEST_F(EntryModifier, EntryNoteValueCombinesValueAndModifier)
{
    CMainApp app;
    struct Case {
        int noteValue;
        int mode;
        int expected;
    };
    const Case cases[] = {
        {2, 0, 2}, {2, 1, 3}, {2, 2, 4}, {6, 2, 7}, {7, 1, 7}, {7, 2, 7}, {6, 1, 7},
        {-1, 0, -1}, {-1, 1, 0}, {-1, 2, 1}, {2, 3, 2}, {2, 4, 2}, {2, 5, 2}, {2, 6, 2},
        // Values outside breve .. 1/128 are taken as the nearest.
        {9, 0, 7}, {-5, 1, 0},
    };
    // The value is held to -1 .. 7, the shortening is added, and the sum stops at 7: 6 + 2 gives
    // 7, and -5 with mode 1 gives -1 + 1 = 0. Modes 3 to 6 leave the value as it is.
    for (const Case& c : cases) {
        app.m_nNoteValue = c.noteValue;
        // Built by the constructor, because SetMode refuses mode 2 at note value 6 and the row {6,
        // 2, 7} needs it.
        app.m_modifier = CEntryModifier(c.mode);
        EXPECT_EQ(app.GetEntryNoteValue(), c.expected) << c.noteValue << "/" << c.mode;
    }
}

}  // namespace
