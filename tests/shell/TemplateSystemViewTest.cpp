// The template-system view in the running program: Ctrl+M into it and back,
// selecting stave templates, inserting and deleting staves with their undo,
// and the template sheet.
#include "RunningProgram.h"

#include "dialogs/ModalRunner.h"
#include "dialogs/PropertySheetX.h"
#include "dialogs/format/DimensionsPage.h"
#include "dialogs/format/InsertStavesDialog.h"
#include "document/Score.h"
#include "model/containers/ContainerEnvironment.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/signs/Clef.h"
#include "model/templates/StaveTemplate.h"
#include "model/templates/TemplateSystem.h"
#include "resources/CommandIds.h"
#include "shell/core/MainApp.h"
#include "shell/frame/ChildFrame.h"
#include "shell/frame/CommandManager.h"
#include "shell/frame/MainFrame.h"
#include "shell/frame/MainStatusBar.h"
#include "shell/frame/ZoomToolBar.h"
#include "shell/startup/AppShell.h"
#include "shell/startup/Help.h"
#include "sound/pages/StaveSoundPage.h"
#include "views/framework/KeyInput.h"
#include "views/layout/LayoutView.h"
#include "views/score/ScoreView.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QWindow>

#include <memory>

namespace {

// GoogleTest builds a new fixture for each test, so the two pointers and the message recorder
// start fresh every time. The recorder is already in place when SetUp starts the program. The
// pointers are borrowed: the running program owns the view and the score.
class TemplateView : public RunningProgram {
protected:
    void SetUp() override
    {
        RunningProgram::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function. Without this check
        // the lines below would go on to use a main window that may not have come up.
        if (HasFatalFailure())
            return;
        ShowMainWindow();
        scoreView = ActiveScoreView();
        ASSERT_NE(scoreView, nullptr);
        score = scoreView->GetScore();
        ASSERT_NE(score, nullptr);
    }

    // Three stave templates, the first system with staves of the first two.
    void ThreeTemplates()
    {
        // Both loops top up to a wanted count instead of adding a fixed number, so whatever
        // templates and staves a new score brings along are counted in. Staves 0 and 1 end up on
        // templates 0 and 1, and template 2 stays unused; the insert and delete tests depend on
        // exactly this.
        CTemplateSystem& t = score->GetTemplate();
        while (t.GetCount() < 3)
            t.AddStaveTemplate(std::make_unique<CStaveTemplate>());
        // The names T0 to T2 let a test tell which template sits at an index after an insert and
        // its undo, where the count alone would not show it.
        for (int n = 0; n < 3; ++n)
            t.GetTemplate(n)->m_strDescription = "T" + std::to_string(n);
        CSystem* system = score->GetSystem(0);
        while (system->GetStaffCount() < 2)
            system->InsertStaff(system->GetStaffCount(), true);
        score->LayoutPages(true);
    }

    // The state of an action is refreshed by UpdateCommand, so it has to run before isEnabled is
    // read; otherwise the answer could date from an earlier selection. An id without an action
    // counts as disabled.
    bool Enabled(unsigned id)
    {
        frame->Commands().UpdateCommand(id);
        QAction* action = frame->Commands().FindAction(id);
        return action && action->isEnabled();
    }

    // The same command enters and leaves the view, so calls of EnterView and LeaveView must
    // alternate. The checks are EXPECT because ASSERT cannot be used in a function that returns a
    // value; the caller has to test the pointer for null.
    CLayoutView* EnterView()
    {
        EXPECT_TRUE(frame->Commands().Execute(ID_VIEW_TEMPLATE_SYSTEM));
        // Events queued by the switch are handled before the active view is looked up.
        QApplication::processEvents();
        auto* layout = dynamic_cast<CLayoutView*>(frame->FindActiveView());
        EXPECT_NE(layout, nullptr);
        EXPECT_EQ(frame->ActiveChildFrame()->GetKind(), CChildFrame::Kind::TemplateSystem);
        return layout;
    }

