#include "dialogs/options/NoteEntryOptionsPage.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/SharedControls.h"

namespace {

constexpr int IDC_PITCH_NAMES = 1601;
constexpr int IDC_SHIFT_KEY = 1602;
constexpr int IDC_NORMAL_KEYS = 1401;

void Build(CControlHost& h)
{
    h.AddLabelled(CControlKind::ComboList, IDC_PITCH_NAMES, "&Pitch names", {7, 8, 243, 80}, 80);
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Keys for note values", {7, 28, 243, 104});
    h.AddControl(CControlKind::RadioButton, IDC_NORMAL_KEYS, "nor&mal", {14, 40, 80, 50}, CtlGroup);
    h.AddControl(CControlKind::RadioButton, 1402, "&alternative", {14, 72, 80, 82});
    // The legend: which key enters which value in each layout.
    h.AddControl(CControlKind::Static, 1851, "5 breve, 1 whole, 2 half, 4 quarter, 8 eighth,", {84, 38, 238, 48});
    h.AddControl(CControlKind::Static, 1852, "6 1/16, 3 1/32, 9 1/64, 7 1/128", {84, 50, 238, 60});
    h.AddControl(CControlKind::Static, 1853, "9 breve, 1 whole, 2 half, 3 quarter, 4 eighth,", {84, 70, 238, 80});
    h.AddControl(CControlKind::Static, 1854, "5 1/16, 6 1/32, 7 1/64, 8 1/128", {84, 82, 238, 92});
    h.AddLabelled(CControlKind::ComboList, IDC_SHIFT_KEY, "&Shift key", {7, 112, 243, 160}, 80);
}

const CDialogTemplateRegistrar noteEntryPage({IDD_OPTIONS_NOTE_ENTRY, "Note Entry", {250, 142}, Build});

}  // namespace

CDlgPageNoteInput::CDlgPageNoteInput() : CPropertyPageX(IDD_OPTIONS_NOTE_ENTRY, 0) {}

bool CDlgPageNoteInput::OnInitDialog()
{
    FillComboFromStringTable(this, IDC_PITCH_NAMES, IDS_PITCH_NAMES_FIRST, PitchNameCount);
    FillComboFromStringTable(this, IDC_SHIFT_KEY, IDS_SHIFT_KEY_FIRST, ShiftKeyCount);
    return CPropertyPageX::OnInitDialog();
}

void CDlgPageNoteInput::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBIndex(pDX, IDC_PITCH_NAMES, m_nPitchNames);
    DDX_Radio(pDX, IDC_NORMAL_KEYS, m_nValueKeys);
    DDX_CBIndex(pDX, IDC_SHIFT_KEY, m_nShiftKey);
}
