// The built-in synthesizer rendering into memory: a played note sounds, and
// silence follows its note off and a reset. Needs a General MIDI SoundFont
// on the system; skipped without one.
#include "sound/core/MidiOutPort.h"

#include "platform/StringTable.h"
#include "resources/StringIds.h"
#include "sound/backend/FluidSynthDevice.h"
#include "sound/backend/SystemMidiBackends.h"
#include "tests/support/GatedSoundClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int SampleRate = 44100;

struct Level {
    double rms = 0;
    float peak = 0;
};

class FluidSynthTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (FindGeneralMidiSoundFont().empty())
            GTEST_SKIP() << "no General MIDI SoundFont on this system";
        SystemMidiOutOptions options;
        options.synth.startAudio = false;
        options.synth.sampleRate = SampleRate;
        options.useDevicePorts = false;
        backend = std::make_shared<CSystemMidiOutBackend>(options);
        port.SetBackend(backend);
    }

    // Renders `ms` milliseconds and measures both channels together.
    Level Render(int ms)
    {
        const int frames = SampleRate * ms / 1000;
        std::vector<float> left(frames), right(frames);
        EXPECT_TRUE(backend->GetSynth().Render(left.data(), right.data(), frames));
        Level level;
        double sum = 0;
        for (int i = 0; i < frames; ++i) {
            sum += double(left[i]) * left[i] + double(right[i]) * right[i];
            level.peak = std::max({level.peak, std::fabs(left[i]), std::fabs(right[i])});
        }
        level.rms = frames ? std::sqrt(sum / (2.0 * frames)) : 0;
        return level;
    }

    std::shared_ptr<CSystemMidiOutBackend> backend;
    CMidiOutPort port;
};

constexpr double Sound = 1e-3;     // RMS of an audible note
constexpr float Silence = 1e-4f;   // peak of what is heard as nothing

TEST_F(FluidSynthTest, SynthesizerIsTheFirstAndOnlyDeviceWithoutPorts)
{
    EXPECT_EQ(port.GetDeviceCount(), 1);
    EXPECT_EQ(port.GetDeviceName(0), LoadString(IDS_BUILTIN_SYNTHESIZER));
    EXPECT_FALSE(port.GetDeviceName(0).empty());
    EXPECT_FALSE(port.Open(1));
    EXPECT_TRUE(port.Open(0));
    port.Close();
    EXPECT_TRUE(port.Open(-1));
}

TEST_F(FluidSynthTest, PlayedNoteSoundsAndSilenceFollowsTheNoteOff)
{
    ASSERT_TRUE(port.Open(-1));
    EXPECT_LT(Render(200).peak, Silence);

    port.NoteOn(0, 60, 100);
    const Level playing = Render(500);
    EXPECT_GT(playing.rms, Sound);

    port.NoteOff(0, 60);
    Render(3000);   // the release of the piano sound
    EXPECT_LT(Render(200).peak, Silence);
}

TEST_F(FluidSynthTest, PercussionChannelAndProgramsSound)
{
    ASSERT_TRUE(port.Open(-1));
    port.ProgramChange(1, 40);   // violin: a sustained sound
    port.NoteOn(1, 67, 100);
    EXPECT_GT(Render(400).rms, Sound);
    port.NoteOff(1, 67);
    Render(3000);
    port.NoteOn(9, 38, 120);     // snare on the percussion channel
    EXPECT_GT(Render(200).rms, Sound);
}

TEST_F(FluidSynthTest, ResetSilencesEvenWithTheSustainPedalDown)
{
    ASSERT_TRUE(port.Open(-1));
    port.ProgramChange(0, 19);   // church organ: it never decays by itself
    port.NoteOn(0, 60, 110);
    backend->SendShortMessage(0x7F40B0);   // sustain pedal down
    EXPECT_GT(Render(300).rms, Sound);
    port.Reset();
    // Only the room's reverberation is left; the held organ note would go
    // on sounding at full level.
    Render(1000);
    EXPECT_LT(Render(200).peak, Silence);
    // The pedal is up again: a new note ends with its note off.
    port.NoteOn(0, 62, 110);
    EXPECT_GT(Render(300).rms, Sound);
    port.NoteOff(0, 62);
    Render(3000);
    EXPECT_LT(Render(200).peak, Silence);
}

