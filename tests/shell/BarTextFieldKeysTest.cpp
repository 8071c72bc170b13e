// The text fields on the main window's bars (the zoom box, any combo box
// with an edit field) while the score is marked: their editing keys act on
// the field's text and leave the score alone; every other key of the
// accelerator table still reaches its command. The keys come as the window
// system sends them: first as a shortcut override, then as a key press.
#include "RunningProgram.h"
#include "WindowSystemKeys.h"

#include "document/Score.h"
#include "document/UndoManager.h"
#include "shell/frame/CmdTarget.h"
#include "shell/frame/CommandManager.h"
#include "shell/frame/FrameResources.h"
#include "resources/CommandIds.h"
#include "tests/document/ScoreTestSupport.h"
#include "views/score/ScoreView.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolBar>

#include <set>
#include <string>
#include <vector>

namespace {


class BarTextFields : public RunningProgram {
protected:
    void SetUp() override
    {
        RunningProgram::SetUp();
        if (HasFatalFailure())
            return;
        ShowFrame();
        view = dynamic_cast<ScoreView*>(frame->FindActiveView());
        ASSERT_NE(view, nullptr);
        frame->activateWindow();
        view->setFocus();
        QApplication::processEvents();
        GetMainApp().m_pszPitchLetters = "CDEFGAHQWRT";
        GetMainApp().m_bChordMode = false;
        GetMainApp().m_bMouseEntry = false;
        for (char c : std::string("cdef"))
            DeliverKey(view, Qt::Key_A + (c - 'a'), Qt::NoModifier, QString(QChar(c)));
        ASSERT_TRUE(frame->Commands().Execute(ID_MARK_ALL));
        Settle();
    }

    void Settle()
    {
        for (int i = 0; i < 1000 && view->GetScore()->OnIdle(); ++i) {
        }
        QApplication::processEvents();
    }

    // Every enabled text field on a shown bar of the main window.
    std::vector<QLineEdit*> BarFields() const
    {
        std::vector<QLineEdit*> fields;
        for (QLineEdit* edit : frame->findChildren<QLineEdit*>()) {
            bool onBar = false;
            for (QWidget* w = edit->parentWidget(); w && !onBar; w = w->parentWidget())
                onBar = qobject_cast<QToolBar*>(w) != nullptr;
            if (onBar && edit->isVisible() && edit->isEnabled() && !edit->isReadOnly())
                fields.push_back(edit);
        }
        return fields;
    }

    // Puts the focus into the field as a click would; the widget that holds
    // the keyboard then.
    QWidget* FocusField(QLineEdit* edit)
    {
        frame->activateWindow();
        QWidget* target = edit;
        if (auto* combo = qobject_cast<QComboBox*>(edit->parentWidget()))
            target = combo;
        target->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        return QApplication::focusWidget();
    }

    ScoreView* view = nullptr;
};

struct EditCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    // The field holds "150%" with the cursor behind the 5 and no selection,
    // or the whole text selected; the clipboard holds "25".
    bool selectAll;
    bool editFirst;  // a Del before the key, so that there is a step to undo
    const char* text;       // the field's text after the key
    int cursor;             // its cursor position after the key
    const char* selected;   // its selected text after the key
    const char* clipboard;  // the clipboard after the key
};

const EditCase EditCases[] = {
    {"Del", Qt::Key_Delete, Qt::NoModifier, false, false, "15%", 2, "", "25"},
    {"Backspace", Qt::Key_Backspace, Qt::NoModifier, false, false, "10%", 1, "", "25"},
    {"Home", Qt::Key_Home, Qt::NoModifier, false, false, "150%", 0, "", "25"},
    {"End", Qt::Key_End, Qt::NoModifier, false, false, "150%", 4, "", "25"},
    {"Left", Qt::Key_Left, Qt::NoModifier, false, false, "150%", 1, "", "25"},
    {"Right", Qt::Key_Right, Qt::NoModifier, false, false, "150%", 3, "", "25"},
    {"Shift+Home", Qt::Key_Home, Qt::ShiftModifier, false, false, "150%", 0, "15", "25"},
    {"Shift+End", Qt::Key_End, Qt::ShiftModifier, false, false, "150%", 4, "0%", "25"},
    {"Shift+Left", Qt::Key_Left, Qt::ShiftModifier, false, false, "150%", 1, "5", "25"},
    {"Shift+Right", Qt::Key_Right, Qt::ShiftModifier, false, false, "150%", 3, "0", "25"},
    {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, false, false, "150%", 4, "150%", "25"},
    {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, true, false, "150%", 4, "150%", "150%"},
    {"Ctrl+X", Qt::Key_X, Qt::ControlModifier, true, false, "", 0, "", "150%"},
    {"Ctrl+V", Qt::Key_V, Qt::ControlModifier, false, false, "15250%", 4, "", "25"},
    {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, false, true, "150%", 2, "", "25"},
    {"Ctrl+Backspace", Qt::Key_Backspace, Qt::ControlModifier, false, false, "0%", 0, "", "25"},
};

}  // namespace

