// Score addresses, selections and their kinds, and the repaint hint word.
#include "model/selection/ScoreAddress.h"
#include "model/selection/Selection.h"
#include "model/selection/UpdateHint.h"
#include "tests/model/SelectionTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace selectiontest;

struct OrderCase {
    ScoreAddress a;
    ScoreAddress b;
    bool less;
};

TEST(ScoreAddressTest, OrdersBySystemStaffVoiceElement)
{
    const OrderCase cases[] = {
        {At(0, 1, 0, 0), At(0, 1, 0, 5), true},
        {At(0, 0, 3, 9), At(0, 1, 0, 0), true},
        {At(0, 1, 0, 5), At(0, 1, 0, 0), false},
        {At(0, 1, 0, 0), At(0, 0, 3, 9), false},
        {At(0, 9, 9, 9), At(1, 0, 0, 0), true},
        {At(0, 0, 1, 0), At(0, 0, 0, 99), false},
        {At(2, 3, 4, 5), At(2, 3, 4, 5), false},
        {At(-1, 0, 0, 0), At(0, 0, 0, 0), true},
    };
    for (const OrderCase& c : cases) {
        EXPECT_EQ(ScoreAddressLess(c.a, c.b), c.less)
            << c.a.system << c.a.staff << c.a.voice << c.a.element << " vs " << c.b.system << c.b.staff << c.b.voice
            << c.b.element;
    }
}

TEST(ScoreAddressTest, SetAndEqualityUseAllFourFields)
{
    ScoreAddress a;
    EXPECT_EQ(a, At(0, 0, 0, 0));
    a.Set(1, 2, 3, 4);
    EXPECT_EQ(a.system, 1);
    EXPECT_EQ(a.staff, 2);
    EXPECT_EQ(a.voice, 3);
    EXPECT_EQ(a.element, 4);
    EXPECT_NE(a, At(1, 2, 3, 5));
    EXPECT_NE(a, At(1, 2, 4, 4));
    EXPECT_NE(a, At(1, 3, 3, 4));
    EXPECT_NE(a, At(0, 2, 3, 4));
}

TEST(SelectionTest, NewAndClearedSelectionsAreAPlainCursorAtTheStart)
{
    CSelection s;
    EXPECT_EQ(s.GetAnchor(), At(0, 0, 0, 0));
    EXPECT_EQ(s.GetEnd(), At(0, 0, 0, 0));
    EXPECT_EQ(s.GetBlockFlag(), 0);
    EXPECT_EQ(s.GetSingleHead(), 0xFF);
    EXPECT_TRUE(s.IsEmpty());

    s = Range(At(1, 2, 0, 3), At(2, 0, 1, 1), true, 4);
    EXPECT_FALSE(s.IsEmpty());
    s.Clear();
    EXPECT_EQ(s, CSelection());
}

TEST(SelectionTest, EmptyMeansNoBlockAndEqualAddresses)
{
    EXPECT_TRUE(Range(At(0, 1, 0, 3), At(0, 1, 0, 3)).IsEmpty());
    EXPECT_FALSE(Range(At(0, 1, 0, 3), At(0, 1, 0, 4)).IsEmpty());
    EXPECT_FALSE(Range(At(0, 1, 0, 3), At(0, 1, 0, 3), true).IsEmpty());
}

