#pragma once
// What the application object owns while the program runs: the main frame,
// the two document templates, the recent-file list, the idle loop, the
// remote-control socket and the splash window. CMainApp stays a plain
// object; this is the window side of the program's application object
// (CProgramApp), made by its InitInstance and ended by its ExitInstance.
#include "shell/files/RecentFileList.h"
#include "shell/startup/ShellCommand.h"
#include "sound/core/MidiInPort.h"
#include "sound/core/MidiOutPort.h"

#include <QElapsedTimer>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class CAppCommands;
class CDocTemplate;
class CIdleLoop;
class CMainFrame;
class CPrintRunReporter;
class CPrinterPageSource;
class CProgramApp;
class CRemoteControlServer;
class QWidget;
class Score;

struct CAppShell {
    // The application object whose start-up made this shell.
    CProgramApp* app = nullptr;
    std::unique_ptr<CDocTemplate> scoreTemplate;
    std::unique_ptr<CDocTemplate> layoutTemplate;
    std::unique_ptr<CAppCommands> commands;
    std::unique_ptr<CMainFrame> frame;
    // The two MIDI ports; the frame closes and reopens them as the program
    // is activated.
    std::unique_ptr<CMidiInPort> midiIn;
    std::unique_ptr<CMidiOutPort> midiOut;
    std::unique_ptr<CIdleLoop> idle;
    std::unique_ptr<CRemoteControlServer> remote;
    std::unique_ptr<QWidget> splash;
    QElapsedTimer splashShown;
    CRecentFileList recentFiles;
    CCommandLineInfo commandLine;
    bool fontInstalled = false;
    bool recentFilesRead = false;
    bool lastPrintOk = false;
    // A second start whose file the running program could not open.
    bool handOverFailed = false;
    // While a print run lasts: its messages also on standard error.
    std::unique_ptr<CPrintRunReporter> printRun;
    // A print run to a PDF file asks no print system for a default printer:
    // the score is opened as on a machine without printers (and laid out
    // for the PDF page when it prints), so the file does not depend on the
    // printers installed. The source the run replaced comes back at its end.
    std::unique_ptr<CPrinterPageSource> printPage;
    const CPrinterPageSource* replacedPage = nullptr;
    // The last automatic refresh of each document (ms of the steady clock).
    std::map<const Score*, int64_t> lastAutoRefresh;
    // Counts the automatic refreshes (tests read it).
    int autoRefreshCount = 0;

    CAppShell();
    ~CAppShell();
};

// The running program's shell state, or nullptr before InitInstance and
// after ExitInstance.
CAppShell* GetAppShell();
// Whether the automatic refresh is due: on, and at least tenths × 100 ms
// since the last one.
bool IsAutoRefreshDue(bool on, int tenths, int64_t lastMs, int64_t nowMs);
// Prepares the two MIDI ports before the start opens them (tests hand in
// drivers of their own). While one is set the ports are made even where
// MELVORA_NO_SOUND keeps them closed otherwise.
using MidiPortPreparation = std::function<void(CMidiInPort& in, CMidiOutPort& out)>;
void SetMidiPortPreparation(MidiPortPreparation preparation);
// The steady clock the idle work reads (tests may set their own).
int64_t IdleClockMs();
void SetIdleClockForTests(std::function<int64_t()> clock);