TEST_F(BarTextFields, EditingKeysActOnTheFieldsTextAndLeaveTheMarkedScoreAlone)
{
    Score* score = view->GetScore();
    const std::vector<uint8_t> before = ScoreBytes(*score);
    const int steps = score->GetUndoManager().GetStepCount();
    const std::vector<QLineEdit*> fields = BarFields();
    ASSERT_FALSE(fields.empty()) << "the View bar's zoom box at least";
    for (QLineEdit* edit : fields) {
        const std::string field = edit->parentWidget()->objectName().toStdString();
        for (const EditCase& c : EditCases) {
            QWidget* focus = FocusField(edit);
            ASSERT_NE(focus, nullptr) << field;
            edit->setText(QStringLiteral("150%"));
            if (c.selectAll)
                edit->selectAll();
            else
                edit->setCursorPosition(2);
            QApplication::clipboard()->setText(QStringLiteral("25"));
            if (c.editFirst)
                DeliverKey(focus, Qt::Key_Delete, Qt::NoModifier);
            DeliverKey(focus, c.key, c.modifiers);
            EXPECT_EQ(edit->text().toStdString(), c.text) << field << ", " << c.name;
            EXPECT_EQ(edit->cursorPosition(), c.cursor) << field << ", " << c.name;
            EXPECT_EQ(edit->selectedText().toStdString(), c.selected) << field << ", " << c.name;
            EXPECT_EQ(QApplication::clipboard()->text().toStdString(), c.clipboard) << field << ", " << c.name;
            EXPECT_EQ(QApplication::focusWidget(), focus) << field << ", " << c.name;
            Settle();
            EXPECT_EQ(score->GetUndoManager().GetStepCount(), steps) << field << ", " << c.name;
            EXPECT_TRUE(ScoreBytes(*score) == before) << field << ", " << c.name << " changed the score";
        }
        // Leaving the field sets the zoom it holds: a valid one.
        edit->setText(QStringLiteral("100%"));
        view->setFocus();
        QApplication::processEvents();
    }
}

namespace {

// Takes every command of the table and only records it.
class CRecordingTarget : public CCmdTarget {
public:
    const Handler* FindHandler(unsigned) const override { return &m_record; }
    const UpdateHandler* FindUpdateHandler(unsigned) const override { return nullptr; }
    std::vector<unsigned> ran;

private:
    Handler m_record = [this](unsigned id) { ran.push_back(id); };
};

}  // namespace

// The other keys of the table go on to their commands with the focus in a
// field: the field keeps only its editing keys, and the zoom box also Enter,
// Escape, Tab and the Up and Down arrows (with Alt or Ctrl the box's list
// takes the arrows).
TEST_F(BarTextFields, EveryOtherKeyOfTheTableReachesItsCommand)
{
    // The platform's editing keys, which a text field keeps: the table's
    // commands on them wait until the focus is back in the score.
    std::set<std::string> fieldKeys;
    for (QKeySequence::StandardKey standard :
         {QKeySequence::Undo, QKeySequence::Redo, QKeySequence::Cut, QKeySequence::Copy, QKeySequence::Paste,
          QKeySequence::SelectAll, QKeySequence::Delete, QKeySequence::Backspace, QKeySequence::MoveToNextChar,
          QKeySequence::MoveToPreviousChar, QKeySequence::MoveToNextWord, QKeySequence::MoveToPreviousWord,
          QKeySequence::MoveToStartOfLine, QKeySequence::MoveToEndOfLine, QKeySequence::SelectNextChar,
          QKeySequence::SelectPreviousChar, QKeySequence::SelectNextWord, QKeySequence::SelectPreviousWord,
          QKeySequence::SelectStartOfLine, QKeySequence::SelectEndOfLine, QKeySequence::DeleteStartOfWord,
          QKeySequence::DeleteEndOfWord})
        for (const QKeySequence& key : QKeySequence::keyBindings(standard))
            fieldKeys.insert(key.toString(QKeySequence::PortableText).toStdString());
    // The zoom box's own keys, with any modifier.
    const std::set<int> boxKeys = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Tab, Qt::Key_Up, Qt::Key_Down};
    CRecordingTarget recorder;
    const CCommandManager::Chain chain = frame->Commands().GetChain();
    frame->Commands().SetChain([&recorder] { return std::vector<CCmdTarget*>{&recorder}; });
    const std::vector<QLineEdit*> fields = BarFields();
    ASSERT_FALSE(fields.empty());
    for (QLineEdit* edit : fields) {
        const std::string field = edit->parentWidget()->objectName().toStdString();
        for (const CAccelEntry& a : FrameResources::Accelerators(frame->MenuResource())) {
            const QKeySequence sequence(QString::fromLatin1(a.key));
            const std::string name = sequence.toString(QKeySequence::PortableText).toStdString();
            QWidget* focus = FocusField(edit);
            edit->setText(QStringLiteral("150%"));
            edit->setCursorPosition(2);
            recorder.ran.clear();
            const QKeyCombination combination = sequence[0];
            DeliverKey(focus, int(combination.key()), combination.keyboardModifiers());
            // The view's own keys (Insert, Scroll Lock) are no accelerators:
            // they reach the view when it has the focus.
            if (CCommandManager::IsViewKey(sequence))
                continue;
            if (fieldKeys.count(name) || boxKeys.count(int(combination.key())))
                EXPECT_TRUE(recorder.ran.empty()) << field << ": " << name << " ran command " << a.id;
            else
                EXPECT_EQ(recorder.ran, std::vector<unsigned>{a.id}) << field << ": " << name;
        }
    }
    frame->Commands().SetChain(chain);
    view->setFocus();
    QApplication::processEvents();
}
