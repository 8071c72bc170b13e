// Playback from the score view: the two commands and their check marks, the
// selection following the music, the stops by the command, by Escape and by
// the window going, the switch between the two kinds, and the score lock the
// interface holds while it is busy.
#include "tests/views/ScoreViewFixture.h"

#include "graphics/GraphicObject.h"
#include "sound/core/MidiOutPort.h"
#include "sound/core/MidiShortMessage.h"
#include "sound/core/PlayState.h"
#include "sound/core/SoundClock.h"
#include "sound/backend/RecordingMidiBackend.h"
#include "sound/playback/PlaybackController.h"
#include "sound/playback/PlaybackPosition.h"
#include "tests/support/GatedSoundClock.h"

#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <functional>
#include <thread>

namespace {

// Runs the event loop (which lets go of the score lock while it waits).
void RunEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until done. No deadline: what never comes is a hang
// the test runner reports, never a slow machine taken for a failure.
bool RunUntil(const std::function<bool()>& done)
{
    while (!done())
        RunEvents(5);
    return true;
}

// Waits until every playback thread of the controller has ended.
bool ThreadsEnd(CPlaybackController* controller)
{
    while (controller && !controller->WaitForThreads(100)) {
    }
    return controller != nullptr;
}

// Records the addresses of the positions posted to a view.
class PositionRecorder : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == PlaybackPositionEventType) {
            const auto* position = static_cast<CPlaybackPositionEvent*>(event);
            if (position->HasAddress())
                addresses.push_back(*position->GetAddress());
            else
                systems.push_back(position->GetSystem());
        }
        return false;
    }
    std::vector<ScoreAddress> addresses;
    std::vector<int> systems;
};

bool IsNoteOff(uint32_t m) { return (ShortMessageStatus(m) & 0xF0) == 0x80; }
bool IsNoteOn(uint32_t m) { return (ShortMessageStatus(m) & 0xF0) == 0x90; }

class ScoreViewPlaybackTest : public ScoreViewTest {
protected:
    void SetUp() override
    {
        ScoreViewTest::SetUp();
        g_PlayState = PlayStateIdle;
        recorder = std::make_shared<CRecordingMidiOutBackend>(SteadySoundClock(), 1);
        port.SetBackend(recorder);
        ASSERT_TRUE(port.Open());
        recorder->ClearCalls();
        m_savedPort = ScoreView::SetPlaybackMidiPort(&port);
        m_savedClock = ScoreView::SetPlaybackClock(nullptr);
        m_savedRepeat = GetMainApp().m_bRepeat;
        GetMainApp().m_bRepeat = false;
    }
    void TearDown() override
    {
        // The views go (and join their threads) before the port.
        ScoreViewTest::TearDown();
        g_PlayState = PlayStateIdle;
        ScoreView::SetPlaybackMidiPort(m_savedPort);
        ScoreView::SetPlaybackClock(m_savedClock);
        GetMainApp().m_bRepeat = m_savedRepeat;
    }

    // Quarters of the steps at the tempo, then the cursor on the first.
    void Compose(std::initializer_list<int> steps, int tempo)
    {
        AddNotes(steps);
        score->GetSystem(0)->SetTempo(tempo);
        Activate(view);
        ASSERT_EQ(view->GetSelection().GetEnd(), (ScoreAddress{0, 0, 0, 2}));
    }

    std::vector<uint32_t> Messages() const { return recorder->GetMessages(); }
    int CountOf(const std::function<bool(uint32_t)>& pred) const
    {
        int n = 0;
        for (uint32_t m : Messages())
            n += pred(m) ? 1 : 0;
        return n;
    }
    bool AnySounding() const
    {
        for (int ch = 0; ch < 16; ++ch)
            for (int key = 0; key < 128; ++key)
                if (port.IsSounding(ch, key))
                    return true;
        return false;
    }
    bool Idle() const { return g_PlayState.load() == PlayStateIdle; }
    void Check(unsigned id, bool& enabled, int& check) const
    {
        ASSERT_TRUE(view->GetPlaybackCommandState(id, enabled, check));
    }

