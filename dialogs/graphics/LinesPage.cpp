#include "dialogs/graphics/LinesPage.h"

#include "dialogs/DialogTemplate.h"
#include "dialogs/PreviewStatic.h"
#include "dialogs/signs/SignPreview.h"
#include "platform/StringTable.h"
#include "platform/dc/DC.h"
#include "resources/StringIds.h"

#include <QAbstractButton>

#include <algorithm>

namespace {

constexpr int IDC_NORMAL = 1501;
constexpr int IDC_SINGLE = 1502;
constexpr int IDC_SOLID = 1401;
constexpr int IDC_DASHED = 1402;
constexpr int IDC_REMOVE = 1403;
constexpr int IDC_BARLINE = 1404;
constexpr int IDC_PREVIEW = 1801;

void Build(CControlHost& h)
{
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Quick selection", {7, 4, 104, 44});
    h.AddControl(CControlKind::PushButton, IDC_NORMAL, "&normal (5 line stave)", {12, 14, 99, 27}, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_SINGLE, "&single line stave", {12, 29, 99, 42});
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Tool", {7, 48, 104, 110});
    h.AddControl(CControlKind::RadioButton, IDC_SOLID, "so&lid line", {14, 60, 100, 70}, CtlGroup);
    h.AddControl(CControlKind::RadioButton, IDC_DASHED, "&dashed line", {14, 72, 100, 82});
    h.AddControl(CControlKind::RadioButton, IDC_REMOVE, "&remove line", {14, 84, 100, 94});
    h.AddControl(CControlKind::RadioButton, IDC_BARLINE, "dra&w barline", {14, 96, 100, 106});
    h.AddControl(CControlKind::Static, IDC_STATIC, "Click the line positions with the tool.", {7, 116, 104, 134});
    h.AddWidget(new CPreviewStatic, IDC_PREVIEW, {110, 4, 236, 134});
}

const CDialogTemplateRegistrar linesPage({IDD_PAGE_LINES, "Stave lines", {243, 140}, Build});

}  // namespace

CDlgPageLines::CDlgPageLines() : CPropertyPageX(IDD_PAGE_LINES, 0) {}

bool CDlgPageLines::OnInitDialog()
{
    CPropertyPageX::OnInitDialog();
    if (auto* solid = GetDlgItemAs<QAbstractButton>(IDC_SOLID))
        solid->setChecked(true);
    if (m_bBarlineDisabled)
        EnableDlgItem(IDC_BARLINE, false);
    OnClicked(IDC_NORMAL, [this] { OnNormalStave(); });
    OnClicked(IDC_SINGLE, [this] { OnSingleLine(); });
    if (auto* preview = GetDlgItemAs<CPreviewStatic>(IDC_PREVIEW)) {
        preview->SetPainter([this](CDC& dc, const CRect& client) { DrawPreview(dc, client); });
        preview->SetMouseHandler([this](CPreviewStatic::MouseEventKind kind, CPoint p, bool) {
            OnPreviewMouse(kind, p);
        });
    }
    return true;
}

void CDlgPageLines::Redraw()
{
    if (QWidget* preview = GetDlgItem(IDC_PREVIEW))
        preview->update();
}

void CDlgPageLines::OnNormalStave()
{
    for (int i = 0; i < 11; ++i)
        m_lines[size_t(i)] = i >= 3 && i <= 7 ? 1 : 0;
    if (!m_bBarlineDisabled) {
        m_nBarlineFrom = 3;
        m_nBarlineTo = 7;
    }
    m_bMixed = false;
    Redraw();
}

void CDlgPageLines::OnSingleLine()
{
    m_lines.fill(0);
    m_lines[5] = 1;
    if (!m_bBarlineDisabled) {
        m_nBarlineFrom = 3;
        m_nBarlineTo = 7;
    }
    m_bMixed = false;
    Redraw();
}

int CDlgPageLines::CheckedTool() const
{
    for (int id = IDC_SOLID; id <= IDC_BARLINE; ++id)
        if (const auto* radio = GetDlgItemAs<QAbstractButton>(id); radio && radio->isChecked())
            return id;
    return 0;
}

