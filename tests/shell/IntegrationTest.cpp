// The whole program at once: the real start-up with its main frame, File/New,
// typing into the score window with key events, the status bar and the
// menus following the score view, and a picture of the main window for a
// person to look at.
#include "RunningProgram.h"

#include "dialogs/DialogX.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/score/GoToDialog.h"
#include "graphics/GraphicObject.h"
#include "document/Score.h"
#include "document/ScoreTicks.h"
#include "document/UndoManager.h"
#include "document/UndoStep.h"
#include "model/containers/ContainerEnvironment.h"
#include "model/containers/Staff.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "platform/StringTable.h"
#include "resources/CommandIds.h"
#include "resources/StringIds.h"
#include "shell/core/MainApp.h"
#include "shell/files/DocTemplate.h"
#include "shell/files/FileDialog.h"
#include "shell/frame/CommandManager.h"
#include "shell/frame/MainFrame.h"
#include "shell/frame/MainStatusBar.h"
#include "shell/frame/MenuIconHelper.h"
#include "shell/frame/MessagePane.h"
#include "shell/frame/ScoreViewServices.h"
#include "shell/startup/AppShell.h"
#include "tests/support/FakeGraphicObject.h"
#include "views/score/ScoreView.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <filesystem>
#include <map>

namespace {

// The fixture tells its base that the test does the starting, so a test calls Start() itself and
// gets the score view from it. The helpers drive the program from outside, with Qt events and the
// frame's command manager, and read the results back from the score, the menus and the panes.
class WholeProgram : public RunningProgram {
protected:
    WholeProgram() : RunningProgram(StartAt::StartedByTheTest) {}

    // sendEvent runs the handlers before it returns, so both the press and the release are dealt
    // with when this ends. It takes no ownership of the events, which is why they can live on the
    // stack.
    static void Key(QWidget* target, int key, const QString& text)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &release);
    }
    // Takes lower-case letters a to z only. The key code is counted from Key_A, so 'c' gives Key_A
    // + 2, which is Key_C; a capital, digit or space would come out as an unrelated key.
    static void Type(QWidget* target, const std::string& letters)
    {
        for (char c : letters)
            Key(target, Qt::Key_A + (c - 'a'), QString(QChar(c)));
    }
    // Counts the chords of one voice, the one at (0, 0, 0), and skips its other items, such as the
    // clef. Chords that a split has moved to another system are not in the number.
    static int ChordCount(const Score& score)
    {
        const CVoice* voice = score.GetVoice(0, 0, 0);
        int n = 0;
        // The test of voice in the loop condition makes a missing voice count as 0 chords.
        for (int i = 0; voice && i < voice->GetCount(); ++i)
            n += dynamic_cast<const CChord*>(voice->GetAt(i)) != nullptr;
        return n;
    }
    // Names come in the order of the undo manager's index, with the latest step last; the tests
    // rely on this when they look at back().
    static std::vector<std::string> StepNames(const Score& score)
    {
        std::vector<std::string> names;
        const CUndoManager& undo = score.GetUndoManager();
        for (int i = 0; i < undo.GetStepCount(); ++i)
            names.push_back(undo.GetStep(i).GetName());
        return names;
    }
    // Lets the idle work reformat and repaint, as the running program does.
    static void Settle(Score& score)
    {
        // OnIdle returns true while it has work left. The limit of 1000 rounds keeps a score that
        // never comes to rest from hanging the test. The events are processed afterwards, so that
        // repaints asked for by the idle work are carried out too.
        for (int i = 0; i < 1000 && score.OnIdle(); ++i) {
        }
        QApplication::processEvents();
    }
    // Gives the menu text as it would be shown now. A command without an action gives an empty
    // string, which then fails the comparison in the test instead of crashing it.
    QString MenuText(unsigned id)
    {
        // The action keeps its old text until the update pass runs for its id, so this has to come
        // before the text is read.
        frame->Commands().UpdateCommand(id);
        QAction* action = frame->Commands().FindAction(id);
        return action ? action->text() : QString();
    }

};

}  // namespace

