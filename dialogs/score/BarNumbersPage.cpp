#include "dialogs/score/BarNumbersPage.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/FontCombo.h"
#include "model/fonts/FontTable.h"

#include <QCheckBox>
#include <QComboBox>

namespace {

constexpr int IDC_SHOW = 1701;
constexpr int IDC_FRAME_NONE = 1403;
constexpr int IDC_FROM_LEFT = 1301;
constexpr int IDC_VERTICALLY = 1302;
constexpr int IDC_FONT = 1601;
constexpr int IDC_CHANGE_FONT = 1501;

void Build(CControlHost& h)
{
    h.AddControl(CControlKind::CheckBox, IDC_SHOW, "Show &bar numbering", {7, 6, 243, 18}, CtlGroup);
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Frame", {7, 24, 100, 84});
    h.AddControl(CControlKind::RadioButton, IDC_FRAME_NONE, "&none", {14, 36, 94, 46}, CtlGroup);
    h.AddControl(CControlKind::RadioButton, 1404, "&rectangle", {14, 51, 94, 61});
    h.AddControl(CControlKind::RadioButton, 1405, "&oval", {14, 66, 94, 76});
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Position (half stave spaces, 0 to 25)", {106, 24, 243, 84});
    h.AddLabelled(CControlKind::Edit, IDC_FROM_LEFT, "From &left:", {113, 38, 200, 50}, 50);
    h.AddLabelled(CControlKind::Edit, IDC_VERTICALLY, "&Vertically:", {113, 58, 200, 70}, 50);
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Font", {7, 90, 243, 126});
    h.AddControl(CControlKind::ComboList, IDC_FONT, "", {14, 104, 180, 180}, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_CHANGE_FONT, "&change...", {186, 103, 236, 117});
}

const CDialogTemplateRegistrar barNumbersPage({IDD_PAGE_BAR_NUMBERS, "Bar numbering", {250, 132}, Build});

}  // namespace

CDlgBarNumbers::CDlgBarNumbers() : CPropertyPageX(IDD_PAGE_BAR_NUMBERS, 0) {}

bool CDlgBarNumbers::OnInitDialog()
{
    CPropertyPageX::OnInitDialog();
    FillCombo(GetFontTable(), GetDlgItemAs<QComboBox>(IDC_FONT), m_font);
    OnClicked(IDC_SHOW, [this] { OnShowClicked(); });
    OnClicked(IDC_CHANGE_FONT, [this] { OnChangeFont(); });
    if (!m_bShow)
        EnableByShow();
    return true;
}

void CDlgBarNumbers::DoDataExchange(CDataExchange* pDX)
{
    pDX->PrepareCtrl(IDC_FONT);
    DDX_Check(pDX, IDC_SHOW, m_bShow);
    DDX_Radio(pDX, IDC_FRAME_NONE, m_nFrame);
    DDX_Int(pDX, IDC_FROM_LEFT, m_nFromLeft);
    DDV_MinMaxInt(pDX, m_nFromLeft, 0, MaxPosition);
    DDX_Int(pDX, IDC_VERTICALLY, m_nVertically);
    DDV_MinMaxInt(pDX, m_nVertically, 0, MaxPosition);
    if (pDX->m_bSaveAndValidate)
        GetComboSelection(GetFontTable(), GetDlgItemAs<QComboBox>(IDC_FONT), m_font);
}

void CDlgBarNumbers::OnShowClicked()
{
    UpdateDataIfCreated(true);
    EnableByShow();
}

void CDlgBarNumbers::OnChangeFont()
{
    ChooseIntoCombo(GetFontTable(), GetDlgItemAs<QComboBox>(IDC_FONT), m_font, this);
}

void CDlgBarNumbers::EnableByShow()
{
    // The box itself may say something else than the member when the
    // exchange failed before it: the box rules.
    const auto* box = GetDlgItemAs<QCheckBox>(IDC_SHOW);
    const bool on = box ? box->isChecked() : m_bShow != 0;
    for (QWidget* w : Controls())
        if (GetControlId(w) != IDC_SHOW)
            w->setEnabled(on);
}
