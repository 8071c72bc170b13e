#include "dialogs/score/BeamSlopePage.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/OwnerDrawButton.h"
#include "platform/MulDiv.h"
#include "platform/dc/DC.h"
#include "platform/dc/SysColor.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PointerShapes.h"

#include <QButtonGroup>
#include <QCursor>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>

#include <algorithm>
#include <vector>
#include <cstdlib>
#include <string>

const int CDlgPageBeams::QuickSettings[QuickSettingCount][4] = {
    {10, 10, 50, 40},  // classical
    {0, 0, 19, 19},    // Melvora 2
    {26, 16, 56, 29},  // standard
    {10, 5, 50, 12},   // modern
    {0, 0, 60, 0},     // horizontal
};

namespace {

constexpr int IDC_FIRST_QUICK = 1401;
constexpr int IDC_GRAPH = 1801;
constexpr int IDC_KEYS_NOTE = 1851;
constexpr int IDC_DRAG_NOTE = 1871;

// How near the pointer must be to a box to take it, in pixels.
constexpr int BoxReach = 4;
// The room the labels take left of and below the graph.
constexpr int LabelRoom = 20;

constexpr COLORREF White = RGB(255, 255, 255);
constexpr COLORREF CurveColor = RGB(0, 0, 128);
constexpr COLORREF Red = RGB(255, 0, 0);

void Build(CControlHost& h)
{
    h.AddControl(CControlKind::Static, IDC_STATIC, "Vertical element of the calculation", {7, 4, 160, 14});
    h.AddControl(CControlKind::Frame, IDC_GRAPH, "", {30, 18, 165, 118}, CtlHidden);
    h.AddControl(CControlKind::Static, IDC_STATIC, "Horizontal element of the calculation", {30, 132, 175, 142});
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Quick settings", {180, 4, 263, 84});
    h.AddControl(CControlKind::RadioButton, IDC_FIRST_QUICK, "&classical", {187, 16, 258, 26}, CtlGroup);
    h.AddControl(CControlKind::RadioButton, 1402, "&Melvora 2", {187, 29, 258, 39});
    h.AddControl(CControlKind::RadioButton, 1403, "&standard", {187, 42, 258, 52});
    h.AddControl(CControlKind::RadioButton, 1404, "mo&dern", {187, 55, 258, 65});
    h.AddControl(CControlKind::RadioButton, 1405, "&horizontal", {187, 68, 258, 78});
    h.AddControl(CControlKind::Static, IDC_DRAG_NOTE, "To change the formula drag the red boxes with the mouse.",
                 {180, 90, 263, 124});
    h.AddControl(CControlKind::Static, IDC_KEYS_NOTE,
                 "The slope of a single beam is changed in the score: N with the arrow keys.", {7, 148, 263, 166});
}

const CDialogTemplateRegistrar beamsPage({IDD_PAGE_BEAMS, "Beam slope", {270, 170}, Build});

std::string DegreeText(int value)
{
    return std::to_string(value) + '\xB0';
}

}  // namespace

CDlgPageBeams::CDlgPageBeams() : CPropertyPageX(IDD_PAGE_BEAMS, 0)
{
    setMouseTracking(true);
}

bool CDlgPageBeams::OnInitDialog()
{
    CPropertyPageX::OnInitDialog();
    for (int i = 0; i < QuickSettingCount; ++i)
        OnClicked(IDC_FIRST_QUICK + i, [this, i] { OnQuickSetting(i); });
    UpdateQuickSettings();
    PlaceBoxes();
    return true;
}

