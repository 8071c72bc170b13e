// Walking the elements of a selection: one voice, spans of voices, staves
// and systems, and ranges in time across a system.
#include "model/selection/RangeIterator.h"
#include "model/selection/SingleVoiceIterator.h"
#include "model/selection/StaffSpanIterator.h"
#include "model/selection/SystemSpanIterator.h"
#include "model/selection/TimeRangeIterator.h"
#include "model/selection/VoiceSpanIterator.h"
#include "tests/model/SelectionTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace selectiontest;
using Labels = std::vector<std::string>;

constexpr int kHalf = CDurationItem::Quarter - 1;

Labels Walk(const TestScore& score, CRangeIterator& it)
{
    Labels labels;
    for (; !it.IsAtEnd(); it.Next()) {
        EXPECT_EQ(it.GetCurrentElement(), it.GetCurrent());
        labels.push_back(score.Label(it.GetCurrent()));
        if (labels.size() > 1000)
            break;  // a walk that never ends
    }
    EXPECT_EQ(it.GetCurrent(), nullptr);
    return labels;
}

Labels Walk(const TestScore& score, const CSelection& selection)
{
    std::unique_ptr<CRangeIterator> it = CRangeIterator::Create(selection, score);
    if (!it)
        return {"no iterator"};
    Labels first = Walk(score, *it);
    it->Reset();
    EXPECT_EQ(Walk(score, *it), first) << "Reset walks the same range again";
    return first;
}

class RangeIteratorTest : public containertest::ContainerTest {
protected:
    TestScore score;
};

TEST_F(RangeIteratorTest, ACursorHasNoIterator)
{
    score.AddSystem({{4}});
    EXPECT_EQ(CRangeIterator::Create(Range(At(0, 0, 0, 2), At(0, 0, 0, 2)), score), nullptr);
    const TestScore empty;
    EXPECT_EQ(CRangeIterator::Create(Range(At(0, 0, 0, 0), At(0, 0, 0, 3)), empty), nullptr);
}

TEST_F(RangeIteratorTest, ARangeInOneVoiceEndsBeforeTheEndIndex)
{
    score.AddSystem({{5, 5}});
    EXPECT_EQ(Walk(score, Range(At(0, 0, 1, 1), At(0, 0, 1, 3))), (Labels{"0.0.1.1", "0.0.1.2"}));
    EXPECT_EQ(Walk(score, Range(At(0, 0, 1, 3), At(0, 0, 1, 1))), (Labels{"0.0.1.1", "0.0.1.2"}));
    // Up to the place after the last element, and beyond it (an address
    // from before an edit).
    EXPECT_EQ(Walk(score, Range(At(0, 0, 0, 3), At(0, 0, 0, 5))), (Labels{"0.0.0.3", "0.0.0.4"}));
    EXPECT_EQ(Walk(score, Range(At(0, 0, 0, 3), At(0, 0, 0, 40))), (Labels{"0.0.0.3", "0.0.0.4"}));
    // A voice that is not there.
    EXPECT_EQ(Walk(score, Range(At(0, 0, 6, 0), At(0, 0, 6, 3))), Labels{});
}

TEST_F(RangeIteratorTest, ASingleHeadWalksTheRangeItIsGiven)
{
    score.AddSystem({{4}});
    // The callers widen a head to its chord before walking.
    EXPECT_EQ(Walk(score, Range(At(0, 0, 0, 2), At(0, 0, 0, 3), false, 1)), Labels{"0.0.0.2"});
    EXPECT_EQ(Walk(score, Range(At(0, 0, 0, 2), At(0, 0, 0, 2), false, 1)), Labels{});
}

