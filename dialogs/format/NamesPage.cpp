#include "dialogs/format/NamesPage.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/FontCombo.h"
#include "model/fonts/FontTable.h"
#include "platform/StringTable.h"
#include "platform/ui/MessageBox.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

constexpr int IDC_FONT = 1601;
constexpr int IDC_OTHER_FONTS = 1501;
constexpr int IDC_BETWEEN_FULL_LABEL = 1801;
constexpr int IDC_BETWEEN_SHORT_LABEL = 1802;
constexpr int IDC_GREEN_NOTE = 1803;

struct TextField {
    int id;
    std::string CDlgPageNames::*member;
    int maximum;
};
const TextField Fields[] = {
    {1301, &CDlgPageNames::m_strDescription, 80},     {1302, &CDlgPageNames::m_strFullName, 80},
    {1303, &CDlgPageNames::m_strShortName, 40},       {1304, &CDlgPageNames::m_strFullNameBetween, 80},
    {1305, &CDlgPageNames::m_strShortNameBetween, 40},
};

void Build(CControlHost& h)
{
    h.AddLabelled(CControlKind::Edit, 1301, "&Description:", {7, 6, 236, 18}, 70, IDC_STATIC, CtlGroup);
    h.AddLabelled(CControlKind::Edit, 1302, "&Full name:", {7, 22, 236, 34}, 70, IDC_STATIC, CtlGroup);
    h.AddLabelled(CControlKind::Edit, 1303, "&Abbreviated:", {7, 38, 236, 50}, 70, IDC_STATIC, CtlGroup);
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Names between the two marked staves", {7, 56, 236, 94});
    h.AddControl(CControlKind::Static, IDC_BETWEEN_FULL_LABEL, "F&ull name:", {14, 68, 76, 78});
    h.AddControl(CControlKind::Edit, 1304, "", {77, 66, 230, 78}, CtlGroup);
    h.AddControl(CControlKind::Static, IDC_BETWEEN_SHORT_LABEL, "Abbre&viated:", {14, 81, 76, 91});
    h.AddControl(CControlKind::Edit, 1305, "", {77, 79, 230, 91}, CtlGroup);
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Alignment of the names", {7, 98, 236, 122});
    h.AddControl(CControlKind::RadioButton, 1401, "&left", {14, 109, 70, 119}, CtlGroup);
    h.AddControl(CControlKind::RadioButton, 1402, "&centre", {84, 109, 150, 119});
    h.AddControl(CControlKind::RadioButton, 1403, "&right", {164, 109, 230, 119});
    h.AddControl(CControlKind::Static, IDC_STATIC, "Font of all names:", {7, 127, 236, 136});
    h.AddControl(CControlKind::ComboList, IDC_FONT, "", {7, 138, 166, 220}, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_OTHER_FONTS, "&other fonts...", {172, 137, 236, 151});
    h.AddControl(CControlKind::Static, IDC_GREEN_NOTE,
                 "The full names stand before the first system, the abbreviated ones before the others.",
                 {7, 156, 236, 176});
}

const CDialogTemplateRegistrar namesPage({IDD_PAGE_NAMES, "Names", {243, 184}, Build});

}  // namespace

CDlgPageNames::CDlgPageNames() : CPropertyPageX(IDD_PAGE_NAMES, 0) {}

std::string CDlgPageNames::DifferentlyText()
{
    return LoadString(IDS_DIFFERENTLY);
}

bool CDlgPageNames::OnInitDialog()
{
    CPropertyPageX::OnInitDialog();
    FillCombo(GetFontTable(), GetDlgItemAs<QComboBox>(IDC_FONT), m_font);
    OnClicked(IDC_OTHER_FONTS,
              [this] { ChooseIntoCombo(GetFontTable(), GetDlgItemAs<QComboBox>(IDC_FONT), m_font, this); });
    if (!m_bBetweenAllowed)
        for (int id : {IDC_BETWEEN_FULL_LABEL, IDC_BETWEEN_SHORT_LABEL, 1304, 1305})
            EnableDlgItem(id, false);
    for (const TextField& f : Fields)
        if (auto* edit = GetDlgItemAs<QLineEdit>(f.id)) {
            edit->setMaxLength(f.maximum);
            QObject::connect(edit, &QLineEdit::textChanged, this, [this] { UpdateEditColors(); });
        }
    UpdateEditColors();
    return true;
}

void CDlgPageNames::DoDataExchange(CDataExchange* pDX)
{
    pDX->PrepareCtrl(IDC_FONT);
    for (const TextField& f : Fields) {
        std::string& text = this->*f.member;
        DDX_Text(pDX, f.id, text);
        // The framework's maximum-characters check.
        if (pDX->m_bSaveAndValidate && int(text.size()) > f.maximum) {
            ShowMessageBox("Please enter no more than " + std::to_string(f.maximum) + " characters.",
                           MB_OK | MB_ICONEXCLAMATION);
            pDX->Fail();
        }
    }
    DDX_Radio(pDX, 1401, m_nAlignment);
    if (pDX->m_bSaveAndValidate)
        GetComboSelection(GetFontTable(), GetDlgItemAs<QComboBox>(IDC_FONT), m_font);
}

bool CDlgPageNames::ShowsMarker(int editId) const
{
    return GetDlgItemText(editId) == DifferentlyText();
}

void CDlgPageNames::UpdateEditColors()
{
    for (const TextField& f : Fields) {
        auto* edit = GetDlgItemAs<QLineEdit>(f.id);
        if (!edit)
            continue;
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Text, ShowsMarker(f.id) ? QColor(0, 0, 255) : this->palette().color(QPalette::Text));
        edit->setPalette(palette);
    }
}

COLORREF CDlgPageNames::OnCtlColor(int id, QLabel* label)
{
    if (id == IDC_GREEN_NOTE)
        return RGB(0, 128, 0);
    return CPropertyPageX::OnCtlColor(id, label);
}
