#include "dialogs/midi/MidiExportDialog.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/midi/IntegerField.h"

namespace {

constexpr int IDC_TARGET_NAME = 1801;
constexpr int IDC_LYRICS = 1701;
constexpr int IDC_REPEATS = 1702;
constexpr int IDC_INVISIBLE = 1703;
constexpr int IDC_HOLD_NOTES = 1301;

void Build(CControlHost& h)
{
    // Two lines: a path is often longer than one.
    h.AddControl(CControlKind::Static, IDC_TARGET_NAME, "", {7, 7, 233, 23}, CtlPathText);
    h.AddControl(CControlKind::CheckBox, IDC_LYRICS, "&Export lyrics as lyric events", {7, 24, 233, 34},
                 CtlGroup);
    h.AddControl(CControlKind::CheckBox, IDC_REPEATS, "Use &repeats", {7, 38, 233, 48});
    h.AddControl(CControlKind::CheckBox, IDC_INVISIBLE, "Export &invisible notes", {7, 52, 233, 62});
    h.AddLabelled(CControlKind::Edit, IDC_HOLD_NOTES, "Note &duration", {7, 70, 110, 82}, 60);
    h.AddControl(CControlKind::Static, IDC_STATIC, "% of note value", {114, 72, 233, 82});
    h.AddControl(CControlKind::Static, IDC_STATIC, "(100% = legato)", {67, 86, 233, 96});
    h.AddControl(CControlKind::DefPushButton, IDC_OK, "OK", {63, 106, 113, 120}, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_CANCEL, "Cancel", {119, 106, 169, 120});
    h.AddControl(CControlKind::PushButton, IDC_HELP, "Help", {175, 106, 225, 120});
}

const CDialogTemplateRegistrar midiExport({IDD_MIDI_EXPORT, "MIDI-Export", {240, 127}, Build});

}  // namespace

CMidiExportDialog::CMidiExportDialog(QWidget* parent) : CDialogX(IDD_MIDI_EXPORT, parent) {}

bool CMidiExportDialog::OnInitDialog()
{
    CDialogX::OnInitDialog();
    SetDlgItemText(IDC_TARGET_NAME, m_strFileName);
    return true;
}

void CMidiExportDialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_LYRICS, lyrics);
    DDX_Check(pDX, IDC_REPEATS, repeats);
    DDX_Check(pDX, IDC_INVISIBLE, invisible);
    DDX_IntInRange(pDX, IDC_HOLD_NOTES, holdNotes, MinHoldNotes, MaxHoldNotes);
}
