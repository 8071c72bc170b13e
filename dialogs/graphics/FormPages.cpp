// The form pages of slurs, rectangles, wavy lines, trill lines and
// hairpins.
#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/graphics/DrawnFrame.h"
#include "dialogs/graphics/ShapePages.h"
#include "platform/dc/DC.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace {

constexpr int IDC_TRILL_PICTURE_WITH = 1801;
constexpr int IDC_TRILL_PICTURE_WITHOUT = 1802;
constexpr int IDC_WEDGE_HINT = 1851;  // dark blue by its reserved id

// An edit with its label on the left and its unit on the right.
void Field(CControlHost& h, int id, const char* label, const char* unit, int y, int labelId = IDC_STATIC,
           int unitId = IDC_STATIC)
{
    h.AddLabelled(CControlKind::Edit, id, label, {14, y, 110, y + 13}, 58, labelId, CtlGroup);
    h.AddControl(CControlKind::Static, unitId, unit, {114, y + 2, 200, y + 12});
}

void BuildSlur(CControlHost& h)
{
    using P = CDlgPageSlur;
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Thickness", {7, 4, 223, 44});
    Field(h, P::IDC_END, "&End", "/32  Slg.", 14);
    Field(h, P::IDC_MIDDLE, "&Middle", "/32  Slg.", 28);
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Dashes", {7, 48, 223, 88});
    Field(h, P::IDC_SPACE, "Space", "/32  Slg.", 58);
    Field(h, P::IDC_LENGTH, "&Line length", "%", 72);
    h.AddControl(CControlKind::CheckBox, P::IDC_KEEP, "do not adapt slur direction with &Transposition ",
                 {7, 92, 223, 103}, CtlGroup);
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Short cut", {7, 107, 223, 139});
    h.AddControl(CControlKind::PushButton, P::IDC_NORMAL, "&Normal", {14, 120, 76, 134}, CtlGroup);
    h.AddControl(CControlKind::PushButton, P::IDC_BROKEN, "&Broken", {84, 120, 146, 134});
    h.AddControl(CControlKind::PushButton, P::IDC_DOTTED, "&Dotted", {154, 120, 216, 134});
}

void BuildRectForm(CControlHost& h)
{
    using P = CDlgPageRectForm;
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Shape", {7, 4, 223, 56});
    h.AddControl(CControlKind::RadioButton, P::IDC_RECTANGLE, "&Rectangle", {14, 16, 215, 27}, CtlGroup);
    h.AddControl(CControlKind::RadioButton, P::IDC_ELLIPSE, "&Ellipse", {14, 28, 215, 39});
    h.AddControl(CControlKind::RadioButton, P::IDC_ROUNDED, "R&ounded off rectangle", {14, 40, 215, 51});
    h.AddControl(CControlKind::Static, P::IDC_RADIUS_LABEL, "Rounding radius", {14, 66, 80, 76});
    h.AddControl(CControlKind::Edit, P::IDC_RADIUS, "", {82, 64, 130, 77}, CtlGroup);
    h.AddControl(CControlKind::Static, P::IDC_RADIUS_UNIT, "/32 steps", {134, 66, 215, 76});
}

void BuildWavyLine(CControlHost& h)
{
    using P = CDlgPageWavyLine;
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "If overall length is not multiple of the wavelength:",
                 {7, 4, 223, 44});
    h.AddControl(CControlKind::RadioButton, P::IDC_FIT, "&adapt wave to overall length ", {14, 16, 215, 27},
                 CtlGroup);
    h.AddControl(CControlKind::RadioButton, P::IDC_FIT + 1, "adapt overall length to maintain wave shape",
                 {14, 28, 215, 39});
    h.AddLabelled(CControlKind::Edit, P::IDC_WAVELENGTH, "&Wavelength", {7, 52, 100, 65}, 50, IDC_STATIC,
                  CtlGroup);
    h.AddControl(CControlKind::Static, IDC_STATIC, "/32 steps (standard = 48)", {104, 54, 223, 64});
}

void BuildTrill(CControlHost& h)
{
    using P = CDlgPageTrill;
    h.AddControl(CControlKind::RadioButton, P::IDC_WITH, "&with \"tr\"", {14, 14, 84, 26}, CtlGroup);
    h.AddControl(CControlKind::RadioButton, P::IDC_WITH + 1, "wit&hout \"tr\"", {14, 40, 84, 52});
    h.AddWidget(new CDrawnFrame, IDC_TRILL_PICTURE_WITH, {90, 8, 220, 32});
    h.AddWidget(new CDrawnFrame, IDC_TRILL_PICTURE_WITHOUT, {90, 34, 220, 58});
}

