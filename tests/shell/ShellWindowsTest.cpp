// The program's windows as a user meets them, run with the real main frame
// and score views on the offscreen platform: the status bar during
// playback, the sizes of document windows, the Window menu and the titles,
// the File menu's recent files, and the MIDI ports the start opens.
#include "RunningProgram.h"

#include "document/Score.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "shell/core/MainApp.h"
#include "shell/files/DocTemplate.h"
#include "shell/frame/MainFrame.h"
#include "shell/frame/MainStatusBar.h"
#include "shell/frame/PianoWnd.h"
#include "shell/startup/AppShell.h"
#include "shell/startup/ProgramFolders.h"
#include "sound/core/MidiInPort.h"
#include "sound/core/MidiOutPort.h"
#include "sound/core/SoundClock.h"
#include "sound/backend/RecordingMidiBackend.h"
#include "sound/playback/PlaybackPosition.h"
#include "views/score/ScoreView.h"

#include "dialogs/ModalRunner.h"
#include "dialogs/PropertySheetX.h"
#include "dialogs/bars/ActionCheckState.h"
#include "shell/files/RecentFileList.h"
#include "shell/frame/CommandManager.h"
#include "shell/startup/AppCommands.h"
#include "sound/pages/SoundOptionsPages.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMenu>
#include <QComboBox>
#include <QMenuBar>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class ShellWindows : public RunningProgram {
protected:
    ShellWindows() : RunningProgram(StartAt::StartedByTheTest) {}
    void TearDown() override
    {
        RunningProgram::TearDown();
        SetMidiPortPreparation(nullptr);
    }

    CMainFrame& Frame() const { return *GetAppShell()->frame; }
    std::string ScoreFile(const std::string& name)
    {
        const std::string path = (m_root / name).string();
        EXPECT_TRUE(WriteNewScoreFile(path));
        return path;
    }
};

TEST_F(ShellWindows, StatusBarTimeFollowsThePlaybackPosition)
{
    ASSERT_TRUE(StartWith({}));
    QApplication::processEvents();
    ScoreView* view = ActiveScoreView();
    ASSERT_NE(view, nullptr);
    auto* score = dynamic_cast<Score*>(view->GetDocument());
    ASSERT_NE(score, nullptr);
    // Three quarters after the clef and the time signature.
    CVoice* voice = score->GetVoice(0, 0, 0);
    ASSERT_NE(voice, nullptr);
    const int first = voice->GetCount();
    for (int step : {0, 2, 4})
        voice->InsertElement(new CChord(CDurationItem::Quarter, 0, step));
    score->GetSystem(0)->Format();
    score->UpdateAllViews(nullptr);
    CMainStatusBar* bar = Frame().StatusBar();
    ASSERT_NE(bar, nullptr);

    // The positions a playback thread posts, onset by onset.
    const std::vector<std::pair<int, std::string>> onsets = {{first, "0"}, {first + 1, "1/4"}, {first + 2, "1/2"}};
    for (const auto& [element, time] : onsets) {
        CPlaybackPositionEvent position(0, ScoreAddress{0, 0, 0, element});
        QCoreApplication::sendEvent(view, &position);
        EXPECT_EQ(bar->TimeText(), time) << element;
        EXPECT_EQ(bar->SystemText(), "1");
    }
}

TEST_F(ShellWindows, AStartOpensThePianoShownLastAndAScoreWindowThatRestoresToAUsableSize)
{
    WriteSettingInt("piano", "active", 1);
    ASSERT_TRUE(StartWith({}));
    QApplication::processEvents();
    ASSERT_NE(Frame().Piano(), nullptr);
    EXPECT_TRUE(Frame().Piano()->isVisible());
    EXPECT_TRUE(Frame().IsPianoShown());
    CChildFrame* child = Frame().ActiveChildFrame();
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->isMaximized());
    // Placed while the main window was not yet on the screen.
    child->showNormal();
    const QSize client = Frame().MdiArea()->size();
    EXPECT_GE(child->width(), std::max(CMainFrame::MinimumChildSize().width(), client.width() / 2));
    EXPECT_GE(child->height(), std::max(CMainFrame::MinimumChildSize().height(), client.height() / 2));
}