    // The score view is looked up anew and may be null, so callers go on with the returned pointer
    // and not with the one from SetUp. A test that changed the number of templates must queue its
    // answer to the question first.
    ScoreView* LeaveView()
    {
        EXPECT_TRUE(frame->Commands().Execute(ID_VIEW_TEMPLATE_SYSTEM));
        QApplication::processEvents();
        auto* view = dynamic_cast<ScoreView*>(frame->FindActiveView());
        EXPECT_NE(view, nullptr);
        return view;
    }

    // A button press or release as the window system delivers it: to the
    // main window, which hands it to the widget under the pointer or to
    // the one that grabbed the mouse.
    void WindowMouse(QEvent::Type type, QWidget* over, QPoint at, Qt::MouseButtons buttons)
    {
        const QPoint inFrame = over->mapTo(frame, at);
        // Local and scene position are the same because the receiver is the top-level window
        // itself. The button is the one that changed, while the buttons argument is the state
        // after the event: LeftButton for a press, NoButton for a release.
        QMouseEvent event(type, QPointF(inFrame), QPointF(inFrame), QPointF(over->mapToGlobal(at)), Qt::LeftButton,
                          buttons, Qt::NoModifier);
        // Sending to the window and not to the widget makes Qt choose the receiver, including its
        // implicit mouse grab between press and release. An event sent straight to the widget
        // would pass that by.
        QApplication::sendEvent(frame->windowHandle(), &event);
    }

    // Lists the template index of every staff, system by system and from the first staff down. The
    // score of ThreeTemplates gives {0, 1}; a template inserted before the first turns that into
    // {1, 2}.
    std::vector<int> StaffTemplates() const
    {
        std::vector<int> out;
        for (CSystem* system : score->GetSystems())
            for (int s = 0; s < system->GetStaffCount(); ++s)
                out.push_back(system->GetStaff(s)->GetTemplateIndex());
        return out;
    }

    ScoreView* scoreView = nullptr;
    Score* score = nullptr;
    // Requests add up over the whole test, so a count of 1 means one message since the start and
    // not since the last command.
    CMessageBoxRecorder messages;
};

}  // namespace

TEST_F(TemplateView, CtrlMSwitchesToTheTemplateSystemAndBackKeepingTheSelection)
{
    ThreeTemplates();
    CSelection selection;
    // The numbers are system, staff, voice and element. Anchor and end are equal, which makes a
    // cursor on the second staff; that staff is there only because ThreeTemplates added it.
    selection.GetAnchor().Set(0, 1, 0, 1);
    selection.GetEnd().Set(0, 1, 0, 1);
    scoreView->GetSelection() = selection;
    ASSERT_TRUE(Enabled(ID_VIEW_TEMPLATE_SYSTEM));
    CLayoutView* layout = EnterView();
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->GetScoreSelection(), selection);
    // The count at entry is what a later insert shows up against. Here it is still 3 on leaving,
    // so no question about new staves may appear.
    EXPECT_EQ(layout->GetTemplateCountAtEntry(), 3);

    QDir().mkpath(MELVORA_TEST_OUTPUT_DIR);
    // Brings the surface up to date before it is saved. The two pictures are for looking at; no
    // check depends on them.
    layout->UpdateWindow();
    layout->GetSurface().save(QString(MELVORA_TEST_OUTPUT_DIR) + "/template-system-view.png");
    frame->grab().save(QString(MELVORA_TEST_OUTPUT_DIR) + "/template-system-window.png");

    ScoreView* back = LeaveView();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetSelection(), selection) << "the first activation places no cursor over it";
    EXPECT_FALSE(back->IsInitialPlacementPending());
    EXPECT_TRUE(messages.Requests().empty()) << "nothing was added";
}

