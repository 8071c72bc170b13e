#pragma once
// The base of every dialog of the program. On set-up it passes the caption
// and every control text through SubstituteUiText, gives the controls
// 1881-1885 the bold dialog font and the static texts 1851-1875 their
// colours, then loads the members into the controls (the initial exchange).
//
// A derived OnInitDialog fills lists and attaches controls first, then calls
// this base, then does what needs the loaded controls.
#include "dialogs/ControlHost.h"

#include <QDialog>

#include <functional>
#include <string>

class CDialogX : public QDialog, public CControlHost {
public:
    CDialogX(int templateId, QWidget* parent);

    QWidget* HostWindow() override { return this; }
    int TemplateId() const { return m_nTemplateId; }

    // Builds the window from the template, sets it up and runs it modally
    // (or through the modal runner of tests, dialogs/ModalRunner.h). IDOK or
    // IDCANCEL (or what EndDialog gave); -1 when the template is missing.
    int DoModal();
    // Builds and sets up the window without a modal run (modeless use).
    bool Create();
    bool IsCreated() const { return m_bCreated; }
    void EndDialog(int result);

    virtual bool OnInitDialog();
    // OK: saves the controls into the members; stays open when a check
    // fails.
    virtual void OnOK();
    virtual void OnCancel();
    // Enter, Escape and the close box come here too.
    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }

    // The caption, Windows-1252.
    std::string GetWindowText() const;
    void SetWindowText(const std::string& text);

    // Help for a dialog (its Help button 57670 and F1) goes to the help
    // the shell installs, with the dialog's template id; a sheet's F1 asks
    // for its active page's.
    using HelpHook = std::function<void(int templateId)>;
    static HelpHook SetHelpHook(HelpHook hook);
    static void HelpForTemplate(int templateId);
    // A page that serves in two places gives, in one of them, the help of
    // the command that opened it there.
    using CommandHelpHook = std::function<void(unsigned commandId)>;
    static CommandHelpHook SetCommandHelpHook(CommandHelpHook hook);
    static void HelpForCommand(unsigned commandId);
    void OnHelp();

protected:
    void keyPressEvent(QKeyEvent* event) override;


private:
    int m_nTemplateId;
    bool m_bCreated = false;
};
