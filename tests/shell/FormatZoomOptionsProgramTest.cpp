// The started program with its real dialogs, driven by keys and scripted
// through the modal runner: Format/Score and Extras/Bar numbering by their
// keys, File/Page setup turning every view's pages, the zoom box on the
// View bar typed into, and Extras/Options with its pages and the slot of the
// sound page.
#include "RunningProgram.h"

#include "dialogs/DialogTemplate.h"
#include "dialogs/DialogX.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/NumberExchange.h"
#include "dialogs/PropertyPageX.h"
#include "dialogs/PropertySheetX.h"
#include "dialogs/score/BeamSlopePage.h"
#include "document/PageMetrics.h"
#include "document/Score.h"
#include "document/ScoreCommands.h"
#include "document/UndoManager.h"
#include "document/UndoStep.h"
#include "model/containers/ContainerEnvironment.h"
#include "model/containers/System.h"
#include "platform/settings/Settings.h"
#include "platform/text/Cp1252.h"
#include "platform/ui/MessageBox.h"
#include "shell/core/MainApp.h"
#include "shell/files/DocTemplate.h"
#include "shell/frame/ChildFrame.h"
#include "shell/frame/CommandManager.h"
#include "shell/frame/MainFrame.h"
#include "shell/frame/ZoomToolBar.h"
#include "shell/startup/AppCommands.h"
#include "shell/startup/AppShell.h"
#include "shell/startup/Options.h"
#include "shell/startup/OptionsSheet.h"
#include "tests/document/ScoreTestSupport.h"
#include "views/score/ScoreView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

#include <functional>
#include <string>
#include <vector>

namespace {

// Drives the running program as a user would: keys go in as Qt events, commands run by their ids,
// and a modal runner answers the dialogs by reading or changing controls and returning IDOK or
// IDCANCEL. A test calls Start for its view, sets a runner, triggers the command and then checks
// the score, view, printer source or undo history. A runner stays in force until the next one
// replaces it. Tool bar contents follow the view at OnIdleUpdate, so the tests call that, often
// after processEvents, before they read the zoom box.
class ProgramDialogs : public RunningProgram {
protected:
    // The base class leaves the start to the test's own call of Start, so SetUp can still set the
    // decimal character and the printer before the program runs.
    ProgramDialogs() : RunningProgram(StartAt::StartedByTheTest) {}
    void SetUp() override
    {
        RunningProgram::SetUp();
        // Fixes the decimal sign for the zoom test, which types "0,5", whatever the machine's
        // locale uses.
        m_app->m_decimalChar = ',';
        // The application's printer setup outlives a test: each starts on
        // the default printer in portrait.
        GetSystemPrinterSource().SetLandscape(false);
        GetSystemPrinterSource().SetPrinterName({});
    }
    void TearDown() override
    {
        RunningProgram::TearDown();
        // Reset after the base class has taken the program down, so that the program's closing
        // cannot change the printer again.
        GetSystemPrinterSource().SetLandscape(false);
        GetSystemPrinterSource().SetPrinterName({});
    }

    static void Key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                    const QString& text = QString())
    {
        // sendEvent delivers at once and does not take ownership, so the events can live on the
        // stack. They go straight to the target, whether or not it has the focus.
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(target, &release);
    }
    static void Type(QWidget* target, const std::string& text)
    {
        // Qt's codes for digits and letters match the ASCII digits and capitals, so 'c' is sent as
        // Key_C with the text "c" and '7' as Key_7. The text carries the character as typed.
        for (char c : text)
            Key(target, c >= '0' && c <= '9' ? Qt::Key_0 + (c - '0') : int(QChar(c).toUpper().unicode()),
                Qt::NoModifier, QString(QChar(c)));
    }
    // Names come in the order of the history, so back() is the step recorded last.
    static std::vector<std::string> StepNames(const Score& score)
    {
        std::vector<std::string> names;
        const CUndoManager& undo = score.GetUndoManager();
        for (int i = 0; i < undo.GetStepCount(); ++i)
            names.push_back(undo.GetStep(i).GetName());
        return names;
    }
    static std::vector<std::string> TabTitles(const CPropertySheetX& sheet)
    {
        std::vector<std::string> titles;
        for (int i = 0; i < sheet.GetTabControl()->count(); ++i)
            titles.push_back(ToCp1252(sheet.GetTabControl()->tabText(i)));
        return titles;
    }

