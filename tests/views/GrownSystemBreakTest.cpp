// The automatic break of a system that note entry widens past the paper,
// in the scores where one staff and one voice are not the whole story: it
// falls only where every voice of every staff ends a bar, the music after
// the cursor stays together, every widening edit is followed by it, and
// Undo gives back the caret and the marked range of before the step. Each
// case types the same keys into a twin score without the break and asks
// for the same music.
#include "tests/views/BreakTwinFixture.h"

#include "resources/CommandIds.h"

namespace {

class GrownSystemBreak : public BreakTwinTest {};

// One bar of 4/4 typed as quarters and halves, or as quarters only.
const std::string kQuartersAndHalves = "4cd2e";
const std::string kQuarters = "4cdef";

TEST_F(GrownSystemBreak, TheVoicesOfOneStaffBreakTogetherAtBarsBothEnd)
{
    OpenModel("Piano.qnd");
    AddVoiceBoth(0);
    PlaceBoth(0, 0, 0);
    for (int bar = 0; bar < 8; ++bar) {
        TypeBoth(kQuartersAndHalves);
        ASSERT_EQ(Faults(), "") << "upper voice, bar " << bar + 1;
    }
    PlaceBoth(0, 1, 0);
    for (int bar = 0; bar < 8; ++bar)
        for (char c : kQuarters) {
            TypeBoth(std::string(1, c));
            ASSERT_EQ(Faults(), "") << "lower voice, bar " << bar + 1;
        }
    EXPECT_GE(score->GetSystemCount(), 2) << "the lower voice's bars made the system run past the width";
}

TEST_F(GrownSystemBreak, EveryStaffThatGrowsPastTheWidthCounts)
{
    OpenModel("Piano.qnd");
    PlaceBoth(0, 0, 0);
    for (int bar = 0; bar < 4; ++bar)
        TypeBoth(kQuarters);
    // A click into the bass, End, twelve bars.
    PlaceBoth(1, 0, 0);
    KeyBoth(Qt::Key_End);
    for (int bar = 0; bar < 12; ++bar)
        for (char c : kQuarters) {
            TypeBoth(std::string(1, c));
            ASSERT_EQ(Faults(), "") << "bass, bar " << bar + 1;
        }
    EXPECT_GE(score->GetSystemCount(), 2);
}

TEST_F(GrownSystemBreak, TypingBeforeExistingMusicKeepsItTogether)
{
    // A new score, and an opened file whose systems the user made.
    for (const bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "opened file" : "new score");
        OpenModel("");
        TypeBoth(std::string(12, 'c'));
        if (reopened) {
            for (ScoreView* v : {view, plainView}) {
                Score& s = ScoreOf(v);
                ASSERT_TRUE(s.OnSaveDocument(folder.File(v == view ? "on.qnd" : "off.qnd")));
                ASSERT_TRUE(s.OnOpenDocument(folder.File(v == view ? "on.qnd" : "off.qnd")));
                v->OnInitialUpdate();
            }
            RunIdleOfBoth();
        }
        PlaceBoth(0, 0, 0);
        KeyBoth(Qt::Key_Home);
        for (int i = 0; i < 20; ++i) {
            TypeBoth("d");
            ASSERT_EQ(Faults(), "") << "after " << i + 1 << " notes";
            // The note just typed stays left of the cursor, also where the
            // break falls at the cursor: the tie and repeat keys take it.
            const ScoreAddress end = view->GetSelection().GetEnd();
            const CVoice* voice = score->GetVoice(end);
            ASSERT_NE(voice, nullptr);
            ASSERT_GT(end.element, 0) << "after " << i + 1 << " notes";
            const CVoiceItem* left = voice->GetAt(end.element - 1);
            ASSERT_TRUE(left && left->IsChord()) << "after " << i + 1 << " notes";
        }
        // Each system holds as many of the following bars as fit: as many
        // as typing the same music in its order puts there.
        Score inOrder;
        ASSERT_TRUE(inOrder.OnNewDocument());
        auto* orderView = new ScoreView(top.get());
        orderView->setGeometry(QRect(0, 0, 10, 10));
        inOrder.AddView(*orderView);
        orderView->OnInitialUpdate();
        TypeTo(orderView, std::string(20, 'd') + std::string(12, 'c'));
        ASSERT_EQ(inOrder.GetSystemCount(), score->GetSystemCount());
        for (int n = 0; n < score->GetSystemCount(); ++n)
            EXPECT_EQ(score->GetSystem(n)->GetBarCount(), inOrder.GetSystem(n)->GetBarCount()) << "system " << n;
        inOrder.RemoveView(*orderView);
        delete orderView;
    }
}

TEST_F(GrownSystemBreak, WhereTheBreakFallsAtTheCursorTheNoteJustTypedStaysLeftOfIt)
{
    // A full system of quarters, and a bar typed before its last bar: the
    // break then falls just behind what was typed.
    OpenModel("");
    TypeBoth("4");
    for (int i = 0; i < 200 && score->GetSystemCount() == 1; ++i)
        TypeBoth("c");
    ASSERT_EQ(score->GetSystemCount(), 2);
    int inFirst = 0;
    for (const CVoiceItem* item : score->GetSystem(0)->GetStaff(0)->GetVoice(0)->GetElements())
        inFirst += item->HasDuration() ? 1 : 0;
    PlaceBoth(0, 0, inFirst - 4);
    TypeBoth("defg");
    ASSERT_EQ(Faults(), "");
    const ScoreAddress end = view->GetSelection().GetEnd();
    const CVoice* voice = score->GetVoice(end);
    ASSERT_TRUE(voice && end.element > 0);
    ASSERT_TRUE(voice->GetAt(end.element - 1)->IsChord());
    // The tie key ties the note left of the cursor, as without the break.
    TypeBoth("=");
    EXPECT_EQ(Faults(), "");
}

