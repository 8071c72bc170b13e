// Moving score addresses: clamping, moving inside a voice and across
// voices, staves and systems.
#include "HitTestSupport.h"

using namespace hittest;

namespace {

// Two systems on one page, two staves of two voices each; every voice has
// five chords, those of system 1 at other x positions.
class HitTestCursorScore : public ::testing::Test {
protected:
    void SetUp() override
    {
        AddSystem(score, 0, 0, {2, 2});
        AddSystem(score, 0, 8000, {2, 2});
        for (int s = 0; s < 2; ++s)
            for (int k = 0; k < 2; ++k)
                for (int v = 0; v < 2; ++v)
                    FillChords(VoiceAt(score, s, k, v), 5, s == 0 ? 500 : 750);
        SetPages(score, {CPoint(2000, 2000)}, {1});
        score.BuildSpacingTable();
    }
    ContainerEnvironmentGuard environment;
    Score score;
};

}  // namespace

TEST(HitTestClamp, EmptyScoreGivesFourZeros)
{
    Score score;
    while (score.GetSystemCount() > 0)
        delete score.RemoveSystemAt(0);
    ScoreAddress a = At(3, -4, 5, 6);
    score.ClampCursor(a);
    EXPECT_EQ(a, At(0, 0, 0, 0));
}

TEST_F(HitTestCursorScore, ClampCutsBothEndsInOrder)
{
    struct Case {
        ScoreAddress in, out;
    } cases[] = {
        {At(0, 0, 0, 9), At(0, 0, 0, 5)},       // the end position is valid
        {At(0, 0, 0, 5), At(0, 0, 0, 5)},
        {At(-1, -3, -2, -7), At(0, 0, 0, 0)},   // client integers below zero
        {At(9, 9, 9, 2), At(1, 1, 1, 2)},
        {At(1, -1, 7, 99), At(1, 0, 1, 5)},
    };
    for (const Case& c : cases) {
        ScoreAddress a = c.in;
        score.ClampCursor(a);
        EXPECT_EQ(a, c.out) << "from " << c.in;
    }
    // An empty voice admits element 0 only.
    VoiceAt(score, 1, 1, 1).DeleteElements();
    ScoreAddress a = At(1, 1, 1, 3);
    score.ClampCursor(a);
    EXPECT_EQ(a, At(1, 1, 1, 0));
}

TEST_F(HitTestCursorScore, MoveInVoiceByElementsAndToTheEnds)
{
    struct Case {
        int from, n, mode, step, to;
    } cases[] = {
        {4, 3, 0, 1, 5},    // clamped at the end
        {2, -10, 0, -2, 0}, // and at the start
        {2, 1, 0, 1, 3},
        {2, 1, 2, 3, 5},
        {2, -1, 2, -2, 0},
        {9, -1, 0, -1, 4},  // a stale index counts from the end
    };
    for (const Case& c : cases) {
        ScoreAddress a = At(0, 1, 1, c.from);
        EXPECT_EQ(score.MoveInVoice(a, c.n, c.mode), c.step) << c.from << " " << c.n << " mode " << c.mode;
        EXPECT_EQ(a, At(0, 1, 1, c.to));
    }
    ScoreAddress missing = At(5, 0, 0, 1);
    EXPECT_EQ(score.MoveInVoice(missing, 1, 0), 0);
    EXPECT_EQ(missing, At(5, 0, 0, 1));
}

TEST(HitTestMoveInVoice, ByBarsStopsAtBarlinesAndAfterBarMarkers)
{
    ContainerEnvironmentGuard environment;
    Score score;
    AddSystem(score, 0, 0, {1});
    CVoice& voice = VoiceAt(score, score.GetSystemCount() - 1, 0, 0);
    // 0 C, 1 C, 2 barline, 3 C, 4 C ending a bar (marker), 5 C, 6 C.
    for (int i = 0; i < 7; ++i) {
        CVoiceItem* e = i == 2 ? static_cast<CVoiceItem*>(new CBarline) : new CChord;
        e->SetX(500 + 1000 * i);
        voice.InsertElement(e);
    }
    voice.GetAt(4)->SetAttachedItem(new CBarMarker);
    voice.ComputeTimes();
    const int s = score.GetSystemCount() - 1;
    struct Case {
        int from, n, to;
    } cases[] = {
        {0, 1, 2}, {2, 1, 5}, {5, 1, 7}, {6, 1, 7},  // the last bar runs to the end
        {7, -1, 5}, {5, -1, 2}, {2, -1, 0}, {0, -1, 0},
    };
    for (const Case& c : cases) {
        ScoreAddress a = At(s, 0, 0, c.from);
        EXPECT_EQ(score.MoveInVoice(a, c.n, 1), c.to - c.from) << "from " << c.from << " by " << c.n;
        EXPECT_EQ(a.element, c.to) << "from " << c.from << " by " << c.n;
    }
}

