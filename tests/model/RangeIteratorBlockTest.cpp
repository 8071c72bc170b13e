// The block walkers over whole voices and staves, and the walker over whole
// systems.
#include "model/selection/BlockVoiceIterator.h"
#include "model/selection/SystemIndexIterator.h"
#include "tests/model/SelectionTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace selectiontest;
using Labels = std::vector<std::string>;

// Systems: 0 three staves (two voices, one voice, three voices); 1 two
// staves (one voice, two voices); 2 one staff without voices and one with a
// voice.
class BlockWalkTest : public containertest::ContainerTest {
protected:
    void SetUp() override
    {
        ContainerTest::SetUp();
        // Each inner list is a staff and each number in it the element count of one voice, so {1,
        // 1} is a staff with two voices and {} one without any.
        score.AddSystem({{1, 1}, {1}, {1, 1, 1}});
        score.AddSystem({{1}, {1, 1}});
        score.AddSystem({{}, {1}});
    }

    // Walks the block twice with a Reset between, so each expectation on voices also checks that
    // the walker can start over.
    Labels Voices(const CSelection& selection)
    {
        CBlockVoiceIterator it;
        it.InitVoices(score, selection);
        Labels labels = VoiceWalk(it);
        it.Reset();
        EXPECT_EQ(VoiceWalk(it), labels) << "Reset walks the same voices again";
        return labels;
    }
    Labels VoiceWalk(CBlockVoiceIterator& it)
    {
        Labels labels;
        // The limit of 100 stops a walk that never ends; the whole score has only ten voices, so
        // it cannot cut a correct one short.
        for (; !it.IsAtEnd() && labels.size() < 100; it.NextVoice()) {
            const CVoice* voice = it.GetVoice();
            // Each voice holds one element; its label names the voice.
            labels.push_back(voice ? score.Label(voice->GetAt(0)).substr(0, 5) : "null");
        }
        // The walker is passed by reference and is left at its end, where it must give null and
        // not the last voice.
        EXPECT_EQ(it.GetVoice(), nullptr);
        return labels;
    }
    Labels Staves(const CSelection& selection)
    {
        CBlockVoiceIterator it;
        it.InitStaves(score, selection);
        Labels labels;
        for (; !it.IsAtEnd() && labels.size() < 100; it.NextStaff()) {
            const CStaff* staff = it.GetStaff();
            // The system comes from the walker's address but the staff number from the staff's
            // owner, so a staff that does not fit the address shows up as a wrong label.
            labels.push_back(staff ? std::to_string(it.GetAddress().system) + "." +
                                         std::to_string(staff->GetOwner()->IndexOfStaff(staff))
                                   : "null");
        }
        EXPECT_EQ(it.GetStaff(), nullptr);
        return labels;
    }

    TestScore score;
};

TEST_F(BlockWalkTest, ANewWalkerIsAtItsEnd)
{
    // InitVoices and InitStaves are deliberately not called: Reset and NextVoice must cope with a
    // walker that has no score yet.
    CBlockVoiceIterator it;
    EXPECT_TRUE(it.IsAtEnd());
    EXPECT_EQ(it.GetVoice(), nullptr);
    EXPECT_EQ(it.GetStaff(), nullptr);
    it.Reset();
    EXPECT_TRUE(it.IsAtEnd());
    it.NextVoice();
    EXPECT_TRUE(it.IsAtEnd());
}

TEST_F(BlockWalkTest, VoicesOfOneStaffAreTheMarkedOnes)
{
    // With both ends in one staff the voice numbers count, both included, so voice 0.2.0 is left
    // out.
    EXPECT_EQ(Voices(Range(At(0, 2, 1, 0), At(0, 2, 2, 0), true)), (Labels{"0.2.1", "0.2.2"}));
    EXPECT_EQ(Voices(Range(At(0, 2, 2, 0), At(0, 2, 1, 0), true)), (Labels{"0.2.1", "0.2.2"}));
    // The element index plays no part in a block: 3 lies beyond the voice's single element, yet
    // the voice is walked.
    EXPECT_EQ(Voices(Range(At(0, 0, 1, 3), At(0, 0, 1, 0), true)), Labels{"0.0.1"});
}