TEST_F(GrownSystemBreak, EveryWideningEditIsFollowedByTheBreak)
{
    // Lyrics typed on the score, one long syllable a note.
    OpenModel("Voice and piano.qnd");
    for (int note = 0; note < 40 && score->GetSystemCount() == 1; ++note)
        TypeBoth(note % 3 ? "4c" : "2d");
    ASSERT_EQ(score->GetSystemCount(), 2);
    PlaceBoth(0, 0, 0);
    for (ScoreView* v : {view, plainView})
        v->OnCommand(ID_LYRICS_DIRECT);
    for (int note = 0; note < 12; ++note) {
        TypeBoth("Hallelujah ");
        ASSERT_EQ(Faults(), "") << "after the syllable of note " << note + 1;
    }
    KeyBoth(Qt::Key_Escape);
}

TEST_F(GrownSystemBreak, SystemsTheBreakMadeWithLyricsHoldAsManyBarsAsFit)
{
    // Long syllables under the notes of systems the break made: each such
    // system holds as many of the following bars as fit, as without lyrics.
    OpenModel("Voice and piano.qnd");
    for (int note = 0; note < 35; ++note)
        TypeBoth(note % 3 ? "4c" : "2d");
    ASSERT_GE(score->GetSystemCount(), 2);
    PlaceBoth(0, 0, 0);
    for (ScoreView* v : {view, plainView})
        v->OnCommand(ID_LYRICS_DIRECT);
    for (int note = 0; note < 18; ++note)
        TypeBoth("Hallelujah ");
    KeyBoth(Qt::Key_Escape);
    RunIdle();
    ASSERT_EQ(Faults(), "");
    // Each system joined with the next, tried on copies in their place: the
    // last bar end at which the joined system's first part fits is where
    // the system ends now.
    for (int n = 0; n + 1 < score->GetSystemCount(); ++n) {
        if (!(score->GetSystem(n + 1)->GetFlags() & CSystem::FlagRunsOn))
            continue;
        int32_t end = 0;
        for (int s = 0; s < score->GetSystem(n)->GetStaffCount(); ++s)
            for (int v = 0; v < score->GetSystem(n)->GetStaff(s)->GetVoiceCount(); ++v)
                end = std::max(end, score->GetSystem(n)->GetStaff(s)->GetVoice(v)->GetEndTime().GetTicks());
        CSystem* first = score->RemoveSystemAt(n);
        CSystem* second = score->RemoveSystemAt(n);
        score->InsertSystemAt(n, second->Clone());
        score->InsertSystemAt(n, first->Clone());
        score->GetSystem(n)->PlaceStaves();
        score->GetSystem(n + 1)->PlaceStaves();
        ScoreAddress at{n + 1, 0, 0, 0};
        ASSERT_TRUE(score->JoinSystems(at, true)) << "system " << n;
        const bool joinedFits = score->GetSystem(n)->GetMusicEnd() <= Width(*score, n);
        const std::optional<CSystem::CommonBarEnd> fits = score->LastFittingBarEnd(n, Width(*score, n));
        delete score->RemoveSystemAt(n);
        score->InsertSystemAt(n, second);
        score->InsertSystemAt(n, first);
        EXPECT_FALSE(joinedFits) << "system " << n << " and the next fit one line";
        ASSERT_TRUE(fits) << "system " << n;
        EXPECT_EQ(fits->time.GetTicks(), end) << "system " << n << " of " << score->GetSystemCount();
    }
}

TEST_F(GrownSystemBreak, UndoGivesBackTheCaretAndTheMarkedRangeOfBeforeTheStep)
{
    OpenModel("Piano.qnd");
    CSelection before;
    for (int key = 0; key < 400 && score->GetSystemCount() == 1; ++key) {
        before = view->GetSelection();
        TypeTo(view, std::string(1, "cdefgah"[key % 7]));
        RunIdle();
    }
    ASSERT_EQ(score->GetSystemCount(), 2);
    view->OnEditUndo();
    RunIdle();
    EXPECT_EQ(view->GetSelection().GetAnchor(), before.GetAnchor());
    EXPECT_EQ(view->GetSelection().GetEnd(), before.GetEnd());
    // Delete after Undo deletes what it would have deleted before the
    // keystroke: behind the last note, nothing.
    const int count = Voice()->GetCount();
    Key(Qt::Key_Delete);
    RunIdle();
    EXPECT_EQ(score->GetSystemCount(), 1);
    EXPECT_EQ(Voice()->GetCount(), count);

    // A marked range typed over: Undo marks it again.
    view->GetSelection().SetAnchor(ScoreAddress{0, 0, 0, 3});
    view->GetSelection().SetEnd(ScoreAddress{0, 0, 0, 5});
    view->UpdateSelectionDisplay();
    before = view->GetSelection();
    TypeTo(view, "c");
    RunIdle();
    view->OnEditUndo();
    RunIdle();
    EXPECT_EQ(view->GetSelection().GetAnchor(), before.GetAnchor());
    EXPECT_EQ(view->GetSelection().GetEnd(), before.GetEnd());
}

}  // namespace
