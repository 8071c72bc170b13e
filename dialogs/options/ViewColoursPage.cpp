#include "dialogs/options/ViewColoursPage.h"

#include "dialogs/CommonDialogs.h"
#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/OwnerDrawButton.h"
#include "dialogs/options/BeamSmoothingDialog.h"
#include "model/app/AppState.h"
#include "platform/dc/DC.h"
#include "platform/dc/SysColor.h"
#include "platform/ui/MessageBox.h"

#include <QCheckBox>

namespace {

constexpr int IDC_BRIGHT_LINES = 1701;
constexpr int IDC_SMOOTH_BEAMS = 1702;
constexpr int IDC_SMOOTH_SLURS = 1703;
constexpr int IDC_AUTO_REFRESH = 1704;
constexpr int IDC_REFRESH_INTERVAL = 1302;
constexpr int IDC_FIRST_COLOR = 1501;
constexpr int IDC_SMOOTHING_SETTINGS = 1508;
constexpr int IDC_SMOOTHING_NOTE = 1873;

const char* const ColorNames[CDlgPageOptionsColor::ColorCount] = {
    "Margins in page layout view", "Inactive voices", "Correct automatic barlines",
    "Incorrect automatic barlines", "Irregular division", "Invisible notes and rests", "Cross hair",
};

void Build(CControlHost& h)
{
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Screen", {7, 4, 263, 92});
    h.AddControl(CControlKind::CheckBox, IDC_BRIGHT_LINES, "&Thicken and lighten colour on thin lines",
                 {14, 16, 258, 26}, CtlGroup);
    h.AddControl(CControlKind::CheckBox, IDC_SMOOTH_BEAMS, "Smooth diagona&l beams", {14, 30, 150, 40});
    h.AddControl(CControlKind::CheckBox, IDC_SMOOTH_SLURS, "Sm&ooth slurs", {14, 44, 150, 54});
    h.AddControl(CControlKind::PushButton, IDC_SMOOTHING_SETTINGS, "&Settings...", {190, 30, 258, 44});
    h.AddControl(CControlKind::Static, IDC_SMOOTHING_NOTE, "Smoothing needs at least 16 bits per pixel.",
                 {14, 57, 258, 67});
    h.AddControl(CControlKind::CheckBox, IDC_AUTO_REFRESH, "&Automatic refresh every", {14, 74, 130, 84}, CtlGroup);
    h.AddControl(CControlKind::Edit, IDC_REFRESH_INTERVAL, "", {132, 73, 156, 85}, CtlGroup);
    h.AddControl(CControlKind::Static, IDC_STATIC, "/ 10ths of a second", {160, 75, 258, 85});
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Colours", {7, 96, 263, 214});
    for (int i = 0; i < CDlgPageOptionsColor::ColorCount; ++i) {
        const int y = 108 + 15 * i;
        h.AddControl(CControlKind::Static, IDC_STATIC, ColorNames[i], {14, y + 2, 180, y + 12});
        h.AddWidget(new COwnerDrawButton, IDC_FIRST_COLOR + i, {184, y, 258, y + 13}, i == 0 ? CtlGroup : 0u);
    }
}

const CDialogTemplateRegistrar viewColoursPage({IDD_OPTIONS_VIEW_COLOURS, "View, Colours", {270, 220}, Build});

}  // namespace

CDlgPageOptionsColor::CDlgPageOptionsColor(unsigned captionId) : CPropertyPageX(IDD_OPTIONS_VIEW_COLOURS, captionId) {}

