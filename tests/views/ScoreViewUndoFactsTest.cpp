// The selection facts after Undo, Redo and the undo-steps dialog: whatever
// the step put back, the menu states read the same facts a new selection
// of the same music would give.
#include "dialogs/ModalRunner.h"
#include "dialogs/undo/UndoStepsDialog.h"
#include "resources/CommandIds.h"
#include "tests/views/NoteEntryFixture.h"
#include "views/score/SelectionFacts.h"

#include <QListWidget>

#include <string>

namespace {

// The command run on four typed notes.
enum class Command { BassClefBeforeANote, StaccatoOnTwoNotes, DeleteTwoMarkedNotes, AnotherTypedNote };

struct FactsCase {
    const char* name;
    Command command;
};

// An element index of the voice: the first note plus n.
int Note(const CVoice& voice, int n)
{
    for (int i = 0; i < voice.GetCount(); ++i)
        if (voice.GetAt(i)->IsChord())
            return i + n;
    return n;
}

class ScoreViewUndoFacts : public NoteEntryTest, public ::testing::WithParamInterface<FactsCase> {
protected:
    void TearDown() override
    {
        SetModalRunner({});
        NoteEntryTest::TearDown();
    }
    CSelectionFacts FreshFold() const
    {
        CSelectionFacts facts;
        facts.Fold(view->GetSelection(), *score, GetMainApp().m_nHotkey);
        return facts;
    }
    void ExpectFreshFacts(const char* when)
    {
        const CSelectionFacts fresh = FreshFold();
        EXPECT_TRUE(view->GetSelectionFacts() == fresh) << when;
        // What the menus make of them: the clef keys only without notes or
        // rests in the range.
        for (unsigned id : {ID_TREBLE_CLEF, ID_BASS_CLEF}) {
            bool enabled = false;
            ASSERT_TRUE(view->GetSignCommandState(id, enabled));
            EXPECT_EQ(enabled, fresh.duration == 0) << when << ", command " << id;
        }
    }
    void UndoStepsDialog(bool redo)
    {
        SetModalRunner([redo](QDialog& d) {
            auto& dialog = static_cast<CUndoStepsDialog&>(d);
            dialog.GetDlgItemAs<QListWidget>(redo ? CUndoStepsDialog::IdRedoList : CUndoStepsDialog::IdUndoList)
                ->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
            return IDOK;
        });
        view->OnCommand(ID_EDIT_UNDO_STEPS);
        SetModalRunner({});
    }
    void Run(Command command)
    {
        switch (command) {
        case Command::BassClefBeforeANote: {
            // The undo puts the step's own selection back.
            const int at = Note(*Voice(), 1);
            Select(view, at, at);
            view->OnCommand(ID_BASS_CLEF);
            break;
        }
        case Command::StaccatoOnTwoNotes: {
            const int at = Note(*Voice(), 0);
            Select(view, at, at + 2);
            view->OnCommand(ID_TOGGLE_STACCATO);
            break;
        }
        case Command::DeleteTwoMarkedNotes: {
            const int at = Note(*Voice(), 1);
            Select(view, at, at + 2);
            view->OnKeyDown(VK_DELETE, 1, 0);
            break;
        }
        case Command::AnotherTypedNote: Type("g"); break;
        }
    }
};

}  // namespace

TEST_P(ScoreViewUndoFacts, UndoRedoAndTheStepsDialogEndWithAFreshFold)
{
    Type("cdef");
    Run(GetParam().command);
    ASSERT_GE(score->GetUndoManager().GetUndoCount(), 1);
    ExpectFreshFacts("after the command");

    view->OnEditUndo();
    ExpectFreshFacts("after Undo");
    view->OnEditRedo();
    ExpectFreshFacts("after Redo");
    UndoStepsDialog(false);
    ExpectFreshFacts("after the dialog's undo");
    UndoStepsDialog(true);
    ExpectFreshFacts("after the dialog's redo");
}

std::string CaseName(const ::testing::TestParamInfo<FactsCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Commands, ScoreViewUndoFacts,
                         ::testing::Values(FactsCase{"BassClefBeforeANote", Command::BassClefBeforeANote},
                                           FactsCase{"StaccatoOnTwoNotes", Command::StaccatoOnTwoNotes},
                                           FactsCase{"DeleteTwoMarkedNotes", Command::DeleteTwoMarkedNotes},
                                           FactsCase{"AnotherTypedNote", Command::AnotherTypedNote}),
                         CaseName);