TEST_F(WholeProgram, NewScoreTypedThroughTheFrameWithMenusStatusAndScreenshot)
{
    ScoreView* first = Start();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ScoreView::GetActiveScoreView(), first);
    // File/New through the command routing: a second window whose view
    // takes over as the active one.
    ASSERT_TRUE(frame->Commands().Execute(ID_FILE_NEW));
    QApplication::processEvents();
    // The cast gives null when the active view is not a score view, and the next check stops the
    // test there.
    auto* view = dynamic_cast<ScoreView*>(frame->FindActiveView());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view, first);
    EXPECT_EQ(ScoreView::GetActiveScoreView(), view);
    // The timer belongs to the active view: opening the second window must stop it in the first
    // and run it in the new one.
    EXPECT_FALSE(first->IsTimerRunning());
    EXPECT_TRUE(view->IsTimerRunning());
    view->setFocus();
    QApplication::processEvents();
    Score* score = view->GetScore();
    ASSERT_NE(score, nullptr);
    // The checks below read the cursor's system and use addresses in system 0, so the new score
    // must have at least one system.
    ASSERT_GT(score->GetSystemCount(), 0);
    // The score view reports its cursor to the status bar on activation.
    EXPECT_EQ(frame->StatusBar()->PageText(), "1");
    EXPECT_EQ(frame->StatusBar()->SystemText(), "1");
    // Nothing to undo yet: the menu item says so and is disabled.
    EXPECT_EQ(MenuText(ID_EDIT_UNDO), QStringLiteral("&Undo: Not possible\tCtrl+Z"));
    EXPECT_FALSE(frame->Commands().FindAction(ID_EDIT_UNDO)->isEnabled());

    CMainApp& app = GetMainApp();
    // What a typed letter does depends on these application-wide settings. The test sets them
    // itself, so the result does not hang on the values that start-up left there.
    app.m_pszPitchLetters = "CDEFGAHQWRT";
    app.m_nNoteValue = 2;
    app.m_bChordMode = false;
    app.m_bMouseEntry = false;
    app.m_nOctave = 0;
    // Later counts are compared with this one, so the test does not depend on what a new score
    // already holds.
    const int before = ChordCount(*score);
    Type(view, "cde");
    Settle(*score);
    ASSERT_EQ(ChordCount(*score), before + 3);
    // One step per letter: that is why a single Undo further down takes away one chord and not all
    // three.
    EXPECT_EQ(StepNames(*score), (std::vector<std::string>{"Insert note", "Insert note", "Insert note"}));
    // The menus learn the step through the update pass, and Undo through
    // the frame's command routing reaches the view.
    EXPECT_EQ(MenuText(ID_EDIT_UNDO), QStringLiteral("&Undo: Insert note\tCtrl+Z"));
    EXPECT_TRUE(frame->Commands().FindAction(ID_EDIT_UNDO)->isEnabled());
    // The owner-drawn menu item measures and draws the new text.
    const CMenuItemRecord* record = frame->MenuHelper().Record(frame->Commands().FindAction(ID_EDIT_UNDO));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->text, "&Undo: Insert note\tCtrl+Z");
    EXPECT_NE(frame->StatusBar()->TimeText(), "");
    // Kept from before the Undo, as the pane's text is expected to change with the cursor.
    const auto typedTime = frame->StatusBar()->TimeText();
    ASSERT_TRUE(frame->Commands().Execute(ID_EDIT_UNDO));
    Settle(*score);
    EXPECT_EQ(ChordCount(*score), before + 2);
    // The time pane follows the cursor that Undo put back.
    EXPECT_NE(frame->StatusBar()->TimeText(), typedTime);
    EXPECT_EQ(MenuText(ID_EDIT_REDO), QStringLiteral("&Redo: Insert note\tCtrl+Y"));
    ASSERT_TRUE(frame->Commands().Execute(ID_EDIT_REDO));
    Settle(*score);
    EXPECT_EQ(ChordCount(*score), before + 3);

    // The note caret of a place that holds no chord (the leading clef)
    // covers the five lines of its staff.
    const ScoreAddress clef{0, 0, 0, 0};
    const CStaff* staff = score->GetStaff(0, 0);
    ASSERT_NE(staff, nullptr);
    const CPoint point = score->GetCursorPoint(clef, -1);
    // Five lines enclose four spaces, so the staff reaches two spaces up and down from the point
    // on its middle line. With y = 1000 and a space of 100 that is 800 to 1200. The width of 1
    // keeps the rectangle from being empty.
    CRect lines(point.x, point.y - 2 * staff->GetSpace(), point.x + 1, point.y + 2 * staff->GetSpace());
    // Converts the rectangle in place. The caret rectangle is made with the same mapping, so both
    // are in device units when they are compared.
    view->GetMapping().DocToDeviceRect(lines);
    const CRect caret = score->GetCaretRect(view->GetMapping(), clef, 0, 0);
    // The caret may reach beyond the outer lines but must not stop short of them, hence the
    // inequalities.
    EXPECT_LE(caret.top, lines.top);
    EXPECT_GE(caret.bottom, lines.bottom);

    // Repaints and lets pending events through first, so that the picture shows the finished
    // score.
    view->RefreshScreen();
    QApplication::processEvents();
    EXPECT_TRUE(view->HasFocus());
    const QImage shot = frame->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QString::fromStdString((m_root / "main-window.png").string())));
    // QImage::save does not create folders, so the output folder is made first. The result of
    // saving there is not checked: these copies are for people, and the checked one is the picture
    // under m_root.
    QDir().mkpath(MELVORA_TEST_OUTPUT_DIR);
    shot.save(QString(MELVORA_TEST_OUTPUT_DIR) + "/whole-program-main-window.png");
    // The view's own surface, caret included, for a closer look.
    const QImage pane = view->grab().toImage();
    pane.save(QString(MELVORA_TEST_OUTPUT_DIR) + "/whole-program-score-view.png");
    // Cuts out the top-left corner and enlarges it four times both ways (320 to 1280, 140 to 560),
    // so the proportions stay as they are.
    pane.copy(0, 0, 320, 140).scaled(1280, 560).save(QString(MELVORA_TEST_OUTPUT_DIR) +
                                                      "/whole-program-score-view-detail.png");
}

