// The MIDI output port against a recording driver: the messages of Open, the
// table of sounding notes, the stops and the lazy opening.
#include "sound/core/MidiOutPort.h"

#include "sound/core/MidiShortMessage.h"
#include "sound/core/SoundClock.h"
#include "sound/backend/RecordingMidiBackend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Calls = std::vector<RecordedMidiCall>;

// The last field, the call's time, stays 0 here while the recorder stamps real clock values, so
// the list comparisons rely on equality leaving the time out.
RecordedMidiCall Msg(uint8_t status, uint8_t d1 = 0, uint8_t d2 = 0)
{
    return {RecordedMidiCall::Short, 0, PackShortMessage(status, d1, d2), 0};
}
RecordedMidiCall OpenCall(int device) { return {RecordedMidiCall::Open, device, 0, 0}; }
RecordedMidiCall ResetCall() { return {RecordedMidiCall::Reset, 0, 0, 0}; }
RecordedMidiCall CloseCall() { return {RecordedMidiCall::Close, 0, 0, 0}; }

// Open's initialisation after the device reset: program 0 (with its volume
// 80) and then volume 127 on every channel.
Calls InitialMessages()
{
    // Three messages for each of 16 channels make 48, grouped by channel. Channel 2, for example,
    // gets C2 00, then B2 07 50, then B2 07 7F. The order matters, since the later volume 127
    // replaces the program's 80.
    Calls calls;
    for (uint8_t ch = 0; ch < 16; ++ch) {
        calls.push_back(Msg(0xC0 | ch, 0x00));
        calls.push_back(Msg(0xB0 | ch, 0x07, 0x50));
        calls.push_back(Msg(0xB0 | ch, 0x07, 0x7F));
    }
    return calls;
}

class MidiOutPortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Recorder and port share one clock, so the times of recorded calls and the port's waits
        // can be compared directly.
        recorder = std::make_shared<CRecordingMidiOutBackend>(clock, 3);
        port.SetBackend(recorder, &clock);
        // The source returns the current settings each time it is asked, so a test can change them
        // between two openings without setting the source again.
        port.SetSettingsSource([this] { return settings; });
    }

    // Opens the port and forgets what that sent.
    void OpenQuietly()
    {
        ASSERT_TRUE(port.Open());
        recorder->ClearCalls();
    }

    // The port is declared last and so destroyed first. Its destructor may still send note offs
    // and close the device, which needs the recorder, the clock and the settings alive.
    CManualSoundClock clock{1000};
    std::shared_ptr<CRecordingMidiOutBackend> recorder;
    MidiOutSettings settings;
    CMidiOutPort port;
};

TEST_F(MidiOutPortTest, OpenResetsTheDeviceThenSendsProgramAndVolumeForEveryChannel)
{
    ASSERT_TRUE(port.Open());
    // The default device is passed to the driver as -1. The reset has to come before the channel
    // messages, or it could undo them.
    Calls expected = {OpenCall(-1), ResetCall()};
    const Calls initial = InitialMessages();
    expected.insert(expected.end(), initial.begin(), initial.end());
    EXPECT_EQ(recorder->GetCalls(), expected);
    // GetMessages holds the short messages alone, so the open and reset calls are not among the
    // 48.
    EXPECT_EQ(recorder->GetMessages().size(), 48u);
    EXPECT_TRUE(port.IsOpen());
    for (int note = 0; note < 128; ++note)
        EXPECT_FALSE(port.IsSounding(0, note));
}

TEST_F(MidiOutPortTest, SecondOpenReturnsFalseAndSendsNothing)
{
    OpenQuietly();
    // False here means "not opened by this call", not "closed": the port stays open. Asking for
    // another device number is refused as well, so changing devices takes a Close first.
    EXPECT_FALSE(port.Open());
    EXPECT_FALSE(port.Open(1));
    EXPECT_TRUE(recorder->GetCalls().empty());
    EXPECT_TRUE(port.IsOpen());
}

TEST_F(MidiOutPortTest, DeviceNumberChoosesTheConfiguredOrTheGivenDevice)
{
    struct Case {
        // With three devices the valid numbers are 0 to 2, so configured values 3 and -7 both fall
        // back to -1. A number passed to Open wins over the configured one, as in the case with 2
        // configured and 0 asked.
        int configured;
        int asked;
        int opened;
    };
    // A configured device the table no longer has gives way to the default
    // device (the built-in synthesizer).
    for (const Case& c : {Case{-1, CMidiOutPort::ConfiguredDevice, -1},
                          Case{2, CMidiOutPort::ConfiguredDevice, 2},
                          Case{3, CMidiOutPort::ConfiguredDevice, -1},
                          Case{-7, CMidiOutPort::ConfiguredDevice, -1},
                          Case{2, 0, 0}, Case{-1, 1, 1}}) {
        settings.outDevice = c.configured;
        ASSERT_TRUE(port.Open(c.asked)) << c.configured << " " << c.asked;
        EXPECT_EQ(recorder->GetOpenDevice(), c.opened) << c.configured << " " << c.asked;
        // Each round must close the port, because the next Open would otherwise return false.
        port.Close();
    }
}

