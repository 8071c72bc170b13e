// The playback cursor: the order of the onsets and ends of all voices of a
// system, the repeat barlines it walks over, and how it notices edits.
#include "PlaybackTestScore.h"

#include "sound/playback/PlaybackCursor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One event as text: "<time ticks> <slot staff.voice> on|end <element>".
std::vector<std::string> Walk(CPlaybackCursor& cursor)
{
    std::vector<std::string> events;
    while (cursor.HasEvents()) {
        do {
            const ScoreAddress a = cursor.GetAddress();
            events.push_back(std::to_string(cursor.GetTime().GetTicks()) + " " + std::to_string(a.staff) + "." +
                             std::to_string(a.voice) + (cursor.IsEndEvent() ? " end " : " on ") +
                             std::to_string(a.element));
        } while (cursor.NextEvent());
        if (!cursor.NextTime())
            break;
    }
    return events;
}

class PlaybackCursorTest : public ::testing::Test {
protected:
    CTestPlaybackScore score{3};
};

TEST_F(PlaybackCursorTest, SystemWithoutRestsOrChordsHasNoEvents)
{
    score.AddSystem({2});
    FillVoice(score.Voice(0, 0, 0), {new CBarline(CBarline::single)});
    CPlaybackCursor cursor(score, ScoreAddress{});
    EXPECT_FALSE(cursor.HasEvents());
    EXPECT_FALSE(cursor.NextTime());
}

TEST_F(PlaybackCursorTest, EventsComeInTimeThenSlotOrder)
{
    score.AddSystem({1, 2});
    // Staff 0: quarter, quarter. Staff 1 voice 0: half. Staff 1 voice 1:
    // barline, then a quarter rest, then a zero-length chord at time 1/4.
    FillVoice(score.Voice(0, 0, 0), {MakeChord({60}), MakeChord({62})});
    FillVoice(score.Voice(0, 1, 0), {MakeChord({48}, 1)});
    CChord* grace = MakeChord({50});
    grace->SetNoValue(true);
    FillVoice(score.Voice(0, 1, 1), {new CBarline(), MakeRest(), grace});
    CPlaybackCursor cursor(score, ScoreAddress{});
    const std::vector<std::string> expected = {
        // Both staves start together: the lower slot first.
        "0 0.0 on 0", "0 1.0 on 0", "0 1.1 on 1",
        // The end and the next onset of one voice come back to back, the
        // zero-length chord's onset follows its voice's end at once.
        "4096 0.0 end 0", "4096 0.0 on 1", "4096 1.1 end 1", "4096 1.1 on 2",
        // Its end comes in the next step at the same time.
        "4096 1.1 end 2",
        "8192 0.0 end 1", "8192 1.0 end 0",
    };
    EXPECT_EQ(Walk(cursor), expected);
}

TEST_F(PlaybackCursorTest, OnsetsAfterAGapAndVoicesThatEndEarly)
{
    score.AddSystem({2});
    FillVoice(score.Voice(0, 0, 0), {MakeChord({60}), MakeChord({62}), MakeChord({64})});
    FillVoice(score.Voice(0, 0, 1), {MakeChord({55}, 1)});
    CPlaybackCursor cursor(score, ScoreAddress{});
    const std::vector<std::string> expected = {
        "0 0.0 on 0", "0 0.1 on 0", "4096 0.0 end 0", "4096 0.0 on 1", "8192 0.0 end 1",
        "8192 0.0 on 2", "8192 0.1 end 0", "12288 0.0 end 2",
    };
    EXPECT_EQ(Walk(cursor), expected);
}

TEST_F(PlaybackCursorTest, RepeatBarlinesSetTheirFlags)
{
    struct Case {
        int kind;
        bool start;
        bool end;
    };
    for (const Case c : {Case{CBarline::endRepeat, false, true}, Case{CBarline::startRepeat, true, false},
                         Case{CBarline::endStartRepeat, true, true}, Case{CBarline::doubleBar, false, false}}) {
        SCOPED_TRACE(c.kind);
        CTestPlaybackScore s;
        s.AddSystem({1});
        FillVoice(s.Voice(0), {MakeChord({60}), new CBarline(c.kind), MakeChord({62})});
        CPlaybackCursor cursor(s, ScoreAddress{});
        EXPECT_FALSE(cursor.IsRepeatStartPassed() || cursor.IsRepeatEndPassed());
        // The end of the first chord, looking ahead over the barline to the
        // onset at the same time.
        ASSERT_TRUE(cursor.NextTime());
        EXPECT_FALSE(cursor.IsRepeatStartPassed() || cursor.IsRepeatEndPassed());
        EXPECT_TRUE(cursor.NextEvent());
        EXPECT_EQ(cursor.IsRepeatStartPassed(), c.start);
        EXPECT_EQ(cursor.IsRepeatEndPassed(), c.end);
        EXPECT_EQ(cursor.GetAddress().element, 2);

        // With a gap the flags come from the move to the next time.
        CTestPlaybackScore g;
        g.AddSystem({2});
        FillVoice(g.Voice(0), {MakeChord({60}), new CBarline(c.kind), MakeChord({62})});
        FillVoice(g.Voice(0, 0, 1), {MakeChord({55}, 1)});
        g.Voice(0).GetAt(2)->SetStart(CDuration::FromParts(8192, 1));
        CPlaybackCursor gap(g, ScoreAddress{});
        ASSERT_TRUE(gap.NextTime());  // end of the first chord at 1/4
        gap.ClearBarlineFlags();
        ASSERT_TRUE(gap.NextTime());  // walks over the barline
        EXPECT_EQ(gap.IsRepeatStartPassed(), c.start);
        EXPECT_EQ(gap.IsRepeatEndPassed(), c.end);
    }
}

TEST_F(PlaybackCursorTest, NoticesEditsByIndexes)
{
    score.AddSystem({2});
    FillVoice(score.Voice(0), {MakeChord({60}), MakeChord({62}, 1)});
    FillVoice(score.Voice(0, 0, 1), {MakeChord({55})});
    CPlaybackCursor cursor(score, ScoreAddress{});
    ASSERT_TRUE(cursor.NextTime());
    EXPECT_EQ(cursor.Check(), CPlaybackCursor::fitUnchanged);

    // An element taken out before the pending one moves the rest in time.
    delete score.Voice(0).RemoveElementAt(0);
    TimeVoice(score.Voice(0));
    EXPECT_EQ(cursor.Check(), CPlaybackCursor::fitChanged);
    // The element is gone entirely.
    score.Voice(0).DeleteElements();
    EXPECT_EQ(cursor.Check(), CPlaybackCursor::fitChanged);
    EXPECT_EQ(cursor.GetElement(), nullptr);
    // A voice less.
    delete score.GetStaff(0, 0)->RemoveVoiceAt(1);
    EXPECT_EQ(cursor.Check(), CPlaybackCursor::fitChanged);
    // Walking on over what is left does not touch freed elements.
    while (cursor.NextTime()) {
    }
    score.DeleteSystem(0);
    EXPECT_EQ(cursor.Check(), CPlaybackCursor::fitGone);
    EXPECT_EQ(cursor.GetElement(), nullptr);
}

}  // namespace
