// The undo history as commands use it through the document: steps, limit,
// the redo branch, names and the modified flag.
#include "document/MapDocument.h"
#include "resources/StringIds.h"
#include "shell/core/MainApp.h"
#include "tests/document/MapDocumentTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace {

class UndoHistoryTest : public ::testing::Test {
protected:
    // One command of one performed action: the change is counted as made,
    // then recorded.
    void Command(int id, const std::string& name)
    {
        ++applied;
        doc.AddAction(MakeAction(id, log, &applied));
        doc.CloseUndoStepText(name);
    }
    const CUndoManager& History() const { return doc.GetUndoManager(); }
    int Count(const std::string& entry) const { return int(std::count(log.begin(), log.end(), entry)); }

    CNoPrinterSource noPrinter;
    ScopedPrinterSource printer{noPrinter};
    // The actions log into these until the document deletes them.
    ActionLog log;
    int applied = 0;
    CMapDocument doc;
    ScoreAddress cursor;
};

TEST_F(UndoHistoryTest, LimitDropsTheOldestStepAndTheDocumentStaysModified)
{
    ASSERT_EQ(History().GetLimit(), 100);
    for (int i = 1; i <= 101; ++i)
        Command(i, "Step " + std::to_string(i));

    EXPECT_EQ(History().GetStepCount(), 100);
    EXPECT_EQ(History().GetCurrentIndex(), 100);
    EXPECT_EQ(History().GetDroppedCount(), 1);
    EXPECT_EQ(Count("delete 1"), 1);
    std::string name;
    ASSERT_TRUE(History().GetUndoNameAt(99, name));
    EXPECT_EQ(name, "Step 2");
    EXPECT_FALSE(History().GetUndoNameAt(100, name));

    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(doc.Undo(cursor));
    EXPECT_EQ(applied, 1);  // step 1's change can no longer be undone
    EXPECT_TRUE(doc.IsModified());
    doc.SetModifiedFlag(true);
    EXPECT_FALSE(doc.Undo(cursor));
}

TEST_F(UndoHistoryTest, StepUndoesBackwardsAndRedoesForwardsWithLastOnTheFinalAction)
{
    for (int id = 1; id <= 3; ++id)
        doc.AddAction(MakeAction(id, log));
    doc.CloseUndoStepText("Three");
    log.clear();

    ASSERT_TRUE(doc.Undo(cursor));
    EXPECT_EQ(log, (ActionLog{"undo 3", "undo 2", "undo 1 last"}));
    EXPECT_EQ(cursor.element, 1);  // the last element touched
    log.clear();

    ASSERT_TRUE(doc.Redo(cursor));
    EXPECT_EQ(log, (ActionLog{"redo 1", "redo 2", "redo 3 last"}));
    EXPECT_EQ(cursor.element, 3);
}

TEST_F(UndoHistoryTest, UndoingEverythingClearsTheModifiedFlagAndRedoSetsIt)
{
    Command(1, "A");
    Command(2, "B");
    ASSERT_TRUE(doc.IsModified());
    ASSERT_TRUE(doc.Undo(cursor));
    EXPECT_TRUE(doc.IsModified());
    ASSERT_TRUE(doc.Undo(cursor));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(applied, 0);

    // Nothing left: refused, and the flag is left as it is.
    doc.SetModifiedFlag(true);
    EXPECT_FALSE(doc.Undo(cursor));
    EXPECT_TRUE(doc.IsModified());
    doc.SetModifiedFlag(false);

    ASSERT_TRUE(doc.Redo(cursor));
    EXPECT_TRUE(doc.IsModified());
    ASSERT_TRUE(doc.Redo(cursor));
    doc.SetModifiedFlag(false);
    EXPECT_FALSE(doc.Redo(cursor));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(applied, 2);
}