TEST_F(MidiOutPortTest, OpenThatFailsLeavesThePortClosedAndSendsNothing)
{
    recorder->SetOpenFails(true);
    EXPECT_FALSE(port.Open());
    EXPECT_FALSE(port.IsOpen());
    EXPECT_TRUE(recorder->GetCalls().empty());
    recorder->SetOpenFails(false);
    // A device asked for by number that is not in the table.
    EXPECT_FALSE(port.Open(7));
    EXPECT_FALSE(port.IsOpen());
}

TEST_F(MidiOutPortTest, AMissingConfiguredDeviceIsReportedOnceAndTheDefaultPlays)
{
    std::vector<int> notices;
    port.SetMissingDeviceNotice([&notices](int device) { notices.push_back(device); });
    settings.outDevice = 5;
    ASSERT_TRUE(port.Open());
    EXPECT_EQ(recorder->GetOpenDevice(), -1);
    // Every lazy reopen falls back again without a second word.
    port.Close();
    // The port is closed, so this note opens it again and looks up missing device 5 a second time.
    // The list of notices must still hold a single 5.
    port.NoteOn(0, 60, 100);
    EXPECT_EQ(recorder->GetOpenDevice(), -1);
    EXPECT_EQ(notices, (std::vector<int>{5}));
    // A present device is used again; another missing one is reported.
    port.Close();
    settings.outDevice = 1;
    ASSERT_TRUE(port.Open());
    EXPECT_EQ(recorder->GetOpenDevice(), 1);
    port.Close();
    settings.outDevice = 9;
    ASSERT_TRUE(port.Open());
    EXPECT_EQ(notices, (std::vector<int>{5, 9}));
    // The start delay holds for the default device too.
    port.Close();
    settings.startDelay = 40;
    // The clock's waited total only grows, so the delay of this one Open is measured as a
    // difference.
    const uint64_t waited = clock.GetWaited();
    ASSERT_TRUE(port.Open());
    EXPECT_EQ(clock.GetWaited() - waited, 40u);
}

TEST_F(MidiOutPortTest, StartDelayWaitsAfterTheInitialMessages)
{
    settings.startDelay = 250;
    ASSERT_TRUE(port.Open());
    const Calls calls = recorder->GetCalls();
    // One open, one reset and 48 channel messages make 50 calls. The last is stamped 1000, the
    // clock's starting value, and the wait then moves the clock to 1250.
    ASSERT_EQ(calls.size(), 50u);
    EXPECT_EQ(calls.back().time, 1000u);   // all sent before the wait
    EXPECT_EQ(clock.GetWaited(), 250u);
    EXPECT_EQ(clock.GetTickCount(), 1250u);
}

TEST_F(MidiOutPortTest, OneNoteOffEndsRepeatedNoteOnsOfOneNote)
{
    OpenQuietly();
    // The table holds a mark for each note, not a count. Two note ons set the same mark, one note
    // off clears it, and the later sweep finds nothing to send.
    port.NoteOn(0, 60, 100);
    port.NoteOn(0, 60, 100);
    port.NoteOff(0, 60);
    EXPECT_EQ(recorder->GetCalls(), (Calls{Msg(0x90, 0x3C, 0x64), Msg(0x90, 0x3C, 0x64),
                                           Msg(0x80, 0x3C, 0x00)}));
    EXPECT_FALSE(port.IsSounding(0, 60));
    recorder->ClearCalls();
    port.AllNotesOff();
    EXPECT_TRUE(recorder->GetCalls().empty());
}

TEST_F(MidiOutPortTest, NoteAndChannelOutOfRangeAreTakenModulo)
{
    OpenQuietly();
    port.NoteOn(0, 188, 100);   // 188 mod 128 = 60
    port.NoteOn(17, 61, 228);   // channel 1, velocity 100
    EXPECT_EQ(recorder->GetCalls(), (Calls{Msg(0x90, 0x3C, 0x64), Msg(0x91, 0x3D, 0x64)}));
    EXPECT_TRUE(port.IsSounding(0, 60));
    EXPECT_TRUE(port.IsSounding(1, 61));
    recorder->ClearCalls();
    // The table is indexed by the reduced numbers too, so a note off given as 188 clears the mark
    // of note 60. Without that, the mark would remain and a later sweep would send a needless note
    // off.
    port.NoteOff(0, 188);
    EXPECT_EQ(recorder->GetCalls(), (Calls{Msg(0x80, 0x3C, 0x00)}));
    EXPECT_FALSE(port.IsSounding(0, 60));
}

