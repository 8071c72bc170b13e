#include "dialogs/notes/HeadsPage.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/SharedControls.h"
#include "dialogs/notes/NotePictures.h"
#include "resources/StringIds.h"

#include <QComboBox>

#include <string>

namespace {

constexpr int IDC_MODE_FIRST = 1401;
constexpr int IDC_FORCED = 1402;
constexpr int IDC_HEAD_FORM = 1601;
constexpr int IDC_BRACKETED = 1701;
constexpr int IDC_SILENT = 1702;
constexpr int IDC_COUNT = 1872;
// Where the texts of the head-form list start, right of the pictures.
constexpr int HeadTextOffset = 32;

void Build(CControlHost& h)
{
    h.AddControl(CControlKind::Static, IDC_STATIC, "Marked note heads:", {7, 7, 110, 16});
    h.AddControl(CControlKind::Static, IDC_COUNT, "0", {112, 7, 170, 16});
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Accidental", {7, 20, 136, 98});
    h.AddControl(CControlKind::RadioButton, IDC_MODE_FIRST, "&automatic", {14, 33, 130, 44}, CtlGroup);
    h.AddControl(CControlKind::RadioButton, IDC_FORCED, "&forced", {14, 47, 130, 58});
    h.AddControl(CControlKind::RadioButton, 1403, "&suppressed", {14, 61, 130, 72});
    h.AddControl(CControlKind::TriStateBox, IDC_BRACKETED, "in &brackets", {24, 78, 130, 89}, CtlGroup);
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Note head", {148, 20, 275, 98});
    h.AddControl(CControlKind::Static, IDC_STATIC, "&Head form:", {155, 33, 268, 42});
    h.AddWidget(new CPictureCombo(HeadPictureStrip(), CSize(HeadCellWidth, HeadCellHeight), HeadTextOffset,
                                  &HeadFormCell),
                IDC_HEAD_FORM, {155, 44, 268, 130}, CtlGroup);
    h.AddControl(CControlKind::TriStateBox, IDC_SILENT, "si&lent note head (not played back)", {7, 104, 275, 115},
                 CtlGroup);
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Horizontal shift of the accidental in stave line gaps",
                 {7, 120, 275, 176});
    h.AddControl(CControlKind::Slider, 1101, "", {14, 133, 226, 153}, CtlGroup);
    h.AddControl(CControlKind::Frame, 1801, "", {18, 140, 222, 142}, CtlHidden);
    h.AddControl(CControlKind::Static, 1802, "", {112, 132, 128, 154}, CtlHidden);
    h.AddControl(CControlKind::PushButton, 1504, "&0", {236, 135, 266, 149});
    static const char* const scale[] = {"-4", "-3", "-2", "-1", "0", "+1", "+2", "+3", "+4"};
    for (int i = 0; i < 9; ++i) {
        // Under the ticks, which the slider spreads over its track.
        const int x = 17 + i * 206 / 8;
        h.AddControl(CControlKind::Static, IDC_STATIC, scale[i], {x - 8, 156, x + 8, 165}, CtlCenter);
    }
}

const CDialogTemplateRegistrar reg({IDD_PAGE_HEADS, "Heads", {282, 200}, Build});

}  // namespace

CDlgPageHeads::CDlgPageHeads() : CPropertyPageX(IDD_PAGE_HEADS, 0) {}

CDlgPageHeads::~CDlgPageHeads() = default;

bool CDlgPageHeads::OnInitDialog()
{
    SetDlgItemText(IDC_COUNT, std::to_string(m_nCount));
    m_silent.SubclassDlgItem(IDC_SILENT, this);
    m_bracketed.SubclassDlgItem(IDC_BRACKETED, this);
    FillComboFromStringTable(this, IDC_HEAD_FORM, IDS_HEAD_FORMS, HeadFormCount);
    if (auto* combo = GetDlgItemAs<QComboBox>(IDC_HEAD_FORM))
        combo->setCurrentIndex(0);
    m_slider = std::make_unique<CShiftSlider>(*this, MaxShift, 4, m_bShiftUndetermined);
    CPropertyPageX::OnInitDialog();
    m_slider->ShowCovers(m_bShiftUndetermined);
    EnableDlgItem(IDC_BRACKETED, m_nAccidentalMode == 1);
    for (int i = 0; i < 3; ++i)
        OnClicked(IDC_MODE_FIRST + i, [this, i] { EnableDlgItem(IDC_BRACKETED, IDC_MODE_FIRST + i == IDC_FORCED); });
    return true;
}

void CDlgPageHeads::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_MODE_FIRST, m_nAccidentalMode);
    DDX_CBIndex(pDX, IDC_HEAD_FORM, m_nHeadForm);
    DDX_TriStateCheck(pDX, IDC_SILENT, m_silent);
    DDX_TriStateCheck(pDX, IDC_BRACKETED, m_bracketed);
    if (m_slider)
        m_slider->Exchange(pDX, m_nShift);
}