TEST_F(TemplateView, MouseAndKeysSelectRowsAndTheDuplicateRowsExplainThemselves)
{
    ThreeTemplates();
    CLayoutView* layout = EnterView();
    ASSERT_NE(layout, nullptr);
    CTemplateSystem& t = score->GetTemplate();
    // The point is worked out anew at each use, so a scroll between two clicks cannot leave it
    // stale. DocToDevicePoint converts in place, since the mouse handlers take device coordinates.
    auto rowPoint = [&](int n) {
        CPoint p(1000, t.GetStaveY(n, 0));
        layout->GetMapping().DocToDevicePoint(p);
        return p;
    };
    layout->OnLButtonDown(1, rowPoint(1));
    layout->OnLButtonUp(0, rowPoint(1));
    int f = -1, l = -1;
    ASSERT_TRUE(layout->GetSelectedRange(f, l));
    EXPECT_EQ(f, 1);
    EXPECT_EQ(l, 1);
    // The added flag 4 makes the click extend the selection from row 1 to row 2; with 1 alone it
    // would select row 2 by itself.
    layout->OnLButtonDown(1 | 4, rowPoint(2));
    layout->OnLButtonUp(0, rowPoint(2));
    layout->GetSelectedRange(f, l);
    EXPECT_EQ(f, 1);
    EXPECT_EQ(l, 2);
    EXPECT_FALSE(Enabled(ID_TEMPLATE_INSERT_ABOVE)) << "two selected";
    // Up moves the current stave (the last one clicked) and selects it alone.
    layout->OnKeyDown(VK_UP, 1, 0);
    // The last click made row 2 the current one, so Up lands on row 1. Had it counted from the
    // start of the range, the result would be row 0.
    layout->GetSelectedRange(f, l);
    EXPECT_EQ(f, 1);
    EXPECT_EQ(l, 1);
    EXPECT_TRUE(Enabled(ID_TEMPLATE_INSERT_ABOVE));

    // Below the rows lies the copy with the abbreviated names.
    CPoint below(1000, t.GetExtent().cy - 10);
    layout->GetMapping().DocToDevicePoint(below);
    // A whole click, press and release, must bring up the explanation exactly once.
    layout->OnLButtonDown(1, below);
    layout->OnLButtonUp(0, below);
    ASSERT_EQ(messages.Requests().size(), 1u);
    EXPECT_NE(messages.Requests()[0].text.find("duplicate"), std::string::npos);
    layout->GetSelectedRange(f, l);
    EXPECT_EQ(f, 1) << "the selection stays";

    // Escape leaves as Ctrl+M does.
    layout->OnKeyDown(VK_ESCAPE, 1, 0);
    QApplication::processEvents();
    EXPECT_NE(dynamic_cast<ScoreView*>(frame->FindActiveView()), nullptr);
}

TEST_F(TemplateView, InsertStaveUndoesTheTemplateListAndEveryStaffsTemplate)
{
    ThreeTemplates();
    CLayoutView* layout = EnterView();
    ASSERT_NE(layout, nullptr);
    // Taken before the insert so that the undo can be compared with it. The assertion on {0, 1}
    // makes sure the numbers expected further down start from the right place.
    const std::vector<int> before = StaffTemplates();
    ASSERT_EQ(before, (std::vector<int>{0, 1}));
    // With false, Select replaces the selection; with true it extends it. The template system is
    // fetched through the score at each step, because undo puts a new one in its place.
    score->GetTemplate().Select(0, false);
    ASSERT_TRUE(Enabled(ID_TEMPLATE_INSERT_ABOVE));
    ASSERT_TRUE(frame->Commands().Execute(ID_TEMPLATE_INSERT_ABOVE));
    EXPECT_EQ(score->GetTemplate().GetCount(), 4);
    // The new template takes index 0 and pushes the others down by one, so each staff's index has
    // to grow by one to go on meaning the same template.
    EXPECT_EQ(StaffTemplates(), (std::vector<int>{1, 2})) << "the staves keep their templates";
    ASSERT_TRUE(frame->Commands().Execute(ID_EDIT_UNDO));
    EXPECT_EQ(score->GetTemplate().GetCount(), 3);
    // Restoring the list alone would not do: with {1, 2} left in place, each staff would point one
    // template too far.
    EXPECT_EQ(StaffTemplates(), before);
    EXPECT_EQ(score->GetTemplate().GetTemplate(2)->m_strDescription, "T2");
    // The usages came back with the undo: the used template cannot go.
    score->GetTemplate().Select(0, false);
    EXPECT_FALSE(Enabled(ID_TEMPLATE_DELETE));
    // The redo brings the count back to 4 against 3 at entry, and this difference is what raises
    // the question on leaving.
    ASSERT_TRUE(frame->Commands().Execute(ID_EDIT_REDO));
    EXPECT_EQ(score->GetTemplate().GetCount(), 4);

    // Leaving after the insert asks to add the new stave; No adds nothing.
    messages.QueueAnswer(IDNO);
    // The question is asked while the view is being left, so the answer had to be queued before
    // this call.
    ScoreView* back = LeaveView();
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(messages.Requests().size(), 1u);
    EXPECT_NE(messages.Requests()[0].text.find("extended the Score Template"), std::string::npos);
    EXPECT_EQ(score->GetSystem(0)->GetStaffCount(), 2);
}

