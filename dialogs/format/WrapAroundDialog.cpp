#include "dialogs/format/WrapAroundDialog.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"

#include <QEvent>

namespace {

constexpr int IDC_BARS = 1301;

void Build(CControlHost& h)
{
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Area", {7, 4, 118, 56});
    h.AddControl(CControlKind::RadioButton, 1401, "whole &score", {14, 16, 112, 26}, CtlGroup);
    h.AddControl(CControlKind::RadioButton, 1402, "system &cursor is in", {14, 29, 112, 39});
    h.AddControl(CControlKind::RadioButton, 1403, "&marked systems", {14, 42, 112, 52});
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Bars per system", {124, 4, 236, 56});
    h.AddControl(CControlKind::RadioButton, 1404, "&optimal setting", {131, 16, 230, 26}, CtlGroup);
    h.AddControl(CControlKind::RadioButton, 1405, "&uniformly", {131, 29, 190, 39});
    h.AddControl(CControlKind::Edit, IDC_BARS, "", {192, 28, 222, 40}, CtlGroup);
    h.AddControl(CControlKind::Static, IDC_STATIC, "bars per system", {131, 43, 230, 53});
    h.AddControl(CControlKind::Static, 1851, "Automatic wrapping around lines of music is only possible if:",
                 {7, 62, 236, 72});
    h.AddControl(CControlKind::Static, 1852, "- each voice is correctly filled with notes or rests", {14, 73, 236, 83});
    h.AddControl(CControlKind::Static, 1853, "- the same voices  occur thoughout the area ", {14, 84, 236, 94});
    h.AddControl(CControlKind::DefPushButton, IDC_OK, "OK", {74, 102, 124, 116}, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_CANCEL, "Cancel", {130, 102, 180, 116});
    h.AddControl(CControlKind::PushButton, IDC_DIALOG_HELP, "Help", {186, 102, 236, 116});
}

const CDialogTemplateRegistrar wrapAround({IDD_WRAP_AROUND, "Automatic wrap around for lines of music", {243, 123},
                                           Build});

}  // namespace

CWrapAroundDialog::CWrapAroundDialog(QWidget* parent) : CDialogX(IDD_WRAP_AROUND, parent) {}

bool CWrapAroundDialog::OnInitDialog()
{
    CDialogX::OnInitDialog();
    if (QWidget* edit = GetDlgItem(IDC_BARS))
        edit->installEventFilter(this);
    return true;
}

bool CWrapAroundDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Going to the bars edit means the uniform mode.
    if (event->type() == QEvent::FocusIn && watched == GetDlgItem(IDC_BARS)) {
        CDataExchange dx(this, false);
        int uniform = 1;
        DDX_Radio(&dx, 1404, uniform);
    }
    return CDialogX::eventFilter(watched, event);
}

void CWrapAroundDialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, 1401, m_nArea);
    DDX_Radio(pDX, 1404, m_nMode);
    DDX_Int(pDX, IDC_BARS, m_nBarsPerSystem);
    DDV_MinMaxInt(pDX, m_nBarsPerSystem, 1, 50);
}
