#include "dialogs/score/GoToDialog.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "platform/ui/MessageBox.h"

#include <QComboBox>

#include <algorithm>
#include <string>

namespace {

constexpr int IDC_PAGE_MODE = 1401;
constexpr int IDC_SYSTEM_MODE = 1402;
constexpr int IDC_PAGE = 1601;
constexpr int IDC_SYSTEM = 1602;
constexpr int IDC_BAR = 1603;

void Build(CControlHost& h)
{
    h.AddControl(CControlKind::RadioButton, IDC_PAGE_MODE, "&Page", {7, 9, 52, 19}, CtlGroup);
    h.AddControl(CControlKind::RadioButton, IDC_SYSTEM_MODE, "&System", {7, 27, 52, 37});
    h.AddControl(CControlKind::ComboList, IDC_PAGE, "", {56, 7, 106, 90}, CtlGroup);
    h.AddControl(CControlKind::ComboList, IDC_SYSTEM, "", {56, 25, 106, 108});
    h.AddControl(CControlKind::Static, IDC_STATIC, "Bar", {112, 27, 130, 37});
    h.AddControl(CControlKind::ComboList, IDC_BAR, "", {132, 25, 182, 108});
    h.AddControl(CControlKind::DefPushButton, IDC_OK, "OK", {78, 50, 128, 64}, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_CANCEL, "Cancel", {132, 50, 182, 64});
}

const CDialogTemplateRegistrar goToTemplate({IDD_GOTO, "Go to", {189, 71}, Build});

}  // namespace

bool CGoToDialog::OnInitDialog()
{
    auto* pages = GetDlgItemAs<QComboBox>(IDC_PAGE);
    auto* systems = GetDlgItemAs<QComboBox>(IDC_SYSTEM);
    auto* bars = GetDlgItemAs<QComboBox>(IDC_BAR);
    for (int i = 1; i <= m_nPageCount; ++i)
        ComboAddString(pages, std::to_string(i));
    const int systemCount = std::min(m_nSystemCount, int(m_firstBars.size()));
    for (int i = 0; i < systemCount; ++i) {
        ComboAddString(systems, std::to_string(i + 1));
        ComboAddString(bars, std::to_string(m_firstBars[size_t(i)]));
    }
    EnableDlgItem(IDC_BAR, m_bShowsBarNumbers);
    CDialogX::OnInitDialog();
    bars->setCurrentIndex(systems->currentIndex());
    QObject::connect(pages, &QComboBox::activated, this, [this](int) { OnPageChanged(); });
    QObject::connect(systems, &QComboBox::activated, this, [this](int) { OnSystemChanged(); });
    QObject::connect(bars, &QComboBox::activated, this, [this](int) { OnBarChanged(); });
    return true;
}

void CGoToDialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_PAGE_MODE, m_nMode);
    DDX_CBIndex(pDX, IDC_PAGE, m_nPage);
    DDX_CBIndex(pDX, IDC_SYSTEM, m_nSystem);
}

void CGoToDialog::OnPageChanged()
{
    UpdateData(true);
    // A page the layout does not know starts at the first system.
    if (m_nPage >= 0)
        m_nSystem = m_nPage < int(m_pageFirstSystems.size()) ? m_pageFirstSystems[size_t(m_nPage)] : 0;
    m_nMode = 0;
    UpdateData(false);
    SyncBar();
}

void CGoToDialog::OnSystemChanged()
{
    UpdateData(true);
    SyncBar();
    if (m_nSystem >= 0 && m_nSystem < int(m_systemPages.size()))
        m_nPage = m_systemPages[size_t(m_nSystem)];
    m_nMode = 1;
    UpdateData(false);
}

void CGoToDialog::OnBarChanged()
{
    auto* systems = GetDlgItemAs<QComboBox>(IDC_SYSTEM);
    const int bar = GetDlgItemAs<QComboBox>(IDC_BAR)->currentIndex();
    if (bar == systems->currentIndex())
        return;
    systems->setCurrentIndex(bar);
    OnSystemChanged();
}

void CGoToDialog::SyncBar()
{
    GetDlgItemAs<QComboBox>(IDC_BAR)->setCurrentIndex(GetDlgItemAs<QComboBox>(IDC_SYSTEM)->currentIndex());
}