TEST_F(TemplateView, DeleteStaveIsForUnusedTemplatesAndNeverForAll)
{
    ThreeTemplates();
    CLayoutView* layout = EnterView();
    ASSERT_NE(layout, nullptr);
    CTemplateSystem& t = score->GetTemplate();
    // Template 1 belongs to the second staff, so it is refused although two others would remain.
    t.Select(1, false);
    EXPECT_FALSE(Enabled(ID_TEMPLATE_DELETE)) << "used by a staff";
    t.Select(0, false);
    // Extending from 0 to 2 selects the whole list, since the range takes in row 1 as well.
    t.Select(2, true);
    EXPECT_FALSE(Enabled(ID_TEMPLATE_DELETE)) << "all selected";
    t.Select(2, false);
    ASSERT_TRUE(Enabled(ID_TEMPLATE_DELETE));
    ASSERT_TRUE(frame->Commands().Execute(ID_TEMPLATE_DELETE));
    EXPECT_EQ(t.GetCount(), 2);
    // The deleted template lay behind both used ones, so no staff index had to move.
    EXPECT_EQ(StaffTemplates(), (std::vector<int>{0, 1}));
    // The reference t must not be used after this undo, which is why the count is read through the
    // score again.
    ASSERT_TRUE(frame->Commands().Execute(ID_EDIT_UNDO));
    // The undo reads the whole document back: a new template system.
    EXPECT_EQ(score->GetTemplate().GetCount(), 3);
}

TEST_F(TemplateView, TheSheetStoresEvenLineGapsAndLeavesDifferingClefsAlone)
{
    ThreeTemplates();
    CTemplateSystem& t = score->GetTemplate();
    // Templates 0 and 1 get unlike clefs, so the selection of all three has no common clef for the
    // sheet to show. Pressing OK must not write one clef over them all.
    t.GetTemplate(0)->m_clef = CClefCode(CClefCode::fClef, 1, 1);
    t.GetTemplate(1)->m_clef = CClefCode(CClefCode::cClef, 2, 1);
    CLayoutView* layout = EnterView();
    ASSERT_NE(layout, nullptr);
    t.Select(0, false);
    t.Select(2, true);
    const uint8_t clefs[3] = {t.GetTemplate(0)->m_clef.GetCode(), t.GetTemplate(1)->m_clef.GetCode(),
                              t.GetTemplate(2)->m_clef.GetCode()};
    // Notes whether the first voice begins with a clef element. The sheet may neither add one to
    // the score nor take one away, so the same test is made again after OK.
    const int firstClef = dynamic_cast<CClef*>(score->GetVoice(0, 0, 0)->GetAt(0)) ? 1 : 0;
    // The runner takes the place of the user: it is called with the dialog while the command
    // executes, works the controls and returns the button that closes it.
    SetModalRunner([](QDialog& d) {
        auto& sheet = static_cast<CPropertySheetX&>(d);
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        auto* dimensions = static_cast<CDlgPageDist*>(sheet.GetPage(1));
        // Lengths are hundredths of a millimetre, so 1.41 mm is 141, an odd number. The sheet is
        // expected to store the even 140.
        dimensions->SetDlgItemText(1306, "1.41 mm");
        return IDOK;
    });
    // The starting value is pinned so that 140 afterwards can only come from the sheet.
    ASSERT_EQ(t.m_nSmallLine, 120);
    ASSERT_TRUE(frame->Commands().Execute(ID_TEMPLATE_LAYOUT));
    EXPECT_EQ(t.m_nSmallLine, 140);
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(t.GetTemplate(n)->m_clef.GetCode(), clefs[n]) << n;
    EXPECT_EQ(dynamic_cast<CClef*>(score->GetVoice(0, 0, 0)->GetAt(0)) ? 1 : 0, firstClef);
    std::string name;
    // The changes made by OK must be on the undo list under the name of the sheet.
    score->GetUndoName(name);
    EXPECT_EQ(name, "Edit Template System");
}

