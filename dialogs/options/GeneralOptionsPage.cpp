#include "dialogs/options/GeneralOptionsPage.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "platform/settings/Settings.h"

#include <QCheckBox>
#include <QComboBox>

namespace {

constexpr int IDC_MOVE_INCREMENT = 1301;
constexpr int IDC_BACKUP_MINUTES = 1303;
constexpr int IDC_UNDO_DEPTH = 1304;
constexpr int IDC_STYLE = 1602;
constexpr int IDC_RENAME_TO_BACKUP = 1702;
constexpr int IDC_AUTO_BACKUP = 1703;
constexpr int IDC_BACKUP_NOTE = 1871;

void Build(CControlHost& h)
{
    h.AddLabelled(CControlKind::ComboList, IDC_STYLE, "&Music symbols style", {7, 8, 243, 80}, 100);
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Backup", {7, 28, 243, 86});
    h.AddControl(CControlKind::CheckBox, IDC_RENAME_TO_BACKUP, "&Rename last file copy as \"*.bak\" when saving changes",
                 {14, 40, 238, 50}, CtlGroup);
    h.AddControl(CControlKind::CheckBox, IDC_AUTO_BACKUP, "&Automatically back up files every", {14, 55, 160, 65});
    h.AddControl(CControlKind::Edit, IDC_BACKUP_MINUTES, "", {162, 54, 186, 66}, CtlGroup);
    h.AddControl(CControlKind::Static, IDC_STATIC, "minutes", {190, 56, 238, 66});
    h.AddControl(CControlKind::Static, IDC_BACKUP_NOTE, "Files are stored in the \"Backup Copies\" folder",
                 {26, 70, 238, 80});
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Editing", {7, 92, 243, 136});
    h.AddControl(CControlKind::Static, IDC_STATIC, "Number of logged commands", {14, 106, 160, 116});
    h.AddControl(CControlKind::Edit, IDC_UNDO_DEPTH, "", {162, 104, 198, 116}, CtlGroup);
    h.AddControl(CControlKind::Static, IDC_STATIC, "Moving marked objects by", {14, 121, 160, 131});
    h.AddControl(CControlKind::Edit, IDC_MOVE_INCREMENT, "", {162, 119, 186, 131}, CtlGroup);
    h.AddControl(CControlKind::Static, IDC_STATIC, "/32 slg", {190, 121, 238, 131});
}

const CDialogTemplateRegistrar generalPage({IDD_OPTIONS_GENERAL, "General", {250, 142}, Build});

}  // namespace

CDlgPageGeneral::CDlgPageGeneral() : CPropertyPageX(IDD_OPTIONS_GENERAL, 0) {}

bool CDlgPageGeneral::OnInitDialog()
{
    if (auto* combo = GetDlgItemAs<QComboBox>(IDC_STYLE)) {
        UseSettingsFile(1);
        const int count = ReadSettingCount("Styles", "N", 1);
        for (int i = 1; i <= count; ++i)
            ComboAddString(combo, ReadSettingField("Styles", std::to_string(i), 0, "Melvora", ','));
        UseSettingsFile(0);
    }
    CPropertyPageX::OnInitDialog();
    OnClicked(IDC_AUTO_BACKUP, [this] { OnAutoBackupClicked(); });
    EnableDlgItem(IDC_BACKUP_MINUTES, m_bAutoBackup != 0);
    return true;
}

void CDlgPageGeneral::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBIndex(pDX, IDC_STYLE, m_nStyle);
    DDX_Check(pDX, IDC_RENAME_TO_BACKUP, m_bRenameToBackup);
    DDX_Check(pDX, IDC_AUTO_BACKUP, m_bAutoBackup);
    DDX_Int(pDX, IDC_BACKUP_MINUTES, m_nBackupMinutes);
    DDV_MinMaxInt(pDX, m_nBackupMinutes, 1, 60);
    DDX_Int(pDX, IDC_UNDO_DEPTH, m_nUndoDepth);
    DDV_MinMaxInt(pDX, m_nUndoDepth, 1, 1000);
    DDX_Int(pDX, IDC_MOVE_INCREMENT, m_nMoveIncrement);
    DDV_MinMaxInt(pDX, m_nMoveIncrement, 1, 64);
}

void CDlgPageGeneral::OnAutoBackupClicked()
{
    const auto* box = GetDlgItemAs<QCheckBox>(IDC_AUTO_BACKUP);
    EnableBackupInterval(box && box->isChecked());
}

void CDlgPageGeneral::EnableBackupInterval(bool on)
{
    EnableDlgItem(IDC_BACKUP_MINUTES, on);
    EnableDlgItem(IDC_BACKUP_NOTE, on);
}
