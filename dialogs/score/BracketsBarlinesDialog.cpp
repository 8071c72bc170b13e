#include "dialogs/score/BracketsBarlinesDialog.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"

namespace {

void Build(CControlHost& h)
{
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Join the marked staves with", {7, 4, 233, 56});
    h.AddControl(CControlKind::RadioButton, 1404, "straight &bracket (for instrument groups)", {14, 16, 226, 26}, CtlGroup);
    h.AddControl(CControlKind::RadioButton, 1405, "curved brac&e (for a single instrument type)", {14, 29, 226, 39});
    h.AddControl(CControlKind::RadioButton, 1406, "&none", {14, 42, 226, 52});
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Barlines", {7, 60, 233, 112});
    h.AddControl(CControlKind::RadioButton, 1401, "n&ormal", {14, 72, 226, 82}, CtlGroup);
    h.AddControl(CControlKind::RadioButton, 1402, "&through staves", {14, 85, 226, 95});
    h.AddControl(CControlKind::RadioButton, 1403, "in &gap between staves (Early music)", {14, 98, 226, 108});
    h.AddControl(CControlKind::DefPushButton, IDC_OK, "OK", {127, 120, 177, 134}, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_CANCEL, "Cancel", {183, 120, 233, 134});
}

const CDialogTemplateRegistrar bracketsTemplate({IDD_BRACKETS_BARLINES, "Brackets, Barlines", {240, 141}, Build});

}  // namespace

void CBracketsBarlinesDialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, 1404, m_nBracket);
    DDX_Radio(pDX, 1401, m_nBarlines);
}
