#include "shell/startup/Help.h"

#include "platform/StringTable.h"
#include "platform/ui/MessageBox.h"
#include "shell/MainApp.h"
#include "shell/export/TemporaryFiles.h"

#include <QDesktopServices>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

HelpOpener& Opener()
{
    static HelpOpener opener;
    return opener;
}

// A private folder of this process for the redirect pages, removed at exit.
struct RedirectFolder {
    std::string path;
    ~RedirectFolder()
    {
        std::error_code ec;
        if (!path.empty())
            fs::remove_all(path, ec);
    }
};

const std::string& RedirectFolderPath()
{
    static RedirectFolder folder;
    if (folder.path.empty()) {
        std::string pattern = CTemporaryFiles::Folder() + "/melvora-help-XXXXXX";
        if (mkdtemp(pattern.data()))
            folder.path = pattern;
    }
    return folder.path;
}

void Open(const QUrl& url)
{
    if (Opener())
        Opener()(url);
    else
        QDesktopServices::openUrl(url);
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// "%05X" twice in the message, each by its number.
std::string NoEntryText(uint32_t id, uint32_t command)
{
    std::string text = LoadString(IDS_NO_HELP_ENTRY);
    for (uint32_t value : {id, command}) {
        const size_t at = text.find("%05X");
        if (at == std::string::npos)
            break;
        char number[16];
        std::snprintf(number, sizeof number, "%05X", value);
        text.replace(at, 4, number);
    }
    return text;
}

}  // namespace

HelpOpener SetHelpOpener(HelpOpener opener) { return std::exchange(Opener(), std::move(opener)); }

std::string FindHelpTopic(uint32_t id, const std::string& table)
{
    char key[16];
    std::snprintf(key, sizeof key, "%5X", id);
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);) {
        if (line.size() < 5 || line.compare(0, 5, key) != 0)
            continue;
        std::string topic = line.size() > 6 ? line.substr(6, 3) : std::string();
        while (!topic.empty() && (topic.back() == '\r' || topic.back() == '\n'))
            topic.pop_back();
        if (topic.empty() || topic[0] == '.')
            return std::string();
        while (!topic.empty() && topic.back() == '.')
            topic.pop_back();
        return topic;
    }
    return std::string();
}

std::string HelpTopicPage(const std::string& topic)
{
    if (topic.empty())
        return std::string();
    return "hlp-" + topic.substr(0, 1) + ".htm#" + topic;
}

std::string HelpFolder(const std::string& file)
{
    std::string name = file;
    if (name.size() > 4) {
        std::string ext = name.substr(name.size() - 4);
        for (char& c : ext)
            c = char(std::tolower(uint8_t(c)));
        if (ext == ".chm")
            name.resize(name.size() - 4);
    }
    // Only a plain name of the program's own help.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return std::string();
    return GetMainApp().m_strProgramDir + "help/" + name;
}

void ShowHelpPage(const std::string& file, const std::string& page)
{
    const std::string folder = HelpFolder(file);
    if (folder.empty())
        return;
    const size_t hash = page.find('#');
    const std::string name = page.empty() ? "index.htm" : page.substr(0, hash);
    // A page's name stays inside its help folder.
    if (name.find('/') != std::string::npos)
        return;
    QUrl target = QUrl::fromLocalFile(QString::fromLocal8Bit(folder + "/" + name));
    if (hash == std::string::npos) {
        Open(target);
        return;
    }
    target.setFragment(QString::fromLocal8Bit(page.substr(hash + 1)));
    const std::string& dir = RedirectFolderPath();
    if (dir.empty()) {
        Open(target);
        return;
    }
    const std::string redirect = dir + "/help.htm";
    const std::string url = target.toString(QUrl::FullyEncoded).toStdString();
    std::ofstream(redirect, std::ios::binary | std::ios::trunc)
        << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n"
        << "<meta http-equiv=\"refresh\" content=\"0; url=" << url << "\">\n"
        << "<title>Melvora help</title></head>\n"
        << "<body><p><a href=\"" << url << "\">Melvora help</a></p></body></html>\n";
    Open(QUrl::fromLocalFile(QString::fromLocal8Bit(redirect)));
}

std::string RedirectTarget(const std::string& redirectFile)
{
    const std::string text = ReadText(redirectFile);
    const std::string marker = "content=\"0; url=";
    const size_t at = text.find(marker);
    if (at == std::string::npos)
        return std::string();
    const size_t start = at + marker.size();
    const size_t end = text.find('"', start);
    return end == std::string::npos ? std::string() : text.substr(start, end - start);
}

void CMainApp::WinHelp(uint32_t id, uint32_t command)
{
    const std::string topic = FindHelpTopic(id, ReadText(m_strProgramDir + "help-tab.dat"));
    if (!topic.empty()) {
        ShowHelpPage("Melvora", HelpTopicPage(topic));
        return;
    }
    ShowMessageBox(NoEntryText(id, command), MB_OK | MB_ICONEXCLAMATION);
}
