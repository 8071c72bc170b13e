#include "dialogs/notes/RestsPage.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/NumberExchange.h"

#include <string>

namespace {

constexpr int IDC_PLACEMENT = 1401;
constexpr int IDC_CORRECTION = 1301;
constexpr int IDC_COUNT = 1872;

void Build(CControlHost& h)
{
    h.AddControl(CControlKind::Static, IDC_STATIC, "Marked rests:", {7, 7, 110, 16});
    h.AddControl(CControlKind::Static, IDC_COUNT, "0", {112, 7, 170, 16});
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Vertical placement", {7, 20, 275, 62});
    h.AddControl(CControlKind::RadioButton, IDC_PLACEMENT, "automatic &positioning in upper and lower voices",
                 {14, 33, 268, 44}, CtlGroup);
    h.AddControl(CControlKind::RadioButton, 1402, "always in the &centre", {14, 47, 268, 58});
    h.AddLabelled(CControlKind::Edit, IDC_CORRECTION, "C&orrection in stave line gaps:", {7, 70, 170, 83}, 120, IDC_STATIC,
                  CtlGroup);
    h.AddControl(CControlKind::Static, 1873, "Positive values move the rests up, negative values down (-16 to 15).",
                 {7, 88, 275, 106});
}

const CDialogTemplateRegistrar reg({IDD_PAGE_RESTS, "Rests", {282, 120}, Build});

}  // namespace

CDlgPageRests::CDlgPageRests() : CPropertyPageX(IDD_PAGE_RESTS, 0) {}

bool CDlgPageRests::OnInitDialog()
{
    SetDlgItemText(IDC_COUNT, std::to_string(m_nCount));
    return CPropertyPageX::OnInitDialog();
}

void CDlgPageRests::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_PLACEMENT, m_nPlacement);
    DDX_SignedIntDefault(pDX, IDC_CORRECTION, m_nCorrection, MixedSigned);
    DDV_IntRange(pDX, m_nCorrection, MinCorrection, MaxCorrection, MixedSigned);
}
