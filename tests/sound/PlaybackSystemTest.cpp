// System and voice playback run to their end on the test's thread against a
// recording driver and a manual clock: channels and programs, timing, ties,
// the start in the middle of a system, following a voice into later systems
// and the heads that cannot sound.
#include "PlaybackTestSupport.h"

#include "shell/core/MainApp.h"
#include "sound/playback/PlaybackPosition.h"
#include "sound/playback/PlaybackSettings.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <vector>

namespace {

using NoteList = std::vector<PlayedNote>;

TEST(PlaybackSettingsTest, DefaultChannelString)
{
    CMainApp app;
    app.m_strChannels = "1111111112111111";
    app.ParseChannelString();
    const PlaybackSettings s = PlaybackSettings::FromApp(app);
    EXPECT_EQ(s.channels, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(s.melodicChannel, 0);
    EXPECT_EQ(s.percussionChannel, 9);

    CStaveTemplate plain;
    EXPECT_EQ(GetSystemPlaybackChannel(s, plain, 9), 10);  // the tenth template
    EXPECT_EQ(GetSystemPlaybackChannel(s, plain, 15), 0);  // the list taken round
    CStaveTemplate drums;
    drums.m_bPercussion = true;
    EXPECT_EQ(GetSystemPlaybackChannel(s, drums, 0), 9);
    CStaveTemplate fixed;
    fixed.m_bPercussion = true;
    fixed.m_nMidiChannel = 4;  // channel 3, over the percussion flag
    EXPECT_EQ(GetSystemPlaybackChannel(s, fixed, 0), 3);

    app.m_strChannels = "0000000000000000";
    app.ParseChannelString();
    EXPECT_EQ(PlaybackSettings::FromApp(app).channels, std::vector<int>{0});
}

TEST_F(PlaybackTest, ProgramsAndChannelsOfTheTemplates)
{
    // Eleven templates on eleven staves; template 9 sounds on channel 10.
    score = std::make_shared<CTestPlaybackScore>(11);
    for (int t = 0; t < 11; ++t) {
        score->Template(t).m_nProgram = 20 + t;
        score->Template(t).m_nVolume = 90;
    }
    score->Template(10).m_nMidiChannel = 6;  // fixed: channel 5, no program change of its own
    CSystem& system = score->AddSystem({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    (void)system;
    for (int s = 0; s < 11; ++s)
        FillVoice(score->Voice(0, s), {MakeChord({60 + s})});
    settings.mainVolume = 100;
    PlaySystem();

    // Program change (with volume 80) and the main volume per listed
    // channel, for the first eleven templates.
    std::vector<uint32_t> program;
    const std::vector<uint32_t> messages = recorder->GetMessages();
    for (uint32_t m : messages)
        if ((m & 0xF0) == 0xC0 || (m & 0xF0) == 0xB0)
            program.push_back(m);
    std::vector<uint32_t> expected;
    for (int i = 0; i < 11; ++i) {
        const uint8_t ch = uint8_t(settings.channels[size_t(i)]);
        expected.push_back(PackShortMessage(0xC0 | ch, uint8_t(20 + i)));
        expected.push_back(PackShortMessage(0xB0 | ch, 7, 80));
        expected.push_back(PackShortMessage(0xB0 | ch, 7, 100));
    }
    EXPECT_EQ(program, expected);

    const NoteList ons = NoteOns();
    ASSERT_EQ(ons.size(), 11u);
    EXPECT_EQ(ons[0], On(0, 60, 90, 0));
    EXPECT_EQ(ons[9], On(10, 69, 90, 0));
    EXPECT_EQ(ons[10], On(5, 70, 90, 0));
    EXPECT_EQ(g_PlayState.load(), PlayStateIdle);
    EXPECT_FALSE(AnySounding());
}

TEST_F(PlaybackTest, TiedQuartersAndAWholeNote)
{
    score->Template(0).m_nVolume = 77;
    score->AddSystem({1}, 120);
    CChord* first = MakeChord({64});
    CChord* second = MakeChord({64});
    first->SetTies(false, true);
    second->SetTies(true, false);
    FillVoice(score->Voice(0), {first, second, MakeChord({67}, CDurationItem::Whole)});
    PlaySystem();
    EXPECT_EQ(Notes(), (NoteList{On(0, 64, 77, 0), Off(0, 64, 1000), On(0, 67, 77, 1000), Off(0, 67, 3000)}));

    recorder->ClearCalls();
    const uint32_t t0 = clock.GetTickCount();
    PlayVoice();
    const NoteList notes = Notes(false);
    EXPECT_EQ(notes, (NoteList{On(0, 64, 77, t0), Off(0, 64, t0 + 1000), On(0, 67, 77, t0 + 1000),
                            Off(0, 67, t0 + 3000)}));
}

TEST_F(PlaybackTest, EachSystemKeepsItsTempoAndTheScheduleRunsOn)
{
    // Tempo 40: a whole note lasts 6000 ms; the next system starts when the
    // last events of the previous one sound.
    score->AddSystem({1}, 40);
    score->AddSystem({1}, 240);
    FillVoice(score->Voice(0), {MakeChord({60}, CDurationItem::Whole)});
    FillVoice(score->Voice(1), {MakeRest(), MakeChord({62})});
    PlaySystem();
    EXPECT_EQ(Notes(), (NoteList{On(0, 60, 80, 0), Off(0, 60, 6000), On(0, 62, 80, 6250), Off(0, 62, 6500)}));
}

TEST_F(PlaybackTest, StartInTheMiddleOfASystem)
{
    score->AddSystem({1, 1});
    // Staff 0: quarters 60 62 64; staff 1: a half 48 and a quarter 50.
    FillVoice(score->Voice(0, 0), {MakeChord({60}), MakeChord({62}), MakeChord({64})});
    FillVoice(score->Voice(0, 1), {MakeChord({48}, 1), MakeChord({50})});
    // From the second quarter: the half note began earlier and is not
    // started; its end still comes, as does the end of the quarter before
    // the start, which falls on the start time.
    PlaySystem(ScoreAddress{0, 0, 0, 1});
    EXPECT_EQ(Notes(), (NoteList{Off(0, 60, 0), On(0, 62, 80, 0), Off(0, 62, 500), On(0, 64, 80, 500), Off(1, 48, 500),
                              On(1, 50, 80, 500), Off(0, 64, 1000), Off(1, 50, 1000)}));
}

TEST_F(PlaybackTest, VoicePlaybackFollowsTheVoiceIntoLaterSystems)
{
    score->AddSystem({2});
    score->AddSystem({1});  // the second voice is missing here
    score->AddSystem({2});
    FillVoice(score->Voice(0, 0, 0), {MakeChord({60})});
    FillVoice(score->Voice(0, 0, 1), {MakeChord({72})});
    FillVoice(score->Voice(1, 0, 0), {MakeChord({62})});
    FillVoice(score->Voice(2, 0, 0), {MakeChord({64})});
    FillVoice(score->Voice(2, 0, 1), {MakeChord({76})});
    PlayVoice(ScoreAddress{0, 0, 1, 0});
    // The last voice of the stave in system 1, then that voice on.
    EXPECT_EQ(OnKeys(), (std::vector<int>{72, 62, 64}));
    EXPECT_EQ(g_PlayState.load(), PlayStateIdle);
}

TEST_F(PlaybackTest, SystemPlaybackEndsAtAnEmptySystem)
{
    score->AddSystem({1});
    score->AddSystem({1});
    score->AddSystem({1});
    FillVoice(score->Voice(0), {MakeChord({60})});
    FillVoice(score->Voice(2), {MakeChord({64})});
    PlaySystem();
    EXPECT_EQ(OnKeys(), std::vector<int>{60});
    EXPECT_EQ(g_PlayState.load(), PlayStateIdle);
}

TEST_F(PlaybackTest, HeadsThatCannotSound)
{
    score->Template(0).m_nTransposition = 60;
    CStaveTemplate::KeyMap map = CStaveTemplate::IdentityMap();
    map[120] = 35;
    score->Template(0).SetPlaybackMap(map);
    score->AddSystem({1});
    // 60 + 60 = 120 is mapped to 35; 80 + 60 is beyond the keyboard and is
    // left out instead of sounding as 12; a silent head stays silent.
    CChord* chord = MakeChord({60, 80, 64});
    for (int i = 0; i < chord->GetHeadCount(); ++i)
        if (chord->GetSoundingPitch(i, 0) == 64)
            chord->GetHead(i).SetSilent(true);
    FillVoice(score->Voice(0), {chord});
    PlaySystem();
    EXPECT_EQ(Notes(), (NoteList{On(0, 35, 80, 0), Off(0, 35, 500)}));
    recorder->ClearCalls();
    PlayVoice();
    EXPECT_EQ(OnKeys(), std::vector<int>{35});
}

TEST_F(PlaybackTest, VoicePlaybackUsesTheMelodicOrPercussionChannel)
{
    score->Template(0).m_nMidiChannel = 5;  // not used by voice playback
    score->Template(0).m_nProgram = 33;
    score->Template(1).m_bPercussion = true;
    score->AddSystem({1, 1});
    FillVoice(score->Voice(0, 0), {MakeChord({60})});
    FillVoice(score->Voice(0, 1), {MakeChord({38})});
    settings.melodicChannel = 2;
    settings.percussionChannel = 9;
    PlayVoice(ScoreAddress{0, 0, 0, 0});
    EXPECT_EQ(recorder->GetMessages().front(), PackShortMessage(0xC2, 33));
    EXPECT_EQ(NoteOns().front().channel, 2);
    recorder->ClearCalls();
    PlayVoice(ScoreAddress{0, 1, 0, 0});
    EXPECT_EQ(NoteOns().front().channel, 9);
}

TEST_F(PlaybackTest, WithoutOutputDeviceNothingSounds)
{
    auto none = std::make_shared<CRecordingMidiOutBackend>(clock, 0);
    port.SetBackend(none, &clock);
    score->AddSystem({1});
    FillVoice(score->Voice(0), {MakeChord({60})});
    PlaySystem();
    EXPECT_EQ(g_PlayState.load(), PlayStateIdle);
    PlayVoice();
    EXPECT_EQ(g_PlayState.load(), PlayStateIdle);
    EXPECT_TRUE(none->GetMessages().empty());
}

// Keeps the positions posted to it.
class PositionLog : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() != PlaybackPositionEventType)
            return QObject::event(e);
        auto* p = static_cast<CPlaybackPositionEvent*>(e);
        positions.push_back(p->HasAddress() ? *p->GetAddress() : ScoreAddress{p->GetSystem(), -1, -1, -1});
        return true;
    }
    std::vector<ScoreAddress> positions;
};

TEST_F(PlaybackTest, PositionsFollowTheOnsets)
{
    score->AddSystem({1, 1});
    score->AddSystem({1});
    FillVoice(score->Voice(0, 0), {new CBarline(), MakeChord({60}), MakeRest()});
    FillVoice(score->Voice(0, 1), {MakeChord({48}, 1)});
    FillVoice(score->Voice(1, 0), {MakeChord({62})});
    const std::vector<ScoreAddress> expected = {
        {0, 0, 0, 1}, {0, 1, 0, 0}, {0, 0, 0, 2},
        {1, -1, -1, -1},  // into the next system
        {1, 0, 0, 0},
    };
    for (bool voice : {false, true}) {
        PositionLog log;
        auto link = std::make_shared<CPlaybackViewLink>(&log);
        PlaybackRequest request = Request(voice ? PlayStateVoice : PlayStateSystem);
        request.view = link;
        if (voice)
            VoicePlaybackThreadProc(request);
        else
            SystemPlaybackThreadProc(request);
        QCoreApplication::sendPostedEvents(&log, PlaybackPositionEventType);
        if (voice)
            EXPECT_EQ(log.positions, (std::vector<ScoreAddress>{expected[0], expected[2], expected[3], expected[4]}));
        else
            EXPECT_EQ(log.positions, expected);
        // A cut link posts nothing.
        link->Cut();
        log.positions.clear();
        recorder->ClearCalls();
        PlaybackRequest again = Request(PlayStateSystem);
        again.view = link;
        SystemPlaybackThreadProc(again);
        EXPECT_EQ(OnKeys(), (std::vector<int>{60, 48, 62}));
        QCoreApplication::sendPostedEvents(&log, PlaybackPositionEventType);
        EXPECT_TRUE(log.positions.empty());
    }
}

}  // namespace
