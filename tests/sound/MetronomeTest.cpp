// The metronome of real-time recording: its schedule, its keys by the beat
// counter, and a stop that joins the worker and leaves no key sounding.
#include "sound/core/MidiOutPort.h"
#include "sound/backend/RecordingMidiBackend.h"
#include "sound/recording/Metronome.h"
#include "tests/support/GatedSoundClock.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Click {
    uint32_t message;
    uint32_t time;
};

class MetronomeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        recorder = std::make_shared<CRecordingMidiOutBackend>(clock, 1);
        port.SetBackend(recorder, &clock);
        ASSERT_TRUE(port.Open());
        recorder->ClearCalls();
    }

    std::vector<Click> Shorts() const
    {
        std::vector<Click> out;
        for (const RecordedMidiCall& c : recorder->GetCalls())
            if (c.kind == RecordedMidiCall::Short)
                out.push_back({c.message, c.time});
        return out;
    }

    CGatedSoundClock clock;
    std::shared_ptr<CRecordingMidiOutBackend> recorder;
    CMidiOutPort port;
    MetronomeShared shared;
};

}  // namespace

TEST_F(MetronomeTest, ClicksOnAnAbsoluteScheduleWithTheFirstBeatKeyEveryBar)
{
    // 3/4 at 72: a beat of 833 ms; the counter starts at beats per bar - 1.
    shared.beatLength = 60000 / 72;
    shared.beatsPerBar = 3;
    shared.beat = 2;
    CMetronome metronome(shared);
    std::vector<int> reported;
    metronome.Start(&port, &clock, MetronomeSounds{9, 100, 36, 60},
                    [&](int click, uint32_t) { reported.push_back(click); });
    ASSERT_TRUE(clock.AwaitWaiter());
    const uint32_t start = 1000;
    for (int i = 0; i < 6; ++i) {
        // What the dialog's beat handler does between the clicks.
        shared.beat = (shared.beat + 1) % 3;
        ASSERT_TRUE(clock.Step(833));
    }
    metronome.Stop();
    EXPECT_FALSE(metronome.IsRunning());

    const std::vector<Click> calls = Shorts();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].message, 0x6407B9u);  // main volume on the channel
    std::vector<int> keys;
    std::vector<uint32_t> times;
    for (const Click& c : calls)
        if ((c.message & 0xFF) == 0x99) {
            keys.push_back(int(c.message >> 8) & 0x7F);
            times.push_back(c.time - start);
        }
    EXPECT_EQ(keys, (std::vector<int>{36, 60, 60, 36, 60, 60, 36}));
    EXPECT_EQ(times, (std::vector<uint32_t>{0, 833, 1666, 2499, 3332, 4165, 4998}));
    EXPECT_EQ(reported, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));

    // Every click is turned off, the last one on leaving.
    for (int key = 0; key < 128; ++key)
        EXPECT_FALSE(port.IsSounding(9, key)) << key;
    EXPECT_EQ(calls.back().message, 0x002489u);  // note off 36
    // Nothing sounds once stopped.
    const size_t count = recorder->GetCalls().size();
    clock.Advance(5000);
    EXPECT_EQ(recorder->GetCalls().size(), count);
}

TEST_F(MetronomeTest, ATempoChangeAppliesFromTheNextBeat)
{
    shared.beatLength = 1000;
    shared.beatsPerBar = 4;
    shared.beat = 3;
    CMetronome metronome(shared);
    metronome.Start(&port, &clock, MetronomeSounds{}, nullptr);
    ASSERT_TRUE(clock.AwaitWaiter());
    shared.beatLength = 500;  // the wait under way keeps its due time
    ASSERT_TRUE(clock.Step(1000));
    ASSERT_TRUE(clock.Step(500));
    metronome.Stop();
    std::vector<uint32_t> times;
    for (const Click& c : Shorts())
        if ((c.message & 0xF0) == 0x90)
            times.push_back(c.time - 1000);
    EXPECT_EQ(times, (std::vector<uint32_t>{0, 1000, 1500}));
}

TEST_F(MetronomeTest, RestartingWhileAWorkerWaitsLeavesOneWorker)
{
    CMetronome metronome(shared);
    int clicks = 0;
    metronome.Start(&port, &clock, MetronomeSounds{}, [&](int, uint32_t) { ++clicks; });
    ASSERT_TRUE(clock.AwaitWaiter());
    // Opened again within the beat: the old worker is stopped and joined
    // before the new one starts.
    metronome.Start(&port, &clock, MetronomeSounds{}, [&](int, uint32_t) { ++clicks; });
    ASSERT_TRUE(clock.AwaitWaiter());
    EXPECT_EQ(clicks, 2);
    ASSERT_TRUE(clock.Step(uint32_t(shared.beatLength)));
    EXPECT_EQ(clicks, 3);
    metronome.Stop();
    for (int key = 0; key < 128; ++key)
        EXPECT_FALSE(port.IsSounding(9, key));
}

TEST(MetronomeTempi, TheTableRunsFrom40To208)
{
    EXPECT_EQ(MetronomeTempo(0), 40);
    EXPECT_EQ(MetronomeTempo(14), 72);
    EXPECT_EQ(MetronomeTempo(38), 208);
    EXPECT_EQ(MetronomeTempo(99), 208);
}

TEST(MetronomeTempi, NoOutputPortStartsNoWorker)
{
    MetronomeShared shared;
    CMetronome metronome(shared);
    metronome.Start(nullptr, nullptr, MetronomeSounds{}, nullptr);
    EXPECT_FALSE(metronome.IsRunning());
}
