#include "dialogs/score/PageLayoutDialog.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/NumberExchange.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr int IDC_LEFT = 1301;
constexpr int IDC_TOP = 1302;
constexpr int IDC_RIGHT = 1303;
constexpr int IDC_BOTTOM = 1304;
constexpr int IDC_FIRST_PAGE = 1305;
constexpr int IDC_PORTRAIT = 1401;
constexpr int IDC_LANDSCAPE = 1402;
constexpr int IDC_PAPER = 1801;

void Build(CControlHost& h)
{
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Margins", {7, 4, 203, 68});
    h.AddLabelled(CControlKind::Edit, IDC_LEFT, "&Left:", {14, 17, 102, 29}, 34);
    h.AddLabelled(CControlKind::Edit, IDC_RIGHT, "&Right:", {110, 17, 196, 29}, 34);
    h.AddLabelled(CControlKind::Edit, IDC_TOP, "&Top:", {14, 33, 102, 45}, 34);
    h.AddLabelled(CControlKind::Edit, IDC_BOTTOM, "&Bottom:", {110, 33, 196, 45}, 34);
    h.AddControl(CControlKind::Static, IDC_PAPER, "", {14, 52, 196, 62});
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Orientation", {7, 72, 103, 112});
    h.AddControl(CControlKind::RadioButton, IDC_PORTRAIT, "&portrait", {14, 84, 96, 94}, CtlGroup);
    h.AddControl(CControlKind::RadioButton, IDC_LANDSCAPE, "lan&dscape", {14, 97, 96, 107});
    h.AddControl(CControlKind::Static, IDC_STATIC, "&First page number:", {112, 78, 203, 88});
    h.AddControl(CControlKind::Edit, IDC_FIRST_PAGE, "", {112, 90, 160, 102}, CtlGroup);
    h.AddControl(CControlKind::DefPushButton, IDC_OK, "OK", {97, 120, 147, 134}, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_CANCEL, "Cancel", {153, 120, 203, 134});
}

const CDialogTemplateRegistrar pageLayoutTemplate({IDD_PAGE_LAYOUT, "Page layout", {210, 141}, Build});

// A margin in its range. An edit the user emptied keeps the margin the
// opener filled in: the dialog edits one page and has no mixed value, and
// an empty length would otherwise pass the range check as a negative
// margin.
void ExchangeMargin(CDataExchange* pDX, int id, int& margin, int& filledIn)
{
    if (!pDX->m_bSaveAndValidate)
        filledIn = margin;
    DDX_Length(pDX, id, margin);
    if (pDX->m_bSaveAndValidate && margin == NoLength)
        margin = filledIn;
    DDV_LengthRange(pDX, margin, 0, CPageLayoutDialog::MaxMargin);
}

}  // namespace

bool CPageLayoutDialog::OnInitDialog()
{
    CDialogX::OnInitDialog();
    if (m_nPageWidth > 0 && m_nPageHeight > 0)
        SetDlgItemText(IDC_PAPER, "Paper: " + FormatLength(m_nPageWidth) + " x " + FormatLength(m_nPageHeight));
    return true;
}

void CPageLayoutDialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_Int(pDX, IDC_FIRST_PAGE, m_nFirstPage);
    DDV_MinMaxInt(pDX, m_nFirstPage, 1, 999);
    DDX_Radio(pDX, IDC_PORTRAIT, m_nOrientation);
    ExchangeMargin(pDX, IDC_LEFT, m_nLeftMargin, m_filledIn[0]);
    ExchangeMargin(pDX, IDC_RIGHT, m_nRightMargin, m_filledIn[2]);
    if (pDX->m_bSaveAndValidate && m_nLeftMargin + m_nRightMargin > m_nPageWidth) {
        ShowMessageBox(IDS_MARGINS_TOO_WIDE, MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    ExchangeMargin(pDX, IDC_TOP, m_nTopMargin, m_filledIn[1]);
    ExchangeMargin(pDX, IDC_BOTTOM, m_nBottomMargin, m_filledIn[3]);
    if (pDX->m_bSaveAndValidate && m_nTopMargin + m_nBottomMargin > m_nPageHeight) {
        ShowMessageBox(IDS_MARGINS_TOO_DEEP, MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}