void BuildWedge(CControlHost& h)
{
    using P = DlgPageWedge;
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "&Hairpin opening", {7, 4, 110, 30});
    h.AddLabelled(CControlKind::Edit, P::IDC_OPENING, "Gap", {14, 14, 100, 27}, 26, IDC_STATIC, CtlGroup);
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Hairpin direction", {116, 4, 223, 44});
    h.AddControl(CControlKind::RadioButton, P::IDC_CRESCENDO, "&Crescendo", {122, 16, 218, 27}, CtlGroup);
    h.AddControl(CControlKind::RadioButton, P::IDC_CRESCENDO + 1, "&Decrescendo", {122, 28, 218, 39});
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Standard value", {7, 48, 223, 104});
    h.AddControl(CControlKind::PushButton, P::IDC_FIRST_PRESET, "&Narrow (for very short hairpin)",
                 {14, 59, 216, 72}, CtlGroup);
    h.AddControl(CControlKind::PushButton, P::IDC_FIRST_PRESET + 1, "N&ormal", {14, 74, 216, 87});
    h.AddControl(CControlKind::PushButton, P::IDC_FIRST_PRESET + 2, "&Wide (for very long hairpin)",
                 {14, 89, 216, 102});
    h.AddControl(CControlKind::Static, IDC_WEDGE_HINT,
                 "Hold down the Alt key while dragging the closed end back to horizontal: the hairpin snaps "
                 "into place.",
                 {7, 110, 223, 138});
}

const CDialogTemplateRegistrar slurPage({IDD_PAGE_SLUR, "Shape", {230, 146}, BuildSlur});
const CDialogTemplateRegistrar rectFormPage({IDD_PAGE_RECTFORM, "Shape", {230, 146}, BuildRectForm});
const CDialogTemplateRegistrar wavyLinePage({IDD_PAGE_WAVYLINE, "Form", {230, 146}, BuildWavyLine});
const CDialogTemplateRegistrar trillPage({IDD_PAGE_TRILL, "Form", {230, 146}, BuildTrill});
const CDialogTemplateRegistrar wedgePage({IDD_PAGE_WEDGE, "Hairpin", {230, 146}, BuildWedge});

// A trill line as the page shows it: the sign, then the wave.
void DrawTrillPicture(CDC& dc, const CRect& r, bool withSign)
{
    dc.FillSolidRect(r, RGB(255, 255, 255));
    const int mid = (r.top + r.bottom) / 2;
    int x = r.left + 6;
    if (withSign) {
        LOGFONT lf;
        lf.lfHeight = -(r.Height() * 2 / 3);
        lf.lfItalic = 1;
        lf.lfWeight = 700;
        lf.lfFaceName = "Times New Roman";
        CFont font(lf);
        const CFont old = dc.SelectObject(font);
        const int mode = dc.SetBkMode(TRANSPARENT);
        const uint32_t align = dc.SetTextAlign(TA_LEFT | TA_BASELINE);
        dc.TextOut(x, mid + r.Height() / 5, "tr");
        x += dc.GetTextExtent("tr").cx + 4;
        dc.SetTextAlign(align);
        dc.SetBkMode(mode);
        dc.SelectObject(old);
    }
    const int amplitude = std::max(2, r.Height() / 8), period = std::max(6, r.Height() / 2);
    std::vector<CPoint> wave{CPoint(x, mid)};
    for (; x + period <= r.right - 6; x += period) {
        wave.push_back(CPoint(x + period / 4, mid - 2 * amplitude));
        wave.push_back(CPoint(x + 3 * period / 4, mid + 2 * amplitude));
        wave.push_back(CPoint(x + period, mid));
    }
    if (wave.size() > 1)
        dc.PolyBezier(wave.data(), int(wave.size()));
}

}  // namespace

// ---------------------------------------------------------------- slur

CDlgPageSlur::CDlgPageSlur() : CPropertyPageX(IDD_PAGE_SLUR, 0) {}

bool CDlgPageSlur::OnInitDialog()
{
    CPropertyPageX::OnInitDialog();
    OnClicked(IDC_NORMAL, [this] { OnShortCut(0); });
    OnClicked(IDC_BROKEN, [this] { OnShortCut(1); });
    OnClicked(IDC_DOTTED, [this] { OnShortCut(2); });
    return true;
}

