#include "shell/startup/DesktopIntegration.h"

#include "platform/settings/SettingsFileIo.h"
#include "platform/settings/SettingsPaths.h"

#include <QProcess>
#include <QStandardPaths>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string DataHome()
{
    const char* env = std::getenv("XDG_DATA_HOME");
    if (env && *env == '/')
        return env;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.local/share";
}

bool WriteIfDifferent(const std::string& path, const std::string& text, bool* written = nullptr)
{
    std::ifstream in(path, std::ios::binary);
    if (in) {
        std::ostringstream s;
        s << in.rdbuf();
        if (s.str() == text)
            return true;
    }
    if (written)
        *written = true;
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    return WriteFileAtomically(path, text);
}

bool RemoveFile(const std::string& path)
{
    std::error_code ec;
    fs::remove(path, ec);
    return !fs::exists(path, ec);
}

}  // namespace

CDesktopFiles DesktopFilePaths()
{
    const std::string data = DataHome();
    return {data + "/applications/melvora.desktop", data + "/mime/packages/melvora-qnd.xml"};
}

std::string DesktopEntryText(const std::string& exePath)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Melvora\n"
           "Comment=Write and print scores\n"
           "Exec=\"" + exePath + "\" %f\n"
           "Icon=melvora\n"
           "MimeType=application/x-melvora-score;\n"
           "Categories=AudioVideo;Audio;Music;\n"
           "Terminal=false\n";
}

std::string MimeTypeText()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           "  <mime-type type=\"application/x-melvora-score\">\n"
           "    <comment>Melvora Document</comment>\n"
           "    <icon name=\"melvora-document\"/>\n"
           "    <glob pattern=\"*.qnd\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
}

// The program's icon: a quaver on a stave; the document icon puts it on a
// page with a folded corner.
std::string AppIconText()
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 48 48\">"
           "<rect x=\"2\" y=\"2\" width=\"44\" height=\"44\" rx=\"6\" fill=\"#1f4e8c\"/>"
           "<g stroke=\"#fff\" stroke-width=\"1.5\">"
           "<path d=\"M6 14h36M6 20h36M6 26h36M6 32h36M6 38h36\"/></g>"
           "<ellipse cx=\"20\" cy=\"35\" rx=\"5\" ry=\"3.6\" transform=\"rotate(-20 20 35)\" fill=\"#ffd23f\"/>"
           "<path d=\"M24.3 34V9c2 5 9 6 9 13\" fill=\"none\" stroke=\"#ffd23f\" stroke-width=\"2.2\"/>"
           "</svg>\n";
}

std::string DocumentIconText()
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 48 48\">"
           "<path d=\"M8 2h24l10 10v34H8z\" fill=\"#fff\" stroke=\"#444\" stroke-width=\"1.5\"/>"
           "<path d=\"M32 2v10h10\" fill=\"#ddd\" stroke=\"#444\" stroke-width=\"1.5\"/>"
           "<g stroke=\"#1f4e8c\"><path d=\"M12 20h26M12 25h26M12 30h26M12 35h26M12 40h26\"/></g>"
           "<ellipse cx=\"22\" cy=\"37.5\" rx=\"4\" ry=\"2.8\" transform=\"rotate(-20 22 37.5)\" fill=\"#1f4e8c\"/>"
           "<path d=\"M25.5 37V17\" stroke=\"#1f4e8c\" stroke-width=\"1.8\"/>"
           "</svg>\n";
}

bool RegisterDesktopFiles(const std::string& exePath)
{
    const CDesktopFiles files = DesktopFilePaths();
    const bool desktop = WriteIfDifferent(files.desktopFile, DesktopEntryText(exePath));
    bool mimeWritten = false;
    const bool mime = WriteIfDifferent(files.mimeFile, MimeTypeText(), &mimeWritten);
    // The desktop reads the type from the database built from the packages.
    if (mimeWritten && !QStandardPaths::findExecutable("update-mime-database").isEmpty())
        QProcess::startDetached("update-mime-database", {QString::fromLocal8Bit(DataHome() + "/mime")});
    const std::string icons = DataHome() + "/icons/hicolor/scalable";
    WriteIfDifferent(icons + "/apps/melvora.svg", AppIconText());
    WriteIfDifferent(icons + "/mimetypes/melvora-document.svg", DocumentIconText());
    return desktop && mime;
}

bool UnregisterDesktopFiles()
{
    const CDesktopFiles files = DesktopFilePaths();
    bool ok = RemoveFile(files.desktopFile);
    ok = RemoveFile(files.mimeFile) && ok;
    const std::string icons = DataHome() + "/icons/hicolor/scalable";
    ok = RemoveFile(icons + "/apps/melvora.svg") && ok;
    ok = RemoveFile(icons + "/mimetypes/melvora-document.svg") && ok;
    ok = RemoveFile(GetProfilePath()) && ok;
    return ok;
}
