#include "dialogs/notes/ChordsGeneralPage.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/PreviewStatic.h"
#include "dialogs/SharedControls.h"
#include "platform/dc/DC.h"
#include "resources/StringIds.h"

#include <QComboBox>

#include <algorithm>

#include <string>
#include <utility>

namespace {

constexpr int IDC_GRACE_KIND = 1601;
constexpr int IDC_SMALL = 1701;
constexpr int IDC_NO_VALUE = 1702;
constexpr int IDC_INVISIBLE = 1703;
constexpr int IDC_CUE_NOTE = 1501;
constexpr int IDC_GRACE_NOTE = 1502;
constexpr int IDC_PLACE_HOLDER = 1503;
constexpr int IDC_FIRST_ARROW = 1811;
constexpr int IDC_COUNT = 1872;

// An arrow pointing left across the picture.
void DrawLeftArrow(CDC& dc, const CRect& r)
{
    const COLORREF ink = RGB(64, 64, 64);
    const int mid = (r.top + r.bottom) / 2;
    const int head = std::max(3, std::min(r.Height() / 2, r.Width() / 3));
    const CPen pen(PS_SOLID, 1, ink);
    const CPen oldPen = dc.SelectObject(pen);
    dc.MoveTo(r.left + head / 2, mid);
    dc.LineTo(r.right - 2, mid);
    const CBrush brush(ink);
    const CBrush oldBrush = dc.SelectObject(brush);
    const CPoint tip[3] = {CPoint(r.left + 1, mid), CPoint(r.left + 1 + head, mid - head / 2),
                           CPoint(r.left + 1 + head, mid + head / 2)};
    dc.Polygon(tip, 3);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

void Build(CControlHost& h)
{
    h.AddControl(CControlKind::Static, IDC_STATIC, "Marked notes and rests:", {7, 7, 110, 16});
    h.AddControl(CControlKind::Static, IDC_COUNT, "0", {112, 7, 170, 16});
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Notes and rests", {7, 20, 275, 102});
    h.AddControl(CControlKind::TriStateBox, IDC_SMALL, "&small", {14, 33, 130, 44}, CtlGroup);
    h.AddControl(CControlKind::TriStateBox, IDC_NO_VALUE, "&no value", {14, 47, 130, 58});
    h.AddControl(CControlKind::TriStateBox, IDC_INVISIBLE, "in&visible", {14, 61, 130, 72});
    h.AddControl(CControlKind::PushButton, IDC_CUE_NOTE, "&cue note", {176, 31, 268, 45}, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_GRACE_NOTE, "&grace note", {176, 47, 268, 61});
    h.AddControl(CControlKind::PushButton, IDC_PLACE_HOLDER, "place &holder", {176, 63, 268, 77});
    // Arrows from each preset to the boxes it sets.
    for (int i = 0; i < 3; ++i)
        h.AddWidget(new CPreviewStatic(false), IDC_FIRST_ARROW + i, {136, 33 + 16 * i, 172, 43 + 16 * i});
    h.AddLabelled(CControlKind::ComboList, IDC_GRACE_KIND, "&Type of grace note:", {14, 83, 200, 130}, 86);
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Horizontal shift in stave line gaps", {7, 108, 275, 160});
    h.AddControl(CControlKind::Slider, 1101, "", {14, 121, 226, 137}, CtlGroup);
    // The covers of an undetermined shift: a line over the track, a blank
    // box over the centre.
    h.AddControl(CControlKind::Frame, 1801, "", {18, 128, 222, 130}, CtlHidden);
    h.AddControl(CControlKind::Static, 1802, "", {112, 120, 128, 139}, CtlHidden);
    h.AddControl(CControlKind::PushButton, 1504, "&0", {236, 122, 266, 136});
    h.AddControl(CControlKind::Static, IDC_STATIC, "-2", {14, 140, 30, 149});
    h.AddControl(CControlKind::Static, IDC_STATIC, "0", {112, 140, 128, 149}, CtlCenter);
    h.AddControl(CControlKind::Static, IDC_STATIC, "+2", {210, 140, 226, 149}, CtlRight);
}

const CDialogTemplateRegistrar reg({IDD_PAGE_CHORDS_GENERAL, "General", {282, 200}, Build});

}  // namespace

CDlgPageChordsGeneral::CDlgPageChordsGeneral() : CPropertyPageX(IDD_PAGE_CHORDS_GENERAL, 0) {}

CDlgPageChordsGeneral::~CDlgPageChordsGeneral() = default;

bool CDlgPageChordsGeneral::OnInitDialog()
{
    FillComboFromStringTable(this, IDC_GRACE_KIND, IDS_GRACE_KINDS, 2);
    SetDlgItemText(IDC_COUNT, std::to_string(m_nCount));
    m_small.SubclassDlgItem(IDC_SMALL, this);
    m_noValue.SubclassDlgItem(IDC_NO_VALUE, this);
    m_invisible.SubclassDlgItem(IDC_INVISIBLE, this);
    m_slider = std::make_unique<CShiftSlider>(*this, MaxShift, 0, m_bShiftUndetermined);
    CPropertyPageX::OnInitDialog();
    m_slider->ShowCovers(m_bShiftUndetermined);
    OnClicked(IDC_CUE_NOTE, [this] { OnCueNote(); });
    OnClicked(IDC_GRACE_NOTE, [this] { OnGraceNote(); });
    OnClicked(IDC_PLACE_HOLDER, [this] { OnPlaceHolder(); });
    for (int i = 0; i < 3; ++i)
        if (auto* arrow = GetDlgItemAs<CPreviewStatic>(IDC_FIRST_ARROW + i)) {
            arrow->SetPageGround(true);
            arrow->SetPainter(DrawLeftArrow);
        }
    // The box changes its state after it reports a click; its state signal
    // comes after the change, whoever made it.
    if (CTriStateCheckBox* box = m_noValue.Control())
        connect(box, &QCheckBox::stateChanged, this, [this](int) { UpdateGraceCombo(); });
    UpdateGraceCombo();
    return true;
}

void CDlgPageChordsGeneral::DoDataExchange(CDataExchange* pDX)
{
    DDX_TriStateCheck(pDX, IDC_SMALL, m_small);
    DDX_TriStateCheck(pDX, IDC_NO_VALUE, m_noValue);
    DDX_TriStateCheck(pDX, IDC_INVISIBLE, m_invisible);
    DDX_CBIndex(pDX, IDC_GRACE_KIND, m_nGraceKind);
    if (m_slider)
        m_slider->Exchange(pDX, m_nShift);
}

void CDlgPageChordsGeneral::UpdateGraceCombo()
{
    const CTriStateCheckBox* box = m_noValue.Control();
    EnableDlgItem(IDC_GRACE_KIND, box && box->GetCheck() > 0);
}

void CDlgPageChordsGeneral::SetBoxes(int small, int noValue, int invisible)
{
    const std::pair<CTriStateButton*, int> boxes[] = {{&m_small, small}, {&m_noValue, noValue}, {&m_invisible, invisible}};
    for (const auto& [button, value] : boxes)
        if (CTriStateCheckBox* box = button->Control())
            box->SetCheck(value);
}

void CDlgPageChordsGeneral::OnCueNote() { SetBoxes(1, 0, 0); }

void CDlgPageChordsGeneral::OnGraceNote()
{
    SetBoxes(1, 1, 0);
    if (auto* combo = GetDlgItemAs<QComboBox>(IDC_GRACE_KIND))
        combo->setCurrentIndex(0);
}

void CDlgPageChordsGeneral::OnPlaceHolder() { SetBoxes(0, 1, 1); }
