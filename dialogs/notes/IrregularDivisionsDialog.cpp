#include "dialogs/notes/IrregularDivisionsDialog.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/notes/NotesSheetPages.h"
#include "dialogs/notes/TupletExample.h"

#include <QAbstractButton>

CTuplet g_OtherTuplet(9, false);

namespace {

constexpr int IDC_COUNT_FIRST = 1401;
constexpr int IDC_REGULAR = 1415;
constexpr int IDC_KIND_FIRST = 1416;
constexpr int IDC_LENGTHEN = 1701;
constexpr int IDC_EXAMPLE = 1801;

// The counts 2 ... 15 and the regular division, each with its own key.
constexpr const char* kCountNames[15] = {
    "&duplet",     "&triplet",    "&quadruplet", "q&uintuplet", "&sextuplet",
    "s&eptuplet",  "&octuplet",   "&nonuplet",   "1&0-tuplet",  "&11-tuplet",
    "1&2-tuplet",  "1&3-tuplet",  "1&4-tuplet",  "1&5-tuplet",  "&regular division",
};

void Build(CControlHost& h)
{
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Division", {7, 7, 151, 158});
    for (int i = 0; i < 14; ++i) {
        const int column = i / 7, row = i % 7;
        const int x = 14 + column * 70, y = 20 + row * 14;
        h.AddControl(CControlKind::RadioButton, IDC_COUNT_FIRST + i, kCountNames[i], {x, y, x + 66, y + 11},
                     i == 0 ? unsigned(CtlGroup) : 0u);
    }
    h.AddControl(CControlKind::RadioButton, IDC_REGULAR, kCountNames[14], {14, 122, 144, 133});
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Kind", {158, 7, 300, 52});
    h.AddControl(CControlKind::RadioButton, IDC_KIND_FIRST, "2, 4, 8     (&bipartite division)", {165, 20, 294, 31},
                 CtlGroup);
    h.AddControl(CControlKind::RadioButton, 1417, "3, 6, 12   (tri&partite division)", {165, 34, 294, 45});
    h.AddControl(CControlKind::TriStateBox, IDC_LENGTHEN, "&Lengthen note value", {165, 58, 294, 69}, CtlGroup);
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Example", {158, 74, 300, 158});
    h.AddWidget(new CTupletExampleStatic, IDC_EXAMPLE, {164, 85, 294, 152});
    h.AddControl(CControlKind::DefPushButton, IDC_OK, "OK", {194, 164, 244, 178}, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_CANCEL, "Cancel", {250, 164, 300, 178});
}

const CDialogTemplateRegistrar reg({IDD_IRREGULAR_DIVISIONS, "Irregular time divisions", {307, 185}, Build});

// The radios a kind disables (the counts that divide as the kind does
// already) and the ones it offers again.
constexpr int kBipartiteOff[3] = {1401, 1403, 1407};
constexpr int kTripartiteOff[3] = {1402, 1405, 1411};

}  // namespace

CIrregularDivisionsDialog::CIrregularDivisionsDialog(QWidget* parent) : CDialogX(IDD_IRREGULAR_DIVISIONS, parent) {}

CTupletExampleStatic* CIrregularDivisionsDialog::Example() const
{
    return GetDlgItemAs<CTupletExampleStatic>(IDC_EXAMPLE);
}

bool CIrregularDivisionsDialog::OnInitDialog()
{
    m_lengthen.SubclassDlgItem(IDC_LENGTHEN, this);
    CDialogX::OnInitDialog();
    ApplyKindRule();
    if (CTupletExampleStatic* example = Example())
        example->SetSource([this] {
            UpdateData(true);
            return m_tuplet;
        });
    for (int id = IDC_COUNT_FIRST; id <= IDC_REGULAR; ++id)
        OnClicked(id, [this] { RedrawExample(); });
    for (int id : {IDC_KIND_FIRST, IDC_KIND_FIRST + 1})
        OnClicked(id, [this] {
            ApplyKindRule();
            RedrawExample();
        });
    // The box advances its state after reporting the click, so the example
    // follows its state signal.
    if (CTriStateCheckBox* box = m_lengthen.Control())
        connect(box, &QCheckBox::stateChanged, this, [this](int) { RedrawExample(); });
    return true;
}

void CIrregularDivisionsDialog::DoDataExchange(CDataExchange* pDX)
{
    if (!pDX->m_bSaveAndValidate && !m_tuplet.IsIndefinite()) {
        m_nKind = m_tuplet.IsTripartite() ? 1 : 0;
        m_nIndex = m_tuplet.GetByte() == 0 ? RegularIndex : m_tuplet.GetCount() - 2;
        if (m_nIndex < 0)
            m_nIndex = -1;
        m_lengthen.m_nValue = m_tuplet.IsLengthen() ? 1 : 0;
    }
    DDX_Radio(pDX, IDC_COUNT_FIRST, m_nIndex);
    DDX_Radio(pDX, IDC_KIND_FIRST, m_nKind);
    DDX_TriStateCheck(pDX, IDC_LENGTHEN, m_lengthen);
    if (!pDX->m_bSaveAndValidate)
        return;
    const int n = (m_nIndex + 2) % 16;
    if (m_nIndex < 0) {
        m_tuplet.SetIndefinite();
    } else if (n == 0) {
        m_tuplet = CTuplet();
    } else {
        CTuplet t(n, m_nKind == 1);
        t.SetLengthen(m_lengthen.m_nValue == 1);
        m_tuplet = t;
    }
}

void CIrregularDivisionsDialog::ApplyKindRule()
{
    UpdateData(true);
    const bool tripartite = m_nKind == 1;
    const int* off = tripartite ? kTripartiteOff : kBipartiteOff;
    const int* on = tripartite ? kBipartiteOff : kTripartiteOff;
    bool fallBack = false;
    for (int i = 0; i < 3; ++i) {
        EnableDlgItem(on[i], true);
        EnableDlgItem(off[i], false);
        if (auto* radio = GetDlgItemAs<QAbstractButton>(off[i]); radio && radio->isChecked())
            fallBack = true;
    }
    if (fallBack)
        if (auto* regular = GetDlgItemAs<QAbstractButton>(IDC_REGULAR))
            regular->setChecked(true);
}

void CIrregularDivisionsDialog::RedrawExample()
{
    if (CTupletExampleStatic* example = Example())
        example->update();
}
