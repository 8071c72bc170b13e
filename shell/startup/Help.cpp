#include "shell/startup/Help.h"

#include "platform/StringTable.h"
#include "platform/ui/MessageBox.h"
#include "shell/startup/ProgramApp.h"
#include "shell/startup/ProgramModule.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <utility>

namespace {

constexpr const char* ProgramHelp = "Melvora";

HelpViewer& Viewer()
{
    static HelpViewer viewer;
    return viewer;
}

struct LoadedModule {
    const HelpWindowFunctions* functions = nullptr;
    std::string error;
};

LoadedModule& Module()
{
    static LoadedModule loaded;
    return loaded;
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

// The plain name of a help file: "Melvora.chm" is "Melvora".
std::string HelpFileName(const std::string& file)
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
    return name;
}

void Show(const HelpWindowRequest& request)
{
    if (Viewer()) {
        Viewer()(request);
        return;
    }
    std::string error;
    const HelpWindowFunctions* module = LoadHelpWindowModule(&error);
    if (module && module->show(request, &error))
        return;
    ShowMessageBox("The help cannot be shown.\n" + error, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

const HelpWindowFunctions* LoadHelpWindowModule(std::string* error)
{
    LoadedModule& loaded = Module();
    if (!loaded.functions && loaded.error.empty()) {
        loaded.functions =
            LoadProgramModule<HelpWindowFunctions>("libmelvora_help.so", MELVORA_HELP_ENTRY, &loaded.error);
        if (!loaded.functions && loaded.error.empty())
            loaded.error = "libmelvora_help.so cannot be loaded";
    }
    if (!loaded.functions && error)
        *error = loaded.error;
    return loaded.functions;
}

const HelpWindowFunctions* LoadedHelpWindowModule() { return Module().functions; }

HelpViewer SetHelpViewer(HelpViewer viewer) { return std::exchange(Viewer(), std::move(viewer)); }

void CloseHelpWindows()
{
    if (const HelpWindowFunctions* module = LoadedHelpWindowModule())
        module->closeAll();
}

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

std::string HelpCollectionPath(const std::string& file)
{
    const std::string name = HelpFileName(file);
    return name.empty() ? std::string() : GetMainApp().m_strProgramDir + name + ".qhc";
}

void ShowHelpPage(const std::string& file, const std::string& page, HelpPane pane)
{
    HelpWindowRequest request;
    request.collection = HelpCollectionPath(file);
    if (request.collection.empty())
        return;
    request.page = page;
    request.pane = pane;
    Show(request);
}

void ShowHelpTopic(const std::string& file, const std::string& topic, HelpPane pane)
{
    if (topic.empty() || HelpFileName(file) == ProgramHelp) {
        ShowHelpPage(file, HelpTopicPage(topic), pane);
        return;
    }
    HelpWindowRequest request;
    request.collection = HelpCollectionPath(file);
    if (request.collection.empty())
        return;
    request.topic = topic;
    request.pane = pane;
    Show(request);
}

void CProgramApp::WinHelp(uint32_t id, uint32_t command)
{
    const std::string topic = FindHelpTopic(id, ReadText(m_strProgramDir + "help-tab.dat"));
    if (!topic.empty()) {
        ShowHelpTopic(ProgramHelp, topic);
        return;
    }
    ShowMessageBox(NoEntryText(id, command), MB_OK | MB_ICONEXCLAMATION);
}