TEST_F(UndoHistoryTest, ClosingWithoutActionsAddsNoStepAndLeavesTheMark)
{
    Command(1, "A");
    doc.SetModifiedFlag(false);
    EXPECT_TRUE(doc.CloseUndoStepText("Nothing"));
    EXPECT_TRUE(doc.CloseUndoStep(IDS_DELETE_SYSTEMS));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(History().GetStepCount(), 1);
    std::string name;
    ASSERT_TRUE(doc.GetUndoName(name));
    EXPECT_EQ(name, "A");

    // The next action opens a step of its own instead of joining A.
    Command(2, "B");
    EXPECT_EQ(History().GetStepCount(), 2);
    EXPECT_EQ(History().GetStep(0).GetActionCount(), 1);
}

TEST_F(UndoHistoryTest, NewCommandAfterUndoCutsTheRedoBranchWhenItIsRecorded)
{
    Command(1, "A");
    Command(2, "B");
    ASSERT_TRUE(doc.Undo(cursor));
    ASSERT_EQ(History().GetRedoCount(), 1);

    doc.AddAction(MakeAction(3, log));
    // While the step is open the branch is neither redoable nor gone; the
    // close that records the step deletes it.
    EXPECT_EQ(History().GetRedoCount(), 0);
    EXPECT_FALSE(doc.Redo(cursor));
    EXPECT_EQ(Count("delete 2"), 0);
    doc.CloseUndoStepText("C");
    EXPECT_EQ(Count("delete 2"), 1);
    EXPECT_FALSE(doc.Redo(cursor));
    EXPECT_EQ(History().GetRedoCount(), 0);
    std::string name;
    ASSERT_TRUE(doc.GetUndoName(name));
    EXPECT_EQ(name, "C");
    ASSERT_TRUE(History().GetUndoNameAt(1, name));
    EXPECT_EQ(name, "A");
}

TEST_F(UndoHistoryTest, RunAndAddAppliesWithZeroCursorAndRecords)
{
    class CheckingAction : public CUndoAction {
    public:
        explicit CheckingAction(ScoreAddress& seen, bool& lastSeen) : m_seen(seen), m_last(lastSeen) {}
        bool Redo(ScoreAddress& cursor, bool last) override
        {
            m_seen = cursor;
            m_last = last;
            cursor.Set(9, 9, 9, 9);
            return true;
        }

    private:
        ScoreAddress& m_seen;
        bool& m_last;
    };
    ScoreAddress seen{5, 5, 5, 5};
    bool lastSeen = true;
    EXPECT_TRUE(doc.DoAction(std::make_unique<CheckingAction>(seen, lastSeen)));
    EXPECT_EQ(seen, ScoreAddress{});
    EXPECT_FALSE(lastSeen);
    EXPECT_TRUE(History().IsStepOpen());
    doc.CloseUndoStep(IDS_INSERT_NOTE);
    EXPECT_EQ(History().GetUndoCount(), 1);

    // The base Undo of an exchange runs Redo again.
    seen = ScoreAddress{5, 5, 5, 5};
    ASSERT_TRUE(doc.Undo(cursor));
    EXPECT_EQ(seen, ScoreAddress{});
    EXPECT_TRUE(lastSeen);
    EXPECT_EQ(cursor, (ScoreAddress{9, 9, 9, 9}));
}

TEST_F(UndoHistoryTest, FailedRunAndAddLeavesNoTraceAndKeepsTheRedoBranch)
{
    Command(1, "A");
    Command(2, "B");
    ASSERT_TRUE(doc.Undo(cursor));
    log.clear();

    EXPECT_FALSE(doc.DoAction(std::make_unique<CLoggingAction>(7, log, nullptr, false)));
    EXPECT_EQ(log, (ActionLog{"redo 7", "delete 7"}));
    EXPECT_FALSE(History().IsStepOpen());
    EXPECT_EQ(History().GetStepCount(), 2);
    EXPECT_EQ(History().GetRedoCount(), 1);
    EXPECT_TRUE(doc.Redo(cursor));
    EXPECT_FALSE(doc.DoAction(nullptr));
}

