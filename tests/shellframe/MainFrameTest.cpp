/*
 * Runs a main frame on an isolated profile and checks its bars, menus, piano, status panes, MIDI
 * step entry and closing. The base fixture makes the frame only in Load, so a test can write
 * settings first, or reset the frame and load again as a second start would. The MIDI fixture adds
 * a fake input and a recording output; key events wait in the input port until OnMidiInput fetches
 * them. The status pane tests replace the view services and the application target, so that
 * choices end up in plain vectors. Mouse and key helpers send events to the native window and
 * leave the dispatch to Qt.
 */
#include "resources/CommandIds.h"
#include "resources/StringIds.h"
#include "shell/frame/MainFrame.h"

#include "dialogs/bars/BarDrawing.h"
#include "dialogs/bars/ToolBarEx.h"
#include "platform/settings/Settings.h"
#include "shell/core/MainApp.h"
#include "shell/frame/CmdUI.h"
#include "shell/frame/CommandManager.h"
#include "shell/frame/FrameResources.h"
#include "shell/frame/MainStatusBar.h"
#include "shell/frame/StatusPopups.h"
#include "sound/core/MidiInPort.h"
#include "sound/core/MidiOutPort.h"
#include "sound/core/SoundClock.h"
#include "sound/backend/RecordingMidiBackend.h"
#include "tests/shellframe/MainFrameTestSupport.h"

#include <gtest/gtest.h>

#include "shell/frame/PianoWnd.h"
#include "platform/StringTable.h"
#include "tests/support/RealModalRuns.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QTimer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

#include <set>
#include <tuple>
#include <vector>

namespace {
// The order of the members matters: the frame is destroyed first, then the application, and the
// profile last, so the frame can still use both while it goes.
struct MainFrameFixture : ::testing::Test {
    CIsolatedProfile profile;
    CMainApp app;
    std::unique_ptr<CMainFrame> frame;

    // Settings that are to affect the frame have to be written before this call, since the frame
    // reads them as it loads.
    void Load()
    {
        frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame->LoadFrame());
        frame->resize(800, 600);
    }
};

TEST(MainFrameCreationRect, StoredRectangleOnlyWhenInsideTheDesktop)
{
    const CRect desktop(0, 0, 1920, 1080);
    const std::vector<std::tuple<CRect, bool>> cases = {
        {CRect(10, 10, 650, 490), true},
        {CRect(1500, 10, 2100, 400), false},  // partly off to the right
        {CRect(-20, 10, 600, 400), false},
        {CRect(10, 10, 10, 400), false},      // no width
        {CRect(100, 100, 50, 50), false},     // turned round
    };
    for (const auto& [stored, kept] : cases) {
        const CRect r = CMainFrame::CreationRect(stored, desktop);
        // A refused rectangle is known by a width that is not positive; a kept one comes back
        // unchanged. For example, 1500 to 2100 runs past the right edge at 1920 and is refused.
        EXPECT_EQ(r.Width() > 0, kept) << stored.left << "," << stored.top;
        if (kept) {
            EXPECT_EQ(r, stored);
        }
    }
}

TEST_F(MainFrameFixture, IndicatorsSettingGivesTheStatusBarItsLockPanes)
{
    Load();
    ASSERT_NE(frame->StatusBar(), nullptr);
    // Without the setting there are eight panes; the lock panes add three.
    EXPECT_EQ(frame->StatusBar()->PaneCount(), 8);

    // Each value other than 0 counts as on, so -3 gives 11 panes like 1. The 0 comes last and
    // shows that the panes go away again.
    for (const auto& [value, panes] : std::vector<std::pair<int, int>>{{1, 11}, {-3, 11}, {0, 8}}) {
        // The setting is written with settings file 1 selected. Selecting 0 afterwards returns to
        // the profile, which the check at the end of the loop relies on.
        UseSettingsFile(1);
        WriteSettingInt("Settings", "Indicators", value);
        UseSettingsFile(0);
        // The old frame is destroyed before a new one is made, and only a new one reads the
        // changed setting.
        frame.reset();
        Load();
        EXPECT_EQ(frame->StatusBar()->PaneCount(), panes) << value;
        // Panes count from 0, so 10 is the last of eleven, and asking for it among eight gives
        // null.
        EXPECT_EQ(frame->StatusBar()->Pane(10) != nullptr, panes == 11) << value;
        // Reading it leaves the profile selected.
        EXPECT_FALSE(IsSettingsFileSelected());
    }
}

