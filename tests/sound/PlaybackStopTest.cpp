// Stopping playback on worker threads: the stop command, Escape, the view
// going away, the score losing the playing system, and the switch between
// voice and system playback. Each must end the thread in the middle of a
// long note, and leave no note sounding that nobody will turn off. Where the
// threads' clock stands still, a note never ends by itself, so a thread that
// ends was ended by the stop, however slow the machine.
#include "PlaybackTestSupport.h"

#include "sound/playback/PlaybackController.h"
#include "sound/playback/PlaybackPosition.h"
#include "tests/support/GatedSoundClock.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {

// Counts the playback positions posted to it.
class PositionReceiver : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() != PlaybackPositionEventType)
            return QObject::event(e);
        auto* position = static_cast<CPlaybackPositionEvent*>(e);
        if (position->HasAddress())
            last = *position->GetAddress();
        ++count;
        return true;
    }
    int count = 0;
    ScoreAddress last{-1, -1, -1, -1};
};

class PlaybackStopTest : public PlaybackTest {
protected:
    void SetUp() override
    {
        PlaybackTest::SetUp();
        // Tempo 40: a whole note lasts 6000 ms.
        score->AddSystem({1, 1}, 40);
        FillVoice(score->Voice(0, 0), {MakeChord({60}, CDurationItem::Whole), MakeChord({62})});
        FillVoice(score->Voice(0, 1), {MakeChord({48}, CDurationItem::Whole)});
    }

    // How far the tests let the threads' clock move while they wait: in
    // steps of one wait slice of a playback thread.
    static constexpr uint32_t StepMs = 100;
    // A stop ends its thread without the clock moving on: the stop signal
    // cuts every wait short.
    static constexpr int StopSteps = 0;

