// The blocking melody players of the output port: the reading of melody
// strings (values, tempo, titles, shifts, rests), the notes and their times
// as the recording driver sees them on the manual clock, the closed port,
// and a stop in the middle. Also the device names of the sound pages.
#include "sound/core/DeviceNames.h"
#include "sound/core/MelodyString.h"
#include "sound/core/MidiInPort.h"
#include "sound/core/MidiOutPort.h"
#include "sound/core/MidiShortMessage.h"
#include "sound/core/SoundClock.h"
#include "sound/core/StopSignal.h"
#include "sound/backend/RecordingMidiBackend.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// A played note as the driver saw it: on at one time, off at another.
struct Heard {
    int channel, pitch, velocity;
    uint32_t on, off;
    bool operator==(const Heard&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Heard& h)
{
    return os << "{ch " << h.channel << " pitch " << h.pitch << " vel " << h.velocity << " " << h.on << ".."
              << h.off << "}";
}

class MelodyPlayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        recorder = std::make_shared<CRecordingMidiOutBackend>(clock, 2);
        port.SetBackend(recorder, &clock);
    }

    void OpenQuietly()
    {
        ASSERT_TRUE(port.Open());
        recorder->ClearCalls();
        start = clock.GetTickCount();
    }

    // The notes heard since OpenQuietly, with times relative to it; fails
    // on overlapping notes or messages other than note on and off.
    std::vector<Heard> HeardNotes()
    {
        std::vector<Heard> out;
        bool sounding = false;
        for (const RecordedMidiCall& c : recorder->GetCalls()) {
            EXPECT_EQ(c.kind, RecordedMidiCall::Short);
            const uint8_t status = uint8_t(c.message), d1 = uint8_t(c.message >> 8), d2 = uint8_t(c.message >> 16);
            if ((status & 0xF0) == 0x90) {
                EXPECT_FALSE(sounding) << "notes overlap";
                sounding = true;
                out.push_back({status & 0x0F, d1, d2, c.time - start, 0});
            } else if ((status & 0xF0) == 0x80) {
                EXPECT_TRUE(sounding);
                EXPECT_EQ(d1, out.back().pitch);
                sounding = false;
                out.back().off = c.time - start;
            } else {
                ADD_FAILURE() << "unexpected message " << std::hex << c.message;
            }
        }
        EXPECT_FALSE(sounding) << "a note was left sounding";
        return out;
    }

    CManualSoundClock clock{5000};
    std::shared_ptr<CRecordingMidiOutBackend> recorder;
    CMidiOutPort port;
    uint32_t start = 0;
};