TEST_F(MainFrameFixture, TheMousePianoShowsAndHidesInItsPlace)
{
    // A stored piano at a usable place, in zebra mode.
    WriteSettingInt("piano", "left", 20);
    WriteSettingInt("piano", "top", 30);
    WriteSettingInt("piano", "right", 520);
    WriteSettingInt("piano", "bottom", 130);
    // The stored edges give the place and size checked below: 520 - 20 = 500 wide and 130 - 30 =
    // 100 high at 20, 30.
    WriteSettingInt("piano", "stripes", 1);
    Load();
    frame->show();
    QApplication::processEvents();
    CPianoWnd* piano = frame->Piano();
    ASSERT_NE(piano, nullptr);
    // No "active" entry was stored, so the piano exists after loading but stays hidden until its
    // command runs.
    EXPECT_FALSE(piano->isVisible());
    EXPECT_TRUE(piano->IsZebra());
    EXPECT_EQ(piano->windowTitle().toStdString(), LoadString(IDS_PIANO_ZEBRA));
    EXPECT_TRUE(frame->Commands().UpdateCommand(ID_VIEW_MOUSE_PIANO));
    ASSERT_TRUE(frame->Commands().Execute(ID_VIEW_MOUSE_PIANO));
    EXPECT_TRUE(piano->isVisible());
    EXPECT_EQ(piano->pos(), QPoint(20, 30));
    EXPECT_EQ(piano->size(), QSize(500, 100));
    // The close box hides it; Ctrl+F11 shows it again where it was.
    piano->move(40, 50);
    // Closing only hides the window: the same pointer is used again below, and the place it was
    // moved to must survive.
    piano->close();
    QApplication::processEvents();
    EXPECT_FALSE(piano->isVisible());
    EXPECT_FALSE(frame->IsPianoShown());
    EXPECT_EQ(frame->Commands().AcceleratorCommand(QKeySequence(Qt::CTRL | Qt::Key_F11)), ID_VIEW_MOUSE_PIANO);
    // The key is looked up and its command executed directly, so this needs neither focus nor a
    // key event.
    frame->Commands().Execute(frame->Commands().AcceleratorCommand(QKeySequence(Qt::CTRL | Qt::Key_F11)));
    EXPECT_TRUE(piano->isVisible());
    EXPECT_EQ(piano->pos(), QPoint(40, 50));
    // A note value chosen elsewhere clears the piano's mark.
    EXPECT_EQ(piano->MarkedValue(), app.m_nNoteValue);
    app.SetEntryNoteValueIndex(3);
    // -1 means that no button is marked.
    EXPECT_EQ(piano->MarkedButton(), -1);

    // Closing the frame keeps the piano's place, state and stripes.
    app.m_nEntrySound = 5;
    // Closing writes the current state, not the loaded one: left is 40 from the move, not the
    // stored 20, and active is 1 because the piano is showing. The sound comes from the
    // application's field.
    ASSERT_TRUE(frame->OnClose());
    EXPECT_EQ(ReadSettingInt("piano", "active", -1), 1);
    EXPECT_EQ(ReadSettingInt("piano", "left", -1), 40);
    EXPECT_EQ(ReadSettingInt("piano", "stripes", -1), 1);
    EXPECT_EQ(ReadSettingInt("piano", "sound", -1), 5);
}

// A print run's frame makes no mouse piano; its command and the exit's
// settings pass over the missing piano, and the stored piano stays as it was.
TEST_F(MainFrameFixture, AFrameWithoutBarsHasNoPianoAndLeavesItsSettings)
{
    WriteSettingInt("piano", "active", 1);
    // Load is not used here, because the frame must be told to go without bars before LoadFrame
    // runs.
    frame = std::make_unique<CMainFrame>();
    frame->SetWithoutBars(true);
    ASSERT_TRUE(frame->LoadFrame());
    EXPECT_EQ(frame->Piano(), nullptr);
    frame->OnViewMousePiano();
    EXPECT_FALSE(frame->IsPianoShown());
    ASSERT_TRUE(frame->OnClose());
    // The stored 1 survives although no piano was shown. The default is 0, so a lost entry would
    // fail as well.
    EXPECT_EQ(ReadSettingInt("piano", "active", 0), 1);
}

TEST_F(MainFrameFixture, EveryMenuIsDrawnInTheMenuColourOnAWhiteDesktop)
{
    // A desktop whose menus and windows are white.
    const QPalette saved = QApplication::palette();
    QPalette white = saved;
    // A menu that took its background from the palette would now be drawn white and fail the pixel
    // counts below.
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button, QPalette::AlternateBase})
        white.setColor(role, Qt::white);
    QApplication::setPalette(white);
    Load();
    frame->show();
    CMapDocument document;
    document.SetTitle("Score 1");
    // Its window goes before it does.
    struct CloseWindows {
        CMainFrame* frame;
        ~CloseWindows()
        {
            for (CChildFrame* child : frame->ChildFrames())
                delete child;
        }
    } closeWindows{frame.get()};
    const QRgb menuColour = BarColors().menu.rgb();
    for (int menuId : {128, 129}) {
        // Creating a document window switches the frame to the score menu, so that round needs a
        // window first, while the other round runs without one.
        if (menuId == IDR_SCORE)
            ASSERT_NE(frame->CreateChildFrame(&document, MakeStubView), nullptr);
        ASSERT_EQ(frame->MenuResource(), menuId);
        for (QAction* title : frame->menuBar()->actions()) {
            QMenu* menu = title->menu();
            if (!menu)
                continue;
            // The menu is really opened and the events are processed before the grab, so the
            // picture shows it laid out as a user would see it.
            menu->popup(QPoint(10, 10));
            QApplication::processEvents();
            const QImage shot = menu->grab().toImage();
            menu->hide();
            int same = 0, whites = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x) {
                    // The alpha byte is forced to opaque on both sides, so only red, green and
                    // blue are compared.
                    const QRgb p = shot.pixel(x, y) | 0xFF000000u;
                    same += p == (menuColour | 0xFF000000u);
                    whites += p == 0xFFFFFFFFu;
                }
            const int all = shot.width() * shot.height();
            const std::string name = title->text().toStdString() + " of " + std::to_string(menuId);
            // In a picture of 200 by 300, which has 60000 pixels, more than 45000 must have the
            // menu colour and fewer than 3000 may be white.
            EXPECT_GT(same, all * 3 / 4) << name;
            EXPECT_LT(whites, all / 20) << name;  // the embossed disabled texts only
        }
    }
    // The palette belongs to the whole application, so without this later tests would run on the
    // white one.
    QApplication::setPalette(saved);
}