int CDlgPageLines::PositionFromY(const CRect& r, int y)
{
    const int h = r.bottom - r.top;
    const int e = std::max(1, h / 12);
    const int p = 25 - (20 * e + y + h / 24 - (r.top + r.bottom) / 2) / e;
    return std::clamp(p, 0, 10);
}

void CDlgPageLines::OnPreviewMouse(int kind, CPoint point)
{
    const auto* preview = GetDlgItemAs<CPreviewStatic>(IDC_PREVIEW);
    if (!preview)
        return;
    const CRect client = preview->GetClientRect();
    switch (kind) {
    case CPreviewStatic::mouseDown: {
        CRect inner = client;
        inner.DeflateRect(2, 2);
        if (!inner.PtInRect(point))
            return;
        const int p = PositionFromY(inner, point.y);
        switch (CheckedTool()) {
        case IDC_SOLID: m_lines[size_t(p)] = 1; break;
        case IDC_DASHED: m_lines[size_t(p)] = 2; break;
        case IDC_REMOVE: m_lines[size_t(p)] = 0; break;
        case IDC_BARLINE:
            m_nBarlineFrom = m_nBarlineTo = p;
            m_bDragging = true;
            break;
        default: break;
        }
        m_bMixed = false;
        Redraw();
        break;
    }
    case CPreviewStatic::mouseMove: {
        if (!m_bDragging || !client.PtInRect(point))
            return;
        const int p = PositionFromY(client, point.y);
        if (p != m_nBarlineFrom) {
            m_nBarlineFrom = p;
            Redraw();
        }
        break;
    }
    case CPreviewStatic::mouseUp:
        m_bDragging = false;
        if (m_nBarlineFrom > m_nBarlineTo)
            std::swap(m_nBarlineFrom, m_nBarlineTo);
        Redraw();
        break;
    default: break;
    }
}

void CDlgPageLines::DrawPreview(CDC& dc, const CRect& client) const
{
    CRect r = client;
    r.DeflateRect(2, 2);
    dc.FillSolidRect(r, RGB(255, 255, 255));
    const int e = (r.bottom - r.top) / 12;
    const int c = (r.top + r.bottom) / 2;
    const CPen solid(PS_SOLID, 1, RGB(0, 0, 0));
    const CPen dotted(PS_DOT, 1, RGB(0, 0, 0));
    const CPen stub(PS_SOLID, 1, RGB(0, 192, 0));
    const CPen old = dc.SelectObject(solid);
    for (int i = 0; i <= 10; ++i) {
        const int y = c + (5 - i) * e;
        if (m_bMixed || m_lines[size_t(i)] == 0) {
            dc.SelectObject(stub);
            dc.MoveTo(r.left + e, y);
            dc.LineTo(r.left + 2 * e, y);
        } else {
            dc.SelectObject(m_lines[size_t(i)] == 2 ? dotted : solid);
            dc.MoveTo(r.left + e, y);
            dc.LineTo(r.right - e, y);
        }
    }
    if (!m_bMixed && m_nBarlineFrom != m_nBarlineTo) {
        dc.SelectObject(solid);
        for (int x : {r.left + e, (r.left + r.right) / 2, r.right - e}) {
            dc.MoveTo(x, c + (5 - m_nBarlineFrom) * e);
            dc.LineTo(x, c + (5 - m_nBarlineTo) * e);
        }
    }
    dc.SelectObject(old);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    if (m_bMixed) {
        const uint32_t oldAlign = dc.SetTextAlign(TA_CENTER | TA_BASELINE);
        dc.TextOut((r.left + r.right) / 2, c, LoadString(IDS_COLOUR_MIXED));
        dc.SetTextAlign(oldAlign);
    } else {
        const CFont music(PreviewMusicFont(4 * e));
        const CFont oldFont = dc.SelectObject(music);
        const uint32_t oldAlign = dc.SetTextAlign(TA_BASELINE);
        dc.TextOut(2 * e, c + e, "A");
        dc.SetTextAlign(oldAlign);
        dc.SelectObject(oldFont);
    }
    dc.SetBkMode(oldMode);
}
