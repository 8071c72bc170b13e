// Undo brings the score back as it was, laid out for what it holds, with a
// modified mark that says so; a command that changes nothing leaves both
// the history and the mark alone. Driven in the started program as a user
// drives it: keys as the window system sends them, the real dialogs
// answered through the modal runner.
#include "RunningProgram.h"
#include "WindowSystemKeys.h"

#include "dialogs/PropertyPageX.h"
#include "dialogs/PropertySheetX.h"
#include "dialogs/format/DimensionsPage.h"
#include "dialogs/undo/UndoStepsDialog.h"
#include "document/Score.h"
#include "document/UndoManager.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/templates/TemplateSystem.h"
#include "resources/CommandIds.h"
#include "shell/frame/CommandManager.h"
#include "tests/document/ScoreTestSupport.h"
#include "views/layout/LayoutView.h"
#include "views/score/ScoreView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

#include <string>
#include <vector>

namespace {

class FirstState : public RunningProgram {
protected:
    void SetUp() override
    {
        RunningProgram::SetUp();
        if (HasFatalFailure())
            return;
        ShowFrame();
        GetMainApp().m_pszPitchLetters = "CDEFGAHQWRT";
        GetMainApp().m_bChordMode = false;
        GetMainApp().m_bMouseEntry = false;
        ASSERT_NE(View(), nullptr);
        score = View()->GetScore();
        ASSERT_NE(score, nullptr);
    }

    ScoreView* View()
    {
        auto* view = dynamic_cast<ScoreView*>(frame->FindActiveView());
        if (view) {
            frame->activateWindow();
            view->setFocus();
            QApplication::processEvents();
        }
        return view;
    }

    // As the window system delivers a key to the keyboard's widget.
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString())
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        DeliverKey(target, key, modifiers, text);
        Settle();
    }
    void Type(const std::string& letters)
    {
        for (char c : letters)
            Press(Qt::Key_A + (c - 'a'), Qt::NoModifier, QString(QChar(c)));
    }
    void Settle()
    {
        for (int i = 0; score && i < 1000 && score->OnIdle(); ++i) {
        }
        QApplication::processEvents();
    }

    std::vector<uint8_t> Bytes()
    {
        score->SetActiveSystem(-1, 0);
        return ScoreBytes(*score);
    }

    // Where the systems and their staves stand.
    std::vector<int> Placement() const
    {
        std::vector<int> at;
        for (int n = 0; n < score->GetSystemCount(); ++n) {
            const CSystem* system = score->GetSystem(n);
            at.push_back(system->GetOrigin().y);
            at.push_back(system->GetHeight());
            for (int i = 0; i < system->GetStaffCount(); ++i)
                at.push_back(system->GetStaff(i)->GetY());
        }
        return at;
    }

    // Undoes every step left through Edit/Undo/Redo steps, choosing the
    // undo list's last line.
    void UndoEverythingThroughTheDialog()
    {
        SetModalRunner([](QDialog& d) {
            auto& dialog = dynamic_cast<CUndoStepsDialog&>(d);
            auto* list = dialog.GetDlgItemAs<QListWidget>(CUndoStepsDialog::IdUndoList);
            list->setCurrentRow(list->count() - 1);
            return int(IDOK);
        });
        ASSERT_TRUE(frame->Commands().Execute(ID_EDIT_UNDO_STEPS));
        SetModalRunner({});
        Settle();
    }

    Score* score = nullptr;
};

}  // namespace

// New score, "cdef", Ctrl+D, Del: no system is left; Return (Edit/Split
// system) makes the first one, and undoing every step gives the first
// score back, unmodified.
TEST_F(FirstState, SplitInAScoreWithoutSystemsUndoesToTheFirstState)
{
    const std::vector<uint8_t> first = Bytes();
    ASSERT_FALSE(score->IsModified());
    Type("cdef");
    Press(Qt::Key_D, Qt::ControlModifier);
    Press(Qt::Key_Delete);
    ASSERT_EQ(score->GetSystemCount(), 0);
    const int steps = score->GetUndoManager().GetCurrentIndex();
    Press(Qt::Key_Return);
    ASSERT_EQ(score->GetSystemCount(), 1) << "the split makes the first system";
    EXPECT_EQ(score->GetUndoManager().GetCurrentIndex(), steps + 1) << "one step";

    // Its undo takes the system away again: the score has none, as before.
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(score->GetSystemCount(), 0);
    // Redo makes it again, and undo takes it away once more.
    ASSERT_TRUE(frame->Commands().Execute(ID_EDIT_REDO));
    Settle();
    EXPECT_EQ(score->GetSystemCount(), 1);
    ASSERT_TRUE(frame->Commands().Execute(ID_EDIT_UNDO));
    Settle();
    EXPECT_EQ(score->GetSystemCount(), 0);

    UndoEverythingThroughTheDialog();
    EXPECT_EQ(score->GetUndoManager().GetCurrentIndex(), 0);
    EXPECT_TRUE(Bytes() == first) << "the score as it was made";
    EXPECT_FALSE(score->IsModified());
}

