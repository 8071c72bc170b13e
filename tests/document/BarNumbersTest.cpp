// Bar numbers after structural edits: whatever a command does to the
// systems and whatever undo and redo then do, every system's first bar
// number is the one a fresh load of the saved score gives it.
#include "StructureTestSupport.h"

#include "document/ScoreClipboard.h"
#include "document/actions/SystemActions.h"
#include "document/actions/SelectionRecord.h"
#include "model/containers/System.h"

#include <functional>

namespace {

// After the idle work: an element change formats its system there.
std::vector<int> FirstBarNumbers(Score& score)
{
    score.SetActiveSystem(-1, 0);
    std::vector<int> numbers;
    for (const CSystem* system : score.GetSystems())
        numbers.push_back(system->GetFirstBarNumber());
    return numbers;
}

// The numbers of the same score written and read again.
std::vector<int> FreshLoadNumbers(StructureScore& s)
{
    const std::vector<uint8_t> bytes = s.Bytes();
    Score loaded;
    EXPECT_TRUE(LoadBytes(loaded, bytes));
    return FirstBarNumbers(loaded);
}

struct BarEdit {
    const char* name;
    std::function<void(StructureScore&)> edit;
};
void PrintTo(const BarEdit& edit, std::ostream* os) { *os << edit.name; }

void SplitAt(StructureScore& s, const ScoreAddress& at)
{
    const CSelection before = MakeSelection(at, at);
    auto action = std::make_unique<CSplitJoinSystemAction>(s.score, false, before);
    ScoreAddress end = at;
    ASSERT_TRUE(s.score.SplitSystem(end));
    action->m_after = CSelectionRecord::From(MakeSelection(end, end));
    s.score.AddAction(std::move(action));
    s.score.CloseUndoStepText("Split System");
}

void JoinAt(StructureScore& s, int system)
{
    auto action = std::make_unique<CJoinSystemsAction>(s.score, system);
    ScoreAddress end{system, 0, 0, 0};
    ASSERT_TRUE(s.score.JoinSystems(end));
    s.score.AddAction(std::move(action));
    s.score.CloseUndoStepText("Join System");
}

}  // namespace

class BarNumbersAfterEdits : public ::testing::TestWithParam<BarEdit> {};

TEST_P(BarNumbersAfterEdits, AreThoseOfAFreshLoadAfterTheEditItsUndoAndItsRedo)
{
    // Three systems of two bars: 1, 3, 5.
    StructureScore s(3, 1, 2);
    s.score.m_bShowBarNumbers = 1;
    s.score.RenumberBars();
    ASSERT_EQ(FirstBarNumbers(s.score), (std::vector<int>{1, 3, 5}));

    GetParam().edit(s);
    const std::vector<int> edited = FreshLoadNumbers(s);
    EXPECT_EQ(FirstBarNumbers(s.score), edited) << "after the edit";
    ASSERT_TRUE(s.Undo());
    EXPECT_EQ(FirstBarNumbers(s.score), FreshLoadNumbers(s)) << "after its undo";
    EXPECT_EQ(FirstBarNumbers(s.score), (std::vector<int>{1, 3, 5}));
    ASSERT_TRUE(s.Redo());
    EXPECT_EQ(FirstBarNumbers(s.score), edited) << "after its redo";
}

INSTANTIATE_TEST_SUITE_P(
    StructuralEdits, BarNumbersAfterEdits,
    ::testing::Values(
        BarEdit{"DeleteTheFirstSystem",
                [](StructureScore& s) {
                    s.score.DeleteMarkedArea(MakeSelection({0, 0, 0, 0}, {0, 0, 0, 0}, true));
                    ASSERT_EQ(s.score.GetSystemCount(), 2);
                }},
        BarEdit{"DeleteTheMiddleSystem",
                [](StructureScore& s) {
                    s.score.DeleteMarkedArea(MakeSelection({1, 0, 0, 0}, {1, 0, 0, 0}, true));
                    ASSERT_EQ(s.score.GetSystemCount(), 2);
                }},
        BarEdit{"PasteASystemAtTheStart",
                [](StructureScore& s) {
                    const std::vector<uint8_t> block = WriteSystemsBlock(s.score, 2, 2);
                    CSelection at = MakeSelection({0, 0, 0, 0}, {0, 0, 0, 0});
                    ASSERT_EQ(PasteSystems(s.score, block, at), PasteResult::Pasted);
                    ASSERT_EQ(s.score.GetSystemCount(), 4);
                }},
        // After the first bar's barline: the new system starts at bar 2.
        BarEdit{"SplitAfterOneBar", [](StructureScore& s) { SplitAt(s, {0, 0, 0, 7}); }},
        BarEdit{"JoinTheLastTwo", [](StructureScore& s) { JoinAt(s, 2); }},
        BarEdit{"DeleteTheNotesOfABar",
                [](StructureScore& s) {
                    // The four notes and the barline of the first bar.
                    s.score.DeleteMarkedArea(MakeSelection({0, 0, 0, 2}, {0, 0, 0, 7}));
                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BarNumbersOfASplit, AfterTwoBarsTheNewSystemCountsFromThree)
{
    StructureScore s(1, 1, 4);
    s.score.m_bShowBarNumbers = 1;
    s.score.RenumberBars();
    // Clef and time signature, then two bars of four notes and a barline.
    SplitAt(s, {0, 0, 0, 12});
    ASSERT_EQ(s.score.GetSystemCount(), 2);
    EXPECT_EQ(FirstBarNumbers(s.score), (std::vector<int>{1, 3}));
}
