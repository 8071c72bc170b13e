// Playback with repeats: sections between repeat barlines sound twice,
// numbered repeat boxes are silent and take no time in the second pass, and
// kind-5 barlines alternate.
#include "PlaybackTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class PlaybackRepeatsTest : public PlaybackTest {
protected:
    void SetUp() override
    {
        PlaybackTest::SetUp();
        settings.repeat = true;
    }

    // A, |:, B1, B2 (with a numbered repeat box), :|, C.
    void BuildFirstEnding(int staves)
    {
        score->AddSystem(staves == 1 ? std::initializer_list<int>{1} : std::initializer_list<int>{1, 1});
        for (int s = 0; s < staves; ++s) {
            const int o = s * -12;
            CChord* box = MakeChord({64 + o});
            FillVoice(score->Voice(0, s), {MakeChord({60 + o}), new CBarline(CBarline::startRepeat),
                                           MakeChord({62 + o}), box, new CBarline(CBarline::endRepeat),
                                           MakeChord({67 + o})});
            score->MarkRepeatBox(box);
        }
    }

    // |:, B, :|:, C, :|:, D, :|
    void BuildAlternation(int staves)
    {
        score->AddSystem(staves == 1 ? std::initializer_list<int>{1} : std::initializer_list<int>{1, 1});
        for (int s = 0; s < staves; ++s) {
            const int o = s * -12;
            FillVoice(score->Voice(0, s),
                      {new CBarline(CBarline::startRepeat), MakeChord({62 + o}),
                       new CBarline(CBarline::endStartRepeat), MakeChord({64 + o}),
                       new CBarline(CBarline::endStartRepeat), MakeChord({65 + o}),
                       new CBarline(CBarline::endRepeat)});
        }
    }

    std::vector<uint32_t> OnTimes() const
    {
        std::vector<uint32_t> times;
        for (const PlayedNote& n : NoteOns())
            times.push_back(n.time);
        return times;
    }
};

TEST_F(PlaybackRepeatsTest, SectionTwiceWithTheFirstEndingSilentInTheSecondPass)
{
    BuildFirstEnding(1);
    PlaySystem();
    EXPECT_EQ(OnKeys(), (std::vector<int>{60, 62, 64, 62, 67}));
    // The silent box takes no time: C follows the repeated B1 at once.
    EXPECT_EQ(OnTimes(), (std::vector<uint32_t>{0, 500, 1000, 1500, 2000}));
    EXPECT_EQ(Notes().back(), Off(0, 67, 2500));
    EXPECT_FALSE(AnySounding());
    EXPECT_EQ(g_PlayState.load(), PlayStateIdle);
}

TEST_F(PlaybackRepeatsTest, AllStavesRepeatTogether)
{
    BuildFirstEnding(2);
    PlaySystem();
    EXPECT_EQ(OnKeys(), (std::vector<int>{60, 48, 62, 50, 64, 52, 62, 50, 67, 55}));
    EXPECT_FALSE(AnySounding());
}

TEST_F(PlaybackRepeatsTest, KindFiveBarlinesAlternate)
{
    BuildAlternation(1);
    PlaySystem();
    EXPECT_EQ(OnKeys(), (std::vector<int>{62, 62, 64, 64, 65}));
    recorder->ClearCalls();
    score = std::make_shared<CTestPlaybackScore>(4);
    BuildAlternation(2);
    PlaySystem();
    EXPECT_EQ(OnKeys(), (std::vector<int>{62, 50, 62, 50, 64, 52, 64, 52, 65, 53}));
}

TEST_F(PlaybackRepeatsTest, WithoutTheSettingEverythingSoundsOnce)
{
    BuildAlternation(1);
    settings.repeat = false;
    SystemPlaybackRepeatsThreadProc(Request(PlayStateSystem));
    EXPECT_EQ(OnKeys(), (std::vector<int>{62, 64, 65}));
    recorder->ClearCalls();
    PlayVoice();
    EXPECT_EQ(OnKeys(), (std::vector<int>{62, 64, 65}));
}

TEST_F(PlaybackRepeatsTest, VoicePlaybackFollowsRepeatBarlines)
{
    BuildFirstEnding(1);
    PlayVoice();
    EXPECT_EQ(OnKeys(), (std::vector<int>{60, 62, 64, 62, 67}));
    EXPECT_EQ(OnTimes(), (std::vector<uint32_t>{0, 500, 1000, 1500, 2000}));

    recorder->ClearCalls();
    score = std::make_shared<CTestPlaybackScore>(4);
    BuildAlternation(1);
    PlayVoice();
    // Voice playback knows no alternation: D is repeated as well.
    EXPECT_EQ(OnKeys(), (std::vector<int>{62, 62, 64, 64, 65, 65}));
}

TEST_F(PlaybackRepeatsTest, RepeatWithoutStartGoesBackToTheStart)
{
    score->AddSystem({1});
    FillVoice(score->Voice(0), {MakeChord({60}), MakeChord({62}), new CBarline(CBarline::endRepeat), MakeChord({64})});
    PlaySystem(ScoreAddress{0, 0, 0, 0});
    EXPECT_EQ(OnKeys(), (std::vector<int>{60, 62, 60, 62, 64}));
    recorder->ClearCalls();
    PlayVoice();
    EXPECT_EQ(OnKeys(), (std::vector<int>{60, 62, 60, 62, 64}));
}

}  // namespace
