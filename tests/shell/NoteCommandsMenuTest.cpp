// The note commands in the started program: the frame's menu items reach
// the active score view, enable and check as its selection says, carry
// their keys, and Edit/Undo names their steps.
#include "RunningProgram.h"

#include "dialogs/ModalRunner.h"
#include "document/Score.h"
#include "model/containers/ContainerEnvironment.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/elements/NoteHead.h"
#include "shell/core/MainApp.h"
#include "shell/frame/ChildFrame.h"
#include "shell/frame/CommandManager.h"
#include "shell/frame/MainFrame.h"
#include "shell/startup/AppShell.h"
#include "shell/startup/ProgramFolders.h"
#include "views/score/ScoreView.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>

namespace {

class NoteCommandsMenu : public RunningProgram {
protected:
    NoteCommandsMenu() : RunningProgram(StartAt::StartedByTheTest) {}
    QAction* Updated(unsigned id)
    {
        frame->Commands().UpdateCommand(id);
        return frame->Commands().FindAction(id);
    }
};

}  // namespace

TEST_F(NoteCommandsMenu, MenuItemsFollowTheSelectionAndNameTheirSteps)
{
    ScoreView* view = Start(1000, 700);
    ASSERT_NE(view, nullptr);
    Score* score = view->GetScore();
    CVoice* voice = score->GetVoice(0, 0, 0);
    const int first = voice->GetCount();
    for (int n = 0; n < 3; ++n)
        voice->InsertElement(new CChord(CDurationItem::Quarter + 1, 0, n));
    score->GetSystem(0)->Format();
    score->UpdateAllViews(nullptr);

    // A plain cursor before the signatures: the chord commands are off.
    QAction* triplet = Updated(ID_TRIPLET);
    ASSERT_NE(triplet, nullptr);
    EXPECT_FALSE(triplet->isEnabled());
    EXPECT_FALSE(Updated(ID_ENHARMONIC_CHANGE)->isEnabled());
    EXPECT_FALSE(Updated(ID_NOTE_COLOUR)->isEnabled());

    view->GetPrevSelection() = view->GetSelection();
    view->GetSelection().GetAnchor().Set(0, 0, 0, first);
    view->GetSelection().GetEnd().Set(0, 0, 0, first + 3);
    view->UpdateSelectionDisplay();
    EXPECT_TRUE(Updated(ID_TRIPLET)->isEnabled());
    EXPECT_FALSE(Updated(ID_TRIPLET)->isChecked());
    ASSERT_TRUE(frame->Commands().Execute(ID_TRIPLET));
    EXPECT_TRUE(Updated(ID_TRIPLET)->isChecked());
    EXPECT_EQ(Updated(ID_EDIT_UNDO)->text(), QStringLiteral("&Undo: Triplets\tCtrl+Z"));

    ASSERT_TRUE(frame->Commands().Execute(ID_ENHARMONIC_CHANGE));
    EXPECT_EQ(static_cast<CChord*>(voice->GetAt(first))->GetHead(0).GetAlteration(), 1);  // B sharp
    EXPECT_EQ(Updated(ID_EDIT_UNDO)->text(), QStringLiteral("&Undo: Swap enharmonics\tCtrl+Z"));
    ASSERT_TRUE(frame->Commands().Execute(ID_EDIT_UNDO));
    EXPECT_EQ(static_cast<CChord*>(score->GetVoice(0, 0, 0)->GetAt(first))->GetHead(0).GetAlteration(), 0);

    // The keys of the commands.
    struct Key {
        unsigned id;
        const char* sequence;
    };
    for (const Key k : {Key{ID_RESPELL_UP, "Alt+Left"}, Key{ID_RESPELL_DOWN, "Alt+Right"},
                        Key{ID_ENHARMONIC_CHANGE, "Shift+Ctrl+E"}, Key{ID_TRIPLET, "Ctrl+F5"},
                        Key{ID_IRREGULAR_DIVISION, "F5"}, Key{ID_NOTES_RESTS, "Shift+Ctrl+N"},
                        Key{ID_GRACE_NOTE, "Shift+Ctrl+Y"}}) {
        QAction* action = frame->Commands().FindAction(k.id);
        ASSERT_NE(action, nullptr) << k.sequence;
        EXPECT_TRUE(action->shortcuts().contains(QKeySequence(QString::fromLatin1(k.sequence)))) << k.sequence;
    }
}