TEST(SelectionTest, CollapseAndSwap)
{
    const CSelection reversed = Range(At(0, 0, 0, 4), At(0, 0, 0, 2), true, 3);
    EXPECT_TRUE(reversed.IsReversed());
    EXPECT_EQ(reversed.GetFirst(), At(0, 0, 0, 2));
    EXPECT_EQ(reversed.GetLast(), At(0, 0, 0, 4));

    CSelection s = reversed;
    s.CollapseToEnd();
    EXPECT_EQ(s, Range(At(0, 0, 0, 2), At(0, 0, 0, 2)));

    s = reversed;
    s.CollapseToStart();
    EXPECT_EQ(s, Range(At(0, 0, 0, 2), At(0, 0, 0, 2)));

    s = Range(At(0, 0, 0, 1), At(0, 0, 0, 6), true, 3);
    s.CollapseToStart();
    EXPECT_EQ(s, Range(At(0, 0, 0, 1), At(0, 0, 0, 1)));
    s = Range(At(0, 0, 0, 1), At(0, 0, 0, 6), true, 3);
    s.CollapseToEnd();
    EXPECT_EQ(s, Range(At(0, 0, 0, 6), At(0, 0, 0, 6)));

    s = reversed;
    s.Swap();
    EXPECT_FALSE(s.IsReversed());
    EXPECT_EQ(s.GetAnchor(), At(0, 0, 0, 2));
    EXPECT_EQ(s.GetEnd(), At(0, 0, 0, 4));
    // The bytes stay with the selection.
    EXPECT_EQ(s.GetBlockFlag(), 1);
    EXPECT_EQ(s.GetSingleHead(), 3);
    EXPECT_FALSE(Range(At(0, 0, 0, 2), At(0, 0, 0, 2)).IsReversed());
}

TEST(SelectionTest, EqualityComparesAddressesAndBothBytes)
{
    const CSelection s = Range(At(0, 1, 0, 2), At(0, 1, 0, 5));
    EXPECT_EQ(s, Range(At(0, 1, 0, 2), At(0, 1, 0, 5)));
    EXPECT_NE(s, Range(At(0, 1, 0, 5), At(0, 1, 0, 2)));
    EXPECT_NE(s, Range(At(0, 1, 0, 2), At(0, 1, 0, 5), true));
    EXPECT_NE(s, Range(At(0, 1, 0, 2), At(0, 1, 0, 5), false, 0));
}

// Systems: 0 two staves (three voices, one voice); 1 one staff with one
// voice; 2 one staff with two voices; 3 three staves.
class SelectionKindTest : public containertest::ContainerTest {
protected:
    void SetUp() override
    {
        ContainerTest::SetUp();
        score.AddSystem({{4, 4, 4}, {4}});
        score.AddSystem({{4}});
        score.AddSystem({{4, 4}});
        score.AddSystem({{4}, {4}, {4}});
    }
    TestScore score;
};

struct KindCase {
    const char* what;
    CSelection selection;
    int kind;
};

TEST_F(SelectionKindTest, ClassifiesTheSevenKinds)
{
    const uint8_t none = CSelection::NoHead;
    const KindCase cases[] = {
        {"cursor", Range(At(0, 0, 0, 3), At(0, 0, 0, 3)), 0},
        {"range", Range(At(0, 0, 0, 2), At(0, 0, 0, 4)), 2},
        {"reversed range", Range(At(0, 0, 0, 4), At(0, 0, 0, 2)), 2},
        {"head 5", Range(At(0, 0, 0, 2), At(0, 0, 0, 2), false, 5), 1},
        {"head 0", Range(At(0, 0, 0, 2), At(0, 0, 0, 2), false, 0), 1},
        {"head 127", Range(At(0, 0, 0, 2), At(0, 0, 0, 2), false, 127), 1},
        {"head 5 wins over a block", Range(At(0, 0, 0, 0), At(1, 0, 0, 0), true, 5), 1},
        {"head 0xFF on a cursor", Range(At(0, 0, 0, 2), At(0, 0, 0, 2), false, none), 0},
        {"head 0xFF on a range", Range(At(0, 0, 0, 2), At(0, 0, 0, 3), false, none), 2},
        {"head 0x80 is not set", Range(At(0, 0, 0, 2), At(0, 0, 0, 3), false, 0x80), 2},
        {"two systems", Range(At(0, 0, 0, 2), At(1, 0, 0, 0)), 5},
        {"two systems reversed", Range(At(2, 0, 1, 0), At(0, 1, 0, 3)), 5},
        {"two voices, no block", Range(At(0, 0, 0, 1), At(0, 0, 2, 1)), 6},
        {"two staves, no block", Range(At(0, 0, 0, 1), At(0, 1, 0, 1)), 6},
        {"two staves, same element index", Range(At(0, 0, 0, 1), At(0, 1, 0, 1)), 6},
        {"block over both staves", Range(At(0, 0, 1, 0), At(0, 1, 0, 0), true), 5},
        {"block over both staves reversed", Range(At(0, 1, 0, 0), At(0, 0, 1, 0), true), 5},
        {"block of all voices of one of two staves", Range(At(0, 0, 0, 0), At(0, 0, 2, 0), true), 3},
        {"block of voices", Range(At(0, 0, 1, 0), At(0, 0, 2, 0), true), 3},
        {"block from the second staff", Range(At(0, 1, 0, 0), At(0, 1, 0, 0), true), 3},
        {"block of one-voice staff", Range(At(1, 0, 0, 2), At(1, 0, 0, 2), true), 5},
        {"block of both voices", Range(At(2, 0, 0, 0), At(2, 0, 1, 0), true), 5},
        {"block of the second voice", Range(At(2, 0, 1, 0), At(2, 0, 1, 3), true), 3},
        {"block of staves 0-1 of 3", Range(At(3, 0, 0, 0), At(3, 1, 0, 0), true), 4},
        {"block of staves 1-2 of 3", Range(At(3, 1, 0, 0), At(3, 2, 0, 0), true), 4},
        {"block of staves 0-2 of 3", Range(At(3, 0, 0, 0), At(3, 2, 0, 0), true), 5},
        {"block in a system that is gone", Range(At(7, 0, 0, 0), At(7, 1, 0, 0), true), 4},
    };
    for (const KindCase& c : cases)
        EXPECT_EQ(c.selection.GetKind(score), c.kind) << c.what;
}