TEST_F(WholeProgram, GoToCommandsAndPanesScrollTheActiveScoreView)
{
    ScoreView* view = Start();
    ASSERT_NE(view, nullptr);
    Score* score = view->GetScore();
    ASSERT_NE(score, nullptr);
    int dialogs = 0;
    // The starting values of mode, page and system differ from what the checks expect, so a dialog
    // that never opened cannot pass for one that did.
    struct {
        int mode = -1, pageCount = 0, page = -1, systemCount = 0, system = -1;
    } seen;
    // Stands in for the modal run of a dialog: it notes how the dialog was set up and cancels, so
    // nothing scrolls because of it. The cast to a reference throws std::bad_cast if some other
    // dialog arrives.
    SetModalRunner([&](QDialog& dialog) {
        ++dialogs;
        const auto& goTo = dynamic_cast<CGoToDialog&>(dialog);
        seen = {goTo.m_nMode, goTo.m_nPageCount, goTo.m_nPage, goTo.m_nSystemCount, goTo.m_nSystem};
        return IDCANCEL;
    });
    // Pages and systems the score does not have are ignored.
    const CPoint start = view->GetScrollPosition();
    // The ids count up from the first page, so + 0 is page 1 and + 90 is page 91. Execute still
    // returns true for a page that is not there: the command was handled, it just moved nothing.
    EXPECT_TRUE(frame->Commands().Execute(ID_GOTO_FIRST + 90));
    EXPECT_TRUE(frame->Commands().Execute(ID_GOTO_SYSTEM_FIRST + 90));
    EXPECT_EQ(view->GetScrollPosition(), start);
    EXPECT_EQ(dialogs, 0);

    // Page 1 brings its top-left corner, less the page gap, into view.
    view->SetZoom(40000);
    QApplication::processEvents();
    // Starts from the bottom, so that going to page 1 has to move the view. The check on the next
    // line makes sure that it really scrolled away from the origin.
    view->OnScroll(ScrollCode(SB_BOTTOM, SB_BOTTOM), 0, true);
    ASSERT_NE(view->GetScrollPosition(), CPoint(0, 0));
    EXPECT_TRUE(frame->Commands().Execute(ID_GOTO_FIRST));
    const CPoint atPage = view->GetScrollPosition();
    // Being in the upper half of the document is enough; the exact position depends on the window
    // and the page gap.
    EXPECT_LT(atPage.y, view->GetStoredDocExtent().cy / 2);
    // Back to the bottom, because the page command has just left the view near the top, where the
    // system command would have nothing to prove.
    view->OnScroll(ScrollCode(SB_BOTTOM, SB_BOTTOM), 0, true);
    EXPECT_TRUE(frame->Commands().Execute(ID_GOTO_SYSTEM_FIRST));
    EXPECT_LT(view->GetScrollPosition().y, view->GetStoredDocExtent().cy / 2);

    // Edit/Go to opens the dialog at the remembered choice; a negative
    // index (a pane of a long score) at what was clicked.
    GetMainApp().m_bGoToSystem = true;
    EXPECT_TRUE(frame->Commands().Execute(ID_EDIT_GOTO));
    EXPECT_EQ(seen.mode, 1);
    EXPECT_EQ(seen.systemCount, score->GetSystemCount());
    EXPECT_EQ(seen.system, 0);
    EXPECT_EQ(seen.page, 0);
    // The last argument chooses pages over systems. The remembered choice is still systems at this
    // point, so mode 0 shows that what was clicked wins.
    frame->ViewServices().goToSystemOrPage(view, -1, true);
    EXPECT_EQ(seen.mode, 0);
    EXPECT_EQ(seen.pageCount, int(score->GetPageCount()));
    EXPECT_EQ(dialogs, 2);

    // OK goes to the choice and remembers it; no chosen entry goes nowhere.
    SetModalRunner([&](QDialog& dialog) {
        // The dialog is opened for systems, and the script changes it to pages with no page
        // chosen. The flag m_bGoToSystem was true until now, so finding it false afterwards proves
        // that OK stored the dialog's mode.
        ++dialogs;
        auto& goTo = dynamic_cast<CGoToDialog&>(dialog);
        goTo.m_nMode = 0;
        goTo.m_nPage = -1;
        // As in MFC, false copies the members to the controls, so the controls agree with the
        // choice made here when the dialog closes with OK.
        goTo.UpdateData(false);
        return IDOK;
    });
    frame->ViewServices().goToSystemOrPage(view, -1, false);
    EXPECT_EQ(dialogs, 3);
    EXPECT_FALSE(GetMainApp().m_bGoToSystem);
}

