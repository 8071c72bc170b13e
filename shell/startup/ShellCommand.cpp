#include "shell/startup/ShellCommand.h"

#include <cctype>

namespace {

std::string Lower(std::string s)
{
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool IsSwitch(const std::string& a)
{
    return a.size() > 1 && (a[0] == '/' || a[0] == '-') && a.find('/', 1) == std::string::npos;
}

}  // namespace

CCommandLineInfo ParseCommandLine(const std::vector<std::string>& args)
{
    CCommandLineInfo info;
    bool print = false, printTo = false, unregister = false;
    std::vector<std::string> params;
    for (const std::string& a : args) {
        if (a == "--reset-toolbars") {
            info.m_bResetToolbars = true;
            continue;
        }
        if (IsSwitch(a)) {
            std::string name = Lower(a.substr(a[1] == '-' ? 2 : 1));
            if (name == "p")
                print = true;
            else if (name == "pt")
                printTo = true;
            else if (name == "unregister" || name == "unregserver")
                unregister = true;
            // Unknown switches are ignored, as the shell did.
            continue;
        }
        params.push_back(a);
    }
    if (unregister) {
        info.m_nShellCommand = CCommandLineInfo::Command::Unregister;
        info.m_bShowSplash = false;
        return info;
    }
    if (!params.empty())
        info.m_strFileName = params[0];
    if (printTo && params.size() >= 2) {
        info.m_nShellCommand = CCommandLineInfo::Command::PrintTo;
        info.m_strPrinterName = params[1];
        if (params.size() >= 3)
            info.m_strDriverName = params[2];
        if (params.size() >= 4)
            info.m_strPortName = params[3];
    } else if ((print || printTo) && !params.empty()) {
        info.m_nShellCommand = CCommandLineInfo::Command::Print;
    } else if (!params.empty()) {
        info.m_nShellCommand = CCommandLineInfo::Command::Open;
    }
    if (info.m_nShellCommand == CCommandLineInfo::Command::Print ||
        info.m_nShellCommand == CCommandLineInfo::Command::PrintTo)
        info.m_bShowSplash = false;
    return info;
}