TEST(MelodyString, ReadsValuesTempoTitlesShiftsAndRests)
{
    struct Case {
        const char* melody;
        std::vector<MelodyStringNote> notes;
    };
    const MelodyStringNote rest250{true, 0, 250};
    const Case cases[] = {
        {"8ceg4C", {{false, 0, 125}, {false, 4, 125}, {false, 7, 125}, {false, 12, 250}}},
        {"t<160>8ceg4C", {{false, 0, 187}, {false, 4, 187}, {false, 7, 187}, {false, 12, 375}}},
        // No digits, or 0, is tempo 120: a quarter of 500 ms.
        {"t<>c", {{false, 0, 500}}},
        {"t<0>c", {{false, 0, 500}}},
        // The title and both blanks after it are skipped.
        {"[Scale]  c", {{false, 0, 250}}},
        // A shift applies to the next note only; b and h are one pitch.
        {"+ce-e", {{false, 1, 250}, {false, 4, 250}, {false, 3, 250}}},
        {"bhBH", {{false, 11, 250}, {false, 11, 250}, {false, 23, 250}, {false, 23, 250}}},
        // The whole scale, both octaves.
        {"cdefgahCDEFGAH",
         {{false, 0, 250}, {false, 2, 250}, {false, 4, 250}, {false, 5, 250}, {false, 7, 250}, {false, 9, 250},
          {false, 11, 250}, {false, 12, 250}, {false, 14, 250}, {false, 16, 250}, {false, 17, 250},
          {false, 19, 250}, {false, 21, 250}, {false, 23, 250}}},
        // A blank is a rest of the current length, and uses up a shift.
        {"c c", {{false, 0, 250}, rest250, {false, 0, 250}}},
        {"+ c", {rest250, {false, 0, 250}}},
        // Every value code: whole ... 128th.
        {"1c2c4c8c6c3c9c7c",
         {{false, 0, 1000}, {false, 0, 500}, {false, 0, 250}, {false, 0, 125}, {false, 0, 62}, {false, 0, 31},
          {false, 0, 15}, {false, 0, 7}}},
        // The tempo changes the length of the current value at once.
        {"8t<60>c", {{false, 0, 500}}},
        // A title without its end swallows the rest; a t without "<" is a rest.
        {"c[no end c", {{false, 0, 250}}},
        {"tc", {rest250, {false, 0, 250}}},
        // An absurd tempo is capped rather than overflowing.
        {"t<99999999999>c", {{false, 0, 0}}},
        // Every tempo past 240000 gives a whole note of 0 ms, as the
        // formula does; 240000 itself still gives 1 ms.
        {"t<240000>1c", {{false, 0, 1}}},
        {"t<240001>1c", {{false, 0, 0}}},
        {"t<2400009>1c", {{false, 0, 0}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        const std::vector<MelodyStringNote> notes = ParseMelodyString(c.melody);
        ASSERT_EQ(notes.size(), c.notes.size()) << c.melody;
        for (size_t i = 0; i < notes.size(); ++i) {
            EXPECT_EQ(notes[i].rest, c.notes[i].rest) << c.melody << " #" << i;
            if (!notes[i].rest)
                EXPECT_EQ(notes[i].offset, c.notes[i].offset) << c.melody << " #" << i;
            EXPECT_EQ(notes[i].length, c.notes[i].length) << c.melody << " #" << i;
        }
    }
}

TEST_F(MelodyPlayer, StringPlaysEachNoteForItsLengthWithoutOverlap)
{
    OpenQuietly();
    EXPECT_TRUE(port.PlayMelodyString(3, 90, 60, "8ceg 4C"));
    const std::vector<Heard> expected = {
        {3, 60, 90, 0, 125}, {3, 64, 90, 125, 250}, {3, 67, 90, 250, 375}, {3, 72, 90, 500, 750}};
    EXPECT_EQ(HeardNotes(), expected);
    EXPECT_FALSE(port.IsSounding(3, 72));
}

TEST_F(MelodyPlayer, PatternPlaysValuesDotsAndRests)
{
    OpenQuietly();
    std::vector<MelodyNote> notes(4);
    notes[0] = {2, 0, 0, 0};             // quarter middle C
    notes[1] = {3, 1, 1, 1};             // dotted eighth D sharp: 125 + 62
    notes[2] = {2, 0, 0, MelodyNote::RestStep};
    notes[3] = {0, -1, 0, 7};            // whole C flat above
    EXPECT_TRUE(port.PlayMelodyPattern(0, 100, notes));
    const std::vector<Heard> expected = {
        {0, 60, 100, 0, 250}, {0, 63, 100, 250, 437}, {0, 71, 100, 687, 1687}};
    EXPECT_EQ(HeardNotes(), expected);
}

TEST_F(MelodyPlayer, ClosedPortPlaysNothingAndStaysClosed)
{
    std::vector<MelodyNote> notes(1);
    notes[0].step = 0;
    EXPECT_FALSE(port.PlayMelodyString(0, 80, 60, "cde"));
    EXPECT_FALSE(port.PlayMelodyPattern(0, 80, notes));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_TRUE(recorder->GetCalls().empty());
    EXPECT_EQ(clock.GetWaited(), 0u);
}

TEST_F(MelodyPlayer, StopEndsTheMelodyWithTheNoteTurnedOff)
{
    OpenQuietly();
    CStopSignal stop;
    stop.Raise();
    EXPECT_TRUE(port.PlayMelodyString(0, 80, 60, "cdefg", &stop));
    // The first note starts, its wait ends at once, and it is turned off.
    const std::vector<Heard> expected = {{0, 60, 80, 0, 0}};
    EXPECT_EQ(HeardNotes(), expected);
}

TEST_F(MelodyPlayer, TheLockIsFreeWhileTheMelodyWaits)
{
    // On the steady clock, a long note that the test ends with the stop
    // signal: while the player waits, another thread sends through the port.
    auto steadyRecorder = std::make_shared<CRecordingMidiOutBackend>(SteadySoundClock(), 1);
    CMidiOutPort steadyPort;
    steadyPort.SetBackend(steadyRecorder);
    ASSERT_TRUE(steadyPort.Open());
    steadyRecorder->ClearCalls();
    CStopSignal stop;
    std::thread player([&] { steadyPort.PlayMelodyString(0, 80, 60, "t<1>1c", &stop); });
    while (!steadyPort.IsSounding(0, 60))
        std::this_thread::yield();
    steadyPort.SetVolume(5, 100);
    stop.Raise();
    player.join();
    const std::vector<uint32_t> expected = {PackShortMessage(0x90, 60, 80), PackShortMessage(0xB5, 7, 100),
                                            PackShortMessage(0x80, 60, 0)};
    EXPECT_EQ(steadyRecorder->GetMessages(), expected);
}

TEST_F(MelodyPlayer, DeviceNamesCallMinusOneTheMapper)
{
    EXPECT_EQ(GetOutputDeviceName(port, -1), "MIDI-Mapper");
    EXPECT_EQ(GetOutputDeviceName(port, 1), "Recorder 1");
    CMidiInPort in;
    auto fake = std::make_shared<CFakeMidiInBackend>(2);
    in.SetBackend(fake);
    EXPECT_EQ(GetInputDeviceName(in, 1), fake->GetDeviceName(1));
}

}  // namespace
