#include "dialogs/score/WavyLineDialog.h"

#include "dialogs/DialogTemplate.h"

namespace {

constexpr int IDC_FREE = 1501;

void Build(CControlHost& h)
{
    h.AddControl(CControlKind::Static, IDC_STATIC, "Which kind of wavy line is to be inserted?", {7, 7, 213, 17});
    h.AddControl(CControlKind::Static, IDC_STATIC,
                 "A trill wavy line follows the notes; a freely moveable one can be placed anywhere.",
                 {7, 20, 213, 40});
    h.AddControl(CControlKind::DefPushButton, IDC_OK, "Trill wavy line", {7, 48, 101, 62}, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_FREE, "Freely moveable wavy line", {105, 48, 213, 62});
    h.AddControl(CControlKind::PushButton, IDC_CANCEL, "Cancel", {163, 68, 213, 82});
}

const CDialogTemplateRegistrar wavyTemplate({IDD_WAVY_LINE, "Wavy line", {220, 89}, Build});

}  // namespace

bool CWavyLineDialog::OnInitDialog()
{
    CDialogX::OnInitDialog();
    OnClicked(IDC_FREE, [this] { OnFreeWavyLine(); });
    return true;
}

void CWavyLineDialog::OnFreeWavyLine()
{
    EndDialog(IDFREEWAVYLINE);
}