    // Waits until done() holds. Whenever every running thread rests on
    // the gated clock (nothing can happen until the time moves), the clock
    // moves on by a step, at most `steps` times: false when done() does
    // not hold then, or when no thread is left that could make it hold.
    // Only a thread that neither waits on the clock nor ends (a deadlock)
    // keeps it waiting, a hang for the test runner to report.
    bool Within(int steps, const std::function<bool()>& done)
    {
        for (;;) {
            // Resting threads stay so until this thread moves the clock or
            // stops them, so the two counts and the condition agree.
            const int resting = stillClock.Resting();
            const int running = m_controller->GetRunningCount();
            if (done())
                return true;
            if (running == 0)
                return false;
            if (resting >= running) {
                if (steps-- == 0)
                    return false;
                stillClock.Advance(StepMs);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Whether the note sounds within the steps of the clock.
    bool WaitUntilSounding(int channel, int key, int steps = 0)
    {
        return Within(steps, [&] { return port.IsSounding(channel, key); });
    }
    // Whether every thread of the controller ends within the steps (by
    // default those a stop may take), and then joins them.
    bool ThreadsEnd(CPlaybackController& controller, int steps = StopSteps)
    {
        m_controller = &controller;
        return Within(steps, [&] { return controller.GetRunningCount() == 0; }) && controller.WaitForThreads(0);
    }

    // The threads' clock stands still until the test moves it, so that a
    // note ends only when the test says (the recorder keeps the manual one).
    std::unique_ptr<CPlaybackController> MakeController(QObject* view = nullptr)
    {
        auto controller = std::make_unique<CPlaybackController>(view, port, &stillClock);
        m_controller = controller.get();
        return controller;
    }
    CGatedSoundClock stillClock;
    CPlaybackController* m_controller = nullptr;
};

// The threads' time stands still: the long note never ends by itself, so
// every thread that ends was ended by the stop.
TEST_F(PlaybackStopTest, TheSameCommandStopsDuringALongNote)
{
    for (bool voice : {false, true}) {
        SCOPED_TRACE(voice ? "voice" : "system");
        recorder->ClearCalls();
        auto controller = MakeController();
        if (voice)
            controller->ToggleVoicePlayback(score, ScoreAddress{}, settings);
        else
            controller->ToggleSystemPlayback(score, ScoreAddress{}, settings);
        EXPECT_TRUE(voice ? CPlaybackController::IsVoicePlaybackChecked()
                          : CPlaybackController::IsSystemPlaybackChecked());
        ASSERT_TRUE(WaitUntilSounding(0, 60));
        if (voice)
            controller->ToggleVoicePlayback(score, ScoreAddress{}, settings);
        else
            controller->ToggleSystemPlayback(score, ScoreAddress{}, settings);
        EXPECT_TRUE(ThreadsEnd(*controller));
        EXPECT_EQ(g_PlayState.load(), PlayStateIdle);
        // The command stop resets the device and sends no note offs.
        for (const PlayedNote& n : Notes())
            EXPECT_TRUE(n.on) << n;
        EXPECT_FALSE(AnySounding());
    }
}

TEST_F(PlaybackStopTest, EscapeTurnsEveryNoteOff)
{
    auto controller = MakeController();
    EXPECT_FALSE(controller->Escape());
    controller->ToggleSystemPlayback(score, ScoreAddress{}, settings);
    ASSERT_TRUE(WaitUntilSounding(1, 48));
    ASSERT_TRUE(WaitUntilSounding(0, 60));
    EXPECT_TRUE(controller->Escape());
    EXPECT_TRUE(ThreadsEnd(*controller));
    const auto notes = Notes();
    EXPECT_EQ(std::count_if(notes.begin(), notes.end(), [](const PlayedNote& n) { return !n.on; }), 2);
    EXPECT_FALSE(AnySounding());
}

TEST_F(PlaybackStopTest, TheViewGoingAwayStopsAndNothingIsPostedAfterwards)
{
    std::weak_ptr<CTestPlaybackScore> document = score;
    auto receiver = std::make_unique<PositionReceiver>();
    auto controller = MakeController(receiver.get());
    controller->ToggleSystemPlayback(score, ScoreAddress{}, settings);
    // The document lives on with the thread alone.
    score.reset();
    ASSERT_TRUE(WaitUntilSounding(0, 60));
    QCoreApplication::sendPostedEvents(receiver.get(), PlaybackPositionEventType);
    EXPECT_GE(receiver->count, 2);  // the two onsets at the start
    EXPECT_EQ(receiver->last, (ScoreAddress{0, 1, 0, 0}));

    // The note never ends by itself: the view's going stops the thread.
    controller.reset();
    EXPECT_EQ(g_PlayState.load(), PlayStateIdle);
    EXPECT_FALSE(AnySounding());
    EXPECT_TRUE(document.expired());
    receiver.reset();
    QCoreApplication::sendPostedEvents();
}

TEST_F(PlaybackStopTest, DeletingThePlayingSystemEndsPlayback)
{
    for (bool voice : {false, true}) {
        SCOPED_TRACE(voice ? "voice" : "system");
        if (score->GetSystemCount() == 0) {
            score->AddSystem({1}, 40);
            FillVoice(score->Voice(0), {MakeChord({60}, CDurationItem::Whole)});
        }
        auto controller = MakeController();
        if (voice)
            controller->ToggleVoicePlayback(score, ScoreAddress{}, settings);
        else
            controller->ToggleSystemPlayback(score, ScoreAddress{}, settings);
        ASSERT_TRUE(WaitUntilSounding(0, 60));
        ASSERT_TRUE(stillClock.AwaitWaiter());
        {
            std::lock_guard<std::mutex> lock(score->Lock());
            score->DeleteSystem(0);
        }
        // One slice of the wait (a tenth of a second) of the whole note's
        // six: the edit is seen at the slice's end.
        stillClock.Advance(100);
        EXPECT_TRUE(ThreadsEnd(*controller));
        // As at the end of the score: idle, every note off.
        EXPECT_EQ(g_PlayState.load(), PlayStateIdle);
        EXPECT_FALSE(AnySounding());
    }
}

TEST_F(PlaybackStopTest, AVoiceDeletedWhilePlayingRebuildsTheCursor)
{
    // The edit is noticed at the next step, here after a whole note of
    // 1000 ms: ten steps of the clock.
    score->GetSystem(0)->SetTempo(240);
    score->AddSystem({1}, 240);
    FillVoice(score->Voice(1), {MakeChord({72})});
    auto controller = MakeController();
    controller->ToggleSystemPlayback(score, ScoreAddress{}, settings);
    ASSERT_TRUE(WaitUntilSounding(1, 48));
    {
        std::lock_guard<std::mutex> lock(score->Lock());
        delete score->GetSystem(0)->RemoveStaffAt(1);
        // The remaining first note is shortened to a quarter.
        static_cast<CChord*>(score->Voice(0).GetAt(0))->SetNoteValue(CDurationItem::Quarter);
        TimeVoice(score->Voice(0));
    }
    // Playback goes on from the time it had reached, which lies behind what
    // is left of the system: the next system follows. The note whose staff
    // went is turned off.
    ASSERT_TRUE(WaitUntilSounding(0, 72, 1000 / StepMs));
    EXPECT_FALSE(port.IsSounding(1, 48));
    // The score ends after that system's quarter of 250 ms: three steps.
    EXPECT_TRUE(ThreadsEnd(*controller, 3));
    EXPECT_FALSE(port.IsSounding(1, 48));
    EXPECT_FALSE(AnySounding());
}

TEST_F(PlaybackStopTest, SwitchingBetweenVoiceAndSystemLeavesNoHangingNotes)
{
    auto controller = MakeController();
    controller->ToggleVoicePlayback(score, ScoreAddress{0, 1, 0, 0}, settings);
    ASSERT_TRUE(WaitUntilSounding(0, 48));  // melodic channel 0
    controller->ToggleSystemPlayback(score, ScoreAddress{}, settings);
    EXPECT_TRUE(CPlaybackController::IsSystemPlaybackChecked());
    ASSERT_TRUE(WaitUntilSounding(1, 48));
    // The voice thread turned its note off before system playback sounded.
    const auto notes = Notes();
    const auto off = std::find(notes.begin(), notes.end(), Off(0, 48, notes.front().time));
    const auto firstSystemNote = std::find_if(notes.begin() + 1, notes.end(), [](const PlayedNote& n) { return n.on; });
    ASSERT_NE(off, notes.end());
    EXPECT_LT(off - notes.begin(), firstSystemNote - notes.begin());
    // 60 on channel 0 is system playback's own.
    ASSERT_TRUE(WaitUntilSounding(0, 60));

    controller->ToggleVoicePlayback(score, ScoreAddress{0, 1, 0, 0}, settings);
    ASSERT_TRUE(WaitUntilSounding(0, 48));
    EXPECT_FALSE(port.IsSounding(1, 48));
    EXPECT_FALSE(port.IsSounding(0, 60));
    EXPECT_TRUE(controller->Escape());
    EXPECT_TRUE(ThreadsEnd(*controller));
    EXPECT_FALSE(AnySounding());
}

TEST_F(PlaybackStopTest, AQuickStopAndRestartLeavesOneThreadPlaying)
{
    auto controller = MakeController();
    controller->ToggleSystemPlayback(score, ScoreAddress{}, settings);
    ASSERT_TRUE(WaitUntilSounding(0, 60));
    controller->ToggleSystemPlayback(score, ScoreAddress{}, settings);  // stop
    controller->ToggleSystemPlayback(score, ScoreAddress{}, settings);  // and again
    ASSERT_TRUE(WaitUntilSounding(0, 60));
    // The stopped thread ends; the new one plays on, its note never ending
    // by itself.
    EXPECT_TRUE(Within(StopSteps, [&] { return controller->GetRunningCount() <= 1; }));
    EXPECT_EQ(controller->GetRunningCount(), 1);
    controller->Escape();
    EXPECT_TRUE(ThreadsEnd(*controller));
}

}  // namespace