TEST_F(MainFrameFixture, PositionTipIsSizedAndTitledByItsOwnCreation)
{
    Load();
    EXPECT_EQ(frame->PositionTip()->size(), QSize(200, 80));
    EXPECT_EQ(frame->PositionTip()->windowTitle(), QStringLiteral("Hallo"));
}

TEST_F(MainFrameFixture, TemplateModeRoundTripRestoresTheEditingBars)
{
    Load();
    frame->show();
    // The one editing bar hidden beforehand: it has to stay hidden after the round trip, while the
    // others come back.
    frame->ToolBar(CMainFrame::BarSound)->hide();
    // Records the visibility before template mode hides the editing bars, so the Sound bar is
    // remembered as hidden.
    frame->SaveBarVisibility();
    frame->ShowTemplateToolbars(true);
    EXPECT_TRUE(frame->IsTemplateMode());
    EXPECT_TRUE(frame->ToolBar(CMainFrame::BarTemplateSystem)->isVisible());
    for (auto b : {CMainFrame::BarNoteEntry, CMainFrame::BarNoteEditing, CMainFrame::BarDirectFormatting,
                   CMainFrame::BarSound, CMainFrame::BarNoteValue, CMainFrame::BarGraphics})
        EXPECT_FALSE(frame->ToolBar(b)->isVisible()) << b;
    // The Standard and View bars are not editing bars and stay visible in both modes.
    EXPECT_TRUE(frame->ToolBar(CMainFrame::BarStandard)->isVisible());
    EXPECT_TRUE(frame->ToolBar(CMainFrame::BarView)->isVisible());
    frame->ShowTemplateToolbars(false);
    EXPECT_FALSE(frame->ToolBar(CMainFrame::BarTemplateSystem)->isVisible());
    EXPECT_TRUE(frame->ToolBar(CMainFrame::BarNoteEntry)->isVisible());
    EXPECT_TRUE(frame->ToolBar(CMainFrame::BarGraphics)->isVisible());
    EXPECT_FALSE(frame->ToolBar(CMainFrame::BarSound)->isVisible());
}

TEST_F(MainFrameFixture, IconBarsNoneHidesEightBarsAndLeavesTemplateSystem)
{
    Load();
    frame->show();
    frame->ShowTemplateToolbars(true);
    CMainFrame::IconBarChoice choice = frame->CurrentIconBarChoice();
    // The choice is made while template mode is on, and the template system bar is not one of the
    // bars it governs.
    choice.visible.fill(false);
    frame->ApplyIconBarChoice(choice);
    EXPECT_TRUE(frame->ToolBar(CMainFrame::BarTemplateSystem)->isVisible());
    // Leaving template mode normally brings the editing bars back. Here it must not, because the
    // choice has also changed what is remembered.
    frame->ShowTemplateToolbars(false);
    for (int b = 0; b < CMainFrame::BarCount; ++b)
        EXPECT_FALSE(frame->ToolBar(CMainFrame::Bar(b))->isVisible()) << b;
    choice.flat = false;
    choice.visible.fill(true);
    frame->ApplyIconBarChoice(choice);
    EXPECT_FALSE(frame->IsFlatLook());
    // The look has to reach the bars themselves, not only the frame's own flag.
    EXPECT_FALSE(frame->ToolBar(CMainFrame::BarGraphics)->FlatLook());
    EXPECT_TRUE(frame->ToolBar(CMainFrame::BarGraphics)->isVisible());
}

TEST_F(MainFrameFixture, IconBarsDialogNoneAndOk)
{
    testsupport::RealModalRuns realModalRuns;
    Load();
    frame->show();
    // Set only after the dialog was found and &None clicked. A failed assertion leaves just the
    // lambda, and the flag would then stay false.
    bool ran = false;
    // Queued before the command runs, because Execute does not return while the dialog is open;
    // the timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&ran] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("&None"))
                b->click();
        ran = true;
        dialog->accept();
    });
    frame->Commands().Execute(ID_VIEW_ICON_BARS);
    EXPECT_TRUE(ran);
    for (int b = 0; b < CMainFrame::BarCount; ++b)
        EXPECT_FALSE(frame->ToolBar(CMainFrame::Bar(b))->isVisible()) << b;
    // The choice is stored as well as applied, so a hidden bar does not return when the remembered
    // state is used later.
    EXPECT_FALSE(frame->IsBarRemembered(CMainFrame::BarStandard));
}

TEST_F(MainFrameFixture, CancelAtTheSavePromptChangesNothing)
{
    Load();
    std::vector<uint32_t> sent;
    // Captured by reference, so the same prompt refuses the first close and allows the second.
    bool answer = false;
    app.m_bSequencerFound = true;
    // Both notice callbacks write to one vector, so the comparison below checks their order as
    // well as their number.
    frame->SetPeers({[&answer] { return answer; }, [&sent](uint32_t m) { sent.push_back(m); },
                     [&sent](uint32_t m) { sent.push_back(m); }, nullptr, nullptr, nullptr});
    frame->ShowTemplateToolbars(true);
    // close() goes through Qt's close event and returns false when the frame refuses it. The
    // question has to come before anything is taken down: no notice sent, the timer running,
    // template mode still on.
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(frame->IsTimerRunning());
    EXPECT_TRUE(frame->IsTemplateMode());
    // The default -1 comes back, so the refused close has written no settings.
    EXPECT_EQ(ReadSettingInt("Toolbars", "Flat", -1), -1);

    answer = true;
    EXPECT_TRUE(frame->OnClose());
    EXPECT_EQ(sent, (std::vector<uint32_t>{CMainFrame::ClosingNotice, CMainFrame::SequencerClosingNotice}));
    EXPECT_FALSE(frame->IsTimerRunning());
    // A close that goes ahead leaves template mode too.
    EXPECT_FALSE(frame->IsTemplateMode());
    EXPECT_EQ(ReadSettingInt("Toolbars", "Flat", -1), 1);
    EXPECT_FALSE(ReadSettingString("Toolbars\\T", "State", "").empty());
}