// F1 on a page of the template-system sheet opens the topic of that page
// in the template system; the clef page, which the signature sheet shares,
// opens the template system's clef topic there, not the signature's.
TEST_F(TemplateView, EachPageOfTheTemplateSheetHelpsWithItsOwnTopic)
{
    ThreeTemplates();
    ASSERT_NE(EnterView(), nullptr);
    std::vector<HelpWindowRequest> shown;
    // The viewer writes into the local vector by reference, so it has to be taken out again at the
    // end of the test, before the vector goes out of scope.
    SetHelpViewer([&](const HelpWindowRequest& r) { shown.push_back(r); });
    const struct {
        unsigned command;
        const char* page;
    } cases[] = {
        {ID_TEMPLATE_NAMES, "hlp-T.htm#T1"},
        {ID_TEMPLATE_LAYOUT, "hlp-T.htm#T2"},
        {ID_TEMPLATE_STAVES, "hlp-T.htm#T3"},
        {ID_TEMPLATE_CLEFS, "hlp-T.htm#T4"},
    };
    for (const auto& c : cases) {
        // Emptied for each page, so that the size of 1 below counts the requests of this page
        // alone.
        shown.clear();
        // F1 goes to the sheet itself and not to a control on a page, so the sheet has to find the
        // topic from the page that its command opened. Cancel then closes it without a change.
        SetModalRunner([](QDialog& d) {
            QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
            QCoreApplication::sendEvent(&d, &f1);
            return IDCANCEL;
        });
        ASSERT_TRUE(frame->Commands().Execute(c.command));
        ASSERT_EQ(shown.size(), 1u) << c.page;
        EXPECT_EQ(shown[0].page, c.page);
    }
    SetHelpViewer(nullptr);
}

TEST_F(TemplateView, TheInsertStavesDialogLeadsIntoTheViewAndTheViewBackIntoIt)
{
    ThreeTemplates();
    const int staves = score->GetSystem(0)->GetStaffCount();
    int insertDialogs = 0;
    // The runner stays set for the whole test and serves both dialogs, telling them apart by the
    // counter. Any other dialog fails the check and is cancelled.
    SetModalRunner([&](QDialog& d) {
        auto* dlg = dynamic_cast<CInsertStavesDialog*>(&d);
        EXPECT_NE(dlg, nullptr);
        // EXPECT does not leave the function, and ASSERT cannot be used where a value is returned,
        // so the null pointer is caught by hand.
        if (!dlg)
            return IDCANCEL;
        ++insertDialogs;
        EXPECT_TRUE(dlg->GetDlgItem(1503)->isEnabled());
        // Into the template system the first time, cancelled the second.
        if (insertDialogs == 1)
            dlg->GetDlgItemAs<QAbstractButton>(1503)->click();
        return IDCANCEL;
    });
    // The button in the dialog, not its result, leads to the other view: the runner returns Cancel
    // and the view must change all the same.
    ASSERT_TRUE(frame->Commands().Execute(ID_INSERT_STAVE));
    QApplication::processEvents();
    auto* layout = dynamic_cast<CLayoutView*>(frame->FindActiveView());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(score->GetSystem(0)->GetStaffCount(), staves) << "nothing inserted";

    // A new stave, then back: Yes opens Insert/Stave on the score view.
    score->GetTemplate().Select(2, false);
    // Raises the count from 3 to 4, without which leaving would ask nothing and the second dialog
    // would not open.
    ASSERT_TRUE(frame->Commands().Execute(ID_TEMPLATE_INSERT_BELOW));
    messages.QueueAnswer(IDYES);
    ScoreView* back = LeaveView();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(messages.Requests().size(), 1u);
    // The second dialog has already run inside LeaveView; the first was the one that led into the
    // template system.
    EXPECT_EQ(insertDialogs, 2);
}

