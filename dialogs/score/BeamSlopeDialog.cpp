#include "dialogs/score/BeamSlopeDialog.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"

#include <QLabel>

namespace {

constexpr int IDC_PARALLEL = 1301;
constexpr int IDC_SLOPE = 1302;
constexpr int IDC_AUTOMATIC = 1501;
constexpr int IDC_LEGEND = 1801;
constexpr COLORREF LegendColor = RGB(0, 0, 128);

void Build(CControlHost& h)
{
    h.AddControl(CControlKind::Static, IDC_STATIC, "In half stave line gaps, -128 to 127:", {7, 6, 213, 16});
    h.AddLabelled(CControlKind::Edit, IDC_PARALLEL, "&Parallel movement:", {7, 20, 130, 32}, 80);
    h.AddLabelled(CControlKind::Edit, IDC_SLOPE, "&Slope change:", {7, 36, 130, 48}, 80);
    h.AddControl(CControlKind::PushButton, IDC_AUTOMATIC, "&Automatic setting", {138, 20, 213, 34});
    h.AddControl(CControlKind::Static, IDC_LEGEND, "In the score, with the key N held down:", {7, 58, 213, 68});
    h.AddControl(CControlKind::Static, IDC_STATIC, "Up, Down: move the beam up or down", {14, 70, 213, 80});
    h.AddControl(CControlKind::Static, IDC_STATIC, "Left, Right: change the slope", {14, 81, 213, 91});
    h.AddControl(CControlKind::Static, IDC_STATIC, "Home: automatic setting", {14, 92, 213, 102});
    h.AddControl(CControlKind::DefPushButton, IDC_OK, "OK", {107, 110, 157, 124}, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_CANCEL, "Cancel", {163, 110, 213, 124});
}

const CDialogTemplateRegistrar beamSlopeTemplate({IDD_BEAM_SLOPE, "Beam position and slope", {220, 131}, Build});

}  // namespace

bool CBeamSlopeDialog::OnInitDialog()
{
    CDialogX::OnInitDialog();
    OnClicked(IDC_AUTOMATIC, [this] { OnAutomatic(); });
    return true;
}

void CBeamSlopeDialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_Int(pDX, IDC_PARALLEL, m_nParallel);
    DDV_MinMaxInt(pDX, m_nParallel, MinChange, MaxChange);
    DDX_Int(pDX, IDC_SLOPE, m_nSlope);
    DDV_MinMaxInt(pDX, m_nSlope, MinChange, MaxChange);
}

COLORREF CBeamSlopeDialog::OnCtlColor(int id, QLabel* label)
{
    const COLORREF base = CDialogX::OnCtlColor(id, label);
    const QWidget* legend = GetDlgItem(IDC_LEGEND);
    if (label && legend && label->geometry().top() >= legend->geometry().top())
        return LegendColor;
    return base;
}

void CBeamSlopeDialog::OnAutomatic()
{
    m_nParallel = 0;
    m_nSlope = 0;
    UpdateData(false);
}
