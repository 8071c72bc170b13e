// The system's MIDI ports through RtMidi. Where the machine has no ALSA
// sequencer (as on a build server) both tables are empty and every call
// fails quietly; where it has one, the program's own ports stay out of the
// tables.
#include "sound/core/MidiInPort.h"
#include "sound/backend/RtMidiDevices.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace {

void IgnoreBytes(void*, const uint8_t*, size_t) {}

bool HasSequencer()
{
    return access("/dev/snd/seq", R_OK | W_OK) == 0;
}

TEST(SystemBackendTest, WithoutSequencerTablesAreEmptyAndNothingIsPrinted)
{
    if (HasSequencer())
        GTEST_SKIP() << "this machine has an ALSA sequencer";
    testing::internal::CaptureStderr();
    CRtMidiOutDevice out;
    CRtMidiInDevice in;
    EXPECT_EQ(out.GetDeviceCount(), 0);
    EXPECT_EQ(out.GetDeviceName(0), "");
    EXPECT_FALSE(out.OpenDevice(0));
    out.SendShortMessage(0x643C90);
    out.ResetDevice();
    out.CloseDevice();
    EXPECT_EQ(in.GetDeviceCount(), 0);
    EXPECT_FALSE(in.OpenDevice(0, &IgnoreBytes, nullptr));
    in.CloseDevice();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(SystemBackendTest, OwnPortsAreNotListed)
{
    if (!HasSequencer())
        GTEST_SKIP() << "no ALSA sequencer on this machine";
    CRtMidiOutDevice out;
    CRtMidiInDevice in;
    // Opening our own ports would make them visible to the other object.
    const bool outOpen = out.GetDeviceCount() > 0 && out.OpenDevice(0);
    const bool inOpen = in.GetDeviceCount() > 0 && in.OpenDevice(0, &IgnoreBytes, nullptr);
    const std::string own = std::string(MidiClientName) + ":";
    for (int i = 0; i < out.GetDeviceCount(); ++i)
        EXPECT_NE(out.GetDeviceName(i).rfind(own, 0), 0u) << out.GetDeviceName(i);
    for (int i = 0; i < in.GetDeviceCount(); ++i)
        EXPECT_NE(in.GetDeviceName(i).rfind(own, 0), 0u) << in.GetDeviceName(i);
    if (outOpen)
        out.CloseDevice();
    if (inOpen)
        in.CloseDevice();
}

// RtMidi is in a module of the program folder, loaded once and kept.
TEST(SystemBackendTest, TheRtMidiModuleLoadsFromTheProgramFolder)
{
    std::string error;
    const MakeRtMidiClientFunction make = LoadRtMidiModule(&error);
    EXPECT_NE(make, nullptr) << error;
    EXPECT_EQ(LoadRtMidiModule(nullptr), make);
}

TEST(SystemBackendTest, InputPortOnTheSystemFailsQuietlyWithoutDevices)
{
    if (HasSequencer())
        GTEST_SKIP() << "this machine has an ALSA sequencer";
    CMidiInPort port;
    port.SetBackend(std::make_shared<CRtMidiInDevice>());
    EXPECT_FALSE(port.Open(nullptr));
    EXPECT_FALSE(port.IsOpen());
    port.Close();
}

}  // namespace