    void StopByTheSameCommand(unsigned id);
    // From here on the playback threads' time stands still: a note ends
    // only by a stop, however slow the machine.
    void HoldTime() { ScoreView::SetPlaybackClock(&m_stillClock); }

    std::shared_ptr<CRecordingMidiOutBackend> recorder;
    CMidiOutPort port;

private:
    CGatedSoundClock m_stillClock;
    CMidiOutPort* m_savedPort = nullptr;
    CSoundClock* m_savedClock = nullptr;
    bool m_savedRepeat = true;
};

}  // namespace

TEST_F(ScoreViewPlaybackTest, VoicePlaybackPlaysFromTheCursorAndTheSelectionFollowsEachOnset)
{
    Compose({0, 1, 2}, 960);  // a quarter lasts 62 ms
    PositionRecorder positions;
    view->installEventFilter(&positions);

    EXPECT_TRUE(view->OnCommand(ID_VOICE_PLAYBACK));
    bool enabled = false;
    int check = 0;
    Check(ID_VOICE_PLAYBACK, enabled, check);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(check, 1);
    Check(ID_SYSTEM_PLAYBACK, enabled, check);
    EXPECT_EQ(check, 0);

    ASSERT_TRUE(RunUntil([&] { return Idle() && positions.addresses.size() >= 3; }));
    RunEvents(20);
    view->removeEventFilter(&positions);

    EXPECT_EQ(positions.addresses,
              (std::vector<ScoreAddress>{{0, 0, 0, 2}, {0, 0, 0, 3}, {0, 0, 0, 4}}));
    // Cursor and anchor stand on the last onset.
    EXPECT_EQ(view->GetSelection().GetEnd(), (ScoreAddress{0, 0, 0, 4}));
    EXPECT_EQ(view->GetSelection().GetAnchor(), (ScoreAddress{0, 0, 0, 4}));
    EXPECT_EQ(CountOf(IsNoteOn), 3);
    EXPECT_EQ(CountOf(IsNoteOff), 3);
    EXPECT_FALSE(AnySounding());
    Check(ID_VOICE_PLAYBACK, enabled, check);
    EXPECT_EQ(check, 0);
}

TEST_F(ScoreViewPlaybackTest, SystemPlaybackChecksItsItemAndEndsAtTheEndOfTheScore)
{
    Compose({0, 4}, 960);
    EXPECT_TRUE(view->OnCommand(ID_SYSTEM_PLAYBACK));
    bool enabled = false;
    int check = 0;
    Check(ID_SYSTEM_PLAYBACK, enabled, check);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(check, 1);
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    RunEvents(20);
    EXPECT_EQ(CountOf(IsNoteOn), 2);
    EXPECT_FALSE(AnySounding());
    EXPECT_EQ(view->GetSelection().GetEnd(), (ScoreAddress{0, 0, 0, 3}));
}

// The same command again stops at once: the port is reset, no note off
// goes out and no further note on.
void ScoreViewPlaybackTest::StopByTheSameCommand(unsigned id)
{
    Compose({0, 1}, 40);  // 1500 ms a quarter, of a clock that stands still
    HoldTime();
    view->OnCommand(id);
    ASSERT_TRUE(RunUntil([&] { return CountOf(IsNoteOn) == 1; }));
    view->OnCommand(id);
    EXPECT_TRUE(Idle());
    ASSERT_TRUE(ThreadsEnd(view->GetPlaybackController()));
    bool reset = false;
    for (const RecordedMidiCall& call : recorder->GetCalls())
        reset = reset || call.kind == RecordedMidiCall::Reset;
    EXPECT_TRUE(reset);
    EXPECT_EQ(CountOf(IsNoteOff), 0);
    EXPECT_EQ(CountOf(IsNoteOn), 1);
    EXPECT_FALSE(AnySounding());
}