TEST_F(BlockWalkTest, SeveralStavesOfOneSystemGiveAllTheirVoicesAndNoMore)
{
    // From the second voice of staff 0 to the first of staff 1: both
    // staves whole, staff 2 untouched.
    EXPECT_EQ(Voices(Range(At(0, 0, 1, 0), At(0, 1, 0, 0), true)), (Labels{"0.0.0", "0.0.1", "0.1.0"}));
    // The end names only the first voice of staff 2, but once a block spans staves the voice
    // numbers no longer limit it.
    EXPECT_EQ(Voices(Range(At(0, 1, 0, 0), At(0, 2, 0, 0), true)), (Labels{"0.1.0", "0.2.0", "0.2.1", "0.2.2"}));
}

TEST_F(BlockWalkTest, SeveralSystemsGiveEverythingBetween)
{
    // The block starts in the last staff of system 0 and ends in the first of system 1, yet both
    // systems come whole, beginning with 0.0.0.
    EXPECT_EQ(Voices(Range(At(0, 2, 2, 0), At(1, 0, 0, 0), true)),
              (Labels{"0.0.0", "0.0.1", "0.1.0", "0.2.0", "0.2.1", "0.2.2", "1.0.0", "1.1.0", "1.1.1"}));
    // A staff without voices is passed over.
    EXPECT_EQ(Voices(Range(At(1, 1, 1, 0), At(2, 0, 0, 0), true)), (Labels{"1.0.0", "1.1.0", "1.1.1", "2.1.0"}));
}

TEST_F(BlockWalkTest, AddressesThatNameNoVoiceEndTheWalk)
{
    // The end system is gone: the walk stops at the score's end.
    EXPECT_EQ(Voices(Range(At(1, 1, 0, 0), At(9, 0, 0, 0), true)), (Labels{"1.0.0", "1.1.0", "1.1.1", "2.1.0"}));
    // Here the start is beyond the score as well, so there is nothing to walk.
    EXPECT_EQ(Voices(Range(At(5, 0, 0, 0), At(6, 0, 0, 0), true)), Labels{});
}

TEST_F(BlockWalkTest, StavesOfABlock)
{
    EXPECT_EQ(Staves(Range(At(0, 1, 0, 0), At(0, 2, 2, 0), true)), (Labels{"0.1", "0.2"}));
    EXPECT_EQ(Staves(Range(At(0, 2, 0, 0), At(0, 1, 0, 0), true)), (Labels{"0.1", "0.2"}));
    // Across systems the staff numbers stop counting: the walk begins at 0.0 although the block
    // starts in staff 2.
    EXPECT_EQ(Staves(Range(At(0, 2, 0, 0), At(1, 0, 0, 0), true)), (Labels{"0.0", "0.1", "0.2", "1.0", "1.1"}));
    // Staves are walked even when they hold no voice.
    EXPECT_EQ(Staves(Range(At(1, 1, 0, 0), At(2, 0, 0, 0), true)), (Labels{"1.0", "1.1", "2.0", "2.1"}));
}

TEST_F(BlockWalkTest, SystemIndexesRunFromTheEarlierToTheLaterSystem)
{
    auto walk = [&](const CSelection& selection) {
        CSystemIndexIterator it;
        it.Init(score, selection);
        std::vector<int> systems;
        for (; !it.IsAtEnd() && systems.size() < 100; it.Next()) {
            // The index and the system pointer must move together, so they are compared at each
            // step.
            EXPECT_EQ(it.GetSystem(), &score.System(it.GetIndex()));
            systems.push_back(it.GetIndex());
        }
        EXPECT_EQ(it.GetSystem(), nullptr);
        return systems;
    };
    EXPECT_EQ(walk(Range(At(1, 0, 0, 0), At(2, 0, 0, 0))), (std::vector<int>{1, 2}));
    EXPECT_EQ(walk(Range(At(2, 0, 0, 0), At(0, 0, 0, 0))), (std::vector<int>{0, 1, 2}));
    // Two equal ends still give one system, because the later system is included.
    EXPECT_EQ(walk(Range(At(1, 0, 0, 4), At(1, 0, 0, 4))), (std::vector<int>{1}));
    // System 8 does not exist, so the walk stops after the last one, 2.
    EXPECT_EQ(walk(Range(At(1, 0, 0, 0), At(8, 0, 0, 0))), (std::vector<int>{1, 2}));

    CSystemIndexIterator none;
    EXPECT_TRUE(none.IsAtEnd());
    EXPECT_EQ(none.GetSystem(), nullptr);
}

}  // namespace