// A template change made in the template-system sheets, undone and redone
// in the score view: the staves stand where a fresh layout of the restored
// template puts them.
TEST_F(FirstState, UndoAndRedoOfATemplateChangeLayTheSystemsOutAgain)
{
    Type("cdefgah");
    const std::vector<int> before = Placement();
    const bool modified = score->IsModified();
    ASSERT_TRUE(frame->Commands().Execute(ID_VIEW_TEMPLATE_SYSTEM));
    QApplication::processEvents();
    ASSERT_NE(dynamic_cast<CLayoutView*>(frame->FindActiveView()), nullptr);
    const int gap = score->GetTemplate().m_nNormalLine;
    const int wider = gap + 60;
    SetModalRunner([wider](QDialog& d) {
        auto& sheet = dynamic_cast<CPropertySheetX&>(d);
        for (int i = 0; sheet.GetPage(i); ++i)
            if (auto* page = dynamic_cast<CDlgPageDist*>(sheet.GetPage(i))) {
                sheet.SetActivePage(i);
                page->GetDlgItemAs<QLineEdit>(1305)->setText(
                    QString::fromStdString(CDlgPageDist::FormatStaveSize(wider)));
            }
        return int(IDOK);
    });
    ASSERT_TRUE(frame->Commands().Execute(ID_TEMPLATE_LAYOUT));
    SetModalRunner({});
    ASSERT_EQ(score->GetTemplate().m_nNormalLine, wider);
    ASSERT_TRUE(frame->Commands().Execute(ID_TEMPLATE_EXIT));
    QApplication::processEvents();
    ASSERT_NE(View(), nullptr);
    Settle();
    const std::vector<int> changed = Placement();
    ASSERT_NE(changed, before) << "a wider gap moves the staves";

    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(score->GetTemplate().m_nNormalLine, gap);
    EXPECT_EQ(Placement(), before) << "the staves stand as before the change";
    EXPECT_EQ(score->IsModified(), modified);
    ASSERT_TRUE(frame->Commands().Execute(ID_EDIT_REDO));
    Settle();
    EXPECT_EQ(score->GetTemplate().m_nNormalLine, wider);
    EXPECT_EQ(Placement(), changed);
    EXPECT_TRUE(score->IsModified());
}

namespace {

struct SheetCase {
    bool templateWindow;
    unsigned id;
    const char* name;
};

// The sheets and dialogs that edit what is there, each answered OK as it
// opened.
const SheetCase UnchangedSheets[] = {
    {false, ID_SIGNS_BUTTON, "Insert/Clef, key, barline"},
    {false, ID_INSERT_SIGNS, "Insert/Clef, Key, Time signature"},
    {false, ID_INSERT_KEY, "Insert/Key signature"},
    {false, ID_INSERT_TIME, "Insert/Time signature"},
    {false, ID_FORMAT_SCORE, "Format/Score"},
    {false, ID_FORMAT_SYSTEM, "Format/System"},
    {false, ID_FORMAT_STAVE, "Format/Stave"},
    {false, ID_FORMAT_VOICE, "Format/Voices"},
    {false, ID_FILE_INFO, "File/Info"},
    {true, ID_TEMPLATE_NAMES, "Template System/Names"},
    {true, ID_TEMPLATE_LAYOUT, "Template System/Layout, space"},
    {true, ID_TEMPLATE_STAVES, "Template System/Staves"},
    {true, ID_TEMPLATE_CLEFS, "Template System/Clefs"},
    {true, ID_TEMPLATE_SOUND, "Template System/Sound"},
    {true, ID_TEMPLATE_BRACKETS, "Template System/Brackets, barlines"},
};

}  // namespace

// OK on a sheet whose controls nobody touched records no step and leaves the
// modified mark as it was: on a fresh score, on a changed one, and on one
// whose every step was undone (the cursor back at the start).
TEST_F(FirstState, OkWithNothingChangedRecordsNoStepAndLeavesTheMark)
{
    for (int state : {0, 1, 2}) {
        if (state == 1) {
            ASSERT_NE(View(), nullptr);
            Type("cdef");
        }
        if (state == 2) {
            ASSERT_NE(View(), nullptr);
            UndoEverythingThroughTheDialog();
            ASSERT_FALSE(score->IsModified());
        }
        for (const SheetCase& c : UnchangedSheets) {
            const bool inTemplate = dynamic_cast<CLayoutView*>(frame->FindActiveView()) != nullptr;
            if (c.templateWindow != inTemplate) {
                ASSERT_TRUE(frame->Commands().Execute(c.templateWindow ? ID_VIEW_TEMPLATE_SYSTEM : ID_TEMPLATE_EXIT));
                QApplication::processEvents();
            }
            const int steps = score->GetUndoManager().GetStepCount();
            const int current = score->GetUndoManager().GetCurrentIndex();
            const bool modified = score->IsModified();
            const std::vector<uint8_t> before = Bytes();
            bool ran = false;
            SetModalRunner([&ran](QDialog&) {
                ran = true;
                return int(IDOK);
            });
            frame->Commands().UpdateCommand(c.id);
            ASSERT_TRUE(frame->Commands().Execute(c.id)) << c.name;
            SetModalRunner({});
            Settle();
            EXPECT_TRUE(ran) << c.name << " opened no dialog";
            // No step added (a new command cuts the redo steps all the same).
            EXPECT_LE(score->GetUndoManager().GetStepCount(), steps) << c.name << ", state " << state;
            EXPECT_EQ(score->GetUndoManager().GetCurrentIndex(), current) << c.name;
            EXPECT_EQ(score->IsModified(), modified) << c.name << ", state " << state;
            EXPECT_TRUE(Bytes() == before) << c.name << " changed the score";
        }
        if (dynamic_cast<CLayoutView*>(frame->FindActiveView())) {
            ASSERT_TRUE(frame->Commands().Execute(ID_TEMPLATE_EXIT));
            QApplication::processEvents();
        }
    }
}