TEST_F(ScoreViewPlaybackTest, VoicePlaybackAgainStopsAtOnceWithAPortReset)
{
    StopByTheSameCommand(ID_VOICE_PLAYBACK);
}

TEST_F(ScoreViewPlaybackTest, SystemPlaybackAgainStopsAtOnceWithAPortReset)
{
    StopByTheSameCommand(ID_SYSTEM_PLAYBACK);
}

TEST_F(ScoreViewPlaybackTest, EscapeStopsWithNoteOffsAndLeavesTheEntryStateAlone)
{
    Compose({0, 1}, 40);
    HoldTime();
    EXPECT_FALSE(view->StopPlaybackForEscape());
    GetMainApp().SetEntryNoteValueIndex(5);
    view->OnCommand(ID_VOICE_PLAYBACK);
    ASSERT_TRUE(RunUntil([&] { return CountOf(IsNoteOn) == 1; }));
    const uint32_t on = Messages().back();
    ASSERT_TRUE(IsNoteOn(on));

    EXPECT_TRUE(view->StopPlaybackForEscape());
    EXPECT_TRUE(Idle());
    ASSERT_TRUE(ThreadsEnd(view->GetPlaybackController()));
    const std::vector<uint32_t> after = Messages();
    EXPECT_EQ(after.back(), PackShortMessage(uint8_t(0x80 | (ShortMessageStatus(on) & 0x0F)),
                                             ShortMessageData1(on), 0));
    EXPECT_EQ(CountOf(IsNoteOn), 1);
    EXPECT_FALSE(AnySounding());
    EXPECT_EQ(GetMainApp().m_nNoteValue, 5);
    GetMainApp().SetEntryNoteValueIndex(2);
}

TEST_F(ScoreViewPlaybackTest, SwitchingFromVoiceToSystemPlaybackLeavesNoNoteHanging)
{
    // The system thread starts on the note the voice thread is sounding:
    // the voice's note must end before the system's note starts.
    Compose({0, 1}, 40);
    HoldTime();
    recorder->ClearCalls();
    view->OnCommand(ID_VOICE_PLAYBACK);
    ASSERT_TRUE(RunUntil([&] { return CountOf(IsNoteOn) == 1; }));
    const uint32_t voiceOn = Messages().back();

    view->OnCommand(ID_SYSTEM_PLAYBACK);
    EXPECT_EQ(g_PlayState.load(), PlayStateSystem);
    bool enabled = false;
    int check = 0;
    Check(ID_VOICE_PLAYBACK, enabled, check);
    EXPECT_EQ(check, 0);
    Check(ID_SYSTEM_PLAYBACK, enabled, check);
    EXPECT_EQ(check, 1);
    ASSERT_TRUE(RunUntil([&] { return CountOf(IsNoteOn) == 2; }));

    // Between the two note ons the voice's note went off; no reset.
    const std::vector<uint32_t> messages = Messages();
    std::vector<uint32_t> notes;
    for (uint32_t m : messages)
        if (IsNoteOn(m) || IsNoteOff(m))
            notes.push_back(m);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0], voiceOn);
    EXPECT_TRUE(IsNoteOff(notes[1]));
    EXPECT_EQ(ShortMessageData1(notes[1]), ShortMessageData1(voiceOn));
    EXPECT_TRUE(IsNoteOn(notes[2]));
    for (const RecordedMidiCall& call : recorder->GetCalls())
        EXPECT_NE(call.kind, RecordedMidiCall::Reset);
    view->StopPlaybackForEscape();
}

