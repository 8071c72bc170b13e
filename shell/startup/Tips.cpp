// Help/Tips and tricks, the tips at start-up and Help/Info on Melvora.
#include "dialogs/AboutDialog.h"
#include "dialogs/TipDialog.h"
#include "shell/startup/ProgramApp.h"
#include "shell/frame/MainFrame.h"
#include "shell/startup/AppShell.h"
#include "shell/startup/Help.h"

namespace {

void OpenTipLink(const CTipDialog::Link& link)
{
    ShowHelpTopic(link.file, link.topic, link.index ? HelpPane::Index : HelpPane::Keep);
}

}  // namespace

void CProgramApp::OnHelpTips()
{
    CTipDialog dialog(m_strProgramDir + "tips.txt", CMainFrame::Instance());
    dialog.m_openLink = OpenTipLink;
    dialog.DoModal();
}

void CProgramApp::ShowTipsAtStartup()
{
    const CAppShell* shell = GetAppShell();
    if (!shell || !shell->commandLine.m_bShowSplash)
        return;
    CTipDialog dialog(m_strProgramDir + "tips.txt", CMainFrame::Instance());
    dialog.m_openLink = OpenTipLink;
    if (dialog.m_bStartup)
        dialog.DoModal();
}

void CProgramApp::OnAppAbout()
{
    CAboutDialog dialog(CMainFrame::Instance());
    dialog.DoModal();
}
