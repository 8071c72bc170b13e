// Edit/Undo/Redo steps from the score view: the dialog gets the history's
// names, its choice undoes or redoes that many steps one by one, and the
// cursor stays inside the score.
#include "dialogs/ModalRunner.h"
#include "dialogs/undo/UndoStepsDialog.h"
#include "platform/ui/MessageBox.h"
#include "tests/views/NoteEntryFixture.h"

#include <QListWidget>

namespace {

class ScoreViewUndoSteps : public NoteEntryTest {
protected:
    void TearDown() override
    {
        SetModalRunner({});
        NoteEntryTest::TearDown();
    }
    int Chords() const
    {
        int n = 0;
        for (int i = 0; i < Voice()->GetCount(); ++i)
            n += Voice()->GetAt(i)->IsChord();
        return n;
    }
    // Runs the command with the dialog choosing row of the list (-1: none).
    void RunChoosing(bool redo, int row, int answer = IDOK)
    {
        SetModalRunner([&, redo, row, answer](QDialog& d) {
            auto& dialog = static_cast<CUndoStepsDialog&>(d);
            seenUndo = dialog.m_undoNames;
            seenRedo = dialog.m_redoNames;
            if (row >= 0)
                dialog.GetDlgItemAs<QListWidget>(redo ? CUndoStepsDialog::IdRedoList : CUndoStepsDialog::IdUndoList)
                    ->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
            return answer;
        });
        view->OnCommand(ID_EDIT_UNDO_STEPS);
    }
    std::vector<std::string> seenUndo, seenRedo;
    CMessageBoxRecorder messages;
};

TEST_F(ScoreViewUndoSteps, TheChosenNumberOfStepsIsUndoneAndRedone)
{
    Type("cdefg");
    ASSERT_EQ(Chords(), 5);
    bool enabled = false;
    ASSERT_TRUE(view->GetScoreCommandState(ID_EDIT_UNDO_STEPS, enabled));
    EXPECT_TRUE(enabled);

    RunChoosing(false, 2);
    EXPECT_EQ(seenUndo.size(), 5u);
    EXPECT_TRUE(seenRedo.empty());
    EXPECT_EQ(Chords(), 2);
    EXPECT_EQ(score->GetUndoManager().GetRedoCount(), 3);
    const ScoreAddress end = view->GetSelection().GetEnd();
    EXPECT_LE(end.element, Voice()->GetCount());
    EXPECT_EQ(view->GetSelection().GetAnchor(), end);

    RunChoosing(true, 1);
    EXPECT_EQ(seenRedo, (std::vector<std::string>{"Insert note", "Insert note", "Insert note"}));
    EXPECT_EQ(Chords(), 4);

    // Nothing chosen, or Cancel: nothing happens.
    RunChoosing(false, -1);
    RunChoosing(false, 3, IDCANCEL);
    EXPECT_EQ(Chords(), 4);
    EXPECT_TRUE(messages.Requests().empty());
}

}  // namespace
