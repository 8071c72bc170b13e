#include "dialogs/DialogX.h"

#include "dialogs/DialogTemplate.h"
#include "dialogs/DialogUnits.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/UiText.h"
#include "platform/text/Cp1252.h"
#include "platform/ui/MessageBox.h"

#include <QKeyEvent>

#include <utility>

namespace {

CDialogX::HelpHook& DialogHelp()
{
    static CDialogX::HelpHook hook;
    return hook;
}

CDialogX::CommandHelpHook& CommandHelp()
{
    static CDialogX::CommandHelpHook hook;
    return hook;
}

}  // namespace

CDialogX::CDialogX(int templateId, QWidget* parent) : QDialog(parent), m_nTemplateId(templateId) {}

CDialogX::HelpHook CDialogX::SetHelpHook(HelpHook hook) { return std::exchange(DialogHelp(), std::move(hook)); }

void CDialogX::HelpForTemplate(int templateId)
{
    if (DialogHelp())
        DialogHelp()(templateId);
}

CDialogX::CommandHelpHook CDialogX::SetCommandHelpHook(CommandHelpHook hook)
{
    return std::exchange(CommandHelp(), std::move(hook));
}

void CDialogX::HelpForCommand(unsigned commandId)
{
    if (CommandHelp())
        CommandHelp()(commandId);
}

void CDialogX::OnHelp()
{
    HelpForTemplate(m_nTemplateId);
}

void CDialogX::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        OnHelp();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool CDialogX::Create()
{
    if (m_bCreated)
        return true;
    const CDialogTemplate* t = FindDialogTemplate(m_nTemplateId);
    if (!t)
        return false;
    setWindowTitle(FromCp1252(t->caption));
    // The template's units are those of the dialog font; the controls take
    // it from the window.
    if (!testAttribute(Qt::WA_SetFont))
        setFont(DialogFont());
    BuildFromTemplate(m_nTemplateId);
    // The template's OK and Cancel buttons close the dialog as Enter and
    // Escape do.
    OnClicked(IDC_OK, [this] { OnOK(); });
    OnClicked(IDC_CANCEL, [this] { OnCancel(); });
    OnClicked(IDC_HELP, [this] { OnHelp(); });
    OnClicked(IDC_DIALOG_HELP, [this] { OnHelp(); });
    m_bCreated = true;
    OnInitDialog();
    return true;
}

int CDialogX::DoModal()
{
    if (!Create())
        return -1;
    return RunDialogModal(*this, [this](int answer) {
        if (answer == IDOK)
            OnOK();
        else if (answer == IDCANCEL)
            OnCancel();
        else
            EndDialog(answer);
    });
}

void CDialogX::EndDialog(int result)
{
    QDialog::done(result);
}

bool CDialogX::OnInitDialog()
{
    std::string caption = GetWindowText();
    if (SubstituteUiText(caption))
        SetWindowText(caption);
    SetUpControls();
    UpdateData(false);
    return true;
}

void CDialogX::OnOK()
{
    if (!UpdateData(true))
        return;
    EndDialog(IDOK);
}

void CDialogX::OnCancel()
{
    EndDialog(IDCANCEL);
}

std::string CDialogX::GetWindowText() const
{
    return ToCp1252(windowTitle());
}

void CDialogX::SetWindowText(const std::string& text)
{
    setWindowTitle(FromCp1252(text));
}
