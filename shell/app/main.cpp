// The program's entry point. Until the shell's full start-up sequence lands it
// brings up the application object with its settings and the music font, and
// shows the main window; at exit it writes the settings back.
#include "model/containers/ContainerEnvironment.h"
#include "model/font/MusicFont.h"
#include "shell/MainApp.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    QApplication::setOrganizationName("ovk");
    QApplication::setApplicationName("Melvora");

    // Elements ask their staff, voice and score through this environment.
    InstallContainerEnvironment();
    CMainApp& app = GetMainApp();
    app.ReadLocaleSeparators();
    app.MeasureScreen();
    app.ReadSettings();
    if (!IsMusicFontInstalled("Melvora3"))
        InstallMusicFont(app.m_strProgramDir, "Melvora3");
    app.LoadMusicStyleByIndex(0);

    QMainWindow window;
    window.setWindowTitle("Melvora");
    window.resize(1024, 768);
    window.show();
    const int result = qapp.exec();

    app.WriteSettings();
    RemoveMusicFont();
    return result;
}
