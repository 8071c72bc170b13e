// Edit/Search and Find next from the score view: the pattern made of the
// typed melody, matches by interval, octave or exact pitch and by exact,
// proportional or any rhythm, the next match behind the last, rests, the
// options kept in the settings, and a beep where nothing matches.
#include "dialogs/ModalRunner.h"
#include "dialogs/search/SearchPages.h"
#include "model/containers/Staff.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/elements/Rest.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageBox.h"
#include "tests/views/ScoreViewFixture.h"
#include "views/score/MelodySearch.h"

#include <QKeyEvent>

namespace {

constexpr int R = 99;  // a rest in a list of steps

MelodyNote Note(int step, int value = 2)
{
    MelodyNote n;
    n.valueCode = int8_t(value);
    n.step = int8_t(step);
    return n;
}

class ScoreViewSearch : public ScoreViewTest {
protected:
    void SetUp() override
    {
        ScoreViewTest::SetUp();
        WriteSettingString("Find", "Melody", "");
        WriteSettingString("Find", "Options", "");
    }
    void TearDown() override
    {
        SetModalRunner({});
        ScoreViewTest::TearDown();
    }
    // Chords of the steps (R: a rest), all of one value.
    void Notes(std::initializer_list<int> steps, int value = CDurationItem::Quarter)
    {
        for (int step : steps) {
            if (step == R)
                Voice()->InsertElement(new CRest(value));
            else
                Voice()->InsertElement(new CChord(value, 0, step));
        }
        score->GetSystem(0)->Format();
        score->LayoutPages(false);
    }
    int First() const
    {
        for (int i = 0; i < Voice()->GetCount(); ++i)
            if (Voice()->GetAt(i)->HasDuration())
                return i;
        return 0;
    }
    // The melody of the score's own chords at the indexes (-1: a rest):
    // middle C plus the semitones, spelt on white keys where they can be.
    std::string MelodyOf(std::initializer_list<int> indexes, int value = 2)
    {
        CMelodyPattern p;
        p.m_nValueCode = value;
        for (int i : indexes) {
            if (i < 0) {
                p.InsertRest();
                continue;
            }
            const auto* chord = static_cast<const CChord*>(Voice()->GetAt(i));
            const int pitch = chord->GetSoundingPitch(0, 0);
            static constexpr int steps[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
            static constexpr int sharp[12] = {0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0};
            const int octave = pitch / 12 - 5;
            p.m_nValueCode = value;
            p.m_nAccidental = sharp[pitch % 12];
            p.InsertNote(steps[pitch % 12] + 7 * octave);
        }
        return p.ToText();
    }
    void Store(const std::string& melody, const std::string& options)
    {
        WriteSettingString("Find", "Melody", melody);
        WriteSettingString("Find", "Options", options);
    }
    // Find next from the element: the marked range, or the element index
    // the cursor was left at when nothing matched.
    std::pair<int, int> FindFrom(int element)
    {
        Select(view, element, element);
        view->OnCommand(ID_EDIT_FIND_NEXT);
        return {view->GetSelection().GetAnchor().element, view->GetSelection().GetEnd().element};
    }
    CMessageBoxRecorder messages;
};

TEST(MelodySearchPattern, LeadingRestsAreLeftOutAndOctavesTakenOff)
{
    MelodySearchOptions keepRests;
    keepRests.ignoreRests = false;
    const MelodyNote twoRests[] = {Note(MelodyNote::RestStep), Note(MelodyNote::RestStep, 3), Note(0), Note(2, 3),
                                   Note(MelodyNote::RestStep), Note(4)};
    std::vector<MelodyEntry> p = MakeMelodySearchPattern(twoRests, keepRests);
    // Every rest before the first note goes; a rest after it stays.
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0].pitch, 60);
    EXPECT_EQ(p[0].duration, 4096);
    EXPECT_EQ(p[1].duration, 2048);
    EXPECT_TRUE(p[2].IsRest());
    EXPECT_EQ(p[3].pitch, 67);

    MelodySearchOptions anyOctave;
    anyOctave.pitch = 1;
    const MelodyNote high[] = {Note(9), Note(7), Note(MelodyNote::RestStep)};
    p = MakeMelodySearchPattern(high, anyOctave);
    ASSERT_EQ(p.size(), 2u);  // rests ignored
    EXPECT_EQ(p[0].pitch, 4);
    EXPECT_EQ(p[1].pitch, 0);
    EXPECT_TRUE(MakeMelodySearchPattern({}, anyOctave).empty());
}