TEST_F(ShellWindows, OpeningAFileThatIsOpenBringsItsWindowToTheFront)
{
    ASSERT_TRUE(StartWith({}));
    CDocument* a = m_app->OpenDocumentFile(ScoreFile("a.qnd"));
    CDocument* b = m_app->OpenDocumentFile(ScoreFile("b.qnd"));
    ASSERT_TRUE(a && b);
    const size_t windows = Frame().ChildFrames().size();
    ASSERT_EQ(Frame().ActiveChildFrame()->GetDocument(), b);
    // Side by side, with a's window minimized.
    for (CChildFrame* child : Frame().ChildFrames()) {
        child->showNormal();
        if (child->GetDocument() == a)
            child->showMinimized();
    }
    Frame().ActivateChild(Frame().ChildFrames().back());
    EXPECT_EQ(m_app->OpenDocumentFile((m_root / "a.qnd").string()), a);
    EXPECT_EQ(Frame().ChildFrames().size(), windows);
    CChildFrame* front = Frame().ActiveChildFrame();
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->GetDocument(), a);
    EXPECT_FALSE(front->isMinimized());
    EXPECT_EQ(Frame().FindActiveView(), front->GetActivePane());
}

// The recent-file entries of the File menu as it opens: the visible ones,
// with their texts and whether they are enabled.
std::vector<std::pair<std::string, bool>> RecentFileEntries(CMainFrame& frame)
{
    std::vector<std::pair<std::string, bool>> entries;
    QMenu* file = nullptr;
    for (QAction* a : frame.menuBar()->actions())
        if (a->menu() && a->text() == QStringLiteral("&File"))
            file = a->menu();
    if (!file)
        return entries;
    emit file->aboutToShow();
    for (unsigned id = ID_FILE_MRU_FIRST; id <= ID_FILE_MRU_LAST; ++id) {
        QAction* a = frame.Commands().FindAction(id);
        if (a && file->actions().contains(a) && a->isVisible())
            entries.emplace_back(a->text().toStdString(), a->isEnabled());
    }
    emit file->aboutToHide();
    return entries;
}

TEST_F(ShellWindows, RecentFilesShowOnePlaceholderWhileTheListIsEmpty)
{
    using Entries = std::vector<std::pair<std::string, bool>>;
    ASSERT_TRUE(StartWith({}));
    EXPECT_EQ(RecentFileEntries(Frame()), (Entries{{"Recent file", false}}));
    // With the window's menu and without a window (the other menu).
    ASSERT_NE(m_app->OpenDocumentFile(ScoreFile("first.qnd")), nullptr);
    ASSERT_NE(m_app->OpenDocumentFile(ScoreFile("second.qnd")), nullptr);
    EXPECT_EQ(RecentFileEntries(Frame()), (Entries{{"&1 second", true}, {"&2 first", true}}));
    for (CChildFrame* child : Frame().ChildFrames())
        child->close();
    QApplication::processEvents();
    ASSERT_EQ(Frame().MenuResource(), 128);
    EXPECT_EQ(RecentFileEntries(Frame()), (Entries{{"&1 second", true}, {"&2 first", true}}));
    // Entries that no longer open leave the list, down to the placeholder.
    fs::remove(m_root / "first.qnd");
    fs::remove(m_root / "second.qnd");
    m_messages.QueueAnswer(IDOK);
    m_messages.QueueAnswer(IDOK);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(Frame().Commands().UpdateCommand(ID_FILE_MRU_FIRST));
        Frame().Commands().Execute(ID_FILE_MRU_FIRST);
    }
    EXPECT_EQ(RecentFileEntries(Frame()), (Entries{{"Recent file", false}}));
}

// The ports with drivers of their own: an output table of three devices on
// a clock that only moves by waiting, and an input table of two.
class ShellPorts : public ShellWindows {
protected:
    void SetUp() override
    {
        ShellWindows::SetUp();
        unsetenv("MELVORA_NO_SOUND");
        m_out = std::make_shared<CRecordingMidiOutBackend>(m_clock, 3);
        m_in = std::make_shared<CFakeMidiInBackend>(2);
        SetMidiPortPreparation([this](CMidiInPort& in, CMidiOutPort& out) {
            in.SetBackend(m_in, &m_clock);
            out.SetBackend(m_out, &m_clock);
        });
    }
    // The Open calls the output driver saw, by device.
    std::vector<int> OutputOpens() const
    {
        std::vector<int> devices;
        for (const RecordedMidiCall& c : m_out->GetCalls())
            if (c.kind == RecordedMidiCall::Open)
                devices.push_back(c.device);
        return devices;
    }

