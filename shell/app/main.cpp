// The program's entry point: the application object's start-up, the event
// loop, and the shut-down that writes back what the start-up read.
#include "document/Score.h"
#include "model/containers/ContainerEnvironment.h"
#include "shell/frame/ChildFrame.h"
#include "shell/frame/MainFrame.h"
#include "shell/startup/AppCommands.h"
#include "shell/startup/AppShell.h"
#include "shell/startup/ProgramApp.h"
#include "shell/startup/ShellCommand.h"
#include "sound/convert/MidiCommands.h"

#include <QApplication>

#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    // A print run needs no display: without one it draws offscreen.
    const CCommandLineInfo::Command command = ParseCommandLine(args).m_nShellCommand;
    const bool printRun = command == CCommandLineInfo::Command::Print || command == CCommandLineInfo::Command::PrintTo;
    if (printRun && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication qapp(argc, argv);
    QApplication::setOrganizationName("ovk");
    QApplication::setApplicationName("Melvora");

    // Elements ask their staff, voice and score through this environment.
    InstallContainerEnvironment();
    // Made as the default application object would be, to live until the
    // program ends.
    static CProgramApp app;
    int result = 0;
    // As the framework does, exit work follows a start-up that gave up.
    if (app.InitInstance(args)) {
        // MIDI import and export stand above the shell's libraries, so they
        // join the application's commands here.
        if (CAppShell* shell = GetAppShell(); shell && shell->commands && shell->frame) {
            CMainFrame* frame = shell->frame.get();
            InstallMidiCommands(*shell->commands, [frame]() -> Score* {
                CChildFrame* child = frame->ActiveChildFrame();
                return child ? dynamic_cast<Score*>(child->GetDocument()) : nullptr;
            });
        }
        result = qapp.exec();
    }
    const int exitCode = app.ExitInstance();
    return result ? result : exitCode;
}