TEST_F(FluidSynthTest, ClosedSynthesizerDoesNotRender)
{
    ASSERT_TRUE(port.Open(-1));
    port.Close();
    std::vector<float> left(64), right(64);
    EXPECT_FALSE(backend->GetSynth().Render(left.data(), right.data(), 64));
}

// With audio, Open either finds a sound server or fails; either way nothing
// is printed, and a failed driver is not tried again on every reopen.
TEST_F(FluidSynthTest, OpenWithAudioSucceedsOrFailsQuietly)
{
    FluidSynthOptions options;
    options.sampleRate = SampleRate;
    testing::internal::CaptureStderr();
    {
        CFluidSynthDevice synth(options);
        const bool opened = synth.Open();
        synth.Close();
        EXPECT_EQ(synth.Open(), opened);
        synth.Close();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Loading the SoundFont starts no worker threads that stay behind: the
// library reads samples in a parallel region whose thread pool would
// otherwise remain for the whole run, waking while the program is idle.
// (ctest runs each test in a process of its own.)
TEST_F(FluidSynthTest, LoadingTheSoundFontLeavesNoThreadsBehind)
{
    auto threads = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                             std::filesystem::directory_iterator());
    };
    const auto before = threads();
    FluidSynthOptions options;
    options.sampleRate = SampleRate;
    options.startAudio = false;
    CFluidSynthDevice synth(options);
    ASSERT_TRUE(synth.Open());
    EXPECT_EQ(threads(), before);
    synth.Close();
}

// FluidSynth is loaded when the first synthesizer is made. Without the
// library the synthesizer is no device, even with a SoundFont named, every
// call on it is harmless, and the reason is said once.
TEST(FluidSynthLibraryTest, WithoutTheLibraryTheSynthesizerIsUnavailable)
{
    const std::string missing = "libmelvora-no-such-fluidsynth.so.3";
    SystemMidiOutOptions options;
    options.synth.startAudio = false;
    options.synth.soundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
    options.synth.library = missing;
    options.useDevicePorts = false;
    testing::internal::CaptureStderr();
    CSystemMidiOutBackend backend(options);
    CSystemMidiOutBackend again(options);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(missing), std::string::npos) << said;
    EXPECT_EQ(said.find(missing), said.rfind(missing)) << "said twice: " << said;

    CFluidSynthDevice& synth = backend.GetSynth();
    EXPECT_FALSE(synth.IsAvailable());
    EXPECT_NE(synth.GetLoadError().find(missing), std::string::npos);
    EXPECT_EQ(backend.GetDeviceCount(), 0);
    EXPECT_FALSE(backend.OpenDevice(-1));
    EXPECT_FALSE(synth.Open());
    synth.Send(0x643C90);
    synth.Reset();
    std::vector<float> left(64), right(64);
    EXPECT_FALSE(synth.Render(left.data(), right.data(), 64));
}

TEST(FluidSynthLibraryTest, TheSystemLibraryLoadsWithEveryFunction)
{
    FluidSynthOptions options;
    options.startAudio = false;
    CFluidSynthDevice synth(options);
    EXPECT_EQ(synth.GetLoadError(), "");
}

}  // namespace

TEST_F(FluidSynthTest, ATestMelodyOnTheBuiltInSynthesizerSoundsDuringEachNoteAndThenFallsSilent)
{
    CGatedSoundClock clock;
    port.SetBackend(backend, &clock);
    ASSERT_TRUE(port.Open(-1));
    port.ProgramChange(0, 40);  // violin: it sounds as long as the note
    std::thread player([&] { port.PlayMelodyString(0, 110, 60, "4cg"); });
    for (int note = 0; note < 2; ++note) {
        ASSERT_TRUE(clock.AwaitWaiter());
        EXPECT_GT(Render(200).rms, Sound) << note;
        if (note == 0)
            ASSERT_TRUE(clock.Step(250));
        else
            clock.Advance(250);
    }
    player.join();
    Render(3000);
    EXPECT_LT(Render(200).peak, Silence);
}
