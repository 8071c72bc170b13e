#include "dialogs/notes/NotesInnerPages.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/NumberExchange.h"
#include "dialogs/SharedControls.h"
#include "dialogs/notes/NotePictures.h"
#include "dialogs/notes/NotesSheetPages.h"
#include "resources/StringIds.h"

#include <QComboBox>

#include <string>

namespace {

constexpr int IDC_FIRST_COMBO = 1601;
constexpr int IDC_SECOND_COMBO = 1602;
constexpr int IDC_LENGTH = 1301;
constexpr int IDC_HELP_TEXT = 1801;
constexpr int ArticulationTextOffset = 20;

void BuildStem(CControlHost& h)
{
    h.AddLabelled(CControlKind::ComboList, IDC_SECOND_COMBO, "&Stem direction:", {7, 8, 262, 70}, 80);
    h.AddLabelled(CControlKind::ComboList, IDC_FIRST_COMBO, "&Tremolo bars:", {7, 26, 150, 92}, 80);
    h.AddLabelled(CControlKind::Edit, IDC_LENGTH, "Stem &length change:", {7, 44, 130, 56}, 80);
    h.AddControl(CControlKind::Static, IDC_STATIC, "/ 2  slg", {134, 46, 180, 55});
    h.AddControl(CControlKind::Static, IDC_HELP_TEXT, "Short cut keys for notes to the right of the cursor:",
                 {7, 68, 262, 77});
    h.AddControl(CControlKind::Static, IDC_STATIC, "[I] held with [Up], [Down], [Home]: stem up, down, automatic",
                 {14, 80, 262, 89});
    h.AddControl(CControlKind::Static, IDC_STATIC, "[N] held with [Up], [Down]: longer or shorter stem, [Home]: normal",
                 {14, 91, 262, 100});
    h.AddControl(CControlKind::Static, IDC_STATIC, "[X] held with [0] ... [5]: tremolo bars", {14, 102, 262, 111});
}

void BuildArticulation(CControlHost& h)
{
    h.AddControl(CControlKind::Static, IDC_STATIC, "Articulation of the &marked notes:", {7, 8, 262, 17});
    h.AddWidget(new CPictureCombo(ArticulationPictureStrip(), CSize(ArticulationCellWidth, ArticulationCellHeight),
                                  ArticulationTextOffset, &ArticulationCell),
                IDC_FIRST_COMBO, {14, 19, 160, 110}, CtlGroup);
    h.AddControl(CControlKind::Static, IDC_STATIC, "Articulation the shortcut [Shift]+[Ctrl]+[&A] enters:",
                 {7, 38, 262, 47});
    h.AddWidget(new CPictureCombo(ArticulationPictureStrip(), CSize(ArticulationCellWidth, ArticulationCellHeight),
                                  ArticulationTextOffset, &ArticulationCell),
                IDC_SECOND_COMBO, {14, 49, 160, 140}, CtlGroup);
    h.AddControl(CControlKind::Static, IDC_HELP_TEXT,
                 "Key strokes for marked notes (entering and deleting articulation symbols):", {7, 70, 262, 88});
    h.AddControl(CControlKind::Static, IDC_STATIC, "[Shift]+[Ctrl]+[C]: staccato", {14, 90, 262, 99});
    h.AddControl(CControlKind::Static, IDC_STATIC, "[Shift]+[Ctrl]+[T]: tenuto", {14, 101, 262, 110});
    h.AddControl(CControlKind::Static, IDC_STATIC, "[Shift]+[Ctrl]+[A]: the articulation chosen above",
                 {14, 112, 262, 121});
}

void BuildNotation(CControlHost& h)
{
    h.AddControl(CControlKind::Static, IDC_STATIC, "Moving notes into adjacent staves", {7, 8, 262, 17});
    h.AddLabelled(CControlKind::ComboList, IDC_FIRST_COMBO, "&Stave:", {7, 22, 180, 70}, 40);
    h.AddControl(CControlKind::Static, IDC_HELP_TEXT,
                 "Hold down the key [V] and press [Up] or [Down] to move the note at the cursor into the stave "
                 "above or below; [Home] brings it back into its own stave. The beams then join notes of both "
                 "staves.",
                 {7, 44, 262, 80});
}

const CDialogTemplateRegistrar stemReg({IDD_PAGE_NOTES_STEM, "Stems", {268, 120}, BuildStem});
const CDialogTemplateRegistrar articulationReg({IDD_PAGE_NOTES_ARTICULATION, "Articulation signs", {268, 130},
                                                BuildArticulation});
const CDialogTemplateRegistrar notationReg({IDD_PAGE_NOTES_NOTATION, "Cross stave beaming", {268, 90}, BuildNotation});

}  // namespace

