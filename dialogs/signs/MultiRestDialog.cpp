#include "dialogs/signs/MultiRestDialog.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/NumberExchange.h"
#include "dialogs/UpDownCtrl.h"

#include <QAbstractButton>
#include <QLineEdit>

#include <climits>

namespace {

constexpr int IDC_BARS = 1301;
constexpr int IDC_SPIN = 1201;
constexpr int IDC_TRADITIONAL = 1401;
constexpr int IDC_BEAM = 1402;
constexpr int IDC_SMALL = 1405;
constexpr int IDC_NOTE = 1871;

void Build(CControlHost& h)
{
    h.AddLabelled(CControlKind::Edit, IDC_BARS, "&Number of bars:", {7, 8, 120, 20}, 76, IDC_STATIC, CtlGroup);
    h.AddWidget(new CUpDownCtrl, IDC_SPIN, {120, 8, 130, 20});
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Representation", {7, 26, 236, 66});
    h.AddControl(CControlKind::RadioButton, IDC_TRADITIONAL, "&Traditional rest (max. 8 bars)", {14, 37, 230, 47},
                 CtlGroup);
    h.AddControl(CControlKind::RadioButton, IDC_BEAM, "&Beam rest", {14, 51, 230, 61});
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Number", {7, 70, 236, 96});
    h.AddControl(CControlKind::RadioButton, 1403, "&under", {14, 81, 80, 91}, CtlGroup);
    h.AddControl(CControlKind::RadioButton, 1404, "&over", {84, 81, 150, 91});
    h.AddControl(CControlKind::RadioButton, IDC_SMALL, "&small", {154, 81, 230, 91});
    h.AddControl(CControlKind::Static, IDC_NOTE, "Traditional rests are drawn for up to eight bars.",
                 {7, 100, 236, 110});
    h.AddControl(CControlKind::DefPushButton, IDC_OK, "OK", {130, 116, 180, 130}, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_CANCEL, "Cancel", {186, 116, 236, 130});
}

const CDialogTemplateRegistrar multiRest({IDD_MULTI_REST, "Inserting multiple bars rest", {243, 137}, Build});

int CheckedIndex(const CControlHost& host, int first, int count)
{
    for (int i = 0; i < count; ++i)
        if (const auto* b = host.GetDlgItemAs<QAbstractButton>(first + i); b && b->isChecked())
            return i;
    return -1;
}

}  // namespace

CMultiRestDialog::CMultiRestDialog(QWidget* parent) : CDialogX(IDD_MULTI_REST, parent) {}

bool CMultiRestDialog::OnInitDialog()
{
    CDialogX::OnInitDialog();
    if (auto* spin = GetDlgItemAs<CUpDownCtrl>(IDC_SPIN)) {
        spin->SetBuddy(GetDlgItem(IDC_BARS));
        spin->SetHandler([this](const NMUPDOWN& nm) { SpinIntEdit(this, nm, 1, 100); });
    }
    if (auto* edit = GetDlgItemAs<QLineEdit>(IDC_BARS))
        QObject::connect(edit, &QLineEdit::textChanged, this, [this] { OnBarsChange(); });
    OnClicked(IDC_TRADITIONAL, [this] { OnLookRadio(true); });
    OnClicked(IDC_BEAM, [this] { OnLookRadio(false); });
    EnableDlgItem(IDC_SMALL, m_nLook == 0);
    EnableForBars();
    return true;
}

void CMultiRestDialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_TRADITIONAL, m_nLook);
    DDX_Radio(pDX, 1403, m_nPlacement);
    DDX_IntDefault(pDX, IDC_BARS, m_nBars, -1);
    // An empty field is no number of bars: the rest's count is one byte,
    // and -1 must not reach the settings either.
    DDV_IntRange(pDX, m_nBars, 1, 100, INT_MIN);
}

void CMultiRestDialog::ReadControls()
{
    int bars = m_nBars;
    if (ParseIntDefault(GetDlgItemText(IDC_BARS), -1, bars))
        m_nBars = bars;
    m_nLook = CheckedIndex(*this, IDC_TRADITIONAL, 2);
    m_nPlacement = CheckedIndex(*this, 1403, 3);
}

void CMultiRestDialog::LoadControls()
{
    m_bLoading = true;
    CDataExchange dx(this, false);
    DDX_Radio(&dx, IDC_TRADITIONAL, m_nLook);
    DDX_Radio(&dx, 1403, m_nPlacement);
    m_bLoading = false;
}

void CMultiRestDialog::EnableForBars()
{
    const bool traditional = m_nBars < 10;
    EnableDlgItem(IDC_TRADITIONAL, traditional);
    EnableDlgItem(IDC_NOTE, traditional);
}

void CMultiRestDialog::OnBarsChange()
{
    if (m_bLoading)
        return;
    ReadControls();
    if (m_nLook == 0 && m_nBars > 9) {
        m_nLook = 1;
        if (m_nPlacement == 2)
            m_nPlacement = 0;
        EnableDlgItem(IDC_SMALL, false);
        LoadControls();
    }
    EnableForBars();
}

void CMultiRestDialog::OnLookRadio(bool traditionalClicked)
{
    ReadControls();
    if (m_nLook == 1 && m_nPlacement == 2)
        m_nPlacement = 0;
    else if (m_nLook == 0 && m_nBars > 9)
        m_nLook = 1;
    LoadControls();
    EnableDlgItem(IDC_SMALL, traditionalClicked && m_nLook == 0);
}
