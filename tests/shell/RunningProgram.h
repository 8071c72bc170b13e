#pragma once
// The whole program started as its entry point starts it, in a private
// settings world and without sound, for tests that drive its windows.
#include "SettingsEnvironment.h"

#include "dialogs/ModalRunner.h"
#include "model/containers/ContainerEnvironment.h"
#include "model/elements/ItemEnvironment.h"
#include "shell/MainApp.h"
#include "shell/startup/ProgramApp.h"
#include "shell/frame/ChildFrame.h"
#include "shell/frame/MainFrame.h"
#include "shell/startup/AppShell.h"

#include <QApplication>

#include <cstdlib>
#include <memory>

class RunningProgram : public SettingsEnvironment {
protected:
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
        ASSERT_TRUE(m_app->InitInstance({}));
        ASSERT_TRUE(GetAppShell() && GetAppShell()->frame);
        frame = GetAppShell()->frame.get();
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

    std::unique_ptr<CProgramApp> m_app;
    CMainFrame* frame = nullptr;
};