TEST_F(WholeProgram, ScoreViewCommandsRouteOnlyToAScoreView)
{
    ScoreView* view = Start();
    ASSERT_NE(view, nullptr);
    // Without a view there is no target, and callers have to expect null.
    EXPECT_EQ(ScoreViewCommandTarget(nullptr), nullptr);
    CCmdTarget* target = ScoreViewCommandTarget(view);
    ASSERT_NE(target, nullptr);
    // The id is printed on failure, which tells which command of the list has no handler.
    for (unsigned id : ScoreViewCommandIds())
        EXPECT_NE(target->FindHandler(id), nullptr) << id;
    // File/New is not a command of the view, so the view's target must leave it for others to
    // handle.
    EXPECT_EQ(target->FindHandler(ID_FILE_NEW), nullptr);
    // Colour information is a view toggle: its check follows the view.
    const bool colour = view->IsColorInfo();
    EXPECT_TRUE(frame->Commands().Execute(ID_VIEW_COLOR_INFO));
    EXPECT_NE(view->IsColorInfo(), colour);
    // The check mark is brought up to date by the update pass, not by the command itself. If the
    // command has no action, the check is left out.
    frame->Commands().UpdateCommand(ID_VIEW_COLOR_INFO);
    if (QAction* action = frame->Commands().FindAction(ID_VIEW_COLOR_INFO)) {
        EXPECT_EQ(action->isChecked(), view->IsColorInfo());
    }
}

TEST_F(WholeProgram, ZoomDialogOffersPresetsAndFitsOnlyForSideBySidePages)
{
    ScoreView* view = Start();
    ASSERT_NE(view, nullptr);
    view->SetZoom(20000);
    // Fitting whole pages is offered for the page layout, so the disabled button expected below
    // depends on this.
    ASSERT_FALSE(view->IsPageLayout());
    // The dialog's modal run is scripted: a dialog that never comes leaves
    // the script unrun, and the checks after the command say so.
    bool ran = false, fitsEnabled = true;
    std::string fourth;
    SetModalRunner([&](QDialog& d) {
        auto* dialog = dynamic_cast<CDialogX*>(&d);
        if (!dialog)
            return IDCANCEL;
        ran = true;
        fitsEnabled = dialog->GetDlgItem(1409)->isEnabled();
        // Read before the choice is made: this is the label of the fourth preset, index 3 in the
        // application's list. A preset of 100 gives "&4:   100%", and choosing it sets the zoom to
        // 100 * 100 = 10000.
        fourth = dialog->GetDlgItemText(1404);
        static_cast<QAbstractButton*>(dialog->GetDlgItem(1404))->setChecked(true);
        return IDOK;
    });
    ASSERT_TRUE(frame->Commands().Execute(ID_VIEW_ZOOM));
    EXPECT_TRUE(ran);
    EXPECT_FALSE(fitsEnabled);
    EXPECT_EQ(fourth, "&4:   " + std::to_string(GetMainApp().m_nZoomPreset[3]) + "%");
    EXPECT_EQ(view->GetZoom(), GetMainApp().m_nZoomPreset[3] * 100);

    // Cancel leaves the zoom alone.
    ran = false;
    SetModalRunner([&](QDialog&) {
        ran = true;
        return IDCANCEL;
    });
    ASSERT_TRUE(frame->Commands().Execute(ID_VIEW_ZOOM));
    // The script refers to local variables of this test, so it is taken out once the last dialog
    // has closed.
    SetModalRunner({});
    EXPECT_TRUE(ran);
    EXPECT_EQ(view->GetZoom(), GetMainApp().m_nZoomPreset[3] * 100);
}

