// The tick count arithmetic, the interruptible wait and the packing of short
// messages.
#include "sound/core/MidiShortMessage.h"
#include "sound/core/SoundClock.h"
#include "sound/core/StopSignal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

namespace {

TEST(SoundClockTest, TickDifferencesAreRightAcrossTheWrap)
{
    struct Case {
        uint32_t later, earlier;
        int32_t diff;
    };
    // Across the wrap, 0x10 minus 0xFFFFFFF0 is 0x20 in 32-bit arithmetic; the reverse, read as
    // signed, is -0x20. Comparing the raw counts would give the wrong order for both.
    for (const Case& c : {Case{1500, 1000, 500}, Case{1000, 1500, -500},
                          Case{0x00000010u, 0xFFFFFFF0u, 0x20}, Case{0xFFFFFFF0u, 0x00000010u, -0x20},
                          Case{7, 7, 0}}) {
        EXPECT_EQ(TickDiff(c.later, c.earlier), c.diff) << c.later << " " << c.earlier;
        // Equal counts are reached too, so a deadline is due on its own tick.
        EXPECT_EQ(TickReached(c.later, c.earlier), c.diff >= 0);
    }
}

TEST(SoundClockTest, SteadyClockDoesNotGoBackwards)
{
    CSoundClock& clock = SteadySoundClock();
    const uint32_t a = clock.GetTickCount();
    clock.Sleep(5);
    const uint32_t b = clock.GetTickCount();
    // Only a lower bound holds, since the system may wake the thread later than asked.
    EXPECT_GE(TickDiff(b, a), 5);
}

TEST(SoundClockTest, StopSignalEndsALongWaitEarly)
{
    CStopSignal stop;
    CSoundClock& clock = SteadySoundClock();
    // The signal may be raised before or during the wait. Both must end it, so the test does not
    // depend on which thread runs first.
    std::thread stopper([&] { stop.Raise(); });
    // A wait of weeks: only the signal can end it (a wait that ignored the
    // signal would hang, which the test runner reports).
    const bool stopped = clock.WaitFor(stop, uint32_t(INT32_MAX));
    // A std::thread must be joined before it is destroyed, or the program is terminated.
    stopper.join();
    EXPECT_TRUE(stopped);
}

TEST(SoundClockTest, RaisedSignalStaysRaisedUntilCleared)
{
    CStopSignal stop;
    CSoundClock& clock = SteadySoundClock();
    // WaitFor returns false when the time ran out and true when the signal ended the wait.
    EXPECT_FALSE(clock.WaitFor(stop, 1));
    stop.Raise();
    // The wait does not use up the signal; only Clear lowers it.
    EXPECT_TRUE(clock.WaitFor(stop, 60000));
    EXPECT_TRUE(stop.IsRaised());
    stop.Clear();
    EXPECT_FALSE(clock.WaitFor(stop, 1));
}

TEST(SoundClockTest, ManualClockMovesOnlyByWaitsAndAdvances)
{
    CManualSoundClock clock(100);
    CStopSignal stop;
    EXPECT_FALSE(clock.WaitFor(stop, 250));
    EXPECT_EQ(clock.GetTickCount(), 350u);
    clock.Advance(50);
    stop.Raise();
    EXPECT_TRUE(clock.WaitFor(stop, 1000));   // a raised signal takes no time
    EXPECT_EQ(clock.GetTickCount(), 400u);
    // Only the completed wait of 250 counts as waited. The advance of 50 moves the time, 350 to
    // 400, but not this sum.
    EXPECT_EQ(clock.GetWaited(), 250u);
}

TEST(MidiShortMessageTest, UnpackingGivesTwoBytesForProgramAndPressureOnly)
{
    struct Case {
        uint32_t message;
        size_t size;
    };
    // The status is the lowest byte, so 0x643C90 unpacks to 90 3C 64. The channel does not affect
    // the length: C3 and DF have one data byte, the other statuses here two.
    for (const Case& c : {Case{0x643C90, 3}, Case{0x003C80, 3}, Case{0x5007B3, 3},
                          Case{0x0005C3, 2}, Case{0x0010DF, 2}, Case{0x4000E0, 3},
                          Case{0x103CA0, 3}}) {
        uint8_t bytes[3] = {};
        ASSERT_EQ(UnpackShortMessage(c.message, bytes), c.size) << std::hex << c.message;
        EXPECT_EQ(bytes[0], c.message & 0xFF);
        EXPECT_EQ(bytes[1], (c.message >> 8) & 0xFF);
        if (c.size == 3) {
            EXPECT_EQ(bytes[2], (c.message >> 16) & 0xFF);
        }
    }
}

TEST(MidiShortMessageTest, ReceivedBytesArePackedStatusFirst)
{
    const uint8_t full[] = {0x92, 0x40, 0x7F};
    const uint8_t program[] = {0xC1, 0x05};
    EXPECT_EQ(PackReceivedBytes(full, 3), 0x7F4092u);
    EXPECT_EQ(PackReceivedBytes(program, 2), 0x05C1u);
    // The length decides, not the array: with 0 bytes received, the result is 0 although the array
    // is filled.
    EXPECT_EQ(PackReceivedBytes(full, 0), 0u);
}

}  // namespace
