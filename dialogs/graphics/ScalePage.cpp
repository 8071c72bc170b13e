// "Transform" of the polygon sheet.
#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/graphics/ShapePages.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringIds.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace {

void Build(CControlHost& h)
{
    using P = CDlgPageScale;
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Mirror", {7, 4, 96, 56});
    h.AddControl(CControlKind::RadioButton, P::IDC_MIRROR, "&not", {13, 16, 92, 27}, CtlGroup);
    h.AddControl(CControlKind::RadioButton, P::IDC_MIRROR + 1, "&up-down", {13, 28, 92, 39});
    h.AddControl(CControlKind::RadioButton, P::IDC_MIRROR + 2, "&left-right", {13, 40, 92, 51});
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Rotate", {102, 4, 243, 34});
    h.AddControl(CControlKind::Edit, P::IDC_ROTATION, "", {108, 15, 140, 28}, CtlGroup);
    h.AddControl(CControlKind::Static, IDC_STATIC, "Degrees anticlockwise", {144, 17, 240, 27});
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Scale", {102, 38, 243, 96});
    h.AddLabelled(CControlKind::Edit, P::IDC_WIDTH_NUM, "&Width", {108, 49, 176, 62}, 30, IDC_STATIC, CtlGroup);
    h.AddControl(CControlKind::Static, IDC_STATIC, "/", {178, 51, 184, 61}, CtlCenter);
    h.AddControl(CControlKind::Edit, P::IDC_WIDTH_DEN, "", {186, 49, 238, 62}, CtlGroup);
    h.AddLabelled(CControlKind::Edit, P::IDC_HEIGHT_NUM, "&Height", {108, 65, 176, 78}, 30, IDC_STATIC, CtlGroup);
    h.AddControl(CControlKind::Static, IDC_STATIC, "/", {178, 67, 184, 77}, CtlCenter);
    h.AddControl(CControlKind::Edit, P::IDC_HEIGHT_DEN, "", {186, 65, 238, 78}, CtlGroup);
    h.AddControl(CControlKind::CheckBox, P::IDC_PROPORTIONAL, "&proportional", {108, 81, 238, 92}, CtlGroup);
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Form", {7, 60, 96, 139});
    h.AddLabelled(CControlKind::Edit, P::IDC_CORNERS, "&Angles", {13, 71, 72, 84}, 30, IDC_STATIC, CtlGroup);
    h.AddControl(CControlKind::RadioButton, P::IDC_FORM, "unmodi&fied", {13, 88, 92, 99}, CtlGroup);
    h.AddControl(CControlKind::RadioButton, P::IDC_FORM + 1, "&regular n-angles", {13, 100, 92, 111});
    h.AddControl(CControlKind::RadioButton, P::IDC_STAR, "&star with", {13, 112, 92, 123});
    h.AddControl(CControlKind::Edit, P::IDC_NOTCH, "", {20, 124, 44, 136}, CtlGroup);
    h.AddControl(CControlKind::Static, IDC_STATIC, "% notches", {46, 126, 94, 136});
    h.AddControl(CControlKind::Static, P::IDC_STAR_HINT, "Star:  number of sides!\noutside angles + inside angles",
                 {102, 104, 243, 124});
}

const CDialogTemplateRegistrar scalePage({IDD_PAGE_SCALE, "Transform", {250, 146}, Build});

}  // namespace

CDlgPageScale::CDlgPageScale() : CPropertyPageX(IDD_PAGE_SCALE, 0) {}

bool CDlgPageScale::OnInitDialog()
{
    CPropertyPageX::OnInitDialog();
    if (auto* box = GetDlgItemAs<QAbstractButton>(IDC_PROPORTIONAL))
        box->setChecked(true);
    if (QWidget* hint = GetDlgItem(IDC_STAR_HINT))
        hint->hide();
    EnableDlgItem(IDC_NOTCH, false);
    for (int i = 0; i < 3; ++i)
        OnClicked(IDC_FORM + i, [this] { OnForm(); });
    for (int id : {IDC_WIDTH_NUM, IDC_WIDTH_DEN, IDC_HEIGHT_NUM, IDC_HEIGHT_DEN})
        if (auto* edit = GetDlgItemAs<QLineEdit>(id))
            QObject::connect(edit, &QLineEdit::textChanged, this, [this, id] { CopyToPartner(id); });
    return true;
}

void CDlgPageScale::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_MIRROR, m_nMirror);
    DDX_Int(pDX, IDC_ROTATION, m_nRotation);
    DDV_MinMaxInt(pDX, m_nRotation, -359, 359);
    DDX_Int(pDX, IDC_WIDTH_NUM, m_nWidthNum);
    DDV_MinMaxInt(pDX, m_nWidthNum, 1, 1000000);
    DDX_Int(pDX, IDC_WIDTH_DEN, m_nWidthDen);
    DDV_MinMaxInt(pDX, m_nWidthDen, 1, 10000000);
    DDX_Int(pDX, IDC_HEIGHT_NUM, m_nHeightNum);
    DDV_MinMaxInt(pDX, m_nHeightNum, 1, 1000000);
    DDX_Int(pDX, IDC_HEIGHT_DEN, m_nHeightDen);
    DDV_MinMaxInt(pDX, m_nHeightDen, 1, 1000000);
    DDX_Int(pDX, IDC_CORNERS, m_nCorners);
    DDV_MinMaxInt(pDX, m_nCorners, 3, 100);
    DDX_Radio(pDX, IDC_FORM, m_nForm);
    DDX_Int(pDX, IDC_NOTCH, m_nNotch);
    DDV_MinMaxInt(pDX, m_nNotch, 1, 99);
    // A star alternates outer and inner corners.
    if (pDX->m_bSaveAndValidate && m_nForm == 2 && m_nCorners % 2 != 0) {
        ShowMessageBox(IDS_STAR_CORNERS, MB_OK | MB_ICONSTOP);
        pDX->PrepareCtrl(IDC_CORNERS);
        pDX->Fail();
    }
}

void CDlgPageScale::OnForm()
{
    auto* star = GetDlgItemAs<QAbstractButton>(IDC_STAR);
    const bool isStar = star && star->isChecked();
    if (QWidget* hint = GetDlgItem(IDC_STAR_HINT))
        hint->setVisible(isStar);
    EnableDlgItem(IDC_NOTCH, isStar);
}

void CDlgPageScale::CopyToPartner(int id)
{
    auto* proportional = GetDlgItemAs<QAbstractButton>(IDC_PROPORTIONAL);
    if (m_bCoupling || !proportional || !proportional->isChecked())
        return;
    const int partner = id == IDC_WIDTH_NUM   ? IDC_HEIGHT_NUM
                        : id == IDC_HEIGHT_NUM ? IDC_WIDTH_NUM
                        : id == IDC_WIDTH_DEN  ? IDC_HEIGHT_DEN
                                               : IDC_WIDTH_DEN;
    m_bCoupling = true;
    SetDlgItemText(partner, GetDlgItemText(id));
    m_bCoupling = false;
}