TEST_F(WholeProgram, GoToDialogKeepsPageAndSystemTogetherAndRemembersTheChoice)
{
    ScoreView* view = Start();
    ASSERT_NE(view, nullptr);
    Score* score = view->GetScore();
    ASSERT_NE(score, nullptr);
    // Starts at pages, so that the true found at the end can only come from choosing a system in
    // the dialog.
    GetMainApp().m_bGoToSystem = false;
    int pages = -1, systems = -1, bars = -1;
    bool ran = false, barsEnabled = false, systemMode = false;
    SetModalRunner([&](QDialog& d) {
        auto* dialog = dynamic_cast<CDialogX*>(&d);
        auto* pageCombo = dialog ? dialog->GetDlgItemAs<QComboBox>(1601) : nullptr;
        auto* systemCombo = dialog ? dialog->GetDlgItemAs<QComboBox>(1602) : nullptr;
        auto* barCombo = dialog ? dialog->GetDlgItemAs<QComboBox>(1603) : nullptr;
        // If one of the three lists is missing, the script cancels and ran stays false, which the
        // test reports after the command.
        if (!pageCombo || !systemCombo || !barCombo)
            return IDCANCEL;
        ran = true;
        pages = pageCombo->count();
        systems = systemCombo->count();
        bars = barCombo->count();
        barsEnabled = barCombo->isEnabled();
        // Choosing a system switches the dialog to systems.
        systemCombo->setCurrentIndex(0);
        // Qt sends activated for a choice made by the user, not for setCurrentIndex, so the signal
        // is sent by hand to make the dialog react.
        emit systemCombo->activated(0);
        systemMode = static_cast<QAbstractButton*>(dialog->GetDlgItem(1402))->isChecked();
        return IDOK;
    });
    ASSERT_TRUE(frame->Commands().Execute(ID_EDIT_GOTO));
    SetModalRunner({});
    EXPECT_TRUE(ran);
    EXPECT_EQ(pages, int(score->GetPageCount()));
    EXPECT_EQ(systems, score->GetSystemCount());
    // The list of bars has one entry for each system, and it is enabled just when the score shows
    // bar numbers.
    EXPECT_EQ(bars, systems);
    EXPECT_EQ(barsEnabled, score->ShowsBarNumbers());
    EXPECT_TRUE(systemMode);
    EXPECT_TRUE(GetMainApp().m_bGoToSystem);
}

TEST_F(WholeProgram, MidiStepEntryReachesTheActiveScoreView)
{
    ScoreView* view = Start();
    ASSERT_NE(view, nullptr);
    Score* score = view->GetScore();
    ASSERT_NE(score, nullptr);
    const CFrameViewServices& services = frame->ViewServices();
    // The service is a callable that the shell has to fill in; calling it empty would fail, so
    // this is checked first.
    ASSERT_TRUE(services.enterMidiNote);
    const int before = ChordCount(*score);
    // Two keys of one chord, then the release that moves on.
    services.enterMidiNote(view, 60, 0);
    services.enterMidiNote(view, 64, 1);
    services.enterMidiNote(view, 0, 2);
    Settle(*score);
    ASSERT_EQ(ChordCount(*score), before + 1);
    const CVoice* voice = score->GetVoice(0, 0, 0);
    const CChord* chord = nullptr;
    // Searches from the end, so the chord found is the last one in the voice, where the entry was
    // made.
    for (int i = voice->GetCount() - 1; i >= 0 && !chord; --i)
        chord = dynamic_cast<const CChord*>(voice->GetAt(i));
    ASSERT_NE(chord, nullptr);
    EXPECT_EQ(chord->GetHeadCount(), 2);
    // Out of range pitches enter nothing.
    services.enterMidiNote(view, 128, 0);
    services.enterMidiNote(view, -1, 0);
    EXPECT_EQ(ChordCount(*score), before + 1);
}

