#include "dialogs/score/NoteSpacingPage.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"

#include <QSlider>

namespace {

constexpr int IDC_RELATIVE = 1101;
constexpr int IDC_ABSOLUTE = 1102;
constexpr int IDC_GRAPHICS = 1701;
constexpr int IDC_COMPRESSION = 1702;
constexpr int IDC_LYRICS = 1703;

// A vertical track bar: its minimum at the top.
QSlider* TrackBar()
{
    auto* slider = new QSlider(Qt::Vertical);
    slider->setInvertedAppearance(true);
    slider->setInvertedControls(true);
    slider->setTickPosition(QSlider::TicksBothSides);
    return slider;
}

void Build(CControlHost& h)
{
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Relative spacing", {7, 4, 124, 100});
    h.AddWidget(TrackBar(), IDC_RELATIVE, {14, 16, 38, 94}, CtlGroup);
    h.AddControl(CControlKind::Static, IDC_STATIC, "50 %: proportional to duration", {42, 16, 120, 34});
    h.AddControl(CControlKind::Static, IDC_STATIC, "75 %: standard", {42, 50, 120, 60});
    h.AddControl(CControlKind::Static, IDC_STATIC, "100 %: all notes equal", {42, 76, 120, 94});
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Absolute spacing", {130, 4, 243, 100});
    h.AddWidget(TrackBar(), IDC_ABSOLUTE, {137, 16, 161, 94}, CtlGroup);
    h.AddControl(CControlKind::Static, IDC_STATIC, "tight (25 %)", {165, 16, 238, 26});
    h.AddControl(CControlKind::Static, IDC_STATIC, "standard (100 %)", {165, 50, 238, 60});
    h.AddControl(CControlKind::Static, IDC_STATIC, "loose (400 %)", {165, 84, 238, 94});
    h.AddControl(CControlKind::CheckBox, IDC_LYRICS, "&Move notes to allow for lyrics", {7, 106, 243, 116},
                 CtlGroup);
    h.AddControl(CControlKind::CheckBox, IDC_GRAPHICS, "M&ove notes to allow for graphics", {7, 119, 243, 129});
    h.AddControl(CControlKind::CheckBox, IDC_COMPRESSION, "&Permit compression", {7, 132, 243, 142});
}

const CDialogTemplateRegistrar noteSpacingPage({IDD_PAGE_NOTE_SPACING, "Note spacing", {250, 148}, Build});

}  // namespace

CDlgPageMetrics::CDlgPageMetrics() : CPropertyPageX(IDD_PAGE_NOTE_SPACING, 0) {}

bool CDlgPageMetrics::OnInitDialog()
{
    CPropertyPageX::OnInitDialog();
    if (auto* s = GetDlgItemAs<QSlider>(IDC_RELATIVE)) {
        s->setRange(50, 100);
        s->setPageStep(5);
        s->setTickInterval(5);
        s->setValue(m_nRelativeSpacing);
        QObject::connect(s, &QSlider::valueChanged, this, [this, s] { OnVScroll(s); });
    }
    if (auto* s = GetDlgItemAs<QSlider>(IDC_ABSOLUTE)) {
        s->setRange(0, 32);
        s->setPageStep(4);
        s->setTickInterval(4);
        s->setValue(m_nAbsoluteSpacing);
        QObject::connect(s, &QSlider::valueChanged, this, [this, s] { OnVScroll(s); });
    }
    return true;
}

void CDlgPageMetrics::DoDataExchange(CDataExchange* pDX)
{
    // The sliders are set up by OnInitDialog and followed by OnVScroll.
    pDX->PrepareCtrl(IDC_ABSOLUTE);
    pDX->PrepareCtrl(IDC_RELATIVE);
    DDX_Check(pDX, IDC_LYRICS, m_bSpaceForLyrics);
    DDX_Check(pDX, IDC_GRAPHICS, m_bSpaceForGraphics);
    DDX_Check(pDX, IDC_COMPRESSION, m_bCompression);
}

void CDlgPageMetrics::OnVScroll(QSlider* slider)
{
    if (GetControlId(slider) == IDC_RELATIVE)
        m_nRelativeSpacing = slider->value();
    else
        m_nAbsoluteSpacing = slider->value();
}
