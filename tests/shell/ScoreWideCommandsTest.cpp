// The score-wide commands in the started program: their keys reach them
// through the accelerators, and Extras/Part extraction offers each
// template's voices, keeps only the ticked ones in a new score and drops
// staves and systems left empty, leaves the source score as it was, and
// makes no document on Cancel.
#include "RunningProgram.h"

#include "dialogs/ModalRunner.h"
#include "dialogs/parts/PartExtractionDialog.h"
#include "dialogs/search/SearchPages.h"
#include "dialogs/undo/UndoStepsDialog.h"
#include "shell/frame/CommandManager.h"
#include "document/Score.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "platform/ui/MessageBox.h"
#include "shell/core/MainApp.h"
#include "shell/files/DocTemplate.h"
#include "shell/frame/MainFrame.h"
#include "shell/startup/AppShell.h"
#include "shell/startup/ProgramFolders.h"
#include "views/score/ScoreView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTreeWidget>

namespace {

// Each test starts the program itself, builds music directly in the new score's model, then gives
// a command. A modal runner stands in for the user at the dialogs that open, and TearDown in the
// base class removes it.
class ScoreWideCommands : public RunningProgram {
protected:
    // With StartedByTheTest, SetUp only creates the application object, so a test has to call
    // StartWith before it uses the frame or a view.
    ScoreWideCommands() : RunningProgram(StartAt::StartedByTheTest) {}
    // Voices as "system:staff(template)=voices,..." to compare scores.
    static std::string Shape(const Score& score)
    {
        std::string s;
        for (int n = 0; n < score.GetSystemCount(); ++n) {
            const CSystem* system = score.GetSystem(n);
            s += std::to_string(n) + ":";
            for (int i = 0; i < system->GetStaffCount(); ++i) {
                const CStaff* staff = system->GetStaff(i);
                s += "t" + std::to_string(staff->GetTemplateIndex()) + "=";
                for (int v = 0; v < staff->GetVoiceCount(); ++v)
                    s += std::to_string(staff->GetVoice(v)->GetCount()) + (v + 1 < staff->GetVoiceCount() ? "," : "");
                s += " ";
            }
        }
        return s;
    }
};

TEST_F(ScoreWideCommands, TheNewScoreKeepsTheTickedVoicesAndTheSourceStays)
{
    ASSERT_TRUE(StartWith({}));
    QApplication::processEvents();
    ScoreView* view = ActiveScoreView();
    ASSERT_TRUE(view);
    Score& source = *view->GetScore();
    ASSERT_GE(source.GetSystemCount(), 1);
    // System 0: its first staff with a second voice of two notes; system 1
    // a copy of it without the second voice.
    CSystem* first = source.GetSystem(0);
    CStaff* staff = first->GetStaff(0);
    staff->GetVoice(0)->InsertElement(new CChord(CDurationItem::Quarter, 0, 0));
    // The copy is taken after the note went into the first voice and before the second voice
    // exists. Cloning later would give system 1 two voices as well.
    CSystem* second = first->Clone();
    auto* voice = new CVoice(staff);
    voice->InsertElement(new CChord(CDurationItem::Quarter, 0, 2));
    voice->InsertElement(new CChord(CDurationItem::Quarter, 0, 4));
    staff->InsertVoiceAt(-1, voice);
    source.InsertSystemAt(1, second);
    for (CSystem* system : source.GetSystems())
        system->Format();
    source.LayoutPages(true);
    // Taken once the music is complete and laid out, so any later difference comes from the
    // extraction.
    const std::string before = Shape(source);
    const int templates = source.GetTemplateSystem().GetCount();
    const int documents = int(m_app->m_pScoreTemplate->GetDocuments().size());

    std::vector<uint16_t> offered;
    // The runner answers in place of a user while OnCommand runs. It copies the voice counts out
    // because they are checked after the command has returned, and the static_cast relies on part
    // extraction being the only dialog opened here.
    SetModalRunner([&](QDialog& d) {
        auto& dialog = static_cast<CPartExtractionDialog&>(d);
        offered = dialog.m_maxVoices;
        // Voice 1 of the first template only.
        QTreeWidgetItem* root = dialog.Tree()->topLevelItem(0);
        // The tree goes from the root to templates to voices, and voices start unticked, so one
        // toggle ticks just this one.
        dialog.Toggle(root->child(staff->GetTemplateIndex())->child(0));
        return IDOK;
    });
    bool enabled = false;
    ASSERT_TRUE(view->GetScoreCommandState(ID_PART_EXTRACTION, enabled));
    EXPECT_TRUE(enabled);
    view->OnCommand(ID_PART_EXTRACTION);
    ASSERT_EQ(int(offered.size()), templates);
    // System 0 has two voices on this staff and system 1 only one; the dialog offers the larger
    // number.
    EXPECT_EQ(offered[size_t(staff->GetTemplateIndex())], 2);

    const std::vector<Score*> docs = m_app->m_pScoreTemplate->GetDocuments();
    ASSERT_EQ(int(docs.size()), documents + 1);
    const Score& extract = *docs.back();
    EXPECT_EQ(Shape(source), before);
    const std::string t = "t" + std::to_string(staff->GetTemplateIndex()) + "=";
    // One staff per system and one count per staff: the unticked second voice is gone, and so are
    // staves of other templates. With template 0 and 2 elements in each first voice this is
    // "0:t0=2 1:t0=2 ".
    EXPECT_EQ(Shape(extract), "0:" + t + std::to_string(staff->GetVoice(0)->GetCount()) + " 1:" + t +
                                  std::to_string(second->GetStaff(0)->GetVoice(0)->GetCount()) + " ");

    // Cancel makes no document.
    SetModalRunner([](QDialog&) { return IDCANCEL; });
    // The count stays at documents + 1 because the score from the first extraction is still open.
    view->OnCommand(ID_PART_EXTRACTION);
    EXPECT_EQ(int(m_app->m_pScoreTemplate->GetDocuments().size()), documents + 1);
    // Nothing ticked: every staff and system goes, and the new score is
    // left empty rather than holding the old music.
    SetModalRunner([](QDialog&) { return IDOK; });
    view->OnCommand(ID_PART_EXTRACTION);
    ASSERT_EQ(int(m_app->m_pScoreTemplate->GetDocuments().size()), documents + 2);
    EXPECT_EQ(m_app->m_pScoreTemplate->GetDocuments().back()->GetSystemCount(), 0);
    EXPECT_EQ(Shape(source), before);
}

TEST_F(ScoreWideCommands, TheKeysOpenTheirDialogsThroughTheAccelerators)
{
    ASSERT_TRUE(StartWith({}));
    QApplication::processEvents();
    ScoreView* view = ActiveScoreView();
    ASSERT_TRUE(view);
    view->GetScore()->GetSystem(0)->GetStaff(0)->GetVoice(0)->InsertElement(
        new CChord(CDurationItem::Quarter, 0, 0));
    CCommandManager& commands = GetAppShell()->frame->Commands();
    std::string opened;
    // Records which dialog came up and cancels it, so no command goes further. The search sheet is
    // tested first, so that it is never recorded by a window title.
    SetModalRunner([&](QDialog& d) {
        if (dynamic_cast<CSearchSheet*>(&d))
            opened = "search";
        else if (auto* sheet = dynamic_cast<CPropertySheetX*>(&d))
            opened = sheet->GetWindowText();
        else if (dynamic_cast<CUndoStepsDialog*>(&d))
            opened = "undo steps";
        else
            opened = "other";
        return IDCANCEL;
    });
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        unsigned id;
        const char* dialog;  // none: no dialog
    } cases[] = {
        {Qt::Key_F, Qt::ControlModifier, ID_EDIT_SEARCH, "search"},
        {Qt::Key_I, Qt::ControlModifier, ID_FILE_INFO, "Score information"},
        {Qt::Key_F3, Qt::ShiftModifier, ID_EDIT_FIND_NEXT, ""},
        {Qt::Key_F9, Qt::NoModifier, ID_VIEW_REFRESH, ""},
    };
    for (const Case& c : cases) {
        // Without this, the dialog of the previous case could pass for one opened by this key.
        opened.clear();
        // Qt packs modifiers and key into one integer, so Ctrl+F is looked up as ControlModifier |
        // Key_F. This checks the table alone; the key event below goes the whole way to the
        // dialog.
        EXPECT_EQ(commands.AcceleratorCommand(QKeySequence(int(c.modifiers) | c.key)), c.id);
        EXPECT_TRUE(commands.UpdateCommand(c.id)) << c.id;
        QKeyEvent key(QEvent::KeyPress, c.key, c.modifiers);
        EXPECT_TRUE(commands.TranslateAccelerator(key)) << c.id;
        EXPECT_EQ(opened, c.dialog) << c.id;
    }
    // Undo steps and part extraction from their menu items.
    EXPECT_TRUE(commands.UpdateCommand(ID_PART_EXTRACTION));
    opened.clear();
    EXPECT_TRUE(commands.Execute(ID_PART_EXTRACTION));
    // The runner has no branch for the part extraction dialog, so "other" is its expected record.
    EXPECT_EQ(opened, "other");
}

}  // namespace