CDlgPageNotesStem::CDlgPageNotesStem() : CPropertyPageX(IDD_PAGE_NOTES_STEM, 0) {}

bool CDlgPageNotesStem::OnInitDialog()
{
    FillComboFromStringTable(this, IDC_SECOND_COMBO, IDS_STEM_DIRECTIONS, 4);
    FillComboFromStringTable(this, IDC_FIRST_COMBO, IDS_NO_TREMOLO, 1);
    if (auto* tremolo = GetDlgItemAs<QComboBox>(IDC_FIRST_COMBO))
        for (int n = 1; n <= MaxTremoloBars; ++n)
            ComboAddString(tremolo, std::to_string(n));
    return CPropertyPageX::OnInitDialog();
}

void CDlgPageNotesStem::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBIndex(pDX, IDC_SECOND_COMBO, m_nDirection);
    DDX_CBIndex(pDX, IDC_FIRST_COMBO, m_nTremoloBars);
    DDX_SignedIntDefault(pDX, IDC_LENGTH, m_nLengthChange, MixedSigned);
    DDV_IntRange(pDX, m_nLengthChange, MinLengthChange, MaxLengthChange, MixedSigned);
}

COLORREF CDlgPageNotesStem::OnCtlColor(int id, QLabel* label)
{
    return HelpBlockColor(*this, label, CPropertyPageX::OnCtlColor(id, label));
}

CDlgPageNotesArticulation::CDlgPageNotesArticulation() : CPropertyPageX(IDD_PAGE_NOTES_ARTICULATION, 0) {}

bool CDlgPageNotesArticulation::OnInitDialog()
{
    FillComboFromStringTable(this, IDC_FIRST_COMBO, IDS_ARTICULATIONS, 9);
    FillComboFromStringTable(this, IDC_SECOND_COMBO, IDS_ARTICULATIONS, 9);
    if (auto* combo = GetDlgItemAs<QComboBox>(IDC_FIRST_COMBO))
        combo->setCurrentIndex(0);
    return CPropertyPageX::OnInitDialog();
}

void CDlgPageNotesArticulation::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBIndex(pDX, IDC_FIRST_COMBO, m_nArticulation);
    DDX_CBIndex(pDX, IDC_SECOND_COMBO, m_nShortcutArticulation);
}

COLORREF CDlgPageNotesArticulation::OnCtlColor(int id, QLabel* label)
{
    return HelpBlockColor(*this, label, CPropertyPageX::OnCtlColor(id, label));
}

CDlgPageNotesNotation::CDlgPageNotesNotation() : CPropertyPageX(IDD_PAGE_NOTES_NOTATION, 0) {}

bool CDlgPageNotesNotation::OnInitDialog()
{
    FillComboFromStringTable(this, IDC_FIRST_COMBO, IDS_STAVE_MOVES, 3);
    return CPropertyPageX::OnInitDialog();
}

void CDlgPageNotesNotation::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBIndex(pDX, IDC_FIRST_COMBO, m_nStaveMove);
}

COLORREF CDlgPageNotesNotation::OnCtlColor(int id, QLabel* label)
{
    return HelpBlockColor(*this, label, CPropertyPageX::OnCtlColor(id, label));
}