void CDlgPageBeams::DoDataExchange(CDataExchange* pDX)
{
    if (pDX->m_bSaveAndValidate && m_nX1 >= m_nX2) {
        ShowMessageBox(IDS_BEAM_X_ORDER, MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}

CRect CDlgPageBeams::GraphRect() const
{
    const QWidget* graph = GetDlgItem(IDC_GRAPH);
    if (!graph)
        return CRect();
    const QRect g = graph->geometry();
    return CRect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height());
}

CRect CDlgPageBeams::GraphArea() const
{
    CRect r = GraphRect();
    // The labels and arrow heads, and a little more for the label text.
    r.left -= LabelRoom + 20;
    r.right += 6;
    r.top -= 6;
    r.bottom += LabelRoom;
    return r;
}

CPoint CDlgPageBeams::BoxPosition(int box) const
{
    return m_box[box == 1 ? 0 : 1];
}

bool CDlgPageBeams::IsOverBox(CPoint p) const
{
    for (const CPoint& b : m_box)
        if (std::abs(p.x - b.x) < BoxReach && std::abs(p.y - b.y) < BoxReach)
            return true;
    return false;
}

void CDlgPageBeams::DrawGraph(CDC& dc) const
{
    const CRect g = GraphRect();
    const int left = g.left, top = g.top, right = g.right, bottom = g.bottom;
    const int w = right - left, h = bottom - top;
    if (w <= 0 || h <= 0)
        return;
    // The boxes go back onto the values at every paint.
    PlaceBoxes();
    const CPoint (&box)[2] = m_box;

    CFont font(DialogLogFont(this->font()));
    const CFont oldFont = dc.SelectObject(font);
    dc.SetBkMode(TRANSPARENT);

    CPen dark(PS_SOLID, 1, RGB(128, 128, 128));
    CPen light(PS_SOLID, 1, RGB(160, 160, 160));
    CPen white(PS_SOLID, 1, White);
    CPen curve(PS_SOLID, 1, CurveColor);
    const CPen oldPen = dc.SelectObject(light);
    for (int v = 5; v <= 60; v += 5) {
        dc.SelectObject(v % 15 == 0 ? dark : light);
        const int x = left + MulDiv(v, w, HorizontalSpan);
        dc.MoveTo(x, top);
        dc.LineTo(x, bottom);
    }
    for (int v = 5; v <= 45; v += 5) {
        dc.SelectObject(v % 15 == 0 ? dark : light);
        const int y = bottom - MulDiv(v, h, VerticalSpan);
        dc.MoveTo(left, y);
        dc.LineTo(right, y);
    }
    dc.SelectObject(white);
    dc.MoveTo(right, bottom);
    dc.LineTo(left, bottom);
    dc.LineTo(left, top);

    dc.SelectObject(curve);
    dc.MoveTo(left, bottom);
    dc.LineTo(box[0]);
    dc.LineTo(box[1]);
    dc.LineTo(right, box[1].y);

    dc.SelectObject(white);
    for (const CPoint& b : box) {
        dc.MoveTo(b.x, bottom - 3);
        dc.LineTo(b.x, bottom + 3);
    }
    dc.MoveTo(right - 4, bottom - 4);
    dc.LineTo(right, bottom);
    dc.LineTo(right - 5, bottom + 5);
    dc.MoveTo(left - 4, top + 4);
    dc.LineTo(left, top);
    dc.LineTo(left + 5, top + 5);

    dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    dc.SetTextAlign(TA_CENTER | TA_TOP);
    if (std::abs(box[0].x - box[1].x) < 20) {
        const int middle = (box[0].x + box[1].x) / 2;
        dc.TextOut(middle - 10, bottom + 5, DegreeText(m_nX1));
        dc.TextOut(middle + 10, bottom + 5, DegreeText(m_nX2));
    } else {
        dc.TextOut(box[0].x, bottom + 5, DegreeText(m_nX1));
        dc.TextOut(box[1].x, bottom + 5, DegreeText(m_nX2));
    }
    dc.SetTextAlign(TA_RIGHT | TA_BASELINE);
    if (box[0].y - box[1].y > 13 || box[0].y == box[1].y) {
        dc.TextOut(left - 3, box[0].y + 5, DegreeText(m_nY1));
        dc.TextOut(left - 3, box[1].y + 5, DegreeText(m_nY2));
    } else {
        const int middle = (box[0].y + box[1].y) / 2;
        dc.TextOut(left - 3, middle + 12, DegreeText(m_nY1));
        dc.TextOut(left - 3, middle - 2, DegreeText(m_nY2));
    }
    for (const CPoint& b : box) {
        dc.MoveTo(left - 3, b.y);
        dc.LineTo(left + 4, b.y);
    }
    for (const CPoint& b : box)
        dc.FillSolidRect(b.x - 2, b.y - 2, 5, 5, Red);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldFont);
}

void CDlgPageBeams::paintEvent(QPaintEvent*)
{
    const CRect area = GraphArea();
    if (area.Width() <= 0 || area.Height() <= 0)
        return;
    QImage image(area.Width(), area.Height(), QImage::Format_RGB32);
    {
        CImageDC dc(image);
        dc.FillSolidRect(CRect(0, 0, area.Width(), area.Height()), GetSysColor(COLOR_BTNFACE));
        dc.SetViewportOrg(-area.left, -area.top);
        DrawGraph(dc);
        dc.Flush();
    }
    QPainter painter(this);
    painter.drawImage(area.left, area.top, image);
}