TEST(HitTestMoveInVoice, ByCommonOnsetsOfTheSystem)
{
    ContainerEnvironmentGuard environment;
    Score score;
    AddSystem(score, 0, 0, {2});
    const int s = score.GetSystemCount() - 1;
    CVoice& quarters = VoiceAt(score, s, 0, 0);
    CVoice& halves = VoiceAt(score, s, 0, 1);
    FillChords(quarters, 4);
    for (int i = 0; i < 2; ++i)
        halves.InsertElement(new CChord(CDurationItem::Quarter - 1));
    halves.ComputeTimes();
    // Common onsets at quarter 0, 2 and the end, 4.
    struct Case {
        int from, n, to;
    } cases[] = {{0, 1, 2}, {1, 1, 2}, {2, 1, 4}, {4, 1, 4}, {3, -1, 2}, {2, -1, 0}, {0, -1, 0}};
    for (const Case& c : cases) {
        ScoreAddress a = At(s, 0, 0, c.from);
        score.MoveInVoice(a, c.n, 3);
        EXPECT_EQ(a.element, c.to) << "from " << c.from << " by " << c.n;
    }
}

TEST_F(HitTestCursorScore, MoveCursorAcrossVoicesAndStaves)
{
    struct Case {
        ScoreAddress from;
        int n, mode;
        ScoreAddress to;
    } cases[] = {
        // Voices: into the staff above, the previous system, the next staff
        // and the next system.
        {At(0, 1, 0, 2), -1, 0, At(0, 0, 1, 2)},
        {At(1, 0, 0, 2), -1, 0, At(0, 1, 1, 3)},
        {At(0, 0, 1, 2), 1, 0, At(0, 1, 0, 2)},
        {At(0, 1, 1, 2), 1, 0, At(1, 0, 0, 2)},
        {At(0, 0, 0, 2), -1, 0, At(0, 0, 0, 2)},  // start of the score
        {At(1, 1, 1, 2), 1, 0, At(1, 1, 1, 2)},   // end of the score
        // Staves, the voice kept.
        {At(0, 0, 1, 2), 1, 1, At(0, 1, 1, 2)},
        {At(0, 1, 1, 2), 1, 1, At(1, 0, 1, 2)},
        {At(1, 0, 0, 2), -1, 1, At(0, 1, 0, 3)},
        {At(0, 0, 0, 2), -1, 1, At(0, 0, 0, 2)},
    };
    for (const Case& c : cases) {
        ScoreAddress a = c.from;
        EXPECT_EQ(score.MoveCursor(a, c.n, c.mode), c.n);
        EXPECT_EQ(a, c.to) << "from " << c.from << " by " << c.n << " mode " << c.mode;
    }
}

TEST_F(HitTestCursorScore, StaffDownFromTheLastStaffChangesOnlyTheElement)
{
    // Element 2 of system 1 stands at 2750 and finds itself again; the
    // end position (right of the last element's space) stays the end.
    ScoreAddress a = At(1, 1, 1, 2);
    score.MoveCursor(a, 1, 1);
    EXPECT_EQ(a, At(1, 1, 1, 2));
    a = At(1, 1, 1, 5);
    score.MoveCursor(a, 1, 1);
    EXPECT_EQ(a, At(1, 1, 1, 5));
    // From system 0 (x 2500) into system 1 the cursor keeps its x: the
    // first element at or right of 2500 is element 2 (2750).
    a = At(0, 1, 0, 2);
    score.MoveCursor(a, 1, 1);
    EXPECT_EQ(a, At(1, 0, 0, 2));
}

TEST_F(HitTestCursorScore, MoveBySystemsClampsAndMatchesTheStaveTemplate)
{
    // System 1's staves carry templates 1 and 0, so staff 1 of system 0
    // (template 1) matches staff 0 there.
    CSystem* target = score.GetSystem(1);
    target->GetStaff(0)->SetTemplateIndex(1);
    target->GetStaff(1)->SetTemplateIndex(0);
    delete target->GetStaff(0)->RemoveVoiceAt(1);
    ScoreAddress a = At(0, 1, 1, 1);
    EXPECT_EQ(score.MoveCursor(a, 5, 2), 1) << "clamped to the last system";
    EXPECT_EQ(a.system, 1);
    EXPECT_EQ(a.staff, 0);
    EXPECT_EQ(a.voice, 0) << "cut to the staff's last voice";
    EXPECT_EQ(score.MoveCursor(a, -7, 2), -1);
    EXPECT_EQ(a.system, 0);
    EXPECT_EQ(a.staff, 1);
}