TEST_F(RangeIteratorTest, AVoiceSpanPassesOverEmptyVoices)
{
    score.AddSystem({{2, 0, 1, 3}, {1}});
    EXPECT_EQ(Walk(score, Range(At(0, 0, 0, 0), At(0, 0, 2, 0), true)),
              (Labels{"0.0.0.0", "0.0.0.1", "0.0.2.0"}));

    CVoiceSpanIterator emptyVoice(score.System(0).GetStaff(0), 1, 1);
    EXPECT_TRUE(emptyVoice.IsAtEnd());
    EXPECT_EQ(emptyVoice.GetCurrent(), nullptr);

    // Past the staff's last voice, and no staff at all.
    CVoiceSpanIterator beyond(score.System(0).GetStaff(0), 3, 9);
    EXPECT_EQ(Walk(score, beyond), (Labels{"0.0.3.0", "0.0.3.1", "0.0.3.2"}));
    CVoiceSpanIterator noStaff(nullptr, 0, 2);
    EXPECT_TRUE(noStaff.IsAtEnd());
}

TEST_F(RangeIteratorTest, AStaffSpanWalksEveryVoiceOfItsStaves)
{
    score.AddSystem({{1, 0, 2}, {0}, {1, 1}, {5}});
    EXPECT_EQ(Walk(score, Range(At(0, 0, 2, 0), At(0, 2, 0, 0), true)),
              (Labels{"0.0.0.0", "0.0.2.0", "0.0.2.1", "0.2.0.0", "0.2.1.0"}));

    // A staff without voices, and staves past the last one.
    auto* bare = new CStaff(&score.System(0));
    score.System(0).InsertStaffAt(1, bare);
    CStaffSpanIterator it(&score.System(0), 1, 2);
    EXPECT_EQ(Walk(score, it), Labels{});
    CStaffSpanIterator beyond(&score.System(0), 4, 12);
    EXPECT_EQ(Walk(score, beyond), (Labels{"0.4.0.0", "0.4.0.1", "0.4.0.2", "0.4.0.3", "0.4.0.4"}));
}

TEST_F(RangeIteratorTest, ASystemSpanWalksWholeSystems)
{
    score.AddSystem({{1}, {0, 1}});
    score.AddSystem({});
    score.AddSystem({{2}});
    score.AddSystem({{1}});
    EXPECT_EQ(Walk(score, Range(At(0, 1, 0, 0), At(2, 0, 0, 0))),
              (Labels{"0.0.0.0", "0.1.1.0", "2.0.0.0", "2.0.0.1"}));
    // Systems past the score's last one.
    CSystemSpanIterator beyond(score, 3, 30);
    EXPECT_EQ(Walk(score, beyond), Labels{"3.0.0.0"});
}

// Staff 0: a clef and four quarters; staff 1: a clef and two halves; staff 2
// without voices; staff 3: a clef and four quarters.
class TimeRangeTest : public RangeIteratorTest {
protected:
    void SetUp() override
    {
        RangeIteratorTest::SetUp();
        CSystem& system = score.AddSystem({{0}, {0}, {}, {0}});
        Fill(*system.GetStaff(0)->GetVoice(0), {CDurationItem::Quarter, 4});
        Fill(*system.GetStaff(1)->GetVoice(0), {kHalf, 2});
        Fill(*system.GetStaff(3)->GetVoice(0), {CDurationItem::Quarter, 4});
    }
    struct Notes {
        int value;
        int count;
    };
    static void Fill(CVoice& voice, Notes notes)
    {
        voice.InsertElement(new CClef(CClefCode::TrebleCode));
        for (int i = 0; i < notes.count; ++i)
            voice.InsertElement(containertest::Note(notes.value));
        containertest::Time(voice);
    }
    Labels WalkTime(ScoreAddress a, ScoreAddress b)
    {
        CTimeRangeIterator it(score, a, b);
        Labels labels = Walk(score, it);
        it.Reset();
        EXPECT_EQ(Walk(score, it), labels);
        return labels;
    }
    static int32_t Quarters(int n) { return n * CDuration::WholeNote / 4; }
};