TEST_F(MainFrameFixture, GraphicsBarCountdownEndsAfterTheSixthTick)
{
    Load();
    for (int i = 0; i < 6; ++i)
        frame->OnTimer();
    EXPECT_EQ(frame->GraphicsRepaintCountdown(), -1);
    frame->OnTimer();
    // The countdown rests at -1; a seventh tick does not take it further down.
    EXPECT_EQ(frame->GraphicsRepaintCountdown(), -1);
}

// Step entry from the MIDI keyboard through a fake input driver.
struct MidiEntryFixture : MainFrameFixture {
    // Declared before the backends and ports, since the output backend is built from it and all of
    // them must be gone before the clock is.
    CManualSoundClock clock;
    std::shared_ptr<CFakeMidiInBackend> inBackend = std::make_shared<CFakeMidiInBackend>();
    std::shared_ptr<CRecordingMidiOutBackend> outBackend = std::make_shared<CRecordingMidiOutBackend>(clock);
    CMidiInPort in;
    CMidiOutPort out;
    CMapDocument document;
    // Receives what the frame would enter into a score. Kind 0 starts a note or chord, 1 adds a
    // pitch to it, and 2, with pitch 0, advances once the last key is up.
    std::vector<std::pair<int, int>> entered;  // pitch, kind

    MidiEntryFixture()
    {
        // The backends are set before the ports are handed over and opened, since opening works
        // through them.
        in.SetBackend(inBackend, &clock);
        out.SetBackend(outBackend, &clock);
        Load();
        frame->SetMidiPorts(&in, &out);
        CFrameViewServices services;
        // The stub view has to count as a score view so that the frame passes notes on to it.
        services.isScoreView = [](CMapView*) { return true; };
        services.enterMidiNote = [this](CMapView*, int pitch, int kind) { entered.push_back({pitch, kind}); };
        frame->SetViewServices(services);
        EXPECT_NE(frame->CreateChildFrame(&document, MakeStubView), nullptr);
        app.m_bMidiKeyboardLinked = true;
        app.m_bMidiThru = true;
        frame->OnMidiInput();  // takes note of the link
        EXPECT_TRUE(in.Open(frame.get(), 0));
        EXPECT_TRUE(out.Open(0));
    }
    // Plays a key as raw bytes on the first channel: 0x90 with velocity 100 for down, 0x80 for up.
    // This only queues the event; nothing is entered until the test calls OnMidiInput.
    void Key(int key, bool down)
    {
        inBackend->Receive({uint8_t(down ? 0x90 : 0x80), uint8_t(key), uint8_t(down ? 100 : 0)});
    }
    // Goes through all 128 pitches, so a note left sounding at an unexpected pitch is found too.
    int NotesSounding() const
    {
        int n = 0;
        for (int p = 0; p < 128; ++p)
            n += out.IsSounding(app.m_nMelodicChannel, p) ? 1 : 0;
        return n;
    }
};

TEST_F(MidiEntryFixture, TwoKeysTogetherGiveOneChordAndOneAdvance)
{
    Key(60, true);
    Key(64, true);
    frame->OnMidiInput();
    Key(60, false);
    frame->OnMidiInput();
    // One key of the chord is still down, so no advance may follow yet.
    EXPECT_EQ(frame->HeldKeyCount(), 1);
    Key(64, false);
    frame->OnMidiInput();
    // 60 starts the chord, 64 joins it, and the release of the last key gives the single advance
    // {0, 2}.
    EXPECT_EQ(entered, (std::vector<std::pair<int, int>>{{60, 0}, {64, 1}, {0, 2}}));
    EXPECT_EQ(frame->HeldKeyCount(), 0);
    EXPECT_EQ(NotesSounding(), 0);
}

TEST_F(MidiEntryFixture, WithTheLinkOffEventsAreDrainedUnheard)
{
    app.m_bMidiKeyboardLinked = false;
    // Opening the port may already have left calls in the record, and these must not count below.
    outBackend->ClearCalls();
    Key(60, true);
    Key(60, false);
    frame->OnMidiInput();
    MidiInEvent e;
    // Events are taken out of the queue even when the link is off; otherwise old keys would be
    // entered once it came back on.
    EXPECT_FALSE(in.PopEvent(e));
    EXPECT_TRUE(entered.empty());
    EXPECT_TRUE(outBackend->GetMessages().empty());
}