TEST_F(WholeProgram, SplitPanesTakeTurnsAsTheActiveView)
{
    ScoreView* first = Start();
    ASSERT_NE(first, nullptr);
    CChildFrame* child = frame->ActiveChildFrame();
    ASSERT_NE(child, nullptr);
    // Splitting gives two rows and two columns of panes; (1, 1) is the one furthest from the
    // first.
    child->ToggleSplit();
    QApplication::processEvents();
    auto* other = dynamic_cast<ScoreView*>(child->GetSplitter().GetPane(1, 1));
    ASSERT_NE(other, nullptr);
    child->GetSplitter().SetActivePane(1, 1);
    QApplication::processEvents();
    EXPECT_EQ(frame->FindActiveView(), other);
    EXPECT_EQ(ScoreView::GetActiveScoreView(), other);
    EXPECT_TRUE(other->IsTimerRunning());
    // Only the active pane runs the timer and marks its selection.
    int running = 0;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            if (auto* pane = dynamic_cast<ScoreView*>(child->GetSplitter().GetPane(r, c)))
                running += pane->IsTimerRunning();
    EXPECT_EQ(running, 1);
    // Joining the panes again leaves one active view and no dangling one.
    child->ToggleSplit();
    QApplication::processEvents();
    auto* left = dynamic_cast<ScoreView*>(frame->FindActiveView());
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(ScoreView::GetActiveScoreView(), left);
}

TEST_F(WholeProgram, HeldLetterHintShowsInTheMessagePane)
{
    ScoreView* view = Start();
    ASSERT_NE(view, nullptr);
    CMessagePane* pane = frame->StatusBar()->MessagePane();
    ASSERT_NE(pane, nullptr);
    // Key() would send the release at once. The hint shows only while the letter is held, so the
    // two events are sent apart with a check between them.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_I, Qt::NoModifier, QStringLiteral("i"));
    QApplication::sendEvent(view, &press);
    EXPECT_EQ(pane->MessageText(), LoadString(IDS_HOLD_STEM_DIRECTION));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_I, Qt::NoModifier, QStringLiteral("i"));
    QApplication::sendEvent(view, &release);
    EXPECT_EQ(pane->MessageText(), LoadString(IDS_IDLE_PROMPT));
    EXPECT_TRUE(pane->isVisible());
}

TEST_F(WholeProgram, SaveAsThroughTheMenusWritesAScoreThatOpensAgain)
{
    ScoreView* view = Start();
    ASSERT_NE(view, nullptr);
    view->setFocus();
    QApplication::processEvents();
    Score* score = view->GetScore();
    ASSERT_NE(score, nullptr);
    GetMainApp().m_pszPitchLetters = "CDEFGAHQWRT";
    GetMainApp().m_bChordMode = false;
    GetMainApp().m_bMouseEntry = false;
    const int before = ChordCount(*score);
    Type(view, "c");
    Settle(*score);
    ASSERT_EQ(ChordCount(*score), before + 1);
    // The score must count as changed before saving, or finding it unchanged afterwards would say
    // nothing.
    ASSERT_TRUE(score->IsModified());

    // A folder of this run's own: other test runs on the machine save too.
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const std::filesystem::path path = std::filesystem::path(scratch.path().toStdString()) / "SaveAs.qnd";
    std::vector<CFileDialogRequest> asked;
    // Answers in place of the file dialog. It keeps the request for the checks below and returns
    // the path as if the user had typed it.
    SetFileDialogHook([&](const CFileDialogRequest& request) -> std::optional<std::string> {
        asked.push_back(request);
        return path.string();
    });
    ASSERT_TRUE(frame->Commands().Execute(ID_FILE_SAVE_AS));  // File/Save as
    SetFileDialogHook({});
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].save);
    EXPECT_EQ(asked[0].defaultExt, "qnd");
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_FALSE(score->IsModified());

    // A separate score that knows nothing of the one on screen, so its chords can only have come
    // from the file.
    Score reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path.string()));
    EXPECT_EQ(ChordCount(reopened), before + 1);
    // File/Save of the now named score writes again without asking.
    Type(view, "d");
    Settle(*score);
    ASSERT_TRUE(frame->Commands().Execute(ID_FILE_SAVE));  // File/Save
    EXPECT_EQ(asked.size(), 1u);
    // Again a fresh score: it has to find the second note, which proves that File/Save replaced
    // the contents of the file.
    Score again;
    ASSERT_TRUE(again.OnOpenDocument(path.string()));
    EXPECT_EQ(ChordCount(again), before + 2);
    std::filesystem::remove(path);
}