TEST_F(ScoreViewPlaybackTest, VoicePlaybackIsDisabledWhileLyricsAreEdited)
{
    Compose({0}, 960);
    view->m_bLyricsEditing = 1;
    bool enabled = true;
    int check = 0;
    Check(ID_VOICE_PLAYBACK, enabled, check);
    EXPECT_FALSE(enabled);
    Check(ID_SYSTEM_PLAYBACK, enabled, check);
    EXPECT_TRUE(enabled);
    view->OnCommand(ID_VOICE_PLAYBACK);
    EXPECT_TRUE(Idle());
    EXPECT_TRUE(Messages().empty());
    view->m_bLyricsEditing = 0;
}

TEST_F(ScoreViewPlaybackTest, ClosingTheWindowDuringSystemPlaybackStopsTheSound)
{
    // A whole note at tempo 40 lasts 6000 ms: the thread is asleep in it
    // when the window goes, and must end at once without touching the view.
    AddNotes({});
    Voice()->InsertElement(new CChord(CDurationItem::Whole, 0, 0));
    score->GetSystem(0)->Format();
    score->GetSystem(0)->SetTempo(40);
    Activate(view);
    // The note never ends by itself: only the window's going can end the
    // thread, or the window's end would wait for it for ever.
    HoldTime();
    view->OnCommand(ID_SYSTEM_PLAYBACK);
    ASSERT_TRUE(RunUntil([&] { return CountOf(IsNoteOn) == 1; }));

    delete view;
    view = nullptr;
    EXPECT_TRUE(Idle());
    EXPECT_FALSE(AnySounding());
    const auto calls = recorder->GetCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().kind, RecordedMidiCall::Reset);
    // Nothing comes after, and no late position reaches a dead view.
    RunEvents(50);
    EXPECT_EQ(recorder->GetCalls().size(), calls.size());
}

TEST_F(ScoreViewPlaybackTest, DeletingThePlayingSystemEndsPlaybackSafely)
{
    AddNotes({});
    Voice()->InsertElement(new CChord(CDurationItem::Quarter, 0, 0));
    score->GetSystem(0)->Format();
    score->GetSystem(0)->SetTempo(480);  // 125 ms
    Activate(view);
    view->OnCommand(ID_SYSTEM_PLAYBACK);
    ASSERT_TRUE(RunUntil([&] { return CountOf(IsNoteOn) == 1; }));
    // An edit on the interface thread, which holds the score lock now.
    ASSERT_TRUE(score->IsScoreLockHeldByInterface());
    delete score->RemoveSystemAt(0);
    view->GetSelection() = CSelection();
    view->GetPrevSelection() = CSelection();
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    ASSERT_TRUE(ThreadsEnd(view->GetPlaybackController()));
    EXPECT_FALSE(AnySounding());
}

TEST_F(ScoreViewPlaybackTest, TheInterfaceHoldsTheScoreLockWhileItHandlesEvents)
{
    Compose({0}, 960);
    EXPECT_FALSE(score->IsScoreLockHeldByInterface());
    view->OnCommand(ID_SYSTEM_PLAYBACK);
    // Busy with the command: held; another thread cannot take it.
    EXPECT_TRUE(score->IsScoreLockHeldByInterface());
    auto tryFromAnotherThread = [&] {
        std::atomic<bool> got{false};
        std::thread other([&] {
            got = score->TryLockScore();
            if (got)
                score->UnlockScore();
        });
        other.join();
        return got.load();
    };
    EXPECT_FALSE(tryFromAnotherThread());
    // Inside an event's handling as well.
    bool inHandler = true;
    QTimer::singleShot(0, [&] { inHandler = tryFromAnotherThread(); });
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    EXPECT_FALSE(inHandler);
    // The playback got its steps between the events.
    EXPECT_EQ(CountOf(IsNoteOn), 1);
}