TEST(SelectionKindEmptyScoreTest, AScoreWithoutSystemsGivesACursor)
{
    const TestScore empty;
    EXPECT_EQ(Range(At(0, 0, 0, 0), At(0, 0, 0, 5), false, 5).GetKind(empty), 0);
    EXPECT_EQ(Range(At(0, 0, 0, 0), At(3, 0, 0, 0), true).GetKind(empty), 0);
}

struct HintCase {
    int kind;
    int value;
    int index;
    uint32_t word;
};

TEST(UpdateHintTest, PacksKindStaffAndSystemIntoOneWord)
{
    const HintCase cases[] = {
        {2, 7, 3, 0x20030007u},
        {0, 0, 0, 0x00000000u},
        {6, 0xFFFF, 0x0FFF, 0x6FFFFFFFu},
        // A staff index of 4096 or more keeps its low 12 bits.
        {2, 7, 4096, 0x20000007u},
        {2, 7, 4097, 0x20010007u},
        // The value keeps 16 bits.
        {5, 0x12345, 1, 0x50012345u},
        {5, -1, 0, 0x5000FFFFu},
        {7, 0, 0, 0x70000000u},
    };
    for (const HintCase& c : cases) {
        const CUpdateHint hint(c.kind, c.value, c.index);
        EXPECT_EQ(hint.GetWord(), c.word) << c.kind << " " << c.value << " " << c.index;
        EXPECT_EQ(hint.GetKind(), c.kind);
        EXPECT_EQ(hint.GetValue(), c.value & 0xFFFF);
        EXPECT_EQ(hint.GetStaffIndex(), c.index & 0xFFF);
        EXPECT_EQ(hint.GetCode(), 1);
        EXPECT_EQ(CUpdateHint::FromWord(c.word), hint);
    }
}

TEST(UpdateHintTest, WordsFrom0x70000000UpAreIgnored)
{
    EXPECT_FALSE(CUpdateHint(6, 0xFFFF, 0xFFF).IsIgnored());
    EXPECT_TRUE(CUpdateHint(7, 0, 0).IsIgnored());
    EXPECT_TRUE(CUpdateHint::FromWord(0xFFFFFFFFu).IsIgnored());
    EXPECT_EQ(CUpdateHint().GetWord(), 0u);
    EXPECT_EQ(CUpdateHint().GetKind(), CUpdateHint::kindSystem);
}

}  // namespace