TEST_F(MidiEntryFixture, OctaveShiftAppliesAndOutOfRangePitchesAreDropped)
{
    app.m_nOctave = 1;
    Key(60, true);
    frame->OnMidiInput();
    // One octave is twelve semitones: 60 + 12 = 72.
    EXPECT_EQ(entered.back(), std::make_pair(72, 0));
    Key(60, false);
    frame->OnMidiInput();
    entered.clear();
    app.m_nOctave = 2;
    outBackend->ClearCalls();
    // Two octaves up this would be 120 + 24 = 144, above the highest MIDI pitch of 127. The key is
    // then neither entered, sounded nor counted as held.
    Key(120, true);
    Key(120, false);
    frame->OnMidiInput();
    EXPECT_TRUE(entered.empty());
    EXPECT_TRUE(outBackend->GetMessages().empty());
    EXPECT_EQ(frame->HeldKeyCount(), 0);
}

TEST_F(MidiEntryFixture, OctaveChangeWhileAKeyIsHeldStillEndsTheSoundedNote)
{
    Key(60, true);
    frame->OnMidiInput();
    EXPECT_TRUE(out.IsSounding(app.m_nMelodicChannel, 60));
    // Recomputing the pitch at the release would give 72 and leave 60 sounding, so the note has to
    // end at the pitch it was started with.
    app.m_nOctave = 1;
    Key(60, false);
    frame->OnMidiInput();
    EXPECT_FALSE(out.IsSounding(app.m_nMelodicChannel, 60));
    EXPECT_EQ(NotesSounding(), 0);
    EXPECT_EQ(entered.back(), std::make_pair(0, 2));
}

TEST_F(MidiEntryFixture, ShortDeactivationKeepsThePortsLongOneClosesThem)
{
    int checks = 0;
    // Only the linked file callback is set; the frame has to do without the others.
    CFramePeers peers;
    peers.checkLinkedFile = [&checks] { ++checks; };
    frame->SetPeers(peers);
    // Both changes arrive before the event loop runs again, so the debounce timer has no chance to
    // fire between them.
    frame->OnApplicationStateChanged(Qt::ApplicationInactive);
    frame->OnApplicationStateChanged(Qt::ApplicationActive);
    // The debounce had every chance to run out: the short deactivation was
    // dropped (a slow machine only gives it more time).
    QElapsedTimer t;
    t.start();
    // Events are processed for twice the debounce time, so a timer still pending would have fired
    // and closed the ports.
    while (t.elapsed() < 2 * CMainFrame::ActivationDebounce)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(in.IsOpen());
    EXPECT_TRUE(out.IsOpen());
    // The linked file is looked at on a return only when the deactivation really took effect.
    EXPECT_EQ(checks, 0);

    // A long one ends when the debounce runs out, however late that is.
    frame->OnApplicationStateChanged(Qt::ApplicationInactive);
    // Waits for the state itself instead of a fixed time, which keeps the test independent of the
    // machine's speed.
    while (frame->IsAppActive())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(frame->IsAppActive());
    EXPECT_FALSE(in.IsOpen());
    EXPECT_FALSE(out.IsOpen());
    // Coming back is not delayed: the check has run and both ports are open as soon as this
    // returns.
    frame->OnApplicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(checks, 1);
    EXPECT_TRUE(in.IsOpen());
    EXPECT_TRUE(out.IsOpen());
}

TEST_F(MainFrameFixture, StatusPanePopupsSendTheirCommands)
{
    Load();
    CMapDocument document;
    int pages = 150, systems = 25;
    std::vector<std::pair<int, bool>> goTo;
    CFrameViewServices services;
    services.isScoreView = [](CMapView*) { return true; };
    services.pageCount = [&pages](CMapView*) { return pages; };
    services.systemCount = [&systems](CMapView*) { return systems; };
    services.goToSystemOrPage = [&goTo](CMapView*, int index, bool page) { goTo.push_back({index, page}); };
    frame->SetViewServices(services);
    ASSERT_NE(frame->CreateChildFrame(&document, MakeStubView), nullptr);

    frame->StatusBar()->ClickPane(1);  // 150 pages: the Go to dialog
    // -1 stands for no chosen index, so the view is to ask for the page itself. A list holds at
    // most 100 entries, and therefore 150 pages open no popup.
    EXPECT_EQ(goTo, (std::vector<std::pair<int, bool>>{{-1, true}}));
    EXPECT_EQ(frame->LastPanePopup(), nullptr);

    // The system counts from 0, so item 12 of the popup is the checked one.
    frame->ShowCursorPosition("1", 0, 12);
    frame->StatusBar()->ClickPane(2);
    auto* popup = dynamic_cast<CPanePopup*>(frame->LastPanePopup());
    ASSERT_NE(popup, nullptr);
    // Ten items go into a column: 25 systems fill three, and item 20 starts the third, whose index
    // is 2.
    EXPECT_EQ(popup->ColumnCount(), 3);
    EXPECT_EQ(popup->Items()[20].column, 2);
    EXPECT_TRUE(popup->Items()[12].checked);
    EXPECT_TRUE(popup->Choose(ID_GOTO_SYSTEM_FIRST + 24));
    // The index counts from the first id of the range, and false tells a system from a page.
    EXPECT_EQ(goTo.back(), std::make_pair(24, false));

    // Octave: the popup's command reaches the application's entry state
    // through the routing chain.
    CCmdTarget appTarget;
    appTarget.OnCommandRange(ID_OCTAVE_FIRST, ID_OCTAVE_LAST,
                             [](unsigned id) { GetMainApp().OnEntryCommand(id); });
    frame->SetAppTarget(&appTarget);
    frame->StatusBar()->ClickPane(5);
    popup = dynamic_cast<CPanePopup*>(frame->LastPanePopup());
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->Choose(ID_OCTAVE_LAST));
    // The octave ids run from two down to two up, so the last of them gives 2.
    EXPECT_EQ(app.m_nOctave, 2);
}