void CDlgPageSlur::DoDataExchange(CDataExchange* pDX)
{
    DDX_Int(pDX, IDC_END, m_nEndThickness);
    DDV_MinMaxInt(pDX, m_nEndThickness, 0, 255);
    DDX_Int(pDX, IDC_MIDDLE, m_nMiddleThickness);
    DDV_MinMaxInt(pDX, m_nMiddleThickness, 1, 255);
    DDX_Int(pDX, IDC_SPACE, m_nDashSpace);
    DDV_MinMaxInt(pDX, m_nDashSpace, 0, 255);
    DDX_Int(pDX, IDC_LENGTH, m_nLineLength);
    DDV_MinMaxInt(pDX, m_nLineLength, 0, 100);
    DDX_Check(pDX, IDC_KEEP, m_nKeepDirection);
}

void CDlgPageSlur::OnShortCut(int which)
{
    static constexpr int values[3][4] = {{0, 6, 0, 100}, {2, 2, 32, 75}, {3, 3, 16, 25}};
    if (which < 0 || which > 2)
        return;
    m_nEndThickness = values[which][0];
    m_nMiddleThickness = values[which][1];
    m_nDashSpace = values[which][2];
    m_nLineLength = values[which][3];
    UpdateDataIfCreated(false);
}

// ---------------------------------------------------------------- rectangle

CDlgPageRectForm::CDlgPageRectForm() : CPropertyPageX(IDD_PAGE_RECTFORM, 0) {}

bool CDlgPageRectForm::OnInitDialog()
{
    CPropertyPageX::OnInitDialog();
    for (int i = 0; i < 3; ++i)
        OnClicked(IDC_RECTANGLE + i, [this, i] { OnShape(i, true); });
    OnShape(m_nShape, false);
    return true;
}

void CDlgPageRectForm::DoDataExchange(CDataExchange* pDX)
{
    DDX_Int(pDX, IDC_RADIUS, m_nRadius);
    DDV_MinMaxInt(pDX, m_nRadius, 0, 1000);
    DDX_Radio(pDX, IDC_RECTANGLE, m_nShape);
}

void CDlgPageRectForm::OnShape(int shape, bool focusRadius)
{
    const bool rounded = shape == 2;
    for (int id : {IDC_RADIUS, IDC_RADIUS_LABEL, IDC_RADIUS_UNIT})
        EnableDlgItem(id, rounded);
    if (rounded && focusRadius)
        if (auto* edit = GetDlgItemAs<QLineEdit>(IDC_RADIUS)) {
            edit->setFocus();
            edit->selectAll();
        }
}

// ---------------------------------------------------------------- wavy line

CDlgPageWavyLine::CDlgPageWavyLine() : CPropertyPageX(IDD_PAGE_WAVYLINE, 0) {}

void CDlgPageWavyLine::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_FIT, m_nFit);
    DDX_Int(pDX, IDC_WAVELENGTH, m_nWavelength);
    DDV_MinMaxInt(pDX, m_nWavelength, 8, 240);
}

// ---------------------------------------------------------------- trill line

CDlgPageTrill::CDlgPageTrill() : CPropertyPageX(IDD_PAGE_TRILL, 0) {}

bool CDlgPageTrill::OnInitDialog()
{
    CPropertyPageX::OnInitDialog();
    if (auto* with = GetDlgItemAs<CDrawnFrame>(IDC_TRILL_PICTURE_WITH))
        with->SetPainter([](CDC& dc, const CRect& r) { DrawTrillPicture(dc, r, true); });
    if (auto* without = GetDlgItemAs<CDrawnFrame>(IDC_TRILL_PICTURE_WITHOUT))
        without->SetPainter([](CDC& dc, const CRect& r) { DrawTrillPicture(dc, r, false); });
    return true;
}

void CDlgPageTrill::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_WITH, m_nSign);
}

// ---------------------------------------------------------------- hairpin

DlgPageWedge::DlgPageWedge() : CPropertyPageX(IDD_PAGE_WEDGE, 0) {}

bool DlgPageWedge::OnInitDialog()
{
    CPropertyPageX::OnInitDialog();
    for (int i = 0; i < 3; ++i)
        OnClicked(IDC_FIRST_PRESET + i, [this, i] { OnPreset(i); });
    return true;
}

void DlgPageWedge::DoDataExchange(CDataExchange* pDX)
{
    DDX_Int(pDX, IDC_OPENING, m_nOpening);
    DDV_MinMaxInt(pDX, m_nOpening, 8, 96);
    DDX_Radio(pDX, IDC_CRESCENDO, m_nDirection);
}

void DlgPageWedge::OnPreset(int which)
{
    static constexpr int openings[3] = {24, 32, 48};
    if (which < 0 || which > 2)
        return;
    m_nOpening = openings[which];
    UpdateDataIfCreated(false);
}