TEST_F(MidiOutPortTest, AllNotesOffGoesByAscendingNoteThenChannel)
{
    OpenQuietly();
    port.NoteOn(3, 64, 90);
    port.NoteOn(15, 70, 90);
    port.NoteOn(1, 64, 90);
    port.NoteOn(2, 60, 90);
    port.NoteOn(0, 70, 90);
    recorder->ClearCalls();
    port.AllNotesOff();
    // The status byte is 0x80 plus the channel, so 0x82 with note 60 comes first. Notes 64 follow
    // on channels 1 and 3, then notes 70 on channels 0 and 15, regardless of the order they were
    // started in.
    EXPECT_EQ(recorder->GetCalls(),
              (Calls{Msg(0x82, 60), Msg(0x81, 64), Msg(0x83, 64), Msg(0x80, 70), Msg(0x8F, 70)}));
    recorder->ClearCalls();
    port.AllNotesOff();
    EXPECT_TRUE(recorder->GetCalls().empty());
}

TEST_F(MidiOutPortTest, ResetSilencesWithoutNoteOffsAndStaysOpen)
{
    OpenQuietly();
    port.NoteOn(0, 60, 100);
    port.NoteOn(9, 36, 100);
    recorder->ClearCalls();
    // The device reset does the silencing, so no note offs are sent, but the marks must be cleared
    // with it. Otherwise the AllNotesOff below would send note offs for 60 and 36.
    port.Reset();
    EXPECT_EQ(recorder->GetCalls(), (Calls{ResetCall()}));
    EXPECT_TRUE(port.IsOpen());
    EXPECT_FALSE(port.IsSounding(0, 60));
    recorder->ClearCalls();
    port.AllNotesOff();
    port.NoteOn(0, 62, 80);   // no reopening needed
    EXPECT_EQ(recorder->GetCalls(), (Calls{Msg(0x90, 62, 80)}));
}

TEST_F(MidiOutPortTest, CloseTurnsOffEveryMarkedNoteThenResetsAndCloses)
{
    OpenQuietly();
    port.NoteOn(5, 62, 100);
    port.NoteOn(0, 60, 100);
    recorder->ClearCalls();
    // The note offs have to go out while the device is still open, hence the fixed order: sweep by
    // ascending note, reset, close.
    port.Close();
    EXPECT_EQ(recorder->GetCalls(),
              (Calls{Msg(0x80, 60), Msg(0x85, 62), ResetCall(), CloseCall()}));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(recorder->IsDeviceOpen());
}

TEST_F(MidiOutPortTest, StopsOnAClosedPortSendNothingButClearTheTable)
{
    // With opening refused, each NoteOn tries to open, fails and still sets its mark. That gives
    // the stops below something to clear although nothing reaches the driver.
    recorder->SetOpenFails(true);
    port.NoteOn(0, 60, 100);   // lazy open fails: lost, but marked
    EXPECT_TRUE(port.IsSounding(0, 60));
    port.NoteOff(4, 50);
    port.Reset();
    EXPECT_FALSE(port.IsSounding(0, 60));
    port.NoteOn(0, 61, 100);
    port.AllNotesOff();
    port.NoteOn(0, 62, 100);
    port.Close();
    EXPECT_FALSE(port.IsSounding(0, 62));
    EXPECT_TRUE(recorder->GetCalls().empty());
}