namespace {
// A button event as the window system delivers it: to the top-level window
// under the pointer, which hands it to its widget (or to an open popup).
void WindowClick(QEvent::Type type, QWidget* over, QPoint at)
{
    // The window must have been shown before, since windowHandle() is null until a native window
    // exists.
    QWidget* top = over->window();
    const QPoint inTop = over->mapTo(top, at);
    // The position is given within the top-level window and on the screen. The buttons still held
    // are the left one for a press and none for a release.
    QMouseEvent event(type, QPointF(inTop), QPointF(inTop), QPointF(over->mapToGlobal(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(top->windowHandle(), &event);
}
}  // namespace

namespace {
// Three pages and 25 systems; every choice of a pane popup lands in sent as
// its command id.
struct PaneChoices {
    std::vector<unsigned> sent;
    // The frame keeps a pointer to this target, and the callbacks hold this object's address, so
    // it must stay where it is while the frame can use them.
    CCmdTarget appTarget;
    explicit PaneChoices(CMainFrame& frame)
    {
        CFrameViewServices services;
        services.isScoreView = [](CMapView*) { return true; };
        services.pageCount = [](CMapView*) { return 3; };
        services.systemCount = [](CMapView*) { return 25; };
        services.goToSystemOrPage = [this](CMapView*, int index, bool page) {
            // Turns the index back into a command id so that both ways of answering can be
            // compared alike: page index 1 becomes 34401, system index 24 becomes 34524.
            sent.push_back((page ? ID_GOTO_FIRST : ID_GOTO_SYSTEM_FIRST) + unsigned(index));
        };
        frame.SetViewServices(services);
        // Covers practically the whole id range, so a wrong command reaching the application shows
        // up in sent instead of getting lost.
        appTarget.OnCommandRange(1, 0xFFFF, [this](unsigned id) { sent.push_back(id); });
        frame.SetAppTarget(&appTarget);
    }
};
}  // namespace

TEST_F(MainFrameFixture, APanePopupOpensOnTheScreenWithoutChoosingAndChoosesOnAClickInside)
{
    Load();
    CMapDocument document;
    PaneChoices choices(*frame);
    std::vector<unsigned>& sent = choices.sent;
    // As large as the screen: no room below the status bar.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // With the frame filling the screen, a popup opened downwards would run off it, so it has to
    // open above the pane.
    frame->setGeometry(screen);
    frame->show();
    ASSERT_NE(frame->CreateChildFrame(&document, MakeStubView), nullptr);
    frame->ShowCursorPosition("1", 0, 0);
    QApplication::processEvents();

    frame->StatusBar()->grab().save(QString(MELVORA_TEST_OUTPUT_DIR) + "/status-bar.png");
    for (int pane : {1, 2, 4, 5}) {
        SCOPED_TRACE(pane);
        sent.clear();
        QWidget* w = frame->StatusBar()->Pane(pane);
        ASSERT_NE(w, nullptr);
        const QPoint centre = w->rect().center();
        WindowClick(QEvent::MouseButtonPress, w, centre);
        QApplication::processEvents();
        auto* popup = dynamic_cast<CPanePopup*>(frame->LastPanePopup());
        ASSERT_NE(popup, nullptr) << "the press opens the popup";
        // Sent to the pane, but with a popup open Qt hands it to the popup. It must not be taken
        // as a choice there, although no press came before it in the popup.
        WindowClick(QEvent::MouseButtonRelease, w, centre);
        QApplication::processEvents();
        EXPECT_TRUE(sent.empty()) << "the release of the opening click chooses nothing";
        ASSERT_EQ(frame->LastPanePopup(), popup);
        EXPECT_TRUE(popup->isVisible()) << "it stays open for a choice";
        EXPECT_TRUE(screen.contains(popup->geometry())) << "it fits on the screen " << popup->geometry().y() << "+" << popup->geometry().height() << " x " << popup->geometry().x() << "+" << popup->geometry().width() << " in " << screen.height() << " pane " << w->mapToGlobal(QPoint(0, 0)).y();
        // The lowest line of the popup may touch the pane's upper edge but not cover the pane.
        EXPECT_LE(popup->geometry().bottom(), w->mapToGlobal(QPoint(0, 0)).y()) << "above the pane";
        QDir().mkpath(MELVORA_TEST_OUTPUT_DIR);
        popup->grab().scaled(popup->size() * 4).save(QString(MELVORA_TEST_OUTPUT_DIR) + "/pane-popup-" +
                                                     QString::number(pane) + "-x4.png");

        // A press on one item and the release on it choose that item.
        // The choice deletes the popup: its item is read before.
        const unsigned id = popup->Items().back().id;
        const QPoint at = popup->ItemRect(id).center();
        WindowClick(QEvent::MouseButtonPress, popup, at);
        WindowClick(QEvent::MouseButtonRelease, popup, at);
        QApplication::processEvents();
        // Exactly one command, though the choice took both a press and a release.
        EXPECT_EQ(sent, std::vector<unsigned>{id});
        EXPECT_EQ(frame->LastPanePopup(), nullptr) << "the choice closes it";
    }
}

namespace {
// A key as the window system delivers it: to the window with the focus,
// which hands it to an open popup.
void WindowKey(QWidget* window, int key)
{
    // Both halves go to the frame's window, never straight to the popup, so the test also covers
    // Qt's passing of keys to an open popup. Return may close the popup on the press; the release
    // then arrives without one.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(window->windowHandle(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(window->windowHandle(), &release);
}
}  // namespace

// The popups work from the keyboard as menus do: the arrows move from the
// current choice through the grid, Return chooses, Escape closes.
TEST_F(MainFrameFixture, APanePopupIsWorkedByArrowsReturnAndEscape)
{
    Load();
    CMapDocument document;
    PaneChoices choices(*frame);
    std::vector<unsigned>& sent = choices.sent;
    frame->show();
    ASSERT_NE(frame->CreateChildFrame(&document, MakeStubView), nullptr);
    frame->ShowCursorPosition("1", 0, 0);  // page 1, system 1
    // The start of the movements: an arrow goes on from the checked entry, so the expected ids
    // below depend on these two fields and on the position just set.
    app.m_nOctave = 0;
    app.m_nAccidental = 1;
    QApplication::processEvents();
    struct Case {
        int pane;
        std::vector<int> keys;
        unsigned chosen;  // 0: nothing
    };
    // Systems stand ten to a column, so Right adds 10 and Down adds 1: Down, Right, Right goes 0,
    // 1, 11, 21 and chooses 34521. Octave 0 is the third of its entries, offset 2, so Right leads
    // to offset 3 and Left twice to offset 0. End goes to the last of the 25 systems, 34524.
    const Case cases[] = {
        {1, {Qt::Key_Down, Qt::Key_Return}, 34401},
        {1, {Qt::Key_Up, Qt::Key_Enter}, 34402},          // wraps to the last page
        {1, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Return}, 34401},
        {2, {Qt::Key_Right, Qt::Key_Return}, 34510},       // the next column
        {2, {Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Return}, 34521},
        {2, {Qt::Key_End, Qt::Key_Space}, 34524},
        {4, {Qt::Key_Down, Qt::Key_Return}, ID_ACCIDENTAL_FIRST + 2},  // from the sharp to the natural
        {4, {Qt::Key_Right, Qt::Key_Return}, ID_NOTE_VALUE_FIRST + 2},
        {5, {Qt::Key_Right, Qt::Key_Return}, ID_OCTAVE_FIRST + 3},
        {5, {Qt::Key_Left, Qt::Key_Left, Qt::Key_Return}, ID_OCTAVE_FIRST},
        {5, {Qt::Key_Down, Qt::Key_Escape}, 0},
        {4, {Qt::Key_Escape}, 0},
        {1, {Qt::Key_Escape}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pane);
        sent.clear();
        // Every case opens a new popup, so no position is carried over from the case before.
        frame->StatusBar()->ClickPane(c.pane);
        QApplication::processEvents();
        auto* popup = dynamic_cast<CPanePopup*>(frame->LastPanePopup());
        ASSERT_NE(popup, nullptr);
        for (int key : c.keys)
            WindowKey(frame.get(), key);
        QApplication::processEvents();
        // Choosing and escaping both have to close the popup; the difference is only whether a
        // command was sent.
        EXPECT_EQ(frame->LastPanePopup(), nullptr) << "the popup is closed";
        EXPECT_EQ(sent, c.chosen ? std::vector<unsigned>{c.chosen} : std::vector<unsigned>{});
    }
}

// Without a window the cursor's panes say nothing: no page, no system, no
// time of a document that is gone.
TEST_F(MainFrameFixture, ThePositionPanesAreEmptyOnceEveryWindowIsClosed)
{
    Load();
    frame->show();
    CMapDocument first, second;
    CChildFrame* one = frame->CreateChildFrame(&first, MakeStubView);
    CChildFrame* two = frame->CreateChildFrame(&second, MakeStubView);
    ASSERT_TRUE(one && two);
    frame->ShowCursorPosition("0", 0, 0);
    const CMainStatusBar& bar = *frame->StatusBar();
    // The position counts from 0 and the pane from 1, so page 0 reads "1".
    ASSERT_EQ(bar.PageText(), "1");
    // The second window was the last one made. Closing it must not clear the panes while the first
    // is still open.
    two->close();
    QApplication::processEvents();
    EXPECT_EQ(bar.PageText(), "1") << "a window is still open";
    one->close();
    QApplication::processEvents();
    EXPECT_EQ(bar.PageText(), "");
    EXPECT_EQ(bar.SystemText(), "");
    EXPECT_EQ(bar.TimeText(), "");
    // -1 marks no position, since 0 would be the first page or system.
    EXPECT_EQ(bar.CurrentPage(), -1);
    EXPECT_EQ(bar.CurrentSystem(), -1);
}

TEST(StatusPopupItems, NoteEntryGridAndListColumns)
{
    // The first five items are the accidentals from highest to lowest, which puts -2 in the fifth
    // place; the note values follow from item 5 on.
    const auto items = StatusPopups::NoteEntryItems(-2, 2, 1);
    ASSERT_EQ(items.size(), 17u);
    EXPECT_EQ(items[0].id, ID_ACCIDENTAL_LAST);
    EXPECT_TRUE(items[4].checked);           // -2
    EXPECT_EQ(items[5].id, ID_NOTE_VALUE_FIRST);
    EXPECT_EQ(items[10].column, 2);
    // Counted because a list with no checked value at all would otherwise pass the loop.
    int checkedValues = 0;
    for (const auto& item : items)
        if (item.checked && item.id >= ID_NOTE_VALUE_FIRST && item.id <= ID_NOTE_VALUE_LAST) {
            ++checkedValues;
            EXPECT_EQ(item.id, ID_NOTE_VALUE_FIRST + 3);  // quarter: data 3
        }
    EXPECT_EQ(checkedValues, 1);
    EXPECT_TRUE(items[15].checked);          // one dot
    // 100 entries are the limit: 101 give an empty list, and the caller then has to offer another
    // way, such as the Go to dialog.
    EXPECT_TRUE(StatusPopups::ListItems(101, 0, ID_GOTO_FIRST).empty());
    const auto list = StatusPopups::ListItems(100, 99, ID_GOTO_FIRST);
    // With ten entries to a column, index 99 falls into column 9, and its text counts from 1.
    EXPECT_EQ(list.back().column, 9);
    EXPECT_EQ(list.back().text, "100");
}

TEST_F(MainFrameFixture, EveryBarCommandIsInAMenuWithItsKeyAndATooltip)
{
    Load();
    // The commands of all three menus are pooled, so a bar button passes when its command is in at
    // least one of them.
    std::set<unsigned> menuIds;
    for (int menu : {128, 129, 145})
        for (unsigned id : FrameResources::MenuCommands(menu))
            menuIds.insert(id);
    for (int b = 0; b < CMainFrame::BarCount; ++b) {
        CToolBarEx* bar = frame->ToolBar(CMainFrame::Bar(b));
        // An empty bar would pass the loop below without a single check.
        ASSERT_GT(bar->ButtonCount(), 0) << b;
        for (int i = 0; i < bar->ButtonCount(); ++i) {
            const unsigned id = bar->Button(i)->CommandId();
            EXPECT_FALSE(bar->ButtonToolTip(i).empty()) << id;
            if (id != ID_ZOOM_LIST) {  // the zoom list belongs to its combo box
                EXPECT_TRUE(menuIds.count(id)) << id;
            }
        }
    }
    // The accelerator is shown beside its menu item.
    frame->SetMenuResource(IDR_SCORE);
    // The order in which the modifiers are written is left open, so both spellings are accepted.
    EXPECT_TRUE(frame->Commands().Action(ID_NOTES_RESTS)->text().contains(QStringLiteral("Ctrl+Shift+N")) ||
                frame->Commands().Action(ID_NOTES_RESTS)->text().contains(QStringLiteral("Shift+Ctrl+N")));
}

TEST_F(MainFrameFixture, NestedMenusRunTheUpdatePassAsTheyOpen)
{
    Load();
    frame->SetMenuResource(IDR_SCORE);
    CCmdTarget appTarget;
    int check = 0;
    // Does nothing but has to exist: the update handler only sets the check, so the action is
    // enabled solely because a handler was found.
    appTarget.OnCommand(ID_NOTE_VALUE_QUARTER, [](unsigned) {});
    appTarget.OnUpdateCommand(ID_NOTE_VALUE_QUARTER, [&check](CCmdUI& ui) { ui.SetCheck(check); });
    frame->SetAppTarget(&appTarget);
    QAction* quarter = frame->Commands().Action(ID_NOTE_VALUE_QUARTER);
    QMenu* owner = nullptr;
    // The search takes in submenus at any depth, so the menu that directly holds the action is
    // found.
    for (QMenu* m : frame->menuBar()->findChildren<QMenu*>())
        if (m->actions().contains(quarter))
            owner = m;
    ASSERT_NE(owner, nullptr);
    check = 1;
    // Only this menu's signal is sent, not that of the menus above it, so the nested menu must be
    // attached to the update pass itself.
    emit owner->aboutToShow();
    EXPECT_EQ(ActionCheckState(quarter), 1);
    EXPECT_TRUE(quarter->isEnabled());
    // A command nobody handles is shown disabled.
    QAction* unhandled = frame->Commands().Action(ID_REPEAT_BOX);
    for (QMenu* m : frame->menuBar()->findChildren<QMenu*>())
        if (m->actions().contains(unhandled))
            emit m->aboutToShow();
    // Neither a handler nor an update handler exists for this id, and the default is then
    // disabled.
    EXPECT_FALSE(unhandled->isEnabled());
}

TEST_F(MainFrameFixture, EditInQuintariaIsHiddenWithoutASequencer)
{
    Load();
    frame->SetMenuResource(IDR_SCORE);
    frame->SetSequencerAvailable(false);
    EXPECT_FALSE(frame->Commands().Action(ID_EDIT_IN_SEQUENCER)->isVisible());
    // Switching to the other menu and back must not bring the item back.
    frame->SetMenuResource(IDR_MAIN_FRAME);
    frame->SetMenuResource(IDR_SCORE);
    EXPECT_FALSE(frame->Commands().Action(ID_EDIT_IN_SEQUENCER)->isVisible());
}

TEST_F(MainFrameFixture, BarStateRoundTripAndDamagedStateIgnored)
{
    Load();
    frame->show();
    frame->ToolBar(CMainFrame::BarSound)->hide();
    frame->WriteBarState();
    // The profile belongs to the fixture and stays, so the second frame finds the state written by
    // the first.
    frame.reset();
    Load();
    frame->show();
    EXPECT_TRUE(frame->LoadBarState());
    // A new frame would show this bar, so hidden here means that the stored state was applied.
    EXPECT_FALSE(frame->ToolBar(CMainFrame::BarSound)->isVisible());
    // Bytes that are no bar state and an empty array are both refused with false.
    EXPECT_FALSE(frame->RestoreBarState(QByteArray("not a state")));
    EXPECT_FALSE(frame->RestoreBarState(QByteArray()));
}
}  // namespace