    // Null when the bar is missing or of another type.
    CZoomToolBar* ZoomBar() const { return dynamic_cast<CZoomToolBar*>(frame->ToolBar(CMainFrame::BarView)); }

    // Puts the focus into the zoom box as a click would.
    QLineEdit* FocusZoomBox()
    {
        CZoomCombo* box = ZoomBar()->ZoomBox();
        box->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        // Keys have to go to the line edit inside the combo box, so that is what callers get.
        return box->lineEdit();
    }
    CMessageBoxRecorder m_messages;
};

}  // namespace

TEST_F(ProgramDialogs, FormatScoreByItsKeysIsOneUndoStepAndBarNumberingOpensAtItsPage)
{
    ScoreView* view = Start();
    ASSERT_NE(view, nullptr);
    Score* score = view->GetScore();
    // Cleared so that the modified flag checked later can come only from the dialog's OK.
    score->SetModifiedFlag(false);
    const int steps = score->GetUndoManager().GetStepCount();
    std::vector<int> startPages;
    SetModalRunner([&](QDialog& d) {
        auto* sheet = dynamic_cast<CPropertySheetX*>(&d);
        // A dialog of another kind is cancelled, so the test goes on to a failed check and does
        // not wait for input.
        if (!sheet)
            return IDCANCEL;
        startPages.push_back(sheet->GetActiveIndex());
        // The page index was pushed just above, so a size of 1 means the first of the three
        // openings.
        if (startPages.size() == 1) {
            // A picture of the first page with the program's music font, for
            // a person to look at.
            sheet->show();
            QApplication::processEvents();
            QDir().mkpath(MELVORA_TEST_OUTPUT_DIR);
            sheet->grab().save(QStringLiteral(MELVORA_TEST_OUTPUT_DIR "/program-score-format-general.png"));
            sheet->SetActivePage(1);
            QApplication::processEvents();
            // The score's bar number font is chosen in the list.
            EXPECT_FALSE(sheet->GetPage(1)->GetDlgItemAs<QComboBox>(1601)->currentText().isEmpty());
            sheet->grab().save(QStringLiteral(MELVORA_TEST_OUTPUT_DIR "/program-score-format-bar-numbers.png"));
            sheet->SetActivePage(0);
        }
        EXPECT_EQ(sheet->GetWindowText(), "Score Format");
        EXPECT_EQ(TabTitles(*sheet),
                  (std::vector<std::string>{"General", "Bar numbering", "Beam slope", "Note spacing"}));
        // A new score: the standard beam slopes in degrees, spacing at 75 %
        // and the middle step.
        sheet->SetActivePage(2);
        auto* beams = dynamic_cast<CDlgPageBeams*>(sheet->GetPage(2));
        EXPECT_EQ(beams->m_nX1, 26);
        EXPECT_EQ(beams->m_nY1, 16);
        EXPECT_EQ(beams->m_nX2, 56);
        EXPECT_EQ(beams->m_nY2, 29);
        EXPECT_TRUE(beams->GetDlgItemAs<QRadioButton>(1403)->isChecked());
        // This is the last page shown before OK. The sheet therefore closes on page 3, which is
        // where the third opening is expected to start.
        sheet->SetActivePage(3);
        // The first opening finds 75 and moves the slider to 80; the later ones must find the 80
        // that its OK stored in the score.
        EXPECT_EQ(sheet->GetPage(3)->GetDlgItemAs<QSlider>(1101)->value(), startPages.size() == 1 ? 75 : 80);
        EXPECT_EQ(sheet->GetPage(3)->GetDlgItemAs<QSlider>(1102)->value(), 16);
        // A change, for the step: an OK that changes nothing records none.
        if (startPages.size() == 1)
            sheet->GetPage(3)->GetDlgItemAs<QSlider>(1101)->setValue(80);
        return IDOK;
    });
    Key(view, Qt::Key_P, Qt::ShiftModifier | Qt::ControlModifier);
    ASSERT_EQ(startPages.size(), 1u);
    EXPECT_EQ(startPages[0], 0);
    // The runner walked through several pages, yet OK records a single step.
    EXPECT_EQ(score->GetUndoManager().GetStepCount(), steps + 1);
    EXPECT_EQ(StepNames(*score).back(), "Format score");
    EXPECT_TRUE(score->IsModified());
    // The page shows angles and the score keeps slopes: tan 26° is 0.488 and tan 29° is 0.554,
    // which in hundredths round to 49 and 55.
    EXPECT_EQ(score->m_nBeamSlope[0], 49);
    EXPECT_EQ(score->m_nBeamSlope[3], 55);

    // Alt+F11 opens at the bar numbering page; Shift+Ctrl+P then opens at
    // the page last shown.
    Key(view, Qt::Key_F11, Qt::AltModifier);
    Key(view, Qt::Key_P, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(startPages, (std::vector<int>{0, 1, 3}));

    // Shift+Ctrl+Alt+W clears the history and leaves the document modified.
    Key(view, Qt::Key_W, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(score->GetUndoManager().GetStepCount(), 0);
    EXPECT_TRUE(score->IsModified());
}

TEST_F(ProgramDialogs, LandscapeInPageSetupTurnsThePagesOfEveryView)
{
    ScoreView* view = Start();
    ASSERT_NE(view, nullptr);
    Score* score = view->GetScore();
    // Four panes on the same score.
    CChildFrame* child = frame->ActiveChildFrame();
    ASSERT_NE(child, nullptr);
    child->ToggleSplit();
    QApplication::processEvents();
    std::vector<ScoreView*> views;
    // The score's views need not all be score views, so others are left out.
    for (CDocumentView* v : score->GetViews())
        if (auto* sv = dynamic_cast<ScoreView*>(v))
            views.push_back(sv);
    ASSERT_GE(views.size(), 2u);
    std::vector<CSize> before;
    // Kept in the order of views, because the loop at the end compares the extents index by index.
    for (ScoreView* v : views)
        before.push_back(v->GetDocExtent());
    const int width = score->GetSystem(0)->GetAvailableWidth();

    SetModalRunner([&](QDialog& d) {
        auto* dialog = dynamic_cast<CDialogX*>(&d);
        if (!dialog)
            return IDCANCEL;
        EXPECT_EQ(dialog->GetWindowText(), "Page layout");
        dialog->GetDlgItemAs<QRadioButton>(1402)->click();
        for (int id : {1301, 1302, 1303, 1304})
            dialog->SetDlgItemText(id, "25");
        return IDOK;
    });
    // Queued before the command, since a question would come up while Execute is still running.
    m_messages.QueueAnswer(IDNO);
    ASSERT_TRUE(frame->Commands().Execute(ID_FILE_PAGE_SETUP));
    EXPECT_TRUE(score->IsLandscape());
    EXPECT_TRUE(GetSystemPrinterSource().IsLandscape());
    EXPECT_GT(score->GetPaperWidth(), score->GetPaperHeight());
    EXPECT_GT(score->GetSystem(0)->GetAvailableWidth(), width);
    for (size_t i = 0; i < views.size(); ++i) {
        // The page layout view shows pages wider than high.
        const CSize extent = views[i]->GetDocExtent();
        EXPECT_NE(extent, before[i]) << i;
    }
}

TEST_F(ProgramDialogs, ZoomBoxTypedIntoSetsTheZoomAndGivesTheFocusBack)
{
    ScoreView* view = Start();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(ZoomBar(), nullptr);
    CZoomCombo* box = ZoomBar()->ZoomBox();
    ASSERT_NE(box, nullptr);
    frame->Commands().OnIdleUpdate();
    // The zoom is kept in hundredths of a percent, so 15000 stands for 150 %. The division drops a
    // fraction, which is enough for a whole percentage.
    EXPECT_EQ(box->currentText().toStdString(), std::to_string(view->GetZoom() / 100) + "%");

    QLineEdit* edit = FocusZoomBox();
    // With everything selected the typed digits replace the old text; otherwise they would be
    // added to it.
    edit->selectAll();
    Type(edit, "150");
    Key(edit, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(view->GetZoom(), 15000);
    EXPECT_TRUE(view->hasFocus());
    frame->Commands().OnIdleUpdate();
    EXPECT_EQ(box->currentText(), QStringLiteral("150%"));

    // Out of the range: the message with its bounds, and the zoom stays.
    for (const char* typed : {"0,5", "abc"}) {
        // The recorder adds up its requests, so it is cleared for each text. "0,5" is a number
        // below the lower bound and "abc" is none at all, but both lead to the same message.
        m_messages.Clear();
        edit = FocusZoomBox();
        edit->selectAll();
        Type(edit, typed);
        Key(edit, Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_EQ(m_messages.Requests().size(), 1u) << typed;
        EXPECT_EQ(m_messages.Requests()[0].text, "Give a value between 1 and 5000 !") << typed;
        EXPECT_EQ(view->GetZoom(), 15000) << typed;
    }

    // Typed text survives the zoom changing elsewhere while the box has the
    // focus; after leaving, Escape puts the view's zoom back.
    FocusView(view);
    edit = FocusZoomBox();
    edit->selectAll();
    Type(edit, "33");
    // The idle update that follows would normally write 200% into the box. It must leave the text
    // alone while the box has the focus, or it would wipe out what is being typed.
    view->ApplyZoom(20000);
    frame->Commands().OnIdleUpdate();
    EXPECT_EQ(box->currentText(), QStringLiteral("33"));
    Key(edit, Qt::Key_Escape);
    QApplication::processEvents();
    // Had Escape applied the typed 33, the zoom would be 3300.
    EXPECT_EQ(view->GetZoom(), 20000);
    EXPECT_TRUE(view->hasFocus());
    frame->Commands().OnIdleUpdate();
    EXPECT_EQ(box->currentText(), QStringLiteral("200%"));
}

// With no document window there is nothing to zoom: the box gives up the
// focus, takes no typing and shows no message; the next window brings it
// back.
TEST_F(ProgramDialogs, WithoutAWindowTheZoomBoxTakesNoFocusAndNoDigits)
{
    ScoreView* view = Start();
    ASSERT_NE(view, nullptr);
    CZoomCombo* box = ZoomBar()->ZoomBox();
    QLineEdit* edit = FocusZoomBox();
    ASSERT_TRUE(edit->hasFocus());
    for (CChildFrame* child : frame->ChildFrames())
        child->close();
    // The first round of events finishes the closing, the idle update then finds no view and
    // disables the box, and the second round lets the focus settle.
    QApplication::processEvents();
    frame->Commands().OnIdleUpdate();
    QApplication::processEvents();
    ASSERT_EQ(frame->FindActiveView(), nullptr);
    EXPECT_FALSE(box->isEnabled());
    EXPECT_FALSE(edit->hasFocus());
    // A second try, now with the box disabled: Qt gives a disabled widget no focus.
    FocusZoomBox();
    EXPECT_FALSE(edit->hasFocus());
    EXPECT_EQ(box->currentText(), QString());
    EXPECT_TRUE(m_messages.Requests().empty());

    m_app->OnFileNew();
    QApplication::processEvents();
    // The box is enabled and filled by the idle update, not by the opening of the window itself.
    frame->Commands().OnIdleUpdate();
    ASSERT_NE(frame->FindActiveView(), nullptr);
    EXPECT_TRUE(box->isEnabled());
    EXPECT_FALSE(box->currentText().isEmpty());
}

TEST_F(ProgramDialogs, ZoomListOffersPageFitsOnlyForPagesSideBySide)
{
    ScoreView* view = Start();
    ASSERT_NE(view, nullptr);
    CZoomCombo* box = ZoomBar()->ZoomBox();
    // The pass with pages side by side comes last, and the part below relies on it: the dropped
    // list must still hold 14 entries.
    for (bool pages : {false, true}) {
        view->SetPageLayout(pages);
        box->FillList();
        // Eight zoom presets come first, at 0 to 7; the six page fits follow at 8 to 13.
        ASSERT_EQ(box->count(), pages ? 14 : 8) << pages;
        EXPECT_EQ(box->itemText(0), QStringLiteral("%1%").arg(GetMainApp().m_nZoomPreset[0]));
        if (pages) {
            EXPECT_EQ(box->itemText(8), QStringLiteral("Page width"));
            EXPECT_EQ(box->itemText(13), QStringLiteral("4 p side by side"));
        }
    }
    // Choosing "Full page" in the dropped list takes the view's fit; the
    // list closing gives the focus back to the view.
    FocusZoomBox();
    box->showPopup();
    QApplication::processEvents();
    EXPECT_EQ(box->count(), 14);
    box->setCurrentIndex(9);
    // Qt emits activated for a choice by the user and not for setCurrentIndex, so the signal is
    // sent by hand.
    emit box->activated(9);
    box->hidePopup();
    // Two rounds, so that events posted while the list closes are handled too before the focus is
    // checked.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(view->hasFocus());
    EXPECT_EQ(view->GetZoom(), view->GetZoomPagesAcross(0));
    frame->Commands().OnIdleUpdate();
    // A fit need not be a whole percentage, so the expected text is formatted with its hundredths.
    EXPECT_EQ(box->currentText().toStdString(), FormatHundredths(view->GetZoom()) + "%");
}

TEST_F(ProgramDialogs, OptionsSheetShowsItsPagesAndTheSoundSlotAddsTheFifth)
{
    ScoreView* view = Start();
    ASSERT_NE(view, nullptr);
    // Without the sound pages: four pages.
    std::vector<std::string> titles;
    SetModalRunner([&](QDialog& d) {
        auto* sheet = dynamic_cast<CPropertySheetX*>(&d);
        if (!sheet)
            return IDCANCEL;
        EXPECT_EQ(sheet->GetWindowText(), "Options");
        titles = TabTitles(*sheet);
        // Pictures of the pages with the program's values, for a person to
        // look at.
        sheet->show();
        QDir().mkpath(MELVORA_TEST_OUTPUT_DIR);
        for (int i = 0; i < sheet->GetPageCount(); ++i) {
            sheet->SetActivePage(i);
            QApplication::processEvents();
            sheet->grab().save(QStringLiteral(MELVORA_TEST_OUTPUT_DIR "/program-options-%1.png").arg(i));
        }
        frame->grab().save(QStringLiteral(MELVORA_TEST_OUTPUT_DIR "/program-with-options.png"));
        sheet->SetActivePage(0);
        sheet->GetPage(0)->SetDlgItemText(1304, "7");
        return IDOK;
    });
    ASSERT_TRUE(frame->Commands().Execute(ID_OPTIONS));
    EXPECT_EQ(titles, (std::vector<std::string>{"General", "Note Entry", "View, Colours", "Zoom"}));
    EXPECT_EQ(m_app->m_nUndoDepth, 7);
    // The new depth reaches the undo manager of the score already open, not just the setting.
    EXPECT_EQ(view->GetScore()->GetUndoManager().GetLimit(), 7);

    // The sound code's page comes fifth and writes its values back on OK.
    constexpr int SoundTemplate = FirstTestTemplateId + 722;
    // Registered before the factory runs, because SoundPage builds its page from this template id.
    RegisterDialogTemplate({SoundTemplate, "Sound", {120, 60}, [](CControlHost& h) {
                                h.AddControl(CControlKind::CheckBox, 1701, "&Play", {7, 7, 100, 17});
                            }});
    struct SoundPage : COptionsSoundPage {
        // The page is a member, so the pointer that Page() lends out is good as long as the
        // SoundPage lives.
        CPropertyPageX page{SoundTemplate, 0};
        int saved = 0;
        CPropertyPageX* Page() override { return &page; }
        void Save(COptionsValues& v) override
        {
            ++saved;
            v.mainVolume = 99;
        }
    };
    SoundPage* made = nullptr;
    int nested = -1;
    const OptionsSoundPageFactory old = SetOptionsSoundPageFactory([&](const COptionsValues&, int nestedStart) {
        auto page = std::make_unique<SoundPage>();
        // Taken before the ownership passes to the caller. It may be followed only while the sheet
        // is open, as the runner below does; afterwards it is merely compared with null.
        made = page.get();
        nested = nestedStart;
        return page;
    });
    int saved = 0;
    SetModalRunner([&](QDialog& d) {
        auto* sheet = dynamic_cast<CPropertySheetX*>(&d);
        if (!sheet)
            return IDCANCEL;
        titles = TabTitles(*sheet);
        EXPECT_EQ(sheet->GetPage(4), made->Page());
        return IDOK;
    });
    WriteSettingInt("Cards", "OptionsSound", 2);
    ASSERT_TRUE(frame->Commands().Execute(ID_OPTIONS));
    saved = made ? 1 : 0;
    // The factory captures locals of this test by reference, so the former one must be back before
    // the test ends.
    SetOptionsSoundPageFactory(old);
    EXPECT_EQ(titles.size(), 5u);
    // The 2 written to the settings before the command comes back as the factory's nestedStart.
    EXPECT_EQ(nested, 2);
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(m_app->m_nMainVolume, 99);
}

TEST_F(ProgramDialogs, PrintSetupTurnsTheActiveScoreAndTheOthersFollowThePrinter)
{
    ScoreView* first = Start();
    ASSERT_NE(first, nullptr);
    Score* other = first->GetScore();
    ASSERT_TRUE(frame->Commands().Execute(ID_FILE_NEW));
    QApplication::processEvents();
    auto* active = dynamic_cast<ScoreView*>(frame->FindActiveView());
    ASSERT_NE(active, nullptr);
    Score* score = active->GetScore();
    // Both views must belong to different scores, or the checks on the other one would say
    // nothing.
    ASSERT_NE(score, other);
    const int otherWidth = other->GetPaperWidth();
    bool startedPortrait = false;
    SetModalRunner([&](QDialog& d) {
        // This command shows Qt's own dialog, not one of the program's, hence the different cast.
        auto* setup = dynamic_cast<QPageSetupDialog*>(&d);
        if (!setup)
            return IDCANCEL;
        // Read before the next line turns the printer. It starts as false, so the check below also
        // fails if the dialog never came up.
        startedPortrait = setup->printer()->pageLayout().orientation() == QPageLayout::Portrait;
        setup->printer()->setPageOrientation(QPageLayout::Landscape);
        return IDOK;
    });
    ASSERT_TRUE(frame->Commands().Execute(ID_FILE_PRINT_SETUP));
    EXPECT_TRUE(startedPortrait);
    EXPECT_TRUE(score->IsLandscape());
    EXPECT_GT(score->GetPaperWidth(), score->GetPaperHeight());
    // The other score keeps its own orientation; the printer ends as chosen.
    EXPECT_FALSE(other->IsLandscape());
    EXPECT_EQ(other->GetPaperWidth(), otherWidth);
    EXPECT_TRUE(GetSystemPrinterSource().IsLandscape());

    // Cancel changes nothing.
    SetModalRunner([](QDialog& d) {
        // The dialog's printer is turned back to portrait and then cancelled, so the score staying
        // landscape shows that the change was dropped.
        if (auto* setup = dynamic_cast<QPageSetupDialog*>(&d))
            setup->printer()->setPageOrientation(QPageLayout::Portrait);
        return IDCANCEL;
    });
    ASSERT_TRUE(frame->Commands().Execute(ID_FILE_PRINT_SETUP));
    EXPECT_TRUE(score->IsLandscape());
}

TEST_F(ProgramDialogs, BarNumbersSwitchedOnShowInTheViewAndUndoTakesThemAway)
{
    ScoreView* view = Start();
    ASSERT_NE(view, nullptr);
    Score* score = view->GetScore();
    // Music over a few systems, so that there are bars to number.
    Type(view, "cdefgabc");
    // A second system: systems after the first carry the numbers.
    CSystem* second = MakeSystem(*score, 1);
    score->InsertSystemAt(1, second);
    // The new system is formatted before the pages are laid out and the bars renumbered, so both
    // work on finished contents.
    second->Format();
    score->LayoutPages(false);
    score->RenumberBars();
    // OnIdle returns true while work is left. It is run to the end so that the pictures below
    // differ by the bar numbers alone; the bound of 1000 keeps a fault from hanging the test.
    for (int i = 0; i < 1000 && score->OnIdle(); ++i) {
    }
    ASSERT_EQ(score->GetSystemCount(), 2);
    ASSERT_FALSE(score->ShowsBarNumbers());
    // Marks the views for redrawing, paints at once and returns a copy, as the view goes on
    // drawing into its own surface.
    auto surface = [&] {
        score->UpdateAllViews(nullptr);
        view->UpdateWindow();
        return view->GetSurface().copy();
    };
    const QImage without = surface();
    SetModalRunner([&](QDialog& d) {
        auto* sheet = dynamic_cast<CPropertySheetX*>(&d);
        if (!sheet)
            return IDCANCEL;
        CPropertyPageX* numbers = sheet->GetActivePage();
        EXPECT_EQ(sheet->GetActiveIndex(), 1);
        numbers->GetDlgItemAs<QCheckBox>(1701)->click();
        numbers->GetDlgItemAs<QRadioButton>(1405)->click();
        numbers->SetDlgItemText(1301, "3");
        return IDOK;
    });
    Key(view, Qt::Key_F11, Qt::AltModifier);
    EXPECT_TRUE(score->ShowsBarNumbers());
    // The frame is the distance from the first radio button: 1405 gives 2, and 1403, chosen
    // further down, gives 0.
    EXPECT_EQ(score->m_nBarNumberFrame, 2);
    EXPECT_EQ(score->m_nBarNumberX, 3);
    const QImage with = surface();
    EXPECT_NE(with, without);
    QDir().mkpath(MELVORA_TEST_OUTPUT_DIR);
    with.save(QStringLiteral(MELVORA_TEST_OUTPUT_DIR "/program-bar-numbers-oval.png"));

    // The frame and the place are the page's: without the oval, and
    // further right, the picture is another.
    SetModalRunner([&](QDialog& d) {
        auto* sheet = dynamic_cast<CPropertySheetX*>(&d);
        if (!sheet)
            return IDCANCEL;
        // The check box 1701 is left alone here, since another click would switch the numbers off
        // again.
        sheet->GetActivePage()->GetDlgItemAs<QRadioButton>(1403)->click();
        return IDOK;
    });
    Key(view, Qt::Key_F11, Qt::AltModifier);
    EXPECT_EQ(score->m_nBarNumberFrame, 0);
    const QImage plain = surface();
    EXPECT_NE(plain, with);
    EXPECT_NE(plain, without);

    // Each OK was one step, so the first undo brings back the oval and the second takes the
    // numbers away. The pictures are compared pixel by pixel with the ones taken before.
    Key(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(surface(), with);
    Key(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(score->ShowsBarNumbers());
    EXPECT_EQ(score->m_nBarNumberFrame, 0);
    EXPECT_EQ(surface(), without);
}
