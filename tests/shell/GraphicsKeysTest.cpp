// The Graphics keys in the started program: the gallery keys (Ctrl, Alt and
// Ctrl+Alt with a digit) and Ctrl+G go through the frame's accelerators to
// the score view; the Graphics menu's items follow their update handlers.
#include "RunningProgram.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/graphics/GalleryDialog.h"
#include "document/Score.h"
#include "document/UndoManager.h"
#include "document/UndoStep.h"
#include "graphics/GraphicFactory.h"
#include "graphics/GraphicObjectList.h"
#include "graphics/LineObject.h"
#include "graphics/SlurObject.h"
#include "model/containers/ContainerEnvironment.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/elements/ItemEnvironment.h"
#include "resources/CommandIds.h"
#include "shell/core/MainApp.h"
#include "shell/files/DocTemplate.h"
#include "shell/frame/CommandManager.h"
#include "shell/frame/MainFrame.h"
#include "shell/startup/AppShell.h"
#include "views/score/ScoreView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTreeWidget>

namespace {

// Drives the score view with synthetic key events and checks what reaches the document. The test
// starts the program itself, types notes, selects one chord and fills the score's gallery, and
// then each gallery key must attach one graphic to that chord and add one undo step. The order
// matters: the selection and the gallery have to be in place before the first gallery key is sent.
class GraphicsKeys : public RunningProgram {
protected:
    GraphicsKeys() : RunningProgram(StartAt::StartedByTheTest) {}
    // sendEvent delivers synchronously, so the effects of a key can be checked as soon as this
    // returns.
    static void Key(QWidget* target, int key, Qt::KeyboardModifiers modifiers, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(target, &release);
    }
    // The update handler runs first so that the action's state is current; an id without an action
    // counts as disabled.
    bool MenuEnabled(unsigned id)
    {
        frame->Commands().UpdateCommand(id);
        QAction* action = frame->Commands().FindAction(id);
        return action && action->isEnabled();
    }

};

TEST_F(GraphicsKeys, GalleryKeysAndCtrlGReachTheScoreView)
{
    ScoreView* view = Start();
    ASSERT_NE(view, nullptr);
    // The key code is derived from the letter: 'c' - 'a' is 2, and Key_A + 2 is Key_C.
    for (char c : std::string("cdef"))
        Key(view, Qt::Key_A + (c - 'a'), Qt::NoModifier, QString(QChar(c)));
    Score* score = view->GetScore();
    ASSERT_NE(score, nullptr);
    CVoice* voice = score->GetVoice(0, 0, 0);
    // Finds the first chord in the voice, since other elements may come before it; -1 means none
    // was found.
    int note = -1;
    for (int i = 0; i < voice->GetCount() && note < 0; ++i)
        if (dynamic_cast<CChord*>(voice->GetAt(i)))
            note = i;
    ASSERT_GE(note, 0);
    view->GetPrevSelection() = view->GetSelection();
    view->GetSelection().GetEnd().Set(0, 0, 0, note);
    view->GetSelection().CollapseToEnd();
    view->UpdateSelectionDisplay();
    // Twelve entries: the 10th and the 11th are the slurs.
    for (int i = 0; i < 12; ++i) {
        // The cast gives both branches one pointer type. Lines surround the two slurs, so a key
        // that lands outside indexes 9 and 10 shows up as the wrong type.
        score->GetGallery().Add(i == 9 || i == 10 ? static_cast<CGraphicObject*>(new CSlurObject(nullptr))
                                                 : new CLineObject(nullptr));
        score->m_galleryNames.push_back("entry");
    }
    // Counted after the typing, so that the difference covers just the three gallery keys.
    const int before = score->GetUndoManager().GetStepCount();
    auto* chord = dynamic_cast<CChord*>(voice->GetAt(note));
    // Alt+1 takes index 10, Ctrl+0 index 9 and Ctrl+1 index 0, hence slur, slur, line.
    Key(view, Qt::Key_1, Qt::AltModifier, QStringLiteral("1"));
    ASSERT_NE(chord->GetGraphics(), nullptr);
    ASSERT_EQ(chord->GetGraphics()->GetCount(), 1);
    EXPECT_EQ(chord->GetGraphicAt(0)->GetType(), graphicSlur);
    Key(view, Qt::Key_0, Qt::ControlModifier, QStringLiteral("0"));
    ASSERT_EQ(chord->GetGraphics()->GetCount(), 2);
    EXPECT_EQ(chord->GetGraphicAt(1)->GetType(), graphicSlur);
    Key(view, Qt::Key_1, Qt::ControlModifier, QStringLiteral("1"));
    ASSERT_EQ(chord->GetGraphics()->GetCount(), 3);
    EXPECT_EQ(chord->GetGraphicAt(2)->GetType(), graphicLine);
    EXPECT_EQ(score->GetUndoManager().GetStepCount(), before + 3);

    // Ctrl+G: the dialog with the keys in its second column.
    std::string eleventh;
    // Must be set before Ctrl+G is sent, because the dialog runs within that call. With another
    // dialog the string stays empty and the check below fails.
    SetModalRunner([&](QDialog& dialog) {
        if (auto* gallery = dynamic_cast<CGalleryDialog*>(&dialog))
            eleventh = gallery->List()->topLevelItem(10)->text(1).toStdString();
        return int(IDCANCEL);
    });
    Key(view, Qt::Key_G, Qt::ControlModifier, QStringLiteral("g"));
    EXPECT_EQ(eleventh, "Alt+1");

    // The menu's items: Paste from clipboard only with a picture there.
    QApplication::clipboard()->setText(QStringLiteral("text"));
    EXPECT_FALSE(MenuEnabled(ID_PASTE_PICTURE));
    EXPECT_TRUE(MenuEnabled(ID_GUITAR_DIAGRAM));
    EXPECT_TRUE(MenuEnabled(ID_LINE));
    EXPECT_FALSE(MenuEnabled(ID_GROUP)) << "Group needs two marked objects";
}

}  // namespace
