#include "dialogs/notes/TupletsPage.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/SharedControls.h"
#include "dialogs/notes/IrregularDivisionsDialog.h"
#include "dialogs/notes/NotesSheetPages.h"
#include "dialogs/notes/TupletExample.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringIds.h"

#include <QAbstractButton>
#include <QComboBox>

namespace {

constexpr int IDC_DIVISION = 1401;
constexpr int IDC_OTHER_NAME = 1301;
constexpr int IDC_OTHER = 1502;
constexpr int IDC_BASIC_VALUE = 1601;
constexpr int IDC_DOTS = 1602;
constexpr int IDC_AUTO_BRACKET = 1701;
constexpr int IDC_AUTO_NUMBER = 1702;
constexpr int IDC_HIDDEN_DOTS = 1703;
constexpr int IDC_EXAMPLE = 1801;
constexpr int IDC_POSITIONING = 1802;

void Build(CControlHost& h)
{
    h.AddLabelled(CControlKind::ComboList, IDC_BASIC_VALUE, "Basic &value:", {7, 8, 150, 90}, 74);
    h.AddLabelled(CControlKind::ComboList, IDC_DOTS, "&Augmentation dots:", {7, 26, 150, 78}, 74);
    h.AddControl(CControlKind::TriStateBox, IDC_HIDDEN_DOTS, "&Invisible bar", {160, 27, 275, 38}, CtlGroup);
    // The name of an "other" division takes a line of its own, as wide as
    // the group: "Lengthen note value tripartite Septuplet" is the longest.
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Irregular division", {7, 44, 180, 196});
    h.AddControl(CControlKind::RadioButton, IDC_DIVISION, "&regular", {14, 54, 150, 65}, CtlGroup);
    h.AddControl(CControlKind::RadioButton, 1402, "&duplet (2 : 1,5)", {14, 67, 150, 78});
    h.AddControl(CControlKind::RadioButton, 1403, "&triplet (3 : 2)", {14, 80, 150, 91});
    h.AddControl(CControlKind::RadioButton, 1404, "&quintuplet (5 : 4)", {14, 93, 150, 104});
    h.AddControl(CControlKind::RadioButton, 1405, "&septuplet (7 : 4)", {14, 106, 150, 117});
    h.AddControl(CControlKind::RadioButton, 1406, "&other:", {14, 119, 120, 130});
    h.AddControl(CControlKind::PushButton, IDC_OTHER, "&>>", {152, 118, 174, 131});
    h.AddControl(CControlKind::Edit, IDC_OTHER_NAME, "", {14, 133, 174, 145}, CtlReadOnly);
    h.AddControl(CControlKind::Static, IDC_POSITIONING, "Automatic positioning:", {14, 154, 150, 163});
    h.AddControl(CControlKind::CheckBox, IDC_AUTO_BRACKET, "&Bracket", {24, 166, 90, 177}, CtlGroup);
    h.AddControl(CControlKind::CheckBox, IDC_AUTO_NUMBER, "&Number", {24, 179, 90, 190});
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Example", {186, 44, 275, 196});
    h.AddWidget(new CTupletExampleStatic, IDC_EXAMPLE, {192, 56, 269, 190});
}

const CDialogTemplateRegistrar reg({IDD_PAGE_TUPLETS, "Value", {282, 200}, Build});

}  // namespace

CDlgPageTuplets::CDlgPageTuplets() : CPropertyPageX(IDD_PAGE_TUPLETS, 0) {}

CTupletExampleStatic* CDlgPageTuplets::Example() const
{
    return GetDlgItemAs<CTupletExampleStatic>(IDC_EXAMPLE);
}

