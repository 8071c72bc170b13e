// The undo steps dialog: the numbered lines of both lists, a choice that
// marks its line and every line above it, one list's choice clearing the
// other's, a list that gets the focus choosing its first line as a click
// would, and OK without a choice.
#include "dialogs/ModalRunner.h"
#include "dialogs/undo/UndoStepsDialog.h"
#include "platform/text/Cp1252.h"
#include "platform/ui/MessageBox.h"
#include "shell/core/MainApp.h"
#include "tests/dialogs/DialogLayoutCheck.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Fixture around one dialog with three undo names and two redo names, the nearest step first in
// both lists. Run hands control to a script in place of the modal loop; the script works on the
// member dialog through List and Marked, and m_nSteps holds the choice, positive for undo and
// negative for redo.
class UndoStepsDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        dialog.m_undoNames = {"Insert note", "Delete", "Transposition"};
        dialog.m_redoNames = {"Insert rest", "Notes etc. Insert"};
    }
    void TearDown() override { SetModalRunner({}); }

    int Run(std::function<int()> script)
    {
        // The runner ignores the dialog it is given, because the scripts reach the member
        // directly. Run therefore serves only that one dialog.
        SetModalRunner([script](QDialog&) { return script(); });
        return dialog.DoModal();
    }
    // The lists are there only once the dialog is created, so this is called from a script or
    // after Create.
    QListWidget* List(bool redo) const
    {
        return dialog.GetDlgItemAs<QListWidget>(redo ? CUndoStepsDialog::IdRedoList : CUndoStepsDialog::IdUndoList);
    }
    std::vector<std::string> Lines(bool redo) const
    {
        std::vector<std::string> lines;
        for (int i = 0; i < List(redo)->count(); ++i)
            lines.push_back(ToCp1252(List(redo)->item(i)->text()));
        return lines;
    }
    // Which lines the list draws marked, from the pixels of its rows.
    std::vector<bool> Marked(bool redo) const
    {
        QListWidget* list = List(redo);
        const QImage image = list->viewport()->grab().toImage();
        const QColor highlight = list->palette().color(QPalette::Highlight);
        std::vector<bool> marked;
        for (int i = 0; i < list->count(); ++i) {
            const QRect r = list->visualItemRect(list->item(i));
            // Samples near the right edge at half height, where short lines leave the background
            // free. The colour must equal the highlight exactly.
            marked.push_back(image.pixelColor(r.right() - 2, r.center().y()) == highlight);
        }
        return marked;
    }

    CMainApp app;
    CUndoStepsDialog dialog;
};

// Numbers go on from the steps already dropped. With 5 dropped and 3 undo names the first undo
// line is 5 + 3 = 8, the lines below count down to 6, and the redo list continues with 9 and 10.
// The number is padded to five places, so "10" has one space less in front than "9".
TEST_F(UndoStepsDialog, ListsCountEveryStepSinceTheHistoryBegan)
{
    struct Case {
        int dropped;
        std::vector<std::string> undo, redo;
    };
    const Case cases[] = {
        {0, {"    3. Insert note", "    2. Delete", "    1. Transposition"},
         {"    4. Insert rest", "    5. Notes etc. Insert"}},
        {5, {"    8. Insert note", "    7. Delete", "    6. Transposition"},
         {"    9. Insert rest", "   10. Notes etc. Insert"}},
    };
    for (const Case& c : cases) {
        // Each case gets a new dialog, since the names and the dropped count have to be in place
        // before Create fills the lists.
        CUndoStepsDialog d;
        d.m_nDropped = c.dropped;
        d.m_undoNames = dialog.m_undoNames;
        d.m_redoNames = dialog.m_redoNames;
        ASSERT_TRUE(d.Create());
        std::vector<std::string> undo, redo;
        for (int i = 0; i < d.GetDlgItemAs<QListWidget>(CUndoStepsDialog::IdUndoList)->count(); ++i)
            undo.push_back(ToCp1252(d.GetDlgItemAs<QListWidget>(CUndoStepsDialog::IdUndoList)->item(i)->text()));
        for (int i = 0; i < d.GetDlgItemAs<QListWidget>(CUndoStepsDialog::IdRedoList)->count(); ++i)
            redo.push_back(ToCp1252(d.GetDlgItemAs<QListWidget>(CUndoStepsDialog::IdRedoList)->item(i)->text()));
        EXPECT_EQ(undo, c.undo) << c.dropped;
        EXPECT_EQ(redo, c.redo) << c.dropped;
    }
}

