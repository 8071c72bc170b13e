/*
 * Runs a playback procedure against a recorded MIDI port and turns the recorded messages into note
 * events that tests can compare. SetUp wires one manual clock into the backend, the port and later
 * the request, so the recorded times are exact. A test fills the score, changes settings if
 * needed, calls PlaySystem or PlayVoice, and then reads Notes or the lists filtered from it.
 * Settings must be changed before the play call, because Request takes them over when it is built.
 */
#pragma once
// The fixture of the playback tests: a score, an output port on a recording
// driver and a manual clock (waits pass at once and advance the clock), and
// helpers that run a playback thread's function to its end on the test's
// own thread and read back the notes it sent.
#include "PlaybackTestScore.h"

#include "sound/core/MidiOutPort.h"
#include "sound/core/MidiShortMessage.h"
#include "sound/core/PlayState.h"
#include "sound/core/SoundClock.h"
#include "sound/backend/RecordingMidiBackend.h"
#include "sound/playback/PlaybackThreads.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

// Equality covers all five fields, so a right key at the wrong time or velocity fails a
// comparison.
struct PlayedNote {
    bool on = false;
    int channel = 0;
    int key = 0;
    int velocity = 0;
    uint32_t time = 0;

    bool operator==(const PlayedNote&) const = default;
};

// GoogleTest prints a mismatch through this operator, for example "on 0:60 v100 @500".
inline std::ostream& operator<<(std::ostream& os, const PlayedNote& n)
{
    return os << (n.on ? "on " : "off ") << n.channel << ":" << n.key << " v" << n.velocity << " @" << n.time;
}

inline PlayedNote On(int channel, int key, int velocity, uint32_t time)
{
    return {true, channel, key, velocity, time};
}
// Expects a release velocity of 0; a recorded release with another value does not compare equal.
inline PlayedNote Off(int channel, int key, uint32_t time)
{
    return {false, channel, key, 0, time};
}

class PlaybackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The play state is global and outlives the fixture, so it is reset before and after each
        // test.
        g_PlayState = PlayStateIdle;
        recorder = std::make_shared<CRecordingMidiOutBackend>(clock, 1);
        port.SetBackend(recorder, &clock);
        ASSERT_TRUE(port.Open());
        // Drops whatever opening the port recorded, so that Notes sees playback only.
        recorder->ClearCalls();
        // With four templates, up to four staves fit the default template indexes 0 to 3 of
        // AddSystem.
        score = std::make_shared<CTestPlaybackScore>(4);
        settings.repeat = false;
    }

    void TearDown() override { g_PlayState = PlayStateIdle; }

    PlaybackRequest Request(int kind, ScoreAddress start = {})
    {
        PlaybackRequest request;
        request.score = score;
        request.start = start;
        request.port = &port;
        request.clock = &clock;
        request.settings = settings;
        // Each request begins a new run in the global state, so build one per procedure called.
        request.run = g_PlayState.Begin(kind);
        return request;
    }

    void PlaySystem(ScoreAddress start = {})
    {
        if (settings.repeat)
            SystemPlaybackRepeatsThreadProc(Request(PlayStateSystem, start));
        else
            SystemPlaybackThreadProc(Request(PlayStateSystem, start));
    }
    void PlayVoice(ScoreAddress start = {}) { VoicePlaybackThreadProc(Request(PlayStateVoice, start)); }

    // Note ons and offs with their times relative to the first call.
    std::vector<PlayedNote> Notes(bool relative = true) const
    {
        std::vector<PlayedNote> notes;
        const auto calls = recorder->GetCalls();
        for (const RecordedMidiCall& call : calls) {
            if (call.kind != RecordedMidiCall::Short)
                continue;
            const uint8_t status = ShortMessageStatus(call.message);
            // The mask keeps 0x80 to 0x9F: 0x93 gives 0x80 and passes, while 0xB3 gives 0xA0 and
            // is skipped.
            if ((status & 0xE0) != 0x80)
                continue;
            // A call recorded at 10500 is reported as 500.
            const uint32_t t = relative ? call.time - start : call.time;
            notes.push_back({(status & 0xF0) == 0x90, status & 0x0F, ShortMessageData1(call.message),
                             ShortMessageData2(call.message), t});
        }
        return notes;
    }
    std::vector<PlayedNote> NoteOns() const
    {
        std::vector<PlayedNote> ons;
        for (const PlayedNote& n : Notes())
            if (n.on)
                ons.push_back(n);
        return ons;
    }
    std::vector<int> OnKeys() const
    {
        std::vector<int> keys;
        for (const PlayedNote& n : NoteOns())
            keys.push_back(n.key);
        return keys;
    }
    // Whether any note is still marked sounding on the port.
    bool AnySounding() const
    {
        for (int ch = 0; ch < 16; ++ch)
            for (int key = 0; key < 128; ++key)
                if (port.IsSounding(ch, key))
                    return true;
        return false;
    }

    // Not 0, so that mixing up absolute and relative times shows in the results.
    static constexpr uint32_t start = 10000;
    // Declared before the port, which holds its address and is therefore destroyed first.
    CManualSoundClock clock{start};
    std::shared_ptr<CRecordingMidiOutBackend> recorder;
    CMidiOutPort port;
    std::shared_ptr<CTestPlaybackScore> score;
    PlaybackSettings settings;
};