TEST_F(ScoreViewSearch, IntervalsFindTheSameTuneAnywhereAndFindNextMovesOn)
{
    // C D E, C, G A B, C D E.
    Notes({0, 1, 2, 0, 4, 5, 6, 7, 8, 9});
    const int f = First();
    Store(MelodyOf({f, f + 1, f + 2}), "2,2,1,1");
    // From the start: C D E itself; then G A B; then the C D E above.
    EXPECT_EQ(FindFrom(f), std::make_pair(f, f + 3));
    view->OnCommand(ID_EDIT_FIND_NEXT);
    EXPECT_EQ(view->GetSelection().GetAnchor().element, f + 4);
    EXPECT_EQ(view->GetSelection().GetEnd().element, f + 7);
    view->OnCommand(ID_EDIT_FIND_NEXT);
    EXPECT_EQ(view->GetSelection().GetAnchor().element, f + 7);
    EXPECT_EQ(view->GetSelection().GetEnd().element, f + 10);
    // Nothing after that: a beep, and the marking stays.
    view->OnCommand(ID_EDIT_FIND_NEXT);
    EXPECT_EQ(view->GetSelection().GetAnchor().element, f + 7);
    EXPECT_EQ(view->GetSelection().GetEnd().element, f + 10);
    // Absolute pitch finds only C D E; any octave finds both.
    Store(MelodyOf({f, f + 1, f + 2}), "0,2,1,1");
    EXPECT_EQ(FindFrom(f + 1), std::make_pair(f + 1, f + 1));
    Store(MelodyOf({f, f + 1, f + 2}), "1,2,1,1");
    EXPECT_EQ(FindFrom(f + 1), std::make_pair(f + 7, f + 10));
    // An empty melody finds nothing.
    Store("", "2,2,1,1");
    EXPECT_EQ(FindFrom(f), std::make_pair(f, f));
}

// Every pitch mode holds the first note to the melody's too: G D E is not
// found in a C D E that shares its other notes, by exact pitch, in any
// octave or by intervals.
TEST_F(ScoreViewSearch, EveryPitchModeComparesTheFirstNoteToo)
{
    // C D E, G D E.
    Notes({0, 1, 2, 4, 1, 2});
    const int f = First();
    const std::string melody = MelodyOf({f + 3, f + 4, f + 5});
    for (const char* options : {"0,2,1,1", "1,2,1,1", "2,2,1,1"}) {
        Store(melody, options);
        EXPECT_EQ(FindFrom(f), std::make_pair(f + 3, f + 6)) << options;
    }
}

TEST_F(ScoreViewSearch, AScoreWithoutSystemsOnlyBeeps)
{
    Store(std::string("\x52\x60\x52\x61"), "2,2,1,1");
    score->DeleteSystems();
    bool enabled = false;
    ASSERT_TRUE(view->GetScoreCommandState(ID_EDIT_FIND_NEXT, enabled));
    view->OnCommand(ID_EDIT_FIND_NEXT);
    EXPECT_EQ(view->GetSelection().GetEnd(), ScoreAddress());
    EXPECT_TRUE(messages.Requests().empty());
}

TEST_F(ScoreViewSearch, RhythmExactlyProportionallyOrNotAtAll)
{
    Notes({0, 1, 2}, 3);  // eighths
    const int f = First();
    struct Case {
        const char* options;
        int value;  // of the melody
        bool found;
    } cases[] = {
        {"0,0,1,1", 2, false},  // quarters are not eighths
        {"0,1,1,1", 2, true},   // but in proportion they are
        {"0,2,1,1", 0, true},   // any rhythm
        {"0,0,1,1", 3, true},
    };
    for (const Case& c : cases) {
        Store(MelodyOf({f, f + 1, f + 2}, c.value), c.options);
        EXPECT_EQ(FindFrom(f), c.found ? std::make_pair(f, f + 3) : std::make_pair(f, f)) << c.options << " " << c.value;
    }
}

