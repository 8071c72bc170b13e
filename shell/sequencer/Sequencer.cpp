#include "shell/sequencer/Sequencer.h"

#include "shell/startup/RegistryKey.h"

CSequencerRegistration LookUpSequencer()
{
    CSequencerRegistration reg;
    std::string version;
    {
        CRegistryKey key;
        if (!key.Open("Software\\ovk\\Quintaria", true) || !key.ReadString("Current Version", version))
            return reg;
    }
    // The version names the sub-key; a value that would leave it is no key.
    if (version.empty() || version.find('\\') != std::string::npos)
        return reg;
    CRegistryKey key;
    if (!key.Open("Software\\ovk\\Quintaria\\" + version, true))
        return reg;
    std::string exe, wndClass;
    if (!key.ReadString("ExePath", exe) || !key.ReadString("WndClass", wndClass))
        return reg;
    reg.found = true;
    reg.exePath = exe;
    reg.wndClass = wndClass;
    return reg;
}

bool RegisterSequencer(const std::string& version, const std::string& exePath,
                       const std::string& wndClass)
{
    CRegistryKey top;
    if (!top.Open("Software\\ovk\\Quintaria", false) || !top.WriteString("Current Version", version))
        return false;
    CRegistryKey key;
    return key.Open("Software\\ovk\\Quintaria\\" + version, false) && key.WriteString("ExePath", exePath) &&
           key.WriteString("WndClass", wndClass);
}