TEST_F(TemplateView, SoundCommandsFollowTheSelectionAndTheZoomBoxZoomsTheView)
{
    ThreeTemplates();
    CLayoutView* layout = EnterView();
    ASSERT_NE(layout, nullptr);
    CTemplateSystem& t = score->GetTemplate();
    // Sound takes a range of staves, while the sound map needs a single one. The commands are
    // therefore tried with rows 0 and 1 and then with row 1 alone.
    t.Select(0, false);
    t.Select(1, true);
    EXPECT_TRUE(Enabled(ID_TEMPLATE_SOUND));
    EXPECT_FALSE(Enabled(ID_TEMPLATE_SOUND_MAP)) << "two selected";
    t.Select(1, false);
    EXPECT_TRUE(Enabled(ID_TEMPLATE_SOUND_MAP));

    // The menu's Sound... opens the sheet at its Sound page.
    int page = -1;
    // The page number stays at -1 unless the dialog is a property sheet open at its sound page, so
    // any other dialog fails the comparison with 4 below.
    SetModalRunner([&](QDialog& d) {
        auto* sheet = dynamic_cast<CPropertySheetX*>(&d);
        if (sheet && dynamic_cast<CDlgPageSound*>(sheet->GetPage(sheet->GetActiveIndex()))) {
            page = sheet->GetActiveIndex();
            // The runner stands in for the modal loop, so the sheet is shown here to be laid out
            // for its picture.
            sheet->show();
            QApplication::processEvents();
            QDir().mkpath(MELVORA_TEST_OUTPUT_DIR);
            sheet->grab().save(QString(MELVORA_TEST_OUTPUT_DIR) + "/template-system-sound.png");
        }
        return IDCANCEL;
    });
    ASSERT_TRUE(frame->Commands().Execute(ID_TEMPLATE_SOUND));
    EXPECT_EQ(page, 4);

    // 150 typed into the zoom box and Enter: the template view takes it and
    // the keyboard focus comes back to it.
    auto* bar = dynamic_cast<CZoomToolBar*>(frame->ToolBar(CMainFrame::BarView));
    ASSERT_TRUE(bar && bar->ZoomBox());
    CZoomCombo* box = bar->ZoomBox();
    // Qt gives a widget the keyboard focus only in an active window, so the frame is activated
    // before the box is focused.
    frame->activateWindow();
    QApplication::processEvents();
    box->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    EXPECT_TRUE(layout->IsZoomComboFocused());
    QLineEdit* edit = box->lineEdit();
    edit->selectAll();
    // A line edit inserts the text an event carries and not its key code, so each key comes with
    // its text: Key_5 minus Key_0 is 5, which gives the character 5. The old value was selected
    // and is replaced by the first digit.
    for (Qt::Key key : {Qt::Key_1, Qt::Key_5, Qt::Key_0, Qt::Key_Return}) {
        const QString text = key == Qt::Key_Return ? QString("\r") : QString(QChar('0' + (key - Qt::Key_0)));
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(edit, &release);
    }
    QApplication::processEvents();
    // The zoom is kept in hundredths of a percent, so 150 becomes 15000.
    EXPECT_EQ(layout->GetZoom(), 15000);
    EXPECT_TRUE(layout->hasFocus());
    EXPECT_FALSE(layout->IsZoomComboFocused());
}