TEST_F(TimeRangeTest, SnapsOutToCommonBoundariesAndWalksStaffByStaff)
{
    // Anchor on the second quarter, end on the second half: the start snaps
    // back to 0, where the halves begin.
    CTimeRangeIterator it(score, At(0, 0, 0, 2), At(0, 1, 0, 2));
    EXPECT_EQ(it.GetStartTime().GetTicks(), 0);
    EXPECT_EQ(it.GetEndTime().GetTicks(), Quarters(2));
    EXPECT_EQ(Walk(score, it), (Labels{"0.0.0.1", "0.0.0.2", "0.1.0.1", "0.3.0.1", "0.3.0.2"}));

    // The same through a selection, either way round.
    const Labels expected{"0.0.0.1", "0.0.0.2", "0.1.0.1", "0.3.0.1", "0.3.0.2"};
    EXPECT_EQ(Walk(score, Range(At(0, 0, 0, 2), At(0, 1, 0, 2))), expected);
    EXPECT_EQ(Walk(score, Range(At(0, 1, 0, 2), At(0, 0, 0, 2))), expected);
}

TEST_F(TimeRangeTest, AnEndTimeBeforeTheStartTimeIsExchanged)
{
    // The earlier address has the later time: from the fourth quarter back
    // to the first half, the end snapped forward past the second half.
    CTimeRangeIterator it(score, At(0, 0, 0, 4), At(0, 1, 0, 1));
    EXPECT_EQ(it.GetStartTime().GetTicks(), 0);
    EXPECT_EQ(it.GetEndTime().GetTicks(), Quarters(4));
    EXPECT_EQ(Walk(score, it), (Labels{"0.0.0.1", "0.0.0.2", "0.0.0.3", "0.0.0.4", "0.1.0.1", "0.1.0.2",
                                       "0.3.0.1", "0.3.0.2", "0.3.0.3", "0.3.0.4"}));
}

TEST_F(TimeRangeTest, EqualSnappedEndsYieldNothing)
{
    // Both ends on notes at the third quarter, where every voice has a
    // boundary.
    CTimeRangeIterator it(score, At(0, 0, 0, 3), At(0, 1, 0, 2));
    EXPECT_EQ(it.GetStartTime().GetTicks(), Quarters(2));
    EXPECT_EQ(it.GetEndTime().GetTicks(), Quarters(2));
    EXPECT_TRUE(it.IsAtEnd());
    EXPECT_EQ(it.GetCurrent(), nullptr);
    EXPECT_EQ(Walk(score, Range(At(0, 0, 0, 3), At(0, 1, 0, 2))), Labels{});
    // Both at the end of their voices.
    EXPECT_EQ(WalkTime(At(0, 0, 0, 5), At(0, 3, 0, 5)), Labels{});
}

TEST_F(TimeRangeTest, AtOneTimeTheLowerRankStarts)
{
    // A note at time 0 and, in a later staff, the clef at time 0: the clef's
    // rank starts the range, the note's ends it, so the clefs are walked.
    CTimeRangeIterator it(score, At(0, 0, 0, 1), At(0, 1, 0, 0));
    EXPECT_EQ(it.GetStartRank(), CVoiceItem::rankClef);
    EXPECT_EQ(it.GetEndRank(), CVoiceItem::rankNoteOrRest);
    EXPECT_EQ(Walk(score, it), (Labels{"0.0.0.0", "0.1.0.0", "0.3.0.0"}));
}

TEST_F(TimeRangeTest, TheVoiceEndCountsAsAPlace)
{
    // From the last half to the end of the last voice.
    EXPECT_EQ(WalkTime(At(0, 1, 0, 2), At(0, 3, 0, 5)), (Labels{"0.0.0.3", "0.0.0.4", "0.1.0.2", "0.3.0.3", "0.3.0.4"}));
}

TEST_F(TimeRangeTest, AddressesThatNameNoVoiceWalkNothingHarmful)
{
    // The system is gone: nothing at all.
    CTimeRangeIterator gone(score, At(4, 0, 0, 0), At(4, 1, 0, 2));
    EXPECT_TRUE(gone.IsAtEnd());
    EXPECT_EQ(gone.GetCurrent(), nullptr);
    // A voice that is not there reads as time 0 at a voice end.
    CTimeRangeIterator noVoice(score, At(0, 2, 0, 0), At(0, 3, 0, 2));
    EXPECT_FALSE(noVoice.IsAtEnd());
    EXPECT_EQ(noVoice.GetStartTime().GetTicks(), 0);
}

}  // namespace
