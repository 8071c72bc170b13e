// The program's start-up, idle work and shut-down.
#include "shell/startup/ProgramApp.h"

#include "dialogs/DialogX.h"
#include "dialogs/UiText.h"
#include "dialogs/graphics/GraphicEditorRegistry.h"
#include "document/PageMetrics.h"
#include "document/Score.h"
#include "document/ScoreFile.h"
#include "model/containers/ContainerEnvironment.h"
#include "model/font/MusicFont.h"
#include "platform/StringTable.h"
#include "platform/settings/Settings.h"
#include "platform/settings/SettingsPaths.h"
#include "platform/ui/EventWait.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringIds.h"
#include "shell/files/DocTemplate.h"
#include "shell/files/FileDialog.h"
#include "shell/frame/CommandManager.h"
#include "shell/frame/LayoutViewServices.h"
#include "shell/frame/MainFrame.h"
#include "shell/frame/MainStatusBar.h"
#include "shell/frame/PlainFrameStyle.h"
#include "shell/frame/ProgressIndicator.h"
#include "shell/export/ExportCommands.h"
#include "shell/export/SequencerLink.h"
#include "shell/sequencer/Sequencer.h"
#include "shell/startup/AppCommands.h"
#include "shell/startup/AppShell.h"
#include "shell/startup/DesktopIntegration.h"
#include "shell/startup/Help.h"
#include "shell/startup/IdleLoop.h"
#include "shell/startup/PrintRun.h"
#include "shell/startup/SoundSetup.h"
#include "shell/startup/ProgramFolders.h"
#include "shell/startup/RegistryKey.h"
#include "shell/startup/RemoteControl.h"
#include "shell/startup/RemoteTarget.h"
#include "views/score/ScoreView.h"
#include "views/score/ScoreViewPrint.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

CAppShell* g_pShell = nullptr;
std::function<int64_t()> g_idleClock;
MidiPortPreparation g_portPreparation;

bool HasWindows()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

CChildFrame::ViewFactory ScoreViewFactory()
{
    return [](QWidget* parent) -> CMapView* { return new ScoreView(parent); };
}

}  // namespace

CAppShell::CAppShell() = default;
CAppShell::~CAppShell()
{
    if (printPage)
        SetDefaultPrinterSource(replacedPage);
}

CAppShell* GetAppShell()
{
    return g_pShell;
}

CProgramApp* GetProgramApp()
{
    return g_pShell ? g_pShell->app : nullptr;
}

bool IsAutoRefreshDue(bool on, int tenths, int64_t lastMs, int64_t nowMs)
{
    return on && nowMs - lastMs >= int64_t(tenths) * 100;
}

