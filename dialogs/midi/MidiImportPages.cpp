#include "dialogs/midi/MidiImportPages.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/SharedControls.h"
#include "dialogs/midi/MidiDialogStrings.h"
#include "platform/StringTable.h"

#include <QComboBox>

namespace {

constexpr int IDC_SOURCE = 1801;
constexpr int IDC_LYRICS = 1701;
constexpr int IDC_TRIPLETS = 1702;
constexpr int IDC_SHORTEST_NOTE = 1601;
constexpr int IDC_BARS_PER_SYSTEM = 1602;
constexpr int IDC_AUTOMATIC_NOTE = 1861;

constexpr int IDC_LANDSCAPE = 1701;
constexpr int IDC_MARGINS = 1702;
constexpr int IDC_BAR_NUMBERING = 1703;
constexpr int IDC_BEAM_MODE = 1601;

void BuildBasic(CControlHost& h)
{
    h.AddControl(CControlKind::Static, IDC_STATIC, "Source:", {7, 7, 40, 17});
    // Two lines: a path is often longer than one.
    h.AddControl(CControlKind::Static, IDC_SOURCE, "", {42, 7, 243, 23}, CtlPathText);
    h.AddControl(CControlKind::CheckBox, IDC_LYRICS, "Import &lyric events into Melvora lyrics",
                 {7, 24, 243, 34}, CtlGroup);
    h.AddControl(CControlKind::CheckBox, IDC_TRIPLETS, "Recognize &irregular notes", {7, 38, 243, 48});
    h.AddLabelled(CControlKind::ComboList, IDC_SHORTEST_NOTE, "&Shortest note", {7, 56, 190, 70}, 80);
    h.AddLabelled(CControlKind::ComboList, IDC_BARS_PER_SYSTEM, "&Bars per system", {7, 76, 190, 90}, 80);
    h.AddControl(CControlKind::Static, IDC_AUTOMATIC_NOTE,
                 "\"Automatically Determine\" is recommended only  for accurately quantized scores.",
                 {7, 98, 243, 118}, CtlDisabled);
}

void BuildOptions(CControlHost& h)
{
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Page orientation", {7, 7, 243, 37});
    h.AddControl(CControlKind::CheckBox, IDC_LANDSCAPE, "&Landscape", {15, 19, 235, 29}, CtlGroup);
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "System", {7, 43, 243, 121});
    h.AddControl(CControlKind::CheckBox, IDC_BAR_NUMBERING, "&Bar numbering", {15, 55, 235, 65}, CtlGroup);
    h.AddControl(CControlKind::CheckBox, IDC_MARGINS, "&Margins", {15, 69, 235, 79});
    h.AddLabelled(CControlKind::ComboList, IDC_BEAM_MODE, "&Automatic beam settings", {15, 87, 235, 101}, 100);
}

const CDialogTemplateRegistrar basicPage({IDD_MIDI_IMPORT, "Basic adjustments", {250, 125}, BuildBasic});
const CDialogTemplateRegistrar optionsPage({IDD_MIDI_IMPORT_OPTIONS, "Further options", {250, 125}, BuildOptions});

}  // namespace

CDlgMidiImport::CDlgMidiImport() : CPropertyPageX(IDD_MIDI_IMPORT, 0) {}

bool CDlgMidiImport::OnInitDialog()
{
    FillComboFromStringTable(this, IDC_SHORTEST_NOTE, IDS_NOTE_VALUE_SEMIBREVE, ShortestNoteNameCount);
    if (auto* combo = GetDlgItemAs<QComboBox>(IDC_SHORTEST_NOTE)) {
        ComboAddString(combo, LoadString(IDS_DETERMINE_AUTOMATICALLY));
        QObject::connect(combo, &QComboBox::currentIndexChanged, this, [this] { UpdateAutomaticNote(); });
    }
    if (auto* combo = GetDlgItemAs<QComboBox>(IDC_BARS_PER_SYSTEM)) {
        for (int bars = 1; bars <= 10; ++bars)
            ComboAddString(combo, std::to_string(bars));
        ComboAddString(combo, LoadString(IDS_EVERYTHING_IN_A_SYSTEM));
    }
    CPropertyPageX::OnInitDialog();
    SetDlgItemText(IDC_SOURCE, m_strSource);
    UpdateAutomaticNote();
    return true;
}

void CDlgMidiImport::UpdateAutomaticNote()
{
    auto* combo = GetDlgItemAs<QComboBox>(IDC_SHORTEST_NOTE);
    EnableDlgItem(IDC_AUTOMATIC_NOTE, combo && combo->currentIndex() == AutomaticShortestNote);
}

void CDlgMidiImport::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_LYRICS, lyrics);
    DDX_Check(pDX, IDC_TRIPLETS, triplets);
    DDX_CBIndex(pDX, IDC_SHORTEST_NOTE, m_nShortestNote);
    DDX_CBIndex(pDX, IDC_BARS_PER_SYSTEM, m_nBarsPerSystem);
}

CDlgPageMidiImportOptions::CDlgPageMidiImportOptions() : CPropertyPageX(IDD_MIDI_IMPORT_OPTIONS, 0) {}

bool CDlgPageMidiImportOptions::OnInitDialog()
{
    FillComboFromStringTable(this, IDC_BEAM_MODE, IDS_BEAM_FLAGS_ONLY, BeamModeNameCount);
    return CPropertyPageX::OnInitDialog();
}

void CDlgPageMidiImportOptions::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_LANDSCAPE, m_bLandscape);
    DDX_Check(pDX, IDC_MARGINS, m_bMargins);
    DDX_Check(pDX, IDC_BAR_NUMBERING, m_bBarNumbering);
    DDX_CBIndex(pDX, IDC_BEAM_MODE, m_nBeamMode);
}