TEST_F(WholeProgram, SplitAndJoinFromTheMenusAreUndoableStepsAndKeepTheCursorOnItsNote)
{
    ScoreView* view = Start();
    ASSERT_NE(view, nullptr);
    view->setFocus();
    QApplication::processEvents();
    Score* score = view->GetScore();
    ASSERT_NE(score, nullptr);
    GetMainApp().m_pszPitchLetters = "CDEFGAHQWRT";
    GetMainApp().m_bChordMode = false;
    GetMainApp().m_bMouseEntry = false;
    Type(view, "cdefgah");
    Settle(*score);
    ASSERT_EQ(score->GetSystemCount(), 1);
    // Back onto the sixth note, then Edit/Split system.
    ScoreAddress& end = view->GetSelection().GetEnd();
    score->MoveInVoice(end, -2, 0);
    view->GetSelection().SetAnchor(end);
    // The pointer itself is compared after the join, so the item must be the same object and not
    // an equal copy.
    const CVoiceItem* note = score->GetVoice(end)->GetAt(end.element);
    ASSERT_TRUE(frame->Commands().Execute(ID_SPLIT_SYSTEM));
    Settle(*score);
    ASSERT_EQ(score->GetSystemCount(), 2);
    // Systems count from 0: the cursor went with its note into the new second system.
    EXPECT_EQ(view->GetSelection().GetEnd().system, 1);
    // Join it back: the cursor stays on the same note.
    ASSERT_TRUE(frame->Commands().Execute(ID_JOIN_SYSTEM));
    Settle(*score);
    ASSERT_EQ(score->GetSystemCount(), 1);
    const ScoreAddress joined = view->GetSelection().GetEnd();
    EXPECT_EQ(score->GetVoice(joined)->GetAt(joined.element), note);
    const std::vector<std::string> names = StepNames(*score);
    // Keeps size() - 2 from wrapping round, as the size is unsigned.
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[names.size() - 2], "Split System");
    EXPECT_EQ(names.back(), "Join System");
    // Join is disabled in the first system.
    frame->Commands().UpdateCommand(ID_JOIN_SYSTEM);
    EXPECT_FALSE(frame->Commands().FindAction(ID_JOIN_SYSTEM)->isEnabled());
    // Undo goes backwards: the first takes back the join and leaves two systems, the second takes
    // back the split and leaves one.
    ASSERT_TRUE(frame->Commands().Execute(ID_EDIT_UNDO));
    Settle(*score);
    EXPECT_EQ(score->GetSystemCount(), 2);
    ASSERT_TRUE(frame->Commands().Execute(ID_EDIT_UNDO));
    Settle(*score);
    EXPECT_EQ(score->GetSystemCount(), 1);
    // An absolute number this time: the starting score has no chords in this voice, so the seven
    // typed ones are all there are.
    EXPECT_EQ(ChordCount(*score), 7);
}