TEST_F(ScoreViewPlaybackTest, APositionIsDroppedWhenItsElementIsGone)
{
    Compose({0, 1, 2}, 120);
    struct Case {
        const char* name;
        ScoreAddress address;
        bool taken;
    };
    const Case cases[] = {
        {"element", {0, 0, 0, 3}, true},
        {"voiceEnd", {0, 0, 0, 5}, false},
        {"negative", {0, 0, 0, -1}, false},
        {"noStaff", {0, 4, 0, 0}, false},
        {"noSystem", {7, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Select(view, 2, 2);
        view->OnPlaybackPosition(c.address.system, c.address);
        const ScoreAddress expected = c.taken ? c.address : ScoreAddress{0, 0, 0, 2};
        EXPECT_EQ(view->GetSelection().GetEnd(), expected);
        EXPECT_EQ(view->GetSelection().GetAnchor(), expected);
    }
}

TEST_F(ScoreViewPlaybackTest, APositionWithoutAnAddressBringsTheSystemIntoView)
{
    AddNotes({0});
    Activate(view);
    view->ApplyZoom(100000);
    // A second system below the first, out of the zoomed-in view.
    CSystem* second = MakeSystem(*score, 1);
    score->InsertSystemAt(1, second);
    score->GetSystem(1)->Format();
    score->LayoutPages(false);
    score->UpdateAllViews(nullptr);
    const CSystem* shown = score->GetSystem(1);
    const CRect strip(shown->GetOrigin().x, shown->GetOrigin().y, shown->GetOrigin().x + 10,
                      shown->GetOrigin().y + shown->GetHeight());
    auto inView = [&] {
        CRect client = view->GetClientRect();
        view->GetMapping().DeviceToDocRect(client);
        client.NormalizeRect();
        CRect common;
        return common.IntersectRect(client, strip);
    };
    ASSERT_FALSE(inView());
    view->OnPlaybackPosition(1, std::nullopt);
    EXPECT_TRUE(inView());
    // A system that is not there changes nothing.
    const CPoint scroll = view->GetScrollPosition();
    view->OnPlaybackPosition(9, std::nullopt);
    EXPECT_EQ(view->GetScrollPosition(), scroll);
}

namespace {

// A graphic object of a given kind with a first and last number.
class CNumberedObject : public CGraphicObject {
public:
    CNumberedObject(int type, int first, int last) : m_type(type), m_first(first), m_last(last) {}
    void Serialize(CArchive& ar) override { CGraphicObject::Serialize(ar); }
    CGraphicObject* Clone() const override { return new CNumberedObject(m_type, m_first, m_last); }
    int GetType() const override { return m_type; }
    std::string GetTypeName() const override { return "numbered"; }
    bool Draw(CDC&, const CViewMapping&, const CPoint*) override { return true; }
    CGraphicTracker* CreateTracker() override { return nullptr; }
    CRect GetRect() const override { return CRect(); }
    CRect GetBoundsRect(const CViewMapping&) const override { return CRect(); }
    bool ApplyTracker(CGraphicTracker&) override { return false; }
    void Offset(int, int) override {}
    int GetIconIndex() const override { return 0; }
    bool IsNumbered() const { return m_last >= m_first; }

private:
    int m_type;
    int m_first;
    int m_last;
};

}  // namespace

TEST_F(ScoreViewPlaybackTest, OnlyARepeatBoxWithANumberSilencesTheSecondPass)
{
    auto previous = Score::SetRepeatBoxNumberedHook(
        [](const CGraphicObject& box) { return static_cast<const CNumberedObject&>(box).IsNumbered(); });
    struct Case {
        const char* name;
        int type, first, last;
        bool numbered;
    };
    const Case cases[] = {
        {"numbered", 12, 1, 1, true},
        {"range", 12, 1, 2, true},
        {"noNumber", 12, 2, 1, false},
        {"otherKind", 9, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CChord chord(CDurationItem::Quarter, 0, 0);
        EXPECT_FALSE(score->HasNumberedRepeatBox(chord));
        chord.AddGraphic(new CNumberedObject(c.type, c.first, c.last));
        EXPECT_EQ(score->HasNumberedRepeatBox(chord), c.numbered);
    }
    Score::SetRepeatBoxNumberedHook(std::move(previous));
}