bool CDlgPageTuplets::OnInitDialog()
{
    m_hiddenDots.SubclassDlgItem(IDC_HIDDEN_DOTS, this);
    FillComboFromStringTable(this, IDC_BASIC_VALUE, IDS_BASIC_VALUES, BasicValueCount);
    if (auto* dots = GetDlgItemAs<QComboBox>(IDC_DOTS))
        for (const char* n : {"0", "1", "2"})
            ComboAddString(dots, n);
    CPropertyPageX::OnInitDialog();
    UpdatePositioning();
    if (CTupletExampleStatic* example = Example())
        example->SetSource([this] { return DivisionFromControls(); });
    for (int id = IDC_DIVISION; id < IDC_DIVISION + 6; ++id)
        OnClicked(id, [this] {
            UpdateDataIfCreated(true);
            if (CTupletExampleStatic* example = Example())
                example->update();
        });
    OnClicked(IDC_OTHER, [this] { OnOtherDivision(); });
    return true;
}

CTuplet CDlgPageTuplets::DivisionOfRadio(int radio)
{
    switch (radio) {
    case 0: return CTuplet();
    case 1: return CTuplet(2, true);
    case 2: return CTuplet(3, false);
    case 3: return CTuplet(5, false);
    case 4: return CTuplet(7, false);
    case 5: return g_OtherTuplet;
    default: return CTuplet::FromByte(CTuplet::Indefinite);
    }
}

CTuplet CDlgPageTuplets::DivisionFromControls() const
{
    const std::vector<QWidget*> radios = RadioGroup(IDC_DIVISION);
    for (size_t i = 0; i < radios.size(); ++i)
        if (auto* radio = qobject_cast<QAbstractButton*>(radios[i]); radio && radio->isChecked())
            return DivisionOfRadio(int(i));
    return DivisionOfRadio(-1);
}

void CDlgPageTuplets::DoDataExchange(CDataExchange* pDX)
{
    if (!pDX->m_bSaveAndValidate) {
        if (!m_tuplet.IsIndefinite()) {
            const int count = m_tuplet.GetCount();
            if (m_tuplet.GetByte() == 0) {
                m_nDivision = 0;
            } else if (m_tuplet.IsTripartiteDuplet()) {
                m_nDivision = 1;
            } else if (m_tuplet.IsLengthen() || m_tuplet.IsTripartite() || (count != 3 && count != 5 && count != 7)) {
                m_nDivision = 5;
                g_OtherTuplet = m_tuplet;
            } else {
                m_nDivision = (count + 1) / 2;
            }
        }
        SetDlgItemText(IDC_OTHER_NAME, g_OtherTuplet.GetName());
    }
    DDX_Radio(pDX, IDC_DIVISION, m_nDivision);
    DDX_CBIndex(pDX, IDC_BASIC_VALUE, m_nBasicValue);
    DDX_CBIndex(pDX, IDC_DOTS, m_nDots);
    DDX_Check(pDX, IDC_AUTO_BRACKET, m_nAutoBracket);
    DDX_Check(pDX, IDC_AUTO_NUMBER, m_nAutoNumber);
    DDX_TriStateCheck(pDX, IDC_HIDDEN_DOTS, m_hiddenDots);
    if (pDX->m_bSaveAndValidate) {
        m_tuplet = DivisionOfRadio(m_nDivision);
        UpdatePositioning();
    }
}

void CDlgPageTuplets::UpdatePositioning()
{
    // Brackets and numbers concern tuplets only; mixed divisions may be.
    const bool tuplet = m_tuplet.GetByte() != 0;
    for (int id : {IDC_POSITIONING, IDC_AUTO_BRACKET, IDC_AUTO_NUMBER})
        EnableDlgItem(id, tuplet);
}

void CDlgPageTuplets::OnOtherDivision()
{
    CIrregularDivisionsDialog dialog(this);
    dialog.m_tuplet = g_OtherTuplet;
    if (dialog.DoModal() != IDOK)
        return;
    g_OtherTuplet = dialog.m_tuplet;
    m_tuplet = dialog.m_tuplet;
    UpdateData(false);
    UpdatePositioning();
    if (CTupletExampleStatic* example = Example())
        example->update();
}
