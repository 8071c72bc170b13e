#include "dialogs/format/SystemPages.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/NumberExchange.h"
#include "dialogs/PreviewStatic.h"
#include "dialogs/SharedControls.h"
#include "dialogs/UpDownCtrl.h"
#include "platform/dc/DC.h"
#include "resources/StringIds.h"

#include <QAbstractButton>

#include <algorithm>

namespace {

constexpr int IDC_MARGIN = 1301;
constexpr int IDC_MARGIN_SPIN = 1201;
constexpr int IDC_MARGIN_NOTE = 1871;
constexpr int IDC_JUSTIFY_PICTURE = 1801;
constexpr int MixedSigned = INT32_MIN;

void BuildGeneral(CControlHost& h)
{
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Instrument descriptions", {7, 4, 118, 56});
    h.AddControl(CControlKind::RadioButton, 1401, "f&ull description", {14, 16, 112, 26}, CtlGroup);
    h.AddControl(CControlKind::RadioButton, 1402, "abb&reviated description", {14, 29, 112, 39});
    h.AddControl(CControlKind::RadioButton, 1403, "n&o description", {14, 42, 112, 52});
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Left margin", {124, 4, 236, 56});
    h.AddControl(CControlKind::RadioButton, 1404, "&automatic", {131, 16, 230, 26}, CtlGroup);
    h.AddControl(CControlKind::RadioButton, 1405, "&fixed value:", {131, 29, 190, 39});
    h.AddControl(CControlKind::Edit, IDC_MARGIN, "", {192, 28, 220, 40}, CtlGroup);
    h.AddWidget(new CUpDownCtrl, IDC_MARGIN_SPIN, {220, 28, 230, 40});
    h.AddControl(CControlKind::Static, IDC_MARGIN_NOTE, "slg = stave line gaps", {131, 43, 230, 53});
    h.AddLabelled(CControlKind::ComboList, 1601, "&Beam grouping:", {7, 64, 236, 140}, 70, IDC_STATIC, CtlGroup);
    h.AddLabelled(CControlKind::Edit, 1302, "&Tempo (crotchets per minute):", {7, 82, 190, 94}, 140, IDC_STATIC,
                  CtlGroup);
    h.AddControl(CControlKind::TriStateBox, 1701, "&Justification", {7, 102, 120, 112}, CtlGroup);
    h.AddControl(CControlKind::Static, 1852, "Shift+Ctrl+R", {124, 102, 180, 112});
    h.AddWidget(new CPreviewStatic(false), IDC_JUSTIFY_PICTURE, {186, 99, 236, 114});
    h.AddControl(CControlKind::TriStateBox, 1703, "&Next system on new page", {7, 116, 236, 126}, CtlGroup);
}

// A stave from one barline to the other with its notes spread evenly over
// it: a justified system.
void DrawJustificationPicture(CDC& dc, const CRect& r)
{
    const int gap = std::max(2, (r.Height() - 2) / 5);
    const int top = r.top + (r.Height() - 4 * gap) / 2;
    const CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    const CPen oldPen = dc.SelectObject(pen);
    for (int i = 0; i < 5; ++i) {
        dc.MoveTo(r.left, top + i * gap);
        dc.LineTo(r.right, top + i * gap);
    }
    for (int x : {r.left, r.right - 1}) {
        dc.MoveTo(x, top);
        dc.LineTo(x, top + 4 * gap + 1);
    }
    const CBrush brush(RGB(0, 0, 0));
    const CBrush oldBrush = dc.SelectObject(brush);
    const int notes = 5;
    const int first = r.left + 2 * gap, last = r.right - 3 * gap;
    const int steps[notes] = {6, 4, 5, 3, 4};  // half gaps below the top line
    for (int n = 0; n < notes; ++n) {
        const int x = first + (last - first) * n / (notes - 1);
        const int y = top + steps[n] * gap / 2;
        dc.Ellipse(x - gap * 3 / 4, y - gap / 2, x + gap * 3 / 4 + 1, y + gap / 2 + 1);
    }
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

void BuildBarNumbers(CControlHost& h)
{
    h.AddControl(CControlKind::TriStateBox, 1701, "&Reset to 1 at current system", {7, 8, 236, 18}, CtlGroup);
    h.AddLabelled(CControlKind::Edit, 1301, "&Correction of the bar count:", {7, 26, 190, 38}, 140, IDC_STATIC,
                  CtlGroup);
    h.AddControl(CControlKind::Static, 1851,
                 "The correction is added to the automatic bar count from this system on; "
                 "a negative value reduces it.",
                 {7, 46, 236, 70});
}

const CDialogTemplateRegistrar generalPage({IDD_PAGE_SYSTEM_GENERAL, "General", {243, 134}, BuildGeneral});
const CDialogTemplateRegistrar barNumbersPage({IDD_PAGE_SYSTEM_BAR_NUMBERS, "Bar numbering", {243, 80},
                                              BuildBarNumbers});

}  // namespace

CDlgPageSysGeneral::CDlgPageSysGeneral(unsigned captionId) : CPropertyPageX(IDD_PAGE_SYSTEM_GENERAL, captionId) {}

bool CDlgPageSysGeneral::OnInitDialog()
{
    FillComboFromStringTable(this, 1601, IDS_BEAM_FLAGS_ONLY, 5);
    m_justify.SubclassDlgItem(1701, this);
    m_newPage.SubclassDlgItem(1703, this);
    CPropertyPageX::OnInitDialog();
    OnClicked(1404, [this] { EnableMargin(false); });
    OnClicked(1405, [this] { EnableMargin(true); });
    if (auto* spin = GetDlgItemAs<CUpDownCtrl>(IDC_MARGIN_SPIN)) {
        spin->SetBuddy(GetDlgItem(IDC_MARGIN));
        spin->SetHandler([this](const NMUPDOWN& nm) { SpinIntEdit(this, nm, 0, 99); });
    }
    if (auto* picture = GetDlgItemAs<CPreviewStatic>(IDC_JUSTIFY_PICTURE)) {
        picture->SetPageGround(true);
        picture->SetPainter(DrawJustificationPicture);
    }
    return true;
}

void CDlgPageSysGeneral::EnableMargin(bool fixed)
{
    for (int id : {IDC_MARGIN, IDC_MARGIN_SPIN, IDC_MARGIN_NOTE})
        EnableDlgItem(id, fixed);
}

void CDlgPageSysGeneral::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, 1401, m_nDescriptions);
    DDX_Radio(pDX, 1404, m_nMarginMode);
    DDX_CBIndex(pDX, 1601, m_nBeamGrouping);
    DDX_IntDefault(pDX, 1302, m_nTempo, MixedSigned);
    DDV_IntRange(pDX, m_nTempo, 10, 720, MixedSigned);
    DDX_TriStateCheck(pDX, 1701, m_justify);
    DDX_TriStateCheck(pDX, 1703, m_newPage);
    DDX_IntDefault(pDX, IDC_MARGIN, m_nLeftMargin, -1);
    DDV_IntRange(pDX, m_nLeftMargin, 0, 99, -1);
    // A mixed mode counts as automatic.
    if (!pDX->m_bSaveAndValidate)
        EnableMargin(m_nMarginMode == 1);
}

CDlgPageSysBarNum::CDlgPageSysBarNum() : CPropertyPageX(IDD_PAGE_SYSTEM_BAR_NUMBERS, 0) {}

bool CDlgPageSysBarNum::OnInitDialog()
{
    m_reset.SubclassDlgItem(1701, this);
    return CPropertyPageX::OnInitDialog();
}

void CDlgPageSysBarNum::DoDataExchange(CDataExchange* pDX)
{
    DDX_TriStateCheck(pDX, 1701, m_reset);
    DDX_IntDefault(pDX, 1301, m_nCorrection, MixedSigned);
    DDV_IntRange(pDX, m_nCorrection, -999, 999, MixedSigned);
}
