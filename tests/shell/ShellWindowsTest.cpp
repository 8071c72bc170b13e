// The program's windows as a user meets them, run with the real main frame
// and score views on the offscreen platform: the status bar during
// playback, the sizes of document windows, the Window menu and the titles,
// the File menu's recent files, and the MIDI ports the start opens.
#include "SettingsEnvironment.h"

#include "document/Score.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "shell/MainApp.h"
#include "shell/files/DocTemplate.h"
#include "shell/frame/MainFrame.h"
#include "shell/frame/MainStatusBar.h"
#include "shell/startup/AppShell.h"
#include "shell/startup/ProgramFolders.h"
#include "sound/playback/PlaybackPosition.h"
#include "views/score/ScoreView.h"

#include <QApplication>
#include <QCoreApplication>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class ShellWindows : public SettingsEnvironment {
protected:
    void SetUp() override
    {
        SettingsEnvironment::SetUp();
        SetProgramFolderOverride(MELVORA_PROGRAM_DIR);
        setenv("MELVORA_NO_SOUND", "1", 1);
        m_app = std::make_unique<CMainApp>();
        CChildFrame::ResetFirstChild(true);
    }
    void TearDown() override
    {
        if (GetAppShell())
            m_app->ExitInstance();
        m_app.reset();
        unsetenv("MELVORA_NO_SOUND");
        SettingsEnvironment::TearDown();
    }

    CMainFrame& Frame() const { return *GetAppShell()->frame; }
    ScoreView* ActiveScoreView() const { return dynamic_cast<ScoreView*>(Frame().FindActiveView()); }
    std::string ScoreFile(const std::string& name)
    {
        const std::string path = (m_root / name).string();
        EXPECT_TRUE(WriteNewScoreFile(path));
        return path;
    }

    std::unique_ptr<CMainApp> m_app;
};

TEST_F(ShellWindows, StatusBarTimeFollowsThePlaybackPosition)
{
    ASSERT_TRUE(m_app->InitInstance({}));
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

}  // namespace