int64_t IdleClockMs()
{
    if (g_idleClock)
        return g_idleClock();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SetMidiPortPreparation(MidiPortPreparation preparation)
{
    g_portPreparation = std::move(preparation);
}

void SetIdleClockForTests(std::function<int64_t()> clock)
{
    g_idleClock = std::move(clock);
}

bool CProgramApp::InitInstance(const std::vector<std::string>& args)
{
    delete g_pShell;
    g_pShell = new CAppShell;
    CAppShell& shell = *g_pShell;
    shell.app = this;
    // Elements find their staff, voice and score through this environment;
    // without it every element draws at the document's origin. Installed
    // here too, so that every start (not only the program's entry point)
    // draws its scores in place.
    InstallContainerEnvironment();
    // Each graphic-object kind edits its properties in its own sheet.
    RegisterGraphicEditors();
    // The dialogs' Help buttons and F1 go to context help.
    CDialogX::SetHelpHook([this](int templateId) { WinHelp(HelpIdResource + uint32_t(templateId), HELP_CONTEXT); });
    CDialogX::SetCommandHelpHook([this](unsigned commandId) { WinHelp(HelpIdCommand + commandId, HELP_CONTEXT); });

    // 1. The command line; a running program takes over an "open" request
    // (and File/New). Only its reply counts: a request it refused, or one
    // it took without answering before it went away, is carried out by this
    // start, which then runs as a program of its own.
    shell.commandLine = ParseCommandLine(args);
    CCommandLineInfo& info = shell.commandLine;
    if (info.m_nShellCommand == CCommandLineInfo::Command::Open ||
        info.m_nShellCommand == CCommandLineInfo::Command::New) {
        // The running program has a folder of its own: the path goes whole.
        std::string payload;
        uint32_t request = RemoteSecondStartNew;
        if (info.m_nShellCommand == CCommandLineInfo::Command::Open) {
            std::error_code ec;
            const std::filesystem::path whole = std::filesystem::absolute(info.m_strFileName, ec);
            payload = (ec ? info.m_strFileName : whole.string()) + std::string(1, '\0');
            request = RemoteOpenFile;
        }
        const CRemoteHandOver handOver = HandOverRemoteRequest(request, payload);
        if (handOver.reply && *handOver.reply != RemoteRefused) {
            info.m_nShellCommand = CCommandLineInfo::Command::Forward;
            // The running program has said why the file did not open.
            shell.handOverFailed = *handOver.reply != 0;
        } else if (handOver.sent) {
            std::fprintf(stderr, "Melvora: the running program did not carry out the request; this start does.\n");
        } else if (handOver.silent) {
            std::fprintf(stderr, "Melvora: the running program does not answer; this start does the request.\n");
        }
    }
    if (info.m_nShellCommand == CCommandLineInfo::Command::Print ||
        info.m_nShellCommand == CCommandLineInfo::Command::PrintTo)
        shell.printRun = std::make_unique<CPrintRunReporter>();
    if (info.m_nShellCommand == CCommandLineInfo::Command::PrintTo && info.m_strPrinterName == "PDF" &&
        !info.m_strPortName.empty() && !PdfThroughPrinter() &&
        &GetDefaultPrinterSource() == &GetSystemPrinterSource()) {
        shell.printPage = std::make_unique<CNoPrinterSource>();
        shell.replacedPage = SetDefaultPrinterSource(shell.printPage.get());
    }
    m_bQuietStart = info.IsQuiet();
    m_bUnregisterRun = info.m_nShellCommand == CCommandLineInfo::Command::Unregister;
    if (info.m_nShellCommand == CCommandLineInfo::Command::Forward)
        return false;

    // 2. The splash window, shown for at least 500 ms.
    if (!m_bQuietStart && info.m_bShowSplash && HasWindows() &&
        QGuiApplication::platformName() != QLatin1String("offscreen")) {
        auto* splash = new QLabel;
        splash->setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        const QPixmap picture(QString::fromLocal8Bit(GetProgramFolder() + "/start.bmp"));
        if (!picture.isNull()) {
            splash->setPixmap(picture);
            splash->resize(picture.size());
        } else {
            splash->setText(QStringLiteral("wrong or missing file \"start.bmp\""));
            splash->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            splash->setContentsMargins(8, 8, 8, 8);
            splash->resize(360, 200);
        }
        if (QScreen* screen = QGuiApplication::primaryScreen())
            splash->move(screen->availableGeometry().center() - splash->rect().center());
        splash->show();
        splash->repaint();
        shell.splash.reset(splash);
        shell.splashShown.start();
    }

    // 3-4. Substitution pairs, the program folder, the locale.
    m_strProgramDir = GetProgramFolder() + "/";
    m_spellFrom.clear();
    m_spellTo.clear();
    ReadSpellingFile(m_strProgramDir + "spelling.dat", m_spellFrom, m_spellTo);
    ReadLocaleSeparators();

    // 6. The music font, for this run only.
    if (!IsMusicFontInstalled(m_strMusicFont))
        shell.fontInstalled = InstallMusicFont(m_strProgramDir, m_strMusicFont);

    // 8-9. Note spaces, general, view and window settings.
    ReadNoteSpaceDefaults();
    ReadGeneralSettings();
    ReadViewSettings();
    ReadWindowSettings();

    // 11. The recent-file list.
    shell.recentFiles.ReadList();
    shell.recentFilesRead = true;
    CDocument::SetRecentFileHook([](const std::string& path) {
        if (g_pShell)
            g_pShell->recentFiles.Add(path);
    });

    // 12. The document templates and the desktop's file type.
    shell.scoreTemplate = std::make_unique<CDocTemplate>(IDR_SCORE, LoadString(IDR_SCORE), ScoreViewFactory(),
                                                         CChildFrame::Kind::Score);
    shell.layoutTemplate = std::make_unique<CDocTemplate>(IDR_TEMPLATE_SYSTEM, LoadString(IDR_TEMPLATE_SYSTEM),
                                                          LayoutViewFactory(),
                                                          CChildFrame::Kind::TemplateSystem);
    m_pScoreTemplate = shell.scoreTemplate.get();
    m_pLayoutTemplate = shell.layoutTemplate.get();
    ScoreView::SetPartExtractionHook([this](Score& score) { ExtractParts(score); });
    // A print run only prints: it leaves the desktop's file types and the
    // program's registration to the runs that a user sees.
    const bool printRun = shell.printRun != nullptr;
    if (!m_bUnregisterRun && !printRun)
        RegisterDesktopFiles(QCoreApplication::applicationFilePath().toLocal8Bit().toStdString());

    // 13. The main frame.
    if (HasWindows()) {
        // A print run shows no window: its document window needs no
        // title-bar icons.
        if (printRun)
            UsePlainFrameStyle();
        shell.frame = std::make_unique<CMainFrame>();
        shell.frame->SetWithoutBars(printRun);
        if (!shell.frame->LoadFrame()) {
            shell.frame.reset();
            ShowMessageBox(IDS_MAIN_WINDOW_FAILED, MB_OK | MB_ICONSTOP);
            return false;
        }
        CMainFrame* frame = shell.frame.get();
        // Save as asks for the file with the score template's filter.
        Score::SetSaveDialogHook([this](const std::string& proposed) -> std::optional<std::string> {
            CFileDialogRequest request;
            const std::string description = m_pScoreTemplate
                                                ? m_pScoreTemplate->GetDocString(CDocTemplate::filterName)
                                                : "Melvora file (*.qnd)";
            request.filter = description + "|*.qnd||";
            request.defaultExt = "qnd";
            request.folder = m_strScorePath;
            request.fileName = proposed.find('/') == std::string::npos && !m_strScorePath.empty()
                                   ? m_strScorePath + "/" + proposed
                                   : proposed;
            request.mustExist = false;
            request.save = true;
            return RunOpenFileDialog(request);
        });
        shell.commands = std::make_unique<CAppCommands>(*this);
        frame->SetAppTarget(shell.commands.get());
        for (CDocTemplate* t : {m_pScoreTemplate, m_pLayoutTemplate}) {
            t->SetFrameOpener([frame](Score& doc, CChildFrame::ViewFactory factory, CChildFrame::Kind kind) {
                // The frame gives every window of a document the same close
                // handling (the peers below).
                return frame->CreateChildFrame(&doc, std::move(factory), kind) != nullptr;
            });
            // A file that is open already: its window comes to the front,
            // or, should it have none, gets one.
            t->SetFrameActivator([frame, t](Score& doc) {
                for (CChildFrame* child : frame->ChildFrames())
                    if (child->GetDocument() == &doc) {
                        frame->ActivateChild(child);
                        return;
                    }
                frame->CreateChildFrame(&doc, t->GetViewFactory(), t->GetKind());
            });
            t->SetFrameCloser([frame](Score& doc) {
                for (CChildFrame* child : frame->ChildFrames())
                    if (child->GetDocument() == &doc) {
                        child->m_canClose = nullptr;
                        child->m_onClosed = nullptr;
                        delete child;
                    }
            });
        }
        CFramePeers peers;
        peers.saveAllModified = [this] {
            return (!m_pScoreTemplate || m_pScoreTemplate->SaveAllModified()) &&
                   (!m_pLayoutTemplate || m_pLayoutTemplate->SaveAllModified());
        };
        peers.notifyClients = [](uint32_t) { NotifyRemoteClients(); };
        peers.notifySequencer = [](uint32_t) { NotifySequencerClosing(); };
        peers.checkLinkedFile = [] { CheckLinkedFile(); };
        peers.saveModified = [](CMapDocument& document) {
            auto* score = dynamic_cast<Score*>(&document);
            return !score || CDocTemplate::SaveModified(*score);
        };
        peers.closeDocument = [](CMapDocument& document) {
            auto* score = dynamic_cast<Score*>(&document);
            CMainApp& app = GetMainApp();
            for (CDocTemplate* owner : {app.m_pScoreTemplate, app.m_pLayoutTemplate})
                if (owner && owner->Owns(score))
                    owner->CloseDocument(score);
        };
        frame->SetPeers(std::move(peers));
        InstallExportCommands();
        // Score reads and writes (opening, saving, the timed backup copy)
        // show their message and bar in the status bar while they run.
        SetScoreProgressOpener([](unsigned messageId) -> std::function<void(int)> {
            auto indicator = std::make_shared<CProgressIndicator>(messageId);
            indicator->SetRange(1000);
            return [indicator](int position) { indicator->SetPos(position); };
        });
        m_entryHooks.invalidateEntryPanes = [frame] { frame->InvalidateEntryPanes(); };
        m_entryHooks.setIndicatorPane = [frame](int pane, bool on) { frame->SetIndicatorPane(pane, on); };
        m_entryHooks.mouseEntryChanged = [frame](bool on) {
            if (auto* view = dynamic_cast<ScoreView*>(frame->FindActiveView()))
                view->OnMouseEntryModeChanged(on);
            // The Scroll Lock pane shows the light as it is now.
            if (CMainStatusBar* bar = frame->StatusBar())
                bar->UpdateKeyIndicators();
        };
    }

    // 14. The program's registration; an unregistration leaves it out, and
    // a print run, which ends as soon as it has printed, takes no requests.
    if (!m_bUnregisterRun && !printRun) {
        CRegistryKey top;
        if (top.Open("Software\\ovk\\Melvora", false))
            top.WriteString("Current Version", "4.0");
        CRegistryKey key;
        if (key.Open("Software\\ovk\\Melvora\\4.0", false)) {
            key.WriteString("ExePath", QCoreApplication::applicationFilePath().toLocal8Bit().toStdString());
            key.WriteString("WndClass", RemoteControlName().substr(0, 80));
        }
        shell.remote = std::make_unique<CRemoteControlServer>(
            [](uint32_t id, const std::string& payload) { return HandleRemoteRequest(id, payload); });
        shell.remote->Listen();
    }

    // 15. The sequencer.
    const CSequencerRegistration seq = LookUpSequencer();
    m_bSequencerFound = seq.found;
    m_strSequencerExe = seq.exePath;
    m_strSequencerWndClass = seq.wndClass;

    // 16. Paths, dropped files, undo depth and drag step.
    ReadPathSettings();
    if (shell.frame) {
        shell.frame->setAcceptDrops(true);
        shell.frame->m_onDropFile = [this](const std::string& path) { OpenDocumentFile(path); };
    }
    ReadEditSettings();

    // 17. The shell command.
    if (!ProcessShellCommand(info))
        return false;

    // 18. The saved bar layout, unless Shift is held or a reset is asked.
    if (shell.frame) {
        const bool shift = HasWindows() && (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier);
        if (!shift && !info.m_bResetToolbars)
            shell.frame->LoadBarState();
        shell.frame->SaveBarVisibility();
    }

    // 19. The locale again, then the window is shown.
    ReadLocaleSeparators();
    if (shell.frame && !info.m_bHidden) {
        if (m_bMaximized)
            shell.frame->showMaximized();
        else
            shell.frame->showNormal();
        shell.frame->repaint();
    }

    // 20. Note input, backup and sound settings.
    ReadNoteInputSettings();
    ReadBackupSettings();
    ReadSoundSettings();

    // 22. The user's folders and models.
    CreateProgramFolders(m_strProgramDir);

    // 23. The MIDI ports on the configured devices. MELVORA_NO_SOUND keeps
    // them closed (test runs and machines without sound).
    if (shell.frame && (g_portPreparation || !std::getenv("MELVORA_NO_SOUND"))) {
        shell.midiIn = std::make_unique<CMidiInPort>();
        shell.midiOut = std::make_unique<CMidiOutPort>();
        if (g_portPreparation)
            g_portPreparation(*shell.midiIn, *shell.midiOut);
        // Every opening, here and later, reads the devices and the start
        // delay as they are set then (the Options change them).
        shell.midiIn->SetSettingsSource([] { return g_nMidiInDevice; });
        shell.midiOut->SetSettingsSource([] {
            const CMainApp& app = GetMainApp();
            return MidiOutSettings{app.m_nOutDevice, app.m_nStartDelay};
        });
        // The port may open on a playback thread: the message waits for
        // the interface thread.
        shell.midiOut->SetMissingDeviceNotice([](int) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [] { ShowMessageBox(IDS_OUTPUT_DEVICE_MISSING, MB_OK | MB_ICONINFORMATION); },
                Qt::QueuedConnection);
        });
        shell.midiIn->Open(shell.frame.get());
        shell.midiOut->Open();
        shell.frame->SetMidiPorts(shell.midiIn.get(), shell.midiOut.get());
        ScoreView::SetPlaybackMidiPort(shell.midiOut.get());
        ScoreView::SetEntryMidiPort(shell.midiOut.get());
        InstallSoundServices();
    }

    // 24. The mouse piano, when it was shown at the last exit.
    if (shell.frame && ReadSettingInt("piano", "active", 1))
        shell.frame->OnViewMousePiano();

    // 25. Without a sequencer, no Edit in Quintaria.
    if (shell.frame)
        shell.frame->SetSequencerAvailable(m_bSequencerFound);

    // 26. The screen.
    MeasureScreen();
    if (g_nScreenBitsPerPixel < 16) {
        m_bSmoothBeams = false;
        m_bSmoothSlurs = false;
    }

    // 27. The music-symbol style.
    LoadMusicStyleByIndex(0);

    // The idle work.
    shell.idle = std::make_unique<CIdleLoop>([this](int count) { return OnIdle(count); });

    // 28. The splash stays at least 500 ms; only paints are processed.
    if (shell.splash) {
        WaitWithoutInput(int(500 - shell.splashShown.elapsed()));
        shell.splash.reset();
    }

    // The tips, where a user sees them (the offscreen runs of tests and
    // tools have nobody to close them).
    if (shell.frame && !m_bQuietStart && QGuiApplication::platformName() != QLatin1String("offscreen"))
        ShowTipsAtStartup();
    return true;
}