TEST_F(WholeProgram, TheContextMenuOffersTheViewsCommandsAndRunsThem)
{
    ScoreView* view = Start();
    ASSERT_NE(view, nullptr);
    Score* score = view->GetScore();
    Type(view, "cde");
    Settle(*score);
    CVoice* voice = score->GetVoice(0, 0, 0);
    auto* note = dynamic_cast<CChord*>(voice->GetAt(voice->GetCount() - 2));
    ASSERT_NE(note, nullptr);
    CRect r = note->GetBoundingRect();
    r.NormalizeRect();
    note->AddGraphic(new CFakeGraphicObject(r, graphicSlur, CGraphicObject::DefaultFlags, "Box"));
    view->OnLButtonUp(0, CPoint(0, 0));

    // The shell routes the items to the view's command target.
    ScoreView::ContextCommandRouting routing = ScoreView::SetContextCommandRouting({});
    EXPECT_TRUE(routing.update && routing.run);
    ScoreView::SetContextCommandRouting(routing);
    // The items as the menu shows them: enabled, or not, by that target.
    std::map<std::string, bool> items;
    unsigned choose = 0;
    // Takes the place of showing the menu. It notes each item with its enabled state and returns
    // the action whose command equals choose; with choose at 0 it returns null, as if the menu had
    // been closed without a choice.
    ScoreView::SetContextMenuRunner([&](QMenu& menu, const QPoint&) -> QAction* {
        items.clear();
        QAction* chosen = nullptr;
        for (QAction* action : menu.actions()) {
            if (!action->isSeparator())
                items[action->text().toStdString()] = action->isEnabled();
            if (choose && ScoreView::ContextCommandOf(action) == choose)
                chosen = action;
        }
        return chosen;
    });
    auto rightClick = [&](CPoint device) {
        // Qt events use logical pixels while the view's mapping gives device pixels. At a ratio of
        // 2, device x = 300 becomes 150.
        const double ratio = view->GetDevicePixelRatio();
        const QPointF at(device.x / ratio, device.y / ratio);
        const QPointF global = view->viewport()->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &press);
        // The buttons argument is the state after the event, so the release has NoButton where the
        // press has RightButton.
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::RightButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &release);
    };
    CPoint onBox = r.CenterPoint();
    view->GetMapping().DocToDevicePoint(onBox);
    rightClick(onBox);
    // Looking up a missing text in the map adds it as false, so this fails both for a disabled
    // item and for one that is not there. For "Mirror" only its presence is asked.
    EXPECT_TRUE(items["Delete"]);
    EXPECT_EQ(items.count("Edit..."), 1u);
    EXPECT_TRUE(items["Edit..."]);
    EXPECT_EQ(items.count("Mirror"), 1u);

    choose = ID_DELETE_MARKED;
    const int count = voice->GetCount();
    rightClick(onBox);
    EXPECT_EQ(note->GetGraphics(), nullptr);
    // Only the graphic was deleted; the chord that carried it stays in the voice.
    EXPECT_EQ(voice->GetCount(), count);
    EXPECT_EQ(StepNames(*score).back(), "Box Delete");

    choose = 0;
    // The same place once more: with the box gone, the menu now offers the score's items.
    rightClick(onBox);
    EXPECT_EQ(items.count("Score..."), 1u);
    // Format/Score is the document's and enabled.
    EXPECT_TRUE(items["Score..."]);
    ScoreView::SetContextMenuRunner({});
}

// A pane that keeps every text it was given, in front of the real one.
class RecordingPane : public IMessagePane {
public:
    // The real pane is not owned and may be null; then texts are just recorded and there is no
    // pane widget.
    explicit RecordingPane(IMessagePane* real) : m_real(real) {}
    void SetMessageText(const std::string& text) override
    {
        texts.push_back(text);
        if (m_real)
            m_real->SetMessageText(text);
    }
    QWidget* PaneWidget() override { return m_real ? m_real->PaneWidget() : nullptr; }
    std::vector<std::string> texts;

private:
    IMessagePane* m_real;
};

TEST_F(WholeProgram, TheTimedBackupCopySaysSoInTheStatusBar)
{
    ScoreView* view = Start();
    ASSERT_NE(view, nullptr);
    Score* score = view->GetScore();
    CMainApp& app = GetMainApp();
    app.m_bAutoBackup = true;
    app.m_nAutoBackupMinutes = 1;
    score->SetModifiedFlag(true);
    IMessagePane* real = GetMessagePane();
    RecordingPane pane(real);
    SetMessagePane(&pane);
    // The time is passed in, so the test need not wait: 61000 ms is the one-minute interval plus a
    // second.
    const bool copied = score->BackupIfDue(ScoreTickCount() + 61000);
    // Put back before any check, because a failing ASSERT leaves the test at once and the program
    // would keep a pointer to the local pane.
    SetMessagePane(real);
    EXPECT_TRUE(copied);
    ASSERT_GE(pane.texts.size(), 2u);
    EXPECT_EQ(pane.texts.front(), "Backup copy is saved");
    EXPECT_EQ(pane.texts.back(), LoadString(IDS_IDLE_PROMPT)) << "the pane's own text again after the copy";
    // No override cursor may be left over once the copy has been made.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