    CManualSoundClock m_clock{1000};
    std::shared_ptr<CRecordingMidiOutBackend> m_out;
    std::shared_ptr<CFakeMidiInBackend> m_in;
};

TEST_F(ShellPorts, TheStartOpensTheStoredDevicesAndWaitsTheStoredDelay)
{
    WriteSettingString("Sound", "Out", "2,1111111112111111");
    WriteSettingInt("Sound", "Delay", 250);
    WriteSettingInt("Sound", "In", 1);
    ASSERT_TRUE(StartWith({}));
    EXPECT_EQ(OutputOpens(), (std::vector<int>{2}));
    EXPECT_TRUE(m_out->IsDeviceOpen());
    // The delay passes after the opening messages, before any note.
    EXPECT_EQ(m_clock.GetWaited(), 250u);
    const std::vector<RecordedMidiCall> calls = m_out->GetCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().time, 1000u);
    EXPECT_TRUE(m_in->IsDeviceOpen());
    EXPECT_EQ(m_in->GetOpenDevice(), 1);
    QApplication::processEvents();
    EXPECT_TRUE(m_messages.Requests().empty());

    // Options and every reopening go to the same devices.
    Frame().OnActivateApp(false);
    Frame().OnActivateApp(true);
    EXPECT_EQ(OutputOpens(), (std::vector<int>{2, 2}));
    EXPECT_EQ(m_in->GetOpenDevice(), 1);
}

TEST_F(ShellPorts, AMissingStoredOutputGivesWayToTheBuiltInSynthesizerWithOneMessage)
{
    WriteSettingString("Sound", "Out", "5,1111111112111111");
    ASSERT_TRUE(StartWith({}));
    EXPECT_EQ(OutputOpens(), (std::vector<int>{-1}));
    QApplication::processEvents();
    ASSERT_EQ(m_messages.Requests().size(), 1u);
    EXPECT_EQ(m_messages.Requests()[0].text,
              "The MIDI output device chosen in the options is not present. The built-in synthesizer plays "
              "instead.");
    // Coming back to the program says nothing more; the setting is kept
    // for the day the device is there again.
    Frame().OnActivateApp(false);
    Frame().OnActivateApp(true);
    QApplication::processEvents();
    EXPECT_EQ(OutputOpens(), (std::vector<int>{-1, -1}));
    EXPECT_EQ(m_messages.Requests().size(), 1u);
    m_app->ExitInstance();
    EXPECT_EQ(ReadSettingIntField("Sound", "Out", 0, 0, ','), 5);
}

TEST_F(ShellPorts, TheSoundCardOpensOnItsStoredPageAndOkReopensBothPorts)
{
    WriteSettingInt("Cards", "Options", 4);
    WriteSettingInt("Cards", "OptionsSound", 3);  // Metronome, the fourth page
    ASSERT_TRUE(StartWith({}));
    const size_t outOpens = OutputOpens().size();
    const int inOpens = m_in->GetOpenCount();
    bool shown = false;
    SetModalRunner([&](QDialog& d) {
        auto* sheet = dynamic_cast<CPropertySheetX*>(&d);
        if (!sheet)
            return IDCANCEL;
        EXPECT_EQ(sheet->GetActiveIndex(), 4);
        auto* card = dynamic_cast<CDlgPageSoundFrame*>(sheet->GetPage(4));
        if (!card)
            return IDCANCEL;
        shown = true;
        EXPECT_EQ(card->m_sheet.GetActiveIndex(), 3);
        // The stored keys 36 and 60 stand at indexes 1 and 25.
        auto* first = card->m_metronome.GetDlgItemAs<QComboBox>(1601);
        EXPECT_EQ(first->currentIndex(), 1);
        EXPECT_EQ(card->m_metronome.GetDlgItemAs<QComboBox>(1602)->currentIndex(), 25);
        first->setCurrentIndex(2);
        return IDOK;
    });
    EXPECT_TRUE(Frame().Commands().Execute(ID_OPTIONS));
    SetModalRunner({});
    EXPECT_TRUE(shown);
    EXPECT_EQ(g_nMetronomeNote[0], 37);
    EXPECT_EQ(OutputOpens().size(), outOpens + 1);
    EXPECT_EQ(m_in->GetOpenCount(), inOpens + 1);
    EXPECT_EQ(ReadSettingInt("Cards", "OptionsSound", -1), 3);
}

}  // namespace
