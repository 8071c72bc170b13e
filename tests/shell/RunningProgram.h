#pragma once
// The whole program started as its entry point starts it, in a private
// settings world and without sound, for tests that drive its windows.
//
// SetUp starts it; a fixture whose tests set up settings or stand-ins the
// start is to find first, or start with arguments, passes StartedByTheTest
// and its tests call Start or StartWith. TearDown ends whatever started.
#include "SettingsEnvironment.h"

#include "dialogs/ModalRunner.h"
#include "model/containers/ContainerEnvironment.h"
#include "model/elements/ItemEnvironment.h"
#include "shell/core/MainApp.h"
#include "shell/startup/ProgramApp.h"
#include "shell/frame/ChildFrame.h"
#include "shell/frame/MainFrame.h"
#include "shell/startup/AppShell.h"
#include "views/score/ScoreView.h"

#include <QApplication>

#include <QApplication>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

class RunningProgram : public SettingsEnvironment {
protected:
    enum class StartAt { SetUp, StartedByTheTest };
    explicit RunningProgram(StartAt start = StartAt::SetUp) : m_startAt(start) {}

    // A fixture's own SetUp goes on only when this one did not fail.
    void SetUp() override
    {
        SettingsEnvironment::SetUp();
        SetProgramFolderOverride(MELVORA_PROGRAM_DIR);
        setenv("MELVORA_NO_SOUND", "1", 1);
        // As the program's entry point does before the start-up.
        InstallContainerEnvironment();
        BeforeStart();
        m_app = std::make_unique<CProgramApp>();
        CChildFrame::ResetFirstChild(true);
        if (m_startAt == StartAt::SetUp)
            ASSERT_TRUE(StartWith({}));
    }
    void TearDown() override
    {
        SetModalRunner({});
        if (GetAppShell())
            m_app->ExitInstance();
        m_app.reset();
        SetItemEnvironment(nullptr);
        unsetenv("MELVORA_NO_SOUND");
        SettingsEnvironment::TearDown();
    }
    // Settings and stand-ins the start-up is to find.
    virtual void BeforeStart() {}
    // The frame shown at a working size, as a user sees it.
    void ShowFrame()
    {
        frame->showNormal();
        frame->resize(1200, 820);
        QApplication::processEvents();
    }

    // Starts the program with the arguments of its command line: whether
    // it came up with its main frame.
    bool StartWith(const std::vector<std::string>& args)
    {
        if (!m_app->InitInstance(args) || !GetAppShell() || !GetAppShell()->frame)
            return false;
        frame = GetAppShell()->frame.get();
        return true;
    }
    // The main window on the screen at the size, as a user sees it.
    void ShowMainWindow(int width = 1200, int height = 820)
    {
        frame->showNormal();
        frame->resize(width, height);
        QApplication::processEvents();
    }
    ScoreView* ActiveScoreView() const { return dynamic_cast<ScoreView*>(frame->FindActiveView()); }
    // The view takes the keyboard, its window the active one.
    void FocusView(ScoreView* view)
    {
        frame->activateWindow();
        view->setFocus();
        QApplication::processEvents();
    }
    // Starts the program as a user would, its main window shown at the
    // size: the active score view (the start makes one new score) with the
    // keyboard focus; null when the start failed.
    ScoreView* Start(int width = 1200, int height = 820)
    {
        if (!StartWith({}))
            return nullptr;
        ShowMainWindow(width, height);
        ScoreView* view = ActiveScoreView();
        if (view)
            FocusView(view);
        return view;
    }

    std::unique_ptr<CProgramApp> m_app;
    CMainFrame* frame = nullptr;

private:
    StartAt m_startAt;
};
