// Changing the history's limit: which steps go, how they are counted, and
// that what remains still undoes and redoes in order.
#include "document/UndoManager.h"
#include "tests/document/MapDocumentTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// n closed steps named "1" ... "n" of one action each, then `undone` undos.
void Fill(CUndoManager& history, ActionLog& log, int n, int undone)
{
    for (int i = 1; i <= n; ++i) {
        history.AddAction(MakeAction(i, log));
        history.CloseStep(std::to_string(i));
    }
    ScoreAddress cursor;
    for (int i = 0; i < undone; ++i)
        ASSERT_TRUE(history.Undo(cursor));
}

std::vector<std::string> Names(const CUndoManager& history)
{
    std::vector<std::string> names;
    for (int i = 0; i < history.GetStepCount(); ++i)
        names.push_back(history.GetStep(i).GetName());
    return names;
}

TEST(UndoLimitTest, LoweringTheLimit)
{
    struct Case {
        const char* what;
        int steps, undone, limit;
        std::vector<std::string> left;
        int current, dropped;
    };
    const Case cases[] = {
        {"above the count: nothing goes", 4, 0, 10, {"1", "2", "3", "4"}, 4, 0},
        {"below the undoable count", 5, 0, 2, {"4", "5"}, 2, 3},
        {"undoable steps go first", 5, 1, 3, {"3", "4", "5"}, 2, 2},
        // Only the two undoable steps can be dropped and counted; then the
        // newest redo steps go, so the next redo still follows the state.
        {"more than the undoable steps", 5, 3, 1, {"3"}, 0, 2},
        {"nothing undoable", 3, 3, 1, {"1"}, 0, 0},
        {"zero", 3, 1, 0, {}, 0, 2},
        {"negative counts as zero", 2, 0, -5, {}, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ActionLog log;
        CUndoManager history(100);
        Fill(history, log, c.steps, c.undone);
        history.SetLimit(c.limit);
        EXPECT_EQ(Names(history), c.left);
        EXPECT_EQ(history.GetCurrentIndex(), c.current);
        EXPECT_EQ(history.GetDroppedCount(), c.dropped);
        EXPECT_GE(history.GetLimit(), 0);
        EXPECT_LE(history.GetStepCount(), history.GetLimit());
        EXPECT_EQ(history.GetUndoCount() + history.GetRedoCount(), history.GetStepCount());
    }
}

TEST(UndoLimitTest, RemainingStepsUndoAndRedoInOrder)
{
    ActionLog log;
    CUndoManager history(100);
    Fill(history, log, 5, 1);  // 1 2 3 4 | 5
    history.SetLimit(3);       // 3 4 | 5
    log.clear();
    ScoreAddress cursor;
    while (history.Undo(cursor)) {
    }
    while (history.Redo(cursor)) {
    }
    EXPECT_EQ(log, (ActionLog{"undo 4 last", "undo 3 last", "redo 3 last", "redo 4 last", "redo 5 last"}));
}

TEST(UndoLimitTest, EveryCloseBeyondTheLimitDropsOneStep)
{
    ActionLog log;
    CUndoManager history(2);
    Fill(history, log, 4, 0);
    EXPECT_EQ(Names(history), (std::vector<std::string>{"3", "4"}));
    EXPECT_EQ(history.GetDroppedCount(), 2);

    // With limit 0 a closed step is gone at once but still counted.
    CUndoManager none(0);
    Fill(none, log, 2, 0);
    EXPECT_EQ(none.GetStepCount(), 0);
    EXPECT_EQ(none.GetCurrentIndex(), 0);
    EXPECT_EQ(none.GetDroppedCount(), 2);
}

TEST(UndoLimitTest, LoweringWhileAStepIsOpenSparesTheOpenStep)
{
    ActionLog log;
    CUndoManager history(100);
    Fill(history, log, 4, 0);
    history.AddAction(MakeAction(5, log));
    history.SetLimit(2);
    EXPECT_TRUE(history.IsStepOpen());
    EXPECT_EQ(Names(history), (std::vector<std::string>{"3", "4", ""}));
    EXPECT_EQ(history.GetCurrentIndex(), 2);
    EXPECT_EQ(history.GetDroppedCount(), 2);

    // Closing it brings the count over the limit: the oldest goes.
    history.CloseStep("5");
    EXPECT_EQ(Names(history), (std::vector<std::string>{"4", "5"}));
    EXPECT_EQ(history.GetCurrentIndex(), 2);
    EXPECT_EQ(history.GetDroppedCount(), 3);
    EXPECT_FALSE(history.IsStepOpen());
}

}  // namespace
