// The program's entry point. Until the shell's start-up sequence lands, it
// brings up the Qt application and shows the main window.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName("ovk");
    QApplication::setApplicationName("Melvora");
    QMainWindow window;
    window.setWindowTitle("Melvora");
    window.resize(1024, 768);
    window.show();
    return app.exec();
}
