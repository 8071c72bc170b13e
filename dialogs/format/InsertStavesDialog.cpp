#include "dialogs/format/InsertStavesDialog.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "platform/text/Cp1252.h"

namespace {

constexpr int IDC_LIST = 1901;
constexpr int IDC_ALL_SYSTEMS = 1701;

void Build(CControlHost& h)
{
    h.AddControl(CControlKind::Static, IDC_STATIC, "Staves of the &template system:", {7, 5, 160, 14});
    h.AddWidget(new CStaffCheckListBox, IDC_LIST, {7, 16, 160, 130}, CtlGroup);
    h.AddControl(CControlKind::Static, 1871, "Staves written in green are in the system already.",
                 {7, 133, 160, 151});
    h.AddControl(CControlKind::CheckBox, IDC_ALL_SYSTEMS, "&Insert staves into all systems in score",
                 {7, 154, 236, 164}, CtlGroup);
    h.AddControl(CControlKind::DefPushButton, IDC_OK, "OK", {170, 16, 236, 30}, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_CANCEL, "Cancel", {170, 34, 236, 48});
    h.AddControl(CControlKind::PushButton, 1501, "Select &all staves", {170, 62, 236, 76});
    h.AddControl(CControlKind::PushButton, 1502, "Select &no staves", {170, 80, 236, 94});
    h.AddControl(CControlKind::PushButton, 1503, "Template System", {170, 108, 236, 122});
}

const CDialogTemplateRegistrar insertStaves({IDD_INSERT_STAVES, "Inserting staves", {243, 171}, Build});

}  // namespace

void CStaffCheckListBox::ApplyColors(const std::vector<uint8_t>& present)
{
    for (int i = 0; i < count(); ++i) {
        QListWidgetItem* entry = item(i);
        const bool chosen = size_t(i) < present.size() && present[size_t(i)];
        const bool enabled = isEnabled() && (entry->flags() & Qt::ItemIsEnabled);
        QColor colour = palette().color(QPalette::Text);
        if (chosen)
            colour = enabled ? QColor(0, 128, 0) : QColor(128, 128, 128);
        else if (!enabled)
            colour = QColor(128, 128, 128);
        entry->setForeground(colour);
    }
}

CInsertStavesDialog::CInsertStavesDialog(QWidget* parent) : CDialogX(IDD_INSERT_STAVES, parent) {}

CStaffCheckListBox* CInsertStavesDialog::GetList() const
{
    return GetDlgItemAs<CStaffCheckListBox>(IDC_LIST);
}

bool CInsertStavesDialog::OnInitDialog()
{
    m_chosen.resize(m_names.size(), 0);
    m_present = m_chosen;
    if (CStaffCheckListBox* list = GetList()) {
        for (const std::string& name : m_names) {
            auto* entry = new QListWidgetItem(FromCp1252("  " + name), list);
            entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
            entry->setCheckState(Qt::Unchecked);
        }
        list->ApplyColors(m_present);
    }
    OnClicked(1501, [this] { SelectAll(true); });
    OnClicked(1502, [this] { SelectAll(false); });
    OnClicked(1503, [this] { EndDialog(IDTEMPLATESYSTEM); });
    EnableDlgItem(1503, m_bTemplateSystem);
    return CDialogX::OnInitDialog();
}

void CInsertStavesDialog::SelectAll(bool check)
{
    CStaffCheckListBox* list = GetList();
    if (!list)
        return;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->flags() & Qt::ItemIsEnabled)
            list->item(i)->setCheckState(check ? Qt::Checked : Qt::Unchecked);
}

void CInsertStavesDialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_ALL_SYSTEMS, m_bAllSystems);
    CStaffCheckListBox* list = GetList();
    pDX->PrepareCtrl(IDC_LIST);
    if (!list)
        return;
    for (int i = 0; i < list->count() && size_t(i) < m_chosen.size(); ++i) {
        if (pDX->m_bSaveAndValidate)
            m_chosen[size_t(i)] = list->item(i)->checkState() == Qt::Checked ? 1 : 0;
        else
            list->item(i)->setCheckState(m_chosen[size_t(i)] ? Qt::Checked : Qt::Unchecked);
    }
}
