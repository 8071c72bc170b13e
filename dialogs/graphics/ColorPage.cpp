#include "dialogs/graphics/ColorPage.h"

#include "dialogs/CommonDialogs.h"
#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/OwnerDrawButton.h"
#include "dialogs/SharedControls.h"
#include "platform/StringTable.h"
#include "platform/dc/DC.h"
#include "platform/dc/SysColor.h"

#include <QComboBox>

#include <cstdio>

const COLORREF StandardColors[StandardColorCount] = {
    RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
    RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(128, 128, 128),
    RGB(192, 192, 192), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255),
};

namespace {

constexpr int IDC_SAMPLE = 1501;
constexpr int IDC_CHANGE_COLOR = 1503;
constexpr int IDC_FIRST_COLOR = 1504;  // 1504..1519
constexpr int IDC_BLACK = 1520;
constexpr int IDC_WHITE = 1521;
constexpr int IDC_UNFILLED = 1522;
constexpr int IDC_THICKNESS = 1601;
constexpr int IDC_THICKNESS_LABEL = 1801;
constexpr int IDC_RGB_TEXT = 1871;  // dark green by its reserved id

void FrameSolid(CDC& dc, const CRect& r, COLORREF color)
{
    Frame3d(dc, r, color, color);
}

// A colour button: a dark outer frame when focused, a raised frame (sunken
// and shifted towards the lower right when pressed), two frames of the
// button face, the colour inside.
void DrawColorButton(CDC& dc, const CRect& rect, unsigned state, COLORREF color)
{
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    CRect r = DrawButtonFrame(dc, rect, state);
    const bool pressed = (state & ODS_SELECTED) != 0;
    r.DeflateRect(1, 1);
    // Pressed, the inside moves a pixel towards the lower right, inside the
    // sunken frame.
    if (pressed) {
        r.left += 1;
        r.top += 1;
    }
    for (int i = 0; i < 2; ++i) {
        FrameSolid(dc, r, face);
        r.DeflateRect(1, 1);
    }
    if (r.Width() > 0 && r.Height() > 0)
        dc.FillSolidRect(r, color);
}

void BuildColorPage(CControlHost& h)
{
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Standard colours", {7, 4, 223, 62});
    for (int i = 0; i < StandardColorCount; ++i) {
        const int x = 14 + (i % 8) * 26, y = i < 8 ? 16 : 38;
        h.AddWidget(new COwnerDrawButton, IDC_FIRST_COLOR + i, {x, y, x + 22, y + 17}, i == 0 ? CtlGroup : 0u);
    }
    h.AddControl(CControlKind::PushButton, IDC_BLACK, "&Black", {7, 70, 57, 84});
    h.AddControl(CControlKind::PushButton, IDC_WHITE, "&White", {61, 70, 111, 84});
    h.AddControl(CControlKind::PushButton, IDC_UNFILLED, "&Unfilled", {7, 88, 111, 102});
    h.AddControl(CControlKind::PushButton, IDC_CHANGE_COLOR, "Change &colour...", {7, 106, 111, 120});
    h.AddControl(CControlKind::Static, IDC_STATIC, "Current colour:", {122, 68, 223, 78});
    auto* sample = new COwnerDrawButton;
    sample->setText(QStringLiteral("Current colour"));
    sample->setFocusPolicy(Qt::NoFocus);
    h.AddWidget(sample, IDC_SAMPLE, {122, 80, 223, 108});
    h.AddControl(CControlKind::Static, IDC_RGB_TEXT, "", {122, 110, 223, 120}, CtlCenter);
    h.AddControl(CControlKind::Static, IDC_THICKNESS_LABEL, "Line &thickness:", {7, 130, 60, 140});
    h.AddControl(CControlKind::ComboList, IDC_THICKNESS, "", {62, 127, 223, 141}, CtlGroup);
}

const CDialogTemplateRegistrar colorPage({IDD_PAGE_COLOR, "Colour", {230, 146}, BuildColorPage});

}  // namespace

CDlgPageColor::CDlgPageColor(unsigned captionId) : CPropertyPageX(IDD_PAGE_COLOR, captionId) {}