TEST_F(TemplateView, AClickOnARowEndsItsMouseGrabSoTheMenusTakeClicksAgain)
{
    ThreeTemplates();
    CLayoutView* layout = EnterView();
    ASSERT_NE(layout, nullptr);
    CTemplateSystem& t = score->GetTemplate();
    CPoint row(1000, t.GetStaveY(1, 0));
    layout->GetMapping().DocToDevicePoint(row);
    // The mapping gives device pixels while Qt's mouse events use logical ones. At a ratio of 2,
    // device column 300 is column 150 of the event.
    const double ratio = layout->GetDevicePixelRatio();
    const QPoint at(int(row.x / ratio), int(row.y / ratio));
    ASSERT_TRUE(frame->windowHandle());
    // The point is relative to the viewport, the widget of a scroll area that receives its mouse
    // events.
    WindowMouse(QEvent::MouseButtonPress, layout->viewport(), at, Qt::LeftButton);
    int f = -1, l = -1;
    ASSERT_TRUE(layout->GetSelectedRange(f, l));
    EXPECT_EQ(f, 1) << "the press selects the row";
    WindowMouse(QEvent::MouseButtonRelease, layout->viewport(), at, Qt::NoButton);
    QApplication::processEvents();
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << "the release ends the grab";

    // The next click on the menu bar opens its menu.
    QMenuBar* bar = frame->menuBar();
    ASSERT_TRUE(bar && !bar->actions().isEmpty());
    const QPoint file = bar->actionGeometry(bar->actions().first()).center();
    WindowMouse(QEvent::MouseButtonPress, bar, file, Qt::LeftButton);
    QApplication::processEvents();
    QWidget* popup = QApplication::activePopupWidget();
    EXPECT_NE(qobject_cast<QMenu*>(popup), nullptr) << "the File menu opened";
    // An open popup takes the mouse for itself, so it is closed before the release. The release is
    // still sent, to leave no button down for Qt.
    if (popup)
        popup->close();
    WindowMouse(QEvent::MouseButtonRelease, bar, file, Qt::NoButton);
    QApplication::processEvents();
}

// Back from the template system by Escape, the status bar tells where the
// cursor is and the cursor is in sight, before it has moved.
TEST_F(TemplateView, LeavingShowsTheCursorsPlaceAndScrollsItIntoView)
{
    // Many systems of notes: the last one lies far below the first.
    CVoice* first = score->GetVoice(0, 0, 0);
    for (int n = 0; n < 8; ++n)
        first->InsertElement(new CChord(CDurationItem::Quarter, 0, n % 5));
    score->GetSystem(0)->Format();
    // Each round splits the previous system behind its last element and fills the new one with
    // eight notes, so the number of systems grows by one a round.
    for (int s = 1; s < 30; ++s) {
        ScoreAddress at{s - 1, 0, 0, score->GetVoice(s - 1, 0, 0)->GetCount()};
        ASSERT_TRUE(score->SplitSystem(at));
        CVoice* voice = score->GetVoice(s, 0, 0);
        for (int n = 0; n < 8; ++n)
            voice->InsertElement(new CChord(CDurationItem::Quarter, 0, n % 5));
        score->GetSystem(s)->Format();
    }
    score->LayoutPages(true);
    score->UpdateAllViews(nullptr);
    const int last = score->GetSystemCount() - 1;
    CVoice* voice = score->GetVoice(last, 0, 0);
    CSelection selection;
    // Three before the count is the index of an existing element, whose time and rectangle can be
    // asked for below. The end position, equal to the count, has no element.
    selection.GetAnchor().Set(last, 0, 0, voice->GetCount() - 3);
    selection.GetEnd() = selection.GetAnchor();
    scoreView->TakeSelection(selection);

    CLayoutView* layout = EnterView();
    ASSERT_NE(layout, nullptr);
    layout->OnKeyDown(VK_ESCAPE, 1, 0);
    QApplication::processEvents();
    auto* back = dynamic_cast<ScoreView*>(frame->FindActiveView());
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->GetSelection(), selection);
    const CMainStatusBar* bar = frame->StatusBar();
    // Systems and pages count from 0 in the score and from 1 in the status bar: index 29 reads as
    // 30.
    EXPECT_EQ(bar->SystemText(), std::to_string(last + 1));
    EXPECT_EQ(bar->PageText(), std::to_string(score->GetSystem(last)->GetPage() + 1));
    EXPECT_EQ(bar->TimeText(), voice->GetTimeAt(selection.GetEnd().element).Format());
    // The note at the cursor lies in the window.
    CRect shown(back->GetScrollPosition(), back->GetClientSizeDoc());
    const CRect note = voice->GetAt(selection.GetEnd().element)->GetBoundingRect();
    // Window and note are both in document coordinates. Only the centre of the note has to lie
    // inside, so an edge may be cut off.
    EXPECT_TRUE(shown.PtInRect(note.CenterPoint())) << "the cursor is in view";
}