TEST_F(UndoStepsDialog, AChoiceMarksItsLineAndTheLinesAboveAndClearsTheOtherList)
{
    const int result = Run([&] {
        dialog.show();
        // Nothing is chosen at the start; the focus is on OK.
        EXPECT_EQ(Marked(false), (std::vector<bool>{false, false, false}));
        EXPECT_EQ(dialog.focusWidget(), dialog.GetDlgItem(IDC_OK));
        List(true)->setCurrentRow(1, QItemSelectionModel::ClearAndSelect);
        // The count is the row plus one, negative for redo: row 1 of the redo list gives -2, and
        // the same row of the undo list gives 2 below.
        EXPECT_EQ(dialog.m_nSteps, -2);
        EXPECT_EQ(Marked(true), (std::vector<bool>{true, true}));
        List(false)->setCurrentRow(1, QItemSelectionModel::ClearAndSelect);
        EXPECT_EQ(dialog.m_nSteps, 2);
        EXPECT_EQ(Marked(false), (std::vector<bool>{true, true, false}));
        EXPECT_EQ(Marked(true), (std::vector<bool>{false, false}));
        return IDOK;
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_nSteps, 2);
}

TEST_F(UndoStepsDialog, AListThatGetsTheFocusCountsTheFirstLineItChooses)
{
    Run([&] {
        dialog.show();
        // Qt gives widgets focus events only in the active window, and the lists choose their
        // first line on such an event.
        dialog.activateWindow();
        List(true)->setCurrentRow(2 - 1, QItemSelectionModel::ClearAndSelect);
        EXPECT_EQ(dialog.m_nSteps, -2);
        // Tabbing into the undo list marks its first line: OK then undoes
        // that one step, not the redo list's choice.
        List(false)->setFocus(Qt::TabFocusReason);
        // Activation and focus changes can still be waiting in the event queue, so they are
        // handled before the marks are read.
        QApplication::processEvents();
        EXPECT_EQ(Marked(false), (std::vector<bool>{true, false, false}));
        EXPECT_EQ(Marked(true), (std::vector<bool>{false, false}));
        EXPECT_EQ(dialog.m_nSteps, 1);
        List(true)->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        // -1 and not the earlier -2: the redo list starts again at its first line, as its old
        // choice was cleared when the undo list made one.
        EXPECT_EQ(dialog.m_nSteps, -1);
        return IDOK;
    });
}

TEST_F(UndoStepsDialog, OkWithoutAChoiceAndCancelDoNothing)
{
    EXPECT_EQ(Run([] { return IDOK; }), IDOK);
    // 0 stands for no choice, so OK alone asks for no step in either direction.
    EXPECT_EQ(dialog.m_nSteps, 0);
    CUndoStepsDialog other;
    other.m_undoNames = {"Insert note"};
    // Run is tied to the member dialog, so the second dialog gets a runner of its own. It selects
    // a line before cancelling, and DoModal still returns IDCANCEL.
    SetModalRunner([&](QDialog&) {
        other.GetDlgItemAs<QListWidget>(CUndoStepsDialog::IdUndoList)->setCurrentRow(0);
        return IDCANCEL;
    });
    EXPECT_EQ(other.DoModal(), IDCANCEL);
}

TEST_F(UndoStepsDialog, FilledDialogFitsAndIsDrawnForAPerson)
{
    // With 97 dropped and three undo names the top line is number 100, so the layout is checked
    // with three-digit numbers and long names.
    dialog.m_nDropped = 97;
    dialog.m_undoNames = {"Clef/key/time signature", "Notes etc. Insert from clipboard", "Score Information"};
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    // Row 1 is chosen so that the picture shows two marked lines and one plain one.
    List(false)->setCurrentRow(1, QItemSelectionModel::ClearAndSelect);
    for (const std::string& fault : DialogLayoutFaults(dialog))
        ADD_FAILURE() << fault;
    QDir().mkpath(MELVORA_TEST_OUTPUT_DIR);
    dialog.grab().save(QString(MELVORA_TEST_OUTPUT_DIR) + "/undo-steps-dialog.png");
}

}  // namespace