TEST_F(MidiOutPortTest, LazyOpeningBySendingOperationsOnly)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas capture nothing and get the port
        // as their argument.
        void (*operation)(CMidiOutPort&);
        bool opens;
        Calls tail;   // what follows Open's messages
    };
    // Operations that make or shape sound open the port, while those that only stop sound leave it
    // closed. Program 133 is sent as 133 mod 128 = 5 and is followed by volume 80 on its channel.
    const Case cases[] = {
        {"NoteOn", [](CMidiOutPort& p) { p.NoteOn(1, 60, 64); }, true, {Msg(0x91, 60, 64)}},
        {"SetVolume", [](CMidiOutPort& p) { p.SetVolume(2, 100); }, true, {Msg(0xB2, 7, 100)}},
        {"ProgramChange", [](CMidiOutPort& p) { p.ProgramChange(3, 133); }, true,
         {Msg(0xC3, 5), Msg(0xB3, 7, 80)}},
        {"NoteOff", [](CMidiOutPort& p) { p.NoteOff(1, 60); }, false, {}},
        {"AllNotesOff", [](CMidiOutPort& p) { p.AllNotesOff(); }, false, {}},
        {"Reset", [](CMidiOutPort& p) { p.Reset(); }, false, {}},
        {"Close", [](CMidiOutPort& p) { p.Close(); }, false, {}},
    };
    for (const Case& c : cases) {
        // The first cases leave the port open, so each round starts by closing it. The calls are
        // cleared afterwards so that this Close is not compared.
        port.Close();
        recorder->ClearCalls();
        c.operation(port);
        EXPECT_EQ(port.IsOpen(), c.opens) << c.name;
        Calls expected;
        if (c.opens) {
            expected = {OpenCall(-1), ResetCall()};
            const Calls initial = InitialMessages();
            expected.insert(expected.end(), initial.begin(), initial.end());
        }
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(recorder->GetCalls(), expected) << c.name;
    }
}

TEST_F(MidiOutPortTest, VolumeValueIsKeptInsideTheDataByte)
{
    OpenQuietly();
    port.SetVolume(0, 200);
    // The value is masked, not limited to 127: 200 & 0x7F is 72.
    EXPECT_EQ(recorder->GetMessages(), (std::vector<uint32_t>{PackShortMessage(0xB0, 7, 200 & 0x7F)}));
}

TEST_F(MidiOutPortTest, DestructionOfAnOpenPortTurnsItsNotesOffAndCloses)
{
    // This second port uses the same recorder while the fixture's port stays closed, so the calls
    // recorded come from it alone.
    auto other = std::make_unique<CMidiOutPort>();
    other->SetBackend(recorder, &clock);
    ASSERT_TRUE(other->Open());
    other->NoteOn(0, 48, 100);
    recorder->ClearCalls();
    other.reset();
    EXPECT_EQ(recorder->GetCalls(), (Calls{Msg(0x80, 48), ResetCall(), CloseCall()}));
}

TEST_F(MidiOutPortTest, DeviceTableComesFromTheDriver)
{
    EXPECT_EQ(port.GetDeviceCount(), 3);
    EXPECT_EQ(port.GetDeviceName(1), "Recorder 1");
    // Numbers run from 0 to 2, so 3 is the first one past the table.
    EXPECT_EQ(port.GetDeviceName(3), "");
}

// A worker playing notes while another thread sweeps all notes off: every
// note on and its mark belong together, so after the last sweep nothing may
// be left sounding on the device.
TEST_F(MidiOutPortTest, NoNoteHangsWhenNotesAndSweepsRunOnTwoThreads)
{
    // Opening beforehand keeps the lazy opening out of the race and removes Open's messages from
    // the record replayed below.
    OpenQuietly();
    // Both threads spin until this is set, so that they start close together and really overlap.
    std::atomic<bool> go{false};
    std::thread player([&] {
        while (!go) {
        }
        for (int i = 0; i < 4000; ++i) {
            // Channel and note repeat after 400 steps, the least common multiple of 16 and 50, so
            // each pair is played ten times. Step 57, for example, is channel 9, note 47. Two
            // notes in three get no note off of their own and depend on the sweeps.
            port.NoteOn(i % 16, 40 + i % 50, 100);
            if (i % 3 == 0)
                port.NoteOff(i % 16, 40 + i % 50);
        }
    });
    std::thread stopper([&] {
        while (!go) {
        }
        for (int i = 0; i < 400; ++i)
            port.AllNotesOff();
    });
    go = true;
    player.join();
    stopper.join();
    // This sweep runs after both joins, so no note on can follow it.
    port.AllNotesOff();

    // Replays the recorded messages in order and keeps the last state of each channel and note. If
    // sending and marking could be split, a sweep might clear a mark before its note on went out,
    // and that note would end as true here.
    std::map<std::pair<int, int>, bool> sounding;
    for (uint32_t m : recorder->GetMessages()) {
        // The high half of the status is the kind and the low half the channel: 0x95 is a note on
        // for channel 5. Velocity is 100 throughout, so no note on here counts as a note off.
        const int kind = ShortMessageStatus(m) & 0xF0;
        const std::pair<int, int> key{ShortMessageStatus(m) & 0x0F, ShortMessageData1(m)};
        if (kind == 0x90)
            sounding[key] = true;
        else if (kind == 0x80)
            sounding[key] = false;
    }
    for (const auto& [key, on] : sounding)
        EXPECT_FALSE(on) << "channel " << key.first << " note " << key.second;
}

}  // namespace