bool CProgramApp::ProcessShellCommand(CCommandLineInfo& info)
{
    CAppShell* shell = g_pShell;
    using Command = CCommandLineInfo::Command;
    switch (info.m_nShellCommand) {
    case Command::New:
        OnFileNew();
        return shell && shell->frame != nullptr;
    case Command::Open:
        return OpenDocumentFile(info.m_strFileName) != nullptr;
    case Command::Print:
    case Command::PrintTo:
        info.m_bHidden = true;
        if (OpenDocumentFile(info.m_strFileName) && shell && shell->frame)
            shell->frame->Commands().Execute(ID_FILE_PRINT_DIRECT);
        return false;
    case Command::Forward:
        info.m_bHidden = true;
        return true;
    case Command::Unregister: {
        const bool ok = UnregisterDesktopFiles();
        ShowMessageBox(ok ? IDS_UNREGISTERED : IDS_UNREGISTER_FAILED, MB_OK | MB_ICONINFORMATION);
        info.m_bHidden = true;
        return false;
    }
    }
    return false;
}

bool CProgramApp::OnIdle(int count)
{
    CAppShell* shell = g_pShell;
    // The base work: the command-update pass at count 0.
    bool more = false;
    if (count == 0) {
        if (shell && shell->frame)
            shell->frame->Commands().OnIdleUpdate();
        more = true;
    }
    CMapView* active = shell && shell->frame ? shell->frame->FindActiveView() : nullptr;
    auto* view = dynamic_cast<ScoreView*>(active);
    if (!view)
        return more;
    auto* doc = dynamic_cast<Score*>(view->GetDocument());
    if (!doc)
        return more;
    const bool docMore = doc->OnIdle();
    if (!more && !docMore) {
        const int64_t now = IdleClockMs();
        auto [it, added] = shell->lastAutoRefresh.emplace(doc, now);
        if (!added && IsAutoRefreshDue(m_bAutoRefresh, m_nAutoRefresh, it->second, now)) {
            view->RefreshScreen();
            it->second = now;
            ++shell->autoRefreshCount;
        }
    }
    return more || docMore;
}