bool CDlgPageColor::OnInitDialog()
{
    CPropertyPageX::OnInitDialog();
    for (int i = 0; i < StandardColorCount; ++i) {
        auto* button = GetDlgItemAs<COwnerDrawButton>(IDC_FIRST_COLOR + i);
        if (!button)
            continue;
        const COLORREF color = StandardColors[i];
        button->SetPainter([color](CDC& dc, const CRect& r, unsigned state) { DrawColorButton(dc, r, state, color); });
        OnClicked(IDC_FIRST_COLOR + i, [this, i] { OnColorButton(i); });
    }
    if (auto* sample = GetDlgItemAs<COwnerDrawButton>(IDC_SAMPLE))
        sample->SetPainter([this](CDC& dc, const CRect& r, unsigned) { DrawSample(dc, r); });
    OnClicked(IDC_BLACK, [this] { OnBlack(); });
    OnClicked(IDC_WHITE, [this] { OnWhite(); });
    OnClicked(IDC_UNFILLED, [this] { OnUnfilled(); });
    OnClicked(IDC_CHANGE_COLOR, [this] { OnChangeColor(); });

    if (m_nMode != modeFilling) {
        for (int id : {IDC_UNFILLED, IDC_WHITE}) {
            if (QWidget* w = GetDlgItem(id)) {
                w->hide();
                w->setEnabled(false);
            }
        }
    }
    auto* combo = GetDlgItemAs<QComboBox>(IDC_THICKNESS);
    if (m_nMode == modeOptionalLine || m_nMode == modeLine) {
        if (m_nMode == modeOptionalLine)
            FillComboFromStringTable(this, IDC_THICKNESS, IDS_THICKNESS_FIRST, 6);
        else
            FillComboFromStringTable(this, IDC_THICKNESS, IDS_THICKNESS_FIRST + 1, 5);
        if (combo) {
            const int index = m_nThickness < 0 ? -1 : m_nMode == modeOptionalLine ? m_nThickness : m_nThickness - 1;
            combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
        }
    } else {
        for (int id : {IDC_THICKNESS_LABEL, IDC_THICKNESS})
            if (QWidget* w = GetDlgItem(id))
                w->hide();
    }
    Redraw();
    return true;
}

void CDlgPageColor::DoDataExchange(CDataExchange* pDX)
{
    if (!pDX->m_bSaveAndValidate)
        return;
    auto* combo = qobject_cast<QComboBox*>(pDX->PrepareCtrl(IDC_THICKNESS));
    const int index = combo ? combo->currentIndex() : -1;
    m_nThickness = index < 0 ? -1 : m_nMode == modeLine ? index + 1 : index;
}

void CDlgPageColor::SetColor(COLORREF color)
{
    m_color = color;
    m_bFilled = true;
    m_bMixed = false;
    Redraw();
}

void CDlgPageColor::OnColorButton(int index)
{
    if (index >= 0 && index < StandardColorCount)
        SetColor(StandardColors[index]);
}

void CDlgPageColor::OnBlack()
{
    SetColor(RGB(0, 0, 0));
}

void CDlgPageColor::OnWhite()
{
    SetColor(RGB(255, 255, 255));
}

void CDlgPageColor::OnUnfilled()
{
    m_bFilled = false;
    m_bMixed = false;
    Redraw();
}

void CDlgPageColor::OnChangeColor()
{
    COLORREF chosen = 0;
    if (ChooseColor(RGB(0, 0, 0), chosen, this))
        SetColor(chosen);
}

std::string CDlgPageColor::SampleText() const
{
    if (!m_bFilled || m_bMixed)
        return std::string();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d,%d,%d", GetRValue(m_color), GetGValue(m_color), GetBValue(m_color));
    return buf;
}

void CDlgPageColor::DrawSample(CDC& dc, const CRect& rect) const
{
    if (!m_bFilled || m_bMixed) {
        dc.FillSolidRect(rect, GetSysColor(COLOR_BTNFACE));
        const std::string text = LoadString(m_bFilled ? IDS_COLOUR_MIXED : IDS_COLOUR_NOT_FILLED);
        const uint32_t align = dc.SetTextAlign(TA_CENTER | TA_BASELINE);
        const int mode = dc.SetBkMode(TRANSPARENT);
        const COLORREF textColor = dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
        dc.TextOut((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, text);
        dc.SetTextColor(textColor);
        dc.SetBkMode(mode);
        dc.SetTextAlign(align);
        return;
    }
    dc.FillSolidRect(rect, m_color);
    FrameSolid(dc, rect, RGB(0, 0, 0));
}

void CDlgPageColor::Redraw()
{
    if (!IsCreated())
        return;
    SetDlgItemText(IDC_RGB_TEXT, SampleText());
    if (QWidget* sample = GetDlgItem(IDC_SAMPLE))
        sample->update();
}
