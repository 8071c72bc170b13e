#pragma once
// The command line of a start: what the shell asks the program to do.
//   melvora                      a new score
//   melvora file                 open the file
//   melvora /p file              print the file on the default printer, then end
//   melvora /pt file printer [driver port]   print on the named printer
//   melvora /Unregister          remove the desktop registration, then end
// The printer "PDF" with a port writes a PDF file to the port's path.
// --reset-toolbars ignores the saved bar layout (as Shift held at start).
#include <string>
#include <vector>

struct CCommandLineInfo {
    enum class Command { New, Open, Print, PrintTo, Forward, Unregister };
    Command m_nShellCommand = Command::New;
    std::string m_strFileName;
    std::string m_strPrinterName;
    std::string m_strDriverName;
    std::string m_strPortName;
    bool m_bShowSplash = true;
    bool m_bResetToolbars = false;
    bool m_bHidden = false;  // the show command was set to hidden

    // Quiet starts show neither splash nor tips.
    bool IsQuiet() const
    {
        return m_nShellCommand == Command::Forward || m_nShellCommand == Command::Unregister;
    }
};

// Parses the arguments after the program's name.
CCommandLineInfo ParseCommandLine(const std::vector<std::string>& args);