int CProgramApp::ExitInstance()
{
    CAppShell* shell = g_pShell;
    // A print run that printed nothing tells its caller.
    using Command = CCommandLineInfo::Command;
    const bool printRun = shell && (shell->commandLine.m_nShellCommand == Command::Print ||
                                    shell->commandLine.m_nShellCommand == Command::PrintTo);
    const int exitCode = (printRun && !shell->lastPrintOk) || (shell && shell->handOverFailed) ? 1 : 0;
    // An unregistration must not write back what it has just removed.
    if (!m_bUnregisterRun) {
        WriteSettings();
        if (shell && shell->recentFilesRead)
            shell->recentFiles.WriteList();
    }
    CDialogX::SetHelpHook(nullptr);
    CDialogX::SetCommandHelpHook(nullptr);
    CloseHelpWindows();
    SetScoreProgressOpener(nullptr);
    if (shell) {
        CDocument::SetRecentFileHook(nullptr);
        shell->idle.reset();
        shell->remote.reset();
        if (shell->frame) {
            for (CChildFrame* child : shell->frame->ChildFrames()) {
                child->m_canClose = nullptr;
                child->m_onClosed = nullptr;
            }
        }
        if (shell->scoreTemplate)
            shell->scoreTemplate->SetFrameCloser(nullptr);
        if (shell->layoutTemplate)
            shell->layoutTemplate->SetFrameCloser(nullptr);
        if (shell->frame)
            shell->frame->SetMidiPorts(nullptr, nullptr);
        shell->frame.reset();
        ScoreView::SetPlaybackMidiPort(nullptr);
        ScoreView::SetEntryMidiPort(nullptr);
        RemoveSoundServices();
        shell->midiIn.reset();
        shell->midiOut.reset();
        shell->commands.reset();
        ScoreView::SetPartExtractionHook({});
        shell->scoreTemplate.reset();
        shell->layoutTemplate.reset();
        if (shell->fontInstalled)
            RemoveMusicFont();
    }
    m_pScoreTemplate = nullptr;
    m_pLayoutTemplate = nullptr;
    m_entryHooks = CEntryWindowHooks();
    delete g_pShell;
    g_pShell = nullptr;
    return exitCode;
}