bool CDlgPageOptionsColor::OnInitDialog()
{
    const bool canSmooth = m_nScreenBitsPerPixel >= 16;
    if (!canSmooth) {
        m_bSmoothBeams = 0;
        m_bSmoothSlurs = 0;
    }
    CPropertyPageX::OnInitDialog();
    if (!canSmooth)
        for (int id : {IDC_SMOOTH_BEAMS, IDC_SMOOTH_SLURS, IDC_SMOOTHING_SETTINGS, IDC_SMOOTHING_NOTE})
            EnableDlgItem(id, false);
    EnableDlgItem(IDC_REFRESH_INTERVAL, m_bAutoRefresh != 0);
    OnClicked(IDC_AUTO_REFRESH, [this] { OnAutoRefreshClicked(); });
    OnClicked(IDC_SMOOTHING_SETTINGS, [this] { OnSmoothingSettings(); });
    for (int i = 0; i < ColorCount; ++i) {
        if (auto* button = GetDlgItemAs<COwnerDrawButton>(IDC_FIRST_COLOR + i))
            button->SetPainter([this, i](CDC& dc, const CRect& r, unsigned state) { DrawColorButton(dc, r, state, i); });
        OnClicked(IDC_FIRST_COLOR + i, [this, i] { OnColorButton(i); });
    }
    return true;
}

void CDlgPageOptionsColor::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_BRIGHT_LINES, m_bBrightLines);
    DDX_Check(pDX, IDC_SMOOTH_BEAMS, m_bSmoothBeams);
    DDX_Check(pDX, IDC_SMOOTH_SLURS, m_bSmoothSlurs);
    DDX_Check(pDX, IDC_AUTO_REFRESH, m_bAutoRefresh);
    DDX_Int(pDX, IDC_REFRESH_INTERVAL, m_nRefreshInterval);
    DDV_MinMaxInt(pDX, m_nRefreshInterval, 5, 100);
}

void CDlgPageOptionsColor::OnAutoRefreshClicked()
{
    const auto* box = GetDlgItemAs<QCheckBox>(IDC_AUTO_REFRESH);
    EnableDlgItem(IDC_REFRESH_INTERVAL, box && box->isChecked());
}

void CDlgPageOptionsColor::OnColorButton(int index)
{
    if (index < 0 || index >= ColorCount)
        return;
    COLORREF chosen = m_colors[index];
    if (!ChooseColor(RGB(0, 0, 0), chosen, this))
        return;
    m_colors[index] = chosen;
    if (QWidget* button = GetDlgItem(IDC_FIRST_COLOR + index))
        button->update();
}

void CDlgPageOptionsColor::OnSmoothingSettings()
{
    const int dark = g_nSmoothDark, light = g_nSmoothLight;
    CBeamSmoothingDialog dialog(this);
    if (dialog.DoModal() != IDOK) {
        g_nSmoothDark = dark;
        g_nSmoothLight = light;
    }
}

void CDlgPageOptionsColor::DrawColorButton(CDC& dc, const CRect& rect, unsigned state, int index) const
{
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    CRect r = DrawButtonFrame(dc, rect, state);
    r.DeflateRect(3, 3);
    if (state & ODS_SELECTED)
        r.OffsetRect(1, 1);
    if (r.Width() <= r.Height() || r.Height() <= 0)
        return;
    // The swatch, then a small arrow in the square left at the right.
    const CRect swatch(r.left, r.top, r.right - r.Height(), r.bottom);
    const COLORREF color = index >= 0 && index < ColorCount ? m_colors[index] : face;
    if (color == face) {
        CBrush grey(RGB(128, 128, 128));
        dc.FrameRect(swatch, grey);
    } else {
        dc.FillSolidRect(swatch, color);
    }
    const int m = r.right - r.Height() / 2, n = (r.top + r.bottom) / 2;
    const CPoint arrow[6] = {{m - 3, n - 2}, {m + 3, n - 2}, {m, n + 1}, {m - 2, n - 1}, {m + 1, n - 1}, {m - 1, n + 1}};
    CPen pen(PS_SOLID, 1, (state & ODS_DISABLED) ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(COLOR_BTNTEXT));
    const CPen oldPen = dc.SelectObject(pen);
    dc.Polyline(arrow, 6);
    dc.SelectObject(oldPen);
}