TEST_F(ScoreViewSearch, RestsCountOnlyWhenNotIgnored)
{
    // C D E, rest, G A rest B.
    Notes({0, 1, 2, R, 4, 5, R, 6});
    const int f = First();
    // A melody rest, rest, C D E with rests kept finds G A B? No: the rest
    // between A and B is in the way; it finds C D E, its leading rests
    // being no part of it.
    Store(std::string("  ") + MelodyOf({-1, -1, f, f + 1, f + 2}), "2,2,0,1");
    EXPECT_EQ(FindFrom(f), std::make_pair(f, f + 3));
    EXPECT_EQ(FindFrom(f + 1), std::make_pair(f + 1, f + 1));
    // With rests ignored, G A (rest) B matches.
    Store(MelodyOf({f, f + 1, f + 2}), "2,2,1,1");
    EXPECT_EQ(FindFrom(f + 1), std::make_pair(f + 4, f + 8));
    // A rest inside the melody must meet a rest.
    Store(MelodyOf({f + 4, f + 5, -1, f + 7}), "2,2,0,1");
    EXPECT_EQ(FindFrom(f), std::make_pair(f + 4, f + 8));
}

TEST_F(ScoreViewSearch, TheSheetStartsWithTheFirstOptionsAndKeepsWhatWasChosen)
{
    Notes({0, 1, 2, 3, 4, 5, 6});
    const int f = First();
    Select(view, f, f);
    int seen[4] = {-1, -1, -1, -1};
    SetModalRunner([&](QDialog& d) {
        auto& sheet = static_cast<CSearchSheet&>(d);
        auto* melody = static_cast<CDlgPageMelody*>(sheet.GetPage(0));
        auto* find = static_cast<CDlgPageFind*>(sheet.GetPage(1));
        seen[0] = find->m_nPitch;
        seen[1] = find->m_nRhythm;
        seen[2] = find->m_bIgnoreRests;
        seen[3] = find->m_bCursorVoiceOnly;
        // "e", "f", "g" typed into the field: E F G is a half step, then a
        // whole one, as B C D is.
        for (char c : std::string("efg")) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (c - 'a'), Qt::NoModifier, QString(QChar(c)));
            QApplication::sendEvent(melody->InputField(), &press);
        }
        return IDOK;
    });
    view->OnCommand(ID_EDIT_SEARCH);
    EXPECT_EQ(std::vector<int>(seen, seen + 4), (std::vector<int>{2, 2, 1, 1}));
    EXPECT_EQ(ReadSettingString("Find", "Options", ""), "2,2,1,1");
    EXPECT_EQ(ReadSettingString("Find", "Melody", "").size(), 6u);
    // The search ran at once: E F G itself.
    EXPECT_EQ(view->GetSelection().GetAnchor().element, f + 2);
    EXPECT_EQ(view->GetSelection().GetEnd().element, f + 5);

    // Cancel changes nothing.
    SetModalRunner([](QDialog&) { return IDCANCEL; });
    WriteSettingString("Find", "Options", "0,1,0,0");
    view->OnCommand(ID_EDIT_SEARCH);
    EXPECT_EQ(ReadSettingString("Find", "Options", ""), "0,1,0,0");
    EXPECT_EQ(view->GetSelection().GetEnd().element, f + 5);
}

TEST_F(ScoreViewSearch, TheWalkGoesOnThroughTheVoicesOfTheScore)
{
    // The cursor's voice has C D C; a second voice of the staff has the
    // tune.
    Notes({0, 1, 0, 2, 4});
    const int f = First();
    const std::string tune = MelodyOf({f, f + 3, f + 4});
    CStaff* staff = score->GetSystem(0)->GetStaff(0);
    auto* second = new CVoice(staff);
    for (int step : {0, 2, 4})
        second->InsertElement(new CChord(CDurationItem::Quarter, 0, step));
    staff->InsertVoiceAt(-1, second);
    for (CVoiceItem* item : Voice()->DetachElements(f + 3, 2))
        delete item;
    score->GetSystem(0)->Format();
    Store(tune, "2,2,1,1");
    EXPECT_EQ(FindFrom(f), std::make_pair(f, f));
    // Every voice: found in the second.
    Store(tune, "2,2,1,0");
    Select(view, f, f);
    view->OnCommand(ID_EDIT_FIND_NEXT);
    const ScoreAddress end = view->GetSelection().GetEnd();
    EXPECT_EQ(end.voice, 1);
    EXPECT_EQ(end.element, second->GetCount());
}

}  // namespace