void CDlgPageBeams::PlaceBoxes() const
{
    const CRect g = GraphRect();
    const int w = g.right - g.left, h = g.bottom - g.top;
    m_box[0] = CPoint(g.left + MulDiv(m_nX1, w, HorizontalSpan), g.bottom - MulDiv(m_nY1, h, VerticalSpan));
    m_box[1] = CPoint(g.left + MulDiv(m_nX2, w, HorizontalSpan), g.bottom - MulDiv(m_nY2, h, VerticalSpan));
}

void CDlgPageBeams::InvalidateGraph()
{
    // The graph widened to the left and downwards for the labels (and a
    // little for the arrow heads).
    const CRect area = GraphArea();
    update(QRect(area.left, area.top, area.Width(), area.Height()));
}

void CDlgPageBeams::OnLButtonDown(CPoint point)
{
    m_bCaptured = true;
    m_press = point;
    auto near = [&](const CPoint& b) { return std::abs(point.x - b.x) < BoxReach && std::abs(point.y - b.y) < BoxReach; };
    if (near(m_box[0])) {
        m_nDragMode = 1;
        m_boxStart = m_box[0];
    } else if (near(m_box[1])) {
        m_nDragMode = 2;
        m_boxStart = m_box[1];
    } else {
        m_nDragMode = 0;
    }
}

void CDlgPageBeams::OnMouseMove(CPoint point)
{
    setCursor(IsOverBox(point) ? PointerCursor(pointer::PointingHand) : QCursor(Qt::ArrowCursor));
    if (!m_bCaptured || (m_nDragMode != 1 && m_nDragMode != 2))
        return;
    const CRect g = GraphRect();
    const int w = g.right - g.left, h = g.bottom - g.top;
    if (w <= 0 || h <= 0)
        return;
    const int dx = point.x - m_press.x, dy = point.y - m_press.y;
    const int old[4] = {m_nX1, m_nY1, m_nX2, m_nY2};
    CPoint& box = m_box[m_nDragMode - 1];
    box = CPoint(m_boxStart.x + dx, m_boxStart.y + dy);
    const int x = MulDiv(box.x - g.left, HorizontalSpan, w);
    const int y = MulDiv(g.bottom - box.y, VerticalSpan, h);
    if (m_nDragMode == 1) {
        m_nX1 = std::min(std::max(x, 0), m_nX2 - 1);
        m_nY1 = std::min(std::max(y, 0), m_nY2);
    } else {
        m_nX2 = std::min(std::max(x, m_nX1 + 1), 60);
        m_nY2 = std::min(std::max(y, m_nY1), 45);
    }
    if (old[0] != m_nX1 || old[1] != m_nY1 || old[2] != m_nX2 || old[3] != m_nY2)
        InvalidateGraph();
}

void CDlgPageBeams::OnLButtonUp(CPoint)
{
    if (!m_bCaptured)
        return;
    m_bCaptured = false;
    m_nDragMode = 0;
    // Where the next paint puts them.
    PlaceBoxes();
    UpdateQuickSettings();
}

void CDlgPageBeams::OnQuickSetting(int index)
{
    if (index < 0 || index >= QuickSettingCount)
        return;
    m_nX1 = QuickSettings[index][0];
    m_nY1 = QuickSettings[index][1];
    m_nX2 = QuickSettings[index][2];
    m_nY2 = QuickSettings[index][3];
    PlaceBoxes();
    InvalidateGraph();
}

void CDlgPageBeams::UpdateQuickSettings()
{
    const std::vector<QWidget*> radios = RadioGroup(IDC_FIRST_QUICK);
    // Unchecking one radio of an exclusive group is refused; the group lets
    // go for the time of it.
    for (QWidget* w : radios)
        if (auto* radio = qobject_cast<QRadioButton*>(w)) {
            QButtonGroup* group = radio->group();
            const bool exclusive = group && group->exclusive();
            if (exclusive)
                group->setExclusive(false);
            radio->setChecked(false);
            if (exclusive)
                group->setExclusive(true);
        }
    for (int i = 0; i < QuickSettingCount; ++i) {
        const int* row = QuickSettings[i];
        if (row[0] == m_nX1 && row[1] == m_nY1 && row[2] == m_nX2 && row[3] == m_nY2)
            if (auto* radio = GetDlgItemAs<QRadioButton>(IDC_FIRST_QUICK + i))
                radio->setChecked(true);
    }
}

void CDlgPageBeams::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const QPoint p = event->position().toPoint();
    OnLButtonDown(CPoint(p.x(), p.y()));
}

void CDlgPageBeams::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    OnMouseMove(CPoint(p.x(), p.y()));
}

void CDlgPageBeams::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    const QPoint p = event->position().toPoint();
    OnLButtonUp(CPoint(p.x(), p.y()));
}