TEST_F(UndoHistoryTest, StepNamesFromTheStringTable)
{
    struct Case {
        const char* what;
        void (*close)(CMapDocument&);
        const char* name;
    };
    const Case cases[] = {
        {"id", [](CMapDocument& d) { d.CloseUndoStep(IDS_DELETE_SYSTEMS); }, "Delete Systems"},
        {"text and id", [](CMapDocument& d) { d.CloseUndoStepTextAndId("Line", IDS_INSERT_FROM_CLIPBOARD); },
         "Line Insert from clipboard"},
        {"two ids", [](CMapDocument& d) { d.CloseUndoStepIds(IDS_NOTES_ETC, IDS_INSERT); }, "Notes etc. Insert"},
        {"text", [](CMapDocument& d) { d.CloseUndoStepText("Fixed barline"); }, "Fixed barline"},
        {"type name and stretch", [](CMapDocument& d) { d.CloseUndoStepTextAndId("Group", IDS_STRETCH_MOVE); },
         "Group Stretch/move"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc.AddAction(MakeAction(1, log));
        c.close(doc);
        std::string name = "stale";
        ASSERT_TRUE(doc.GetUndoName(name));
        EXPECT_EQ(name, c.name);
        ASSERT_TRUE(doc.Undo(cursor));
        ASSERT_TRUE(doc.GetRedoName(name));
        EXPECT_EQ(name, c.name);
        ASSERT_TRUE(doc.Redo(cursor));
    }
}

TEST_F(UndoHistoryTest, NameQueriesCountFromTheCurrentPosition)
{
    for (int i = 1; i <= 5; ++i)
        Command(i, "S" + std::to_string(i));
    ASSERT_TRUE(doc.Undo(cursor));
    ASSERT_TRUE(doc.Undo(cursor));
    // Three to undo (S3 next), two to redo (S4 next).
    EXPECT_EQ(History().GetUndoCount(), 3);
    EXPECT_EQ(History().GetRedoCount(), 2);

    struct Query {
        bool undo;
        int i;
        const char* name;  // null: no such step
    };
    const Query queries[] = {
        {true, 0, "S3"}, {true, 1, "S2"}, {true, 2, "S1"}, {true, 3, nullptr}, {true, -1, nullptr},
        {false, 0, "S4"}, {false, 1, "S5"}, {false, 2, nullptr}, {false, -1, nullptr},
    };
    for (const Query& q : queries) {
        SCOPED_TRACE((q.undo ? "undo " : "redo ") + std::to_string(q.i));
        std::string name = "stale";
        const bool found = q.undo ? History().GetUndoNameAt(q.i, name) : History().GetRedoNameAt(q.i, name);
        EXPECT_EQ(found, q.name != nullptr);
        EXPECT_EQ(name, q.name ? q.name : "");
    }

    // An empty history names nothing and empties the out name.
    doc.ClearUndo();
    std::string name = "stale";
    EXPECT_FALSE(doc.GetUndoName(name));
    EXPECT_EQ(name, "");
    name = "stale";
    EXPECT_FALSE(doc.GetRedoName(name));
    EXPECT_EQ(name, "");
    EXPECT_EQ(History().GetUndoCount(), 0);
    EXPECT_EQ(History().GetRedoCount(), 0);
}

TEST_F(UndoHistoryTest, WhileAStepIsOpenOnlyClosedStepsCountAndUndoRefuses)
{
    Command(1, "A");
    Command(2, "B");
    ++applied;
    doc.AddAction(MakeAction(3, log, &applied));  // a drag keeps this open
    doc.SetModifiedFlag(false);
    log.clear();

    std::string name;
    ASSERT_TRUE(doc.GetUndoName(name));
    EXPECT_EQ(name, "B");
    EXPECT_EQ(History().GetUndoCount(), 2);
    EXPECT_EQ(History().GetRedoCount(), 0);
    EXPECT_FALSE(doc.GetRedoName(name));
    EXPECT_FALSE(History().GetRedoNameAt(0, name));

    EXPECT_FALSE(doc.Undo(cursor));
    EXPECT_FALSE(doc.Redo(cursor));
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(History().GetCurrentIndex(), 2);

    // The drag goes on and ends; the history is whole.
    ++applied;
    doc.AddAction(MakeAction(4, log, &applied));
    doc.CloseUndoStepText("C");
    EXPECT_EQ(History().GetStepCount(), 3);
    EXPECT_EQ(History().GetStep(2).GetActionCount(), 2);
    while (doc.Undo(cursor)) {
    }
    EXPECT_EQ(applied, 0);
    EXPECT_FALSE(doc.IsModified());
    while (doc.Redo(cursor)) {
    }
    EXPECT_EQ(applied, 4);
}

TEST_F(UndoHistoryTest, ClosingTwiceOrClearingAnOpenStepKeepsTheHistoryConsistent)
{
    Command(1, "A");
    doc.CloseUndoStepText("again");  // nothing open: nothing renamed
    std::string name;
    ASSERT_TRUE(doc.GetUndoName(name));
    EXPECT_EQ(name, "A");

    doc.AddAction(MakeAction(2, log));
    doc.ClearUndo();
    EXPECT_FALSE(History().IsStepOpen());
    EXPECT_EQ(History().GetStepCount(), 0);
    EXPECT_EQ(Count("delete 2"), 1);

    // The command goes on after the clearing: its next action opens a new
    // step at the start of the empty history.
    doc.AddAction(MakeAction(3, log));
    doc.CloseUndoStepText("B");
    EXPECT_EQ(History().GetStepCount(), 1);
    EXPECT_EQ(History().GetCurrentIndex(), 1);
    ASSERT_TRUE(doc.Undo(cursor));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(doc.Undo(cursor));

    // A null action opens nothing.
    EXPECT_TRUE(doc.AddAction(nullptr));
    EXPECT_FALSE(History().IsStepOpen());
}

TEST_F(UndoHistoryTest, ClearingForgetsDroppedStepsAndLeavesTheFlag)
{
    doc.GetUndoManager().SetLimit(1);
    Command(1, "A");
    Command(2, "B");
    ASSERT_EQ(History().GetDroppedCount(), 1);
    doc.ClearUndo();
    EXPECT_EQ(History().GetDroppedCount(), 0);
    EXPECT_TRUE(doc.IsModified());  // clearing is not saving

    Command(3, "C");
    ASSERT_TRUE(doc.Undo(cursor));
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(UndoHistoryTest, ActionsAreDeletedInTheOrderTheyWereMade)
{
    for (int id = 1; id <= 3; ++id)
        doc.AddAction(MakeAction(id, log));
    doc.CloseUndoStepText("A");
    doc.AddAction(MakeAction(4, log));
    doc.CloseUndoStepText("B");
    log.clear();
    doc.ClearUndo();
    // Newest step first; inside a step, first action first.
    EXPECT_EQ(log, (ActionLog{"delete 4", "delete 1", "delete 2", "delete 3"}));
}

// An action that, while it is being undone or redone, does what only a
// command may do.
class CMeddlingAction : public CUndoAction {
public:
    explicit CMeddlingAction(std::function<void()> meddle) : m_meddle(std::move(meddle)) {}
    bool Redo(ScoreAddress&, bool) override
    {
        if (m_armed)
            m_meddle();
        m_armed = true;  // not on the first run
        return true;
    }

private:
    std::function<void()> m_meddle;
    bool m_armed = false;
};

TEST_F(UndoHistoryTest, ActionsCannotChangeTheHistoryWhileItReplaysThem)
{
    Command(1, "A");
    bool recorded = true, ran = true, nested = true;
    doc.DoAction(std::make_unique<CMeddlingAction>([&] {
        recorded = doc.AddAction(MakeAction(8, log));
        ran = doc.DoAction(MakeAction(9, log));
        nested = doc.Undo(cursor) || doc.Redo(cursor);
        doc.CloseUndoStepText("inner");
    }));
    doc.CloseUndoStepText("B");
    log.clear();

    ASSERT_TRUE(doc.Undo(cursor));
    EXPECT_FALSE(recorded);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(nested);
    // The refused actions were deleted unrun; A was not undone by the nested
    // call.
    EXPECT_EQ(log, (ActionLog{"delete 8", "delete 9"}));
    EXPECT_EQ(History().GetStepCount(), 2);
    EXPECT_EQ(History().GetCurrentIndex(), 1);
    std::string name;
    ASSERT_TRUE(doc.GetRedoName(name));
    EXPECT_EQ(name, "B");
    EXPECT_TRUE(doc.Redo(cursor));
    EXPECT_EQ(History().GetCurrentIndex(), 2);
}

TEST_F(UndoHistoryTest, ClearingOrLimitingDuringAReplayWaitsForItsEnd)
{
    Command(1, "A");
    doc.DoAction(std::make_unique<CMeddlingAction>([&] { doc.ClearUndo(); }));
    doc.CloseUndoStepText("B");
    ASSERT_TRUE(doc.Undo(cursor));
    EXPECT_EQ(History().GetStepCount(), 0);
    EXPECT_EQ(History().GetCurrentIndex(), 0);

    Command(2, "C");
    Command(3, "D");
    doc.DoAction(std::make_unique<CMeddlingAction>([&] { doc.GetUndoManager().SetLimit(1); }));
    doc.CloseUndoStepText("E");
    ASSERT_TRUE(doc.Undo(cursor));  // C D | E, then the limit: E alone
    EXPECT_EQ(History().GetLimit(), 1);
    EXPECT_EQ(History().GetStepCount(), 1);
    EXPECT_EQ(History().GetDroppedCount(), 2);
    std::string name;
    ASSERT_TRUE(doc.GetRedoName(name));
    EXPECT_EQ(name, "E");
}

TEST(UndoDepthTest, NewHistoriesTakeTheApplicationsUndoDepth)
{
    CMainApp app;
    app.m_nUndoDepth = 3;
    CNoPrinterSource noPrinter;
    ScopedPrinterSource printer(noPrinter);
    ActionLog log;
    CMapDocument doc;
    EXPECT_EQ(doc.GetUndoManager().GetLimit(), 3);
    for (int i = 1; i <= 5; ++i) {
        doc.AddAction(MakeAction(i, log));
        doc.CloseUndoStepText("S");
    }
    EXPECT_EQ(doc.GetUndoManager().GetStepCount(), 3);
    EXPECT_EQ(doc.GetUndoManager().GetDroppedCount(), 2);
}

}  // namespace

namespace {

// An action that holds what the document holds, or not.
class CSameStateAction : public CUndoAction {
public:
    explicit CSameStateAction(bool same) : m_same(same) {}
    bool Redo(ScoreAddress&, bool) override { return true; }
    bool ChangesNothing() const override { return m_same; }

private:
    bool m_same;
};

}  // namespace

// A command whose actions all hold the document's own state (a sheet
// answered OK as it opened) records no step and leaves the mark as it was;
// one real change among them records the whole step.
TEST_F(UndoHistoryTest, AStepThatChangesNothingIsNotRecordedNorMarksTheDocument)
{
    doc.AddAction(std::make_unique<CSameStateAction>(true));
    doc.AddAction(std::make_unique<CSameStateAction>(true));
    doc.CloseUndoStepText("Nothing");
    EXPECT_EQ(History().GetStepCount(), 0);
    EXPECT_FALSE(History().IsStepOpen());
    EXPECT_FALSE(doc.IsModified());

    Command(1, "Real");
    ASSERT_TRUE(doc.Undo(cursor));
    EXPECT_FALSE(doc.IsModified());
    doc.AddAction(std::make_unique<CSameStateAction>(true));
    doc.CloseUndoStepText("Nothing");
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(History().GetCurrentIndex(), 0);
    // The document is as the step found it: "Real" can still be redone.
    std::string redo;
    ASSERT_TRUE(doc.GetRedoName(redo));
    EXPECT_EQ(redo, "Real");
    EXPECT_EQ(Count("delete 1"), 0);

    doc.AddAction(std::make_unique<CSameStateAction>(true));
    doc.AddAction(std::make_unique<CSameStateAction>(false));
    doc.CloseUndoStepText("Mixed");
    EXPECT_EQ(History().GetStepCount(), 1);
    EXPECT_TRUE(doc.IsModified());
    std::string name;
    ASSERT_TRUE(doc.GetUndoName(name));
    EXPECT_EQ(name, "Mixed");
}
