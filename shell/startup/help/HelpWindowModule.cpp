// libmelvora_help.so: the help windows on Qt Help, one for each help file,
// behind HelpWindowFunctions.
#include "shell/startup/HelpWindowModule.h"

#include "shell/startup/help/HelpWindow.h"

#include <QFileInfo>

#include <map>
#include <memory>

namespace {

std::map<QString, std::unique_ptr<CHelpWindow>>& Windows()
{
    static std::map<QString, std::unique_ptr<CHelpWindow>> windows;
    return windows;
}

bool Show(const HelpWindowRequest& request, std::string* error)
{
    const QString collection = QFileInfo(QString::fromStdString(request.collection)).absoluteFilePath();
    auto& windows = Windows();
    auto it = windows.find(collection);
    if (it == windows.end()) {
        QString why;
        std::unique_ptr<CHelpWindow> window = CHelpWindow::Open(collection, &why);
        if (!window) {
            if (error)
                *error = why.toStdString();
            return false;
        }
        // A link into another help file opens that file's window: the
        // collection of that name beside this one.
        const QString folder = QFileInfo(collection).absolutePath();
        window->m_openOtherFile = [folder](const QString& name, const QString& page) {
            HelpWindowRequest other;
            other.collection = (folder + "/" + name + ".qhc").toStdString();
            other.page = page.toStdString();
            Show(other, nullptr);
        };
        it = windows.emplace(collection, std::move(window)).first;
    }
    it->second->Show(request);
    return true;
}

void CloseAll()
{
    Windows().clear();
}

const HelpWindowFunctions Functions = {&Show, &CloseAll};

}  // namespace

extern "C" __attribute__((visibility("default"))) const HelpWindowFunctions* MelvoraHelpWindowFunctions()
{
    return &Functions;
}
