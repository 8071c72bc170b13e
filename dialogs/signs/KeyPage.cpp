#include "dialogs/signs/KeyPage.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/OwnerDrawButton.h"
#include "dialogs/PreviewStatic.h"
#include "dialogs/signs/SignPreview.h"
#include "model/codes/ClefCode.h"
#include "platform/StringTable.h"
#include "platform/dc/DC.h"
#include "platform/dc/SysColor.h"
#include "resources/StringIds.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr int IDC_UNCHANGED = 1401;
constexpr int IDC_FIRST_KEY_BUTTON = 1501;  // 1501-1505: B flat, F, C, G, D
constexpr int IDC_ROTATE_RIGHT = 1506;
constexpr int IDC_ROTATE_LEFT = 1507;
constexpr int IDC_PICTURE_RIGHT = 1801;
constexpr int IDC_PICTURE_LEFT = 1802;

constexpr double Pi = std::numbers::pi;

// A round arrow, clockwise or counterclockwise: the pictures beside the
// rotation buttons.
void DrawRotationPicture(CDC& dc, const CRect& client, bool clockwise)
{
    const int cx = client.Width() / 2, cy = client.Height() / 2;
    const int r = std::max(3, std::min(cx, cy) - 3);
    std::vector<CPoint> points;
    for (int a = 30; a <= 300; a += 10) {
        const double t = (clockwise ? 90.0 - a : 90.0 + a) * Pi / 180.0;
        points.emplace_back(cx + int(r * std::cos(t)), cy - int(r * std::sin(t)));
    }
    CPen pen(PS_SOLID, 2, RGB(0, 0, 128));
    const CPen old = dc.SelectObject(pen);
    dc.Polyline(points.data(), int(points.size()));
    dc.SelectObject(old);
    // The head at the end of the arc.
    const CPoint tip = points.back();
    const int d = clockwise ? 1 : -1;
    CPoint head[3] = {CPoint(tip.x - 4 * d, tip.y - 4), CPoint(tip.x - 4 * d, tip.y + 4), CPoint(tip.x + 3 * d, tip.y)};
    CBrush brush(RGB(0, 0, 128));
    const CBrush oldBrush = dc.SelectObject(brush);
    const CGdiObject oldPen = dc.SelectStockObject(NULL_PEN);
    dc.Polygon(head, 3);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

void Build(CControlHost& h)
{
    h.AddControl(CControlKind::RadioButton, IDC_UNCHANGED, "&unchanged", {7, 4, 64, 14}, CtlGroup);
    // Only their mnemonics are used; the page moves them out of sight.
    const char* keys[5] = {"&B", "&F", "&C", "&G", "&D"};
    for (int i = 0; i < 5; ++i)
        h.AddControl(CControlKind::PushButton, IDC_FIRST_KEY_BUTTON + i, keys[i],
                     {212, 4 + 14 * i, 236, 16 + 14 * i}, i == 0 ? CtlGroup : 0u);
    h.AddControl(CControlKind::PushButton, IDC_ROTATE_LEFT, "&L", {7, 162, 27, 176});
    h.AddWidget(new CPreviewStatic(false), IDC_PICTURE_LEFT, {7, 140, 27, 160});
    h.AddControl(CControlKind::PushButton, IDC_ROTATE_RIGHT, "&R", {216, 162, 236, 176});
    h.AddWidget(new CPreviewStatic(false), IDC_PICTURE_RIGHT, {216, 140, 236, 160});
}

const CDialogTemplateRegistrar keyPage({IDD_PAGE_KEY, "Key", {243, 184}, Build});

CPoint Polar(const CDlgPageKey::Geometry& g, double angle, double radius)
{
    return CPoint(g.cx + int(radius * std::cos(angle)), g.cy - int(radius * std::sin(angle)));
}

// An arc of the ellipse in rect, counterclockwise on the screen from angle
// from to angle to (radians), one pixel wide in the pen's colour.
void DrawArc(CDC& dc, const CRect& rect, double from, double to)
{
    const double rx = rect.Width() / 2.0, ry = rect.Height() / 2.0;
    const double cx = rect.left + rx, cy = rect.top + ry;
    while (to <= from)
        to += 2 * Pi;
    const int steps = std::max(8, int((to - from) * std::max(rx, ry)));
    std::vector<CPoint> points;
    points.reserve(size_t(steps) + 1);
    for (int i = 0; i <= steps; ++i) {
        const double t = from + (to - from) * i / steps;
        points.emplace_back(int(cx + rx * std::cos(t)), int(cy - ry * std::sin(t)));
    }
    dc.Polyline(points.data(), int(points.size()));
}

// The 3-D edge of a circle: two passes, the second one pixel further out.
void DrawCircleEdge(CDC& dc, CRect rect, bool raised)
{
    const CPen highlight(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    const CPen shadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    const CPen dark(PS_SOLID, 1, GetSysColor(COLOR_3DDKSHADOW));
    const CPen old = dc.SelectObject(highlight);
    constexpr double lowerLeft = 5 * Pi / 4, upperRight = Pi / 4;
    for (int pass = 0; pass < 2; ++pass) {
        const CPen& lowerRight = raised ? (pass == 0 ? shadow : dark) : highlight;
        const CPen& upperLeft = raised ? highlight : (pass == 0 ? dark : shadow);
        dc.SelectObject(lowerRight);
        DrawArc(dc, rect, lowerLeft, upperRight + 2 * Pi);
        dc.SelectObject(upperLeft);
        DrawArc(dc, rect, upperRight, lowerLeft);
        rect.InflateRect(1, 1);
    }
    dc.SelectObject(old);
}

COLORREF SectorColor(int key)
{
    if (key == 0)
        return 0xC0FFFF;
    return key < 0 ? 0xC0C0FF : 0xFFC0A0;
}

}  // namespace

CDlgPageKey::CDlgPageKey() : CPropertyPageX(IDD_PAGE_KEY, 0) {}

bool CDlgPageKey::OnInitDialog()
{
    CPropertyPageX::OnInitDialog();
    // Out of sight but not hidden: Qt drops the shortcuts of hidden
    // buttons, not those of buttons outside the page.
    for (int i = 0; i < 5; ++i) {
        if (QWidget* button = GetDlgItem(IDC_FIRST_KEY_BUTTON + i))
            button->move(-100, -100);
        OnClicked(IDC_FIRST_KEY_BUTTON + i, [this, i] { SelectKey(i - 2); });
    }
    OnClicked(IDC_ROTATE_RIGHT, [this] { RotateRight(); });
    OnClicked(IDC_ROTATE_LEFT, [this] { RotateLeft(); });
    OnClicked(IDC_UNCHANGED, [this] {
        if (auto* radio = GetDlgItemAs<QAbstractButton>(IDC_UNCHANGED); radio && radio->isChecked())
            SelectKey(Unchanged);
    });
    for (int id : {IDC_PICTURE_RIGHT, IDC_PICTURE_LEFT})
        if (auto* picture = GetDlgItemAs<CPreviewStatic>(id)) {
            const bool clockwise = id == IDC_PICTURE_RIGHT;
            picture->SetPainter([clockwise](CDC& dc, const CRect& r) { DrawRotationPicture(dc, r, clockwise); });
            // Clicks on a picture are the page's.
            picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
    SelectKey(m_nKey);
    return true;
}

void CDlgPageKey::SelectKey(int key)
{
    m_nKey = key;
    if (GetDlgItem(IDC_UNCHANGED)) {
        CDataExchange dx(this, false);
        int index = key < -7 ? 0 : -1;
        DDX_Radio(&dx, IDC_UNCHANGED, index);
    }
    update();
}

void CDlgPageKey::RotateRight()
{
    if (m_nKey < -7)
        SelectKey(0);
    else
        SelectKey(m_nKey + 1 > 7 ? -4 : m_nKey + 1);
}

void CDlgPageKey::RotateLeft()
{
    if (m_nKey < -7)
        SelectKey(0);
    else
        SelectKey(m_nKey - 1 < -7 ? 4 : m_nKey - 1);
}

CDlgPageKey::Geometry CDlgPageKey::GetGeometry() const
{
    Geometry g;
    CRect r(0, 0, width(), height());
    r.DeflateRect(10, 10);
    if (r.Width() > r.Height()) {
        r.left += (r.Width() - r.Height()) / 2;
        r.right = r.left + r.Height();
    } else {
        r.top += (r.Height() - r.Width()) / 2;
        r.bottom = r.top + r.Width();
    }
    g.square = r;
    g.cx = (r.left + r.right) / 2;
    g.cy = (r.top + r.bottom) / 2;
    g.R = (r.right - r.left) / 2;
    g.Rm = g.R - 40;
    g.Ri = g.R - 80;
    return g;
}

CPoint CDlgPageKey::GetKeyButtonCentre(int key) const
{
    const Geometry g = GetGeometry();
    const int radius = key > 4 ? g.R - 21 : key < -4 ? g.R - 59 : g.Rm;
    return Polar(g, (3 - key) * Pi / 6, radius);
}

COLORREF CDlgPageKey::PageFace() const
{
    // The page's own ground, as the dialog shows it around the circle.
    const QColor c = palette().color(QPalette::Window);
    return RGB(c.red(), c.green(), c.blue());
}

bool CDlgPageKey::InPicture(int id, CPoint point) const
{
    const QWidget* picture = GetDlgItem(id);
    return picture && picture->geometry().contains(point.x, point.y);
}

void CDlgPageKey::HitTest(CPoint point)
{
    const Geometry g = GetGeometry();
    const double dx = point.x - g.cx, dy = point.y - g.cy;
    const int d = int(std::sqrt(dx * dx + dy * dy));
    if (d < g.Ri || d > g.R) {
        if (InPicture(IDC_PICTURE_RIGHT, point))
            RotateRight();
        else if (InPicture(IDC_PICTURE_LEFT, point))
            RotateLeft();
        return;
    }
    const double theta = std::atan2(double(g.cy - point.y), double(point.x - g.cx));
    int p = 12 - int((theta + 19 * Pi / 12) / (Pi / 6));
    if (p > 6)
        p -= 12;
    if (p > 4 && d < g.Rm)
        SelectKey(p - 12);
    else if (p < -4 && d >= g.Rm)
        SelectKey(p + 12);
    else
        SelectKey(p);
}

void CDlgPageKey::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        HitTest(CPoint(event->position().toPoint().x(), event->position().toPoint().y()));
    CPropertyPageX::mousePressEvent(event);
}

void CDlgPageKey::mouseDoubleClickEvent(QMouseEvent* event)
{
    const CPoint p(event->position().toPoint().x(), event->position().toPoint().y());
    if (event->button() == Qt::LeftButton) {
        if (InPicture(IDC_PICTURE_RIGHT, p))
            RotateRight();
        else if (InPicture(IDC_PICTURE_LEFT, p))
            RotateLeft();
    }
    // Not the base: it would take the double click for another press.
    event->accept();
}

void CDlgPageKey::DrawKeyButton(CDC& dc, const Geometry& g, int key, bool selected) const
{
    const int radius = key > 4 ? g.R - 21 : key < -4 ? g.R - 59 : g.Rm;
    const CPoint c = Polar(g, (3 - key) * Pi / 6, radius);
    const CBrush brush(selected ? GetSysColor(COLOR_HIGHLIGHT) : RGB(255, 255, 255));
    const CBrush oldBrush = dc.SelectObject(brush);
    const CGdiObject oldPen = dc.SelectStockObject(NULL_PEN);
    const CRect box(c.x - 14, c.y - 14, c.x + 14, c.y + 14);
    dc.Ellipse(box);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
    DrawCircleEdge(dc, box, false);
    const COLORREF oldColor = dc.SetTextColor(selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : RGB(0, 0, 0));
    dc.TextOut(c.x, c.y + 6, LoadString(IDS_SIGNS_FIRST + unsigned(key + 7)));
    dc.SetTextColor(oldColor);
}

void CDlgPageKey::DrawCentre(CDC& dc, const Geometry& g) const
{
    const int d = g.Ri * 7 / 10;
    dc.FillSolidRect(CRect(g.cx - d, g.cy - d, g.cx + d, g.cy + d), PageFace());
    const int key = m_nKey;
    if (key < -7 || key > 7)
        return;
    const uint32_t oldAlign = dc.SetTextAlign(TA_CENTER | TA_BOTTOM);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    dc.TextOut(g.cx, g.cy - 36, LoadString(IDS_MAJOR_FIRST + unsigned(key + 7)) + LoadString(IDS_MAJOR_SUFFIX));
    dc.TextOut(g.cx, g.cy + 50, LoadString(IDS_MINOR_FIRST + unsigned(key + 7)) + LoadString(IDS_MINOR_SUFFIX));
    const CFont music(PreviewMusicFont(28));
    const CFont oldFont = dc.SelectObject(music);
    dc.SetTextAlign(TA_BASELINE);
    dc.FillSolidRect(g.cx - 42, g.cy - 31, 84, 63, RGB(255, 255, 255));
    DrawPreviewStaff(dc, g.cx - 28, g.cx + 28, g.cy - 14, 7);
    const int sign = key > 0 ? 1 : -1;
    const CClefCode treble(CClefCode::gClef, 3, 1);
    for (int j = 1; j <= std::abs(key); ++j) {
        const int u = treble.GetKeyAccidentalStep(j * sign);
        dc.TextOut(g.cx - 21 + 7 * (j - 1), g.cy - (7 * u) / 2, key > 0 ? "S" : "Q");
    }
    dc.SelectObject(oldFont);
    dc.SetBkMode(oldMode);
    dc.SetTextAlign(oldAlign);
}

void CDlgPageKey::Paint(CDC& dc)
{
    const Geometry g = GetGeometry();
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const uint32_t oldAlign = dc.SetTextAlign(TA_CENTER | TA_BOTTOM);

    // The sectors, without outline.
    const CGdiObject oldPen = dc.SelectStockObject(NULL_PEN);
    for (int k = -7; k <= 7; ++k) {
        const int r1 = k < -4 ? g.Rm : g.R;
        const int r2 = k > 4 ? g.Rm : g.Ri;
        CPoint points[18];
        for (int i = 0; i < 9; ++i) {
            const double a = (5 - 2 * k) * Pi / 12 + i * Pi / 48;
            points[i] = Polar(g, a, r1);
            points[17 - i] = Polar(g, a, r2);
        }
        const CBrush brush(SectorColor(k));
        const CBrush oldBrush = dc.SelectObject(brush);
        dc.Polygon(points, 18);
        dc.SelectObject(oldBrush);
    }
    dc.SelectObject(oldPen);

    // The outer and the inner edge.
    const CGdiObject oldBrush = dc.SelectStockObject(NULL_BRUSH);
    DrawCircleEdge(dc, g.square, true);
    CRect inner = g.square;
    inner.DeflateRect(80, 80);
    DrawCircleEdge(dc, inner, false);

    // The separators and the arc that halves the three shared positions.
    const CPen shadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    const CPen old = dc.SelectObject(shadow);
    for (int i = 0; i < 12; ++i) {
        const double a = (5 - 2 * i) * Pi / 12;
        dc.MoveTo(Polar(g, a, g.R));
        dc.LineTo(Polar(g, a, g.Ri));
    }
    DrawArc(dc, CRect(g.cx - g.Rm, g.cy - g.Rm, g.cx + g.Rm, g.cy + g.Rm), 5 * Pi / 4, 7 * Pi / 4);
    dc.SelectObject(old);

    for (int k = -7; k <= 7; ++k)
        DrawKeyButton(dc, g, k, k == m_nKey);

    // The names of the nine inner keys; those with Alt shortcuts
    // underlined.
    dc.SelectStockObject(WHITE_BRUSH);
    for (int i = -4; i <= 4; ++i) {
        const double a = (3 - i) * Pi / 6;
        const CPoint major = Polar(g, a, g.R - 14);
        dc.TextOut(major.x, major.y + 6, LoadString(IDS_MAJOR_FIRST + unsigned(i + 7)));
        if (i >= -2 && i <= 2)
            dc.TextOut(major.x, major.y + 8, "_");
        const CPoint minor = Polar(g, a, g.R - 66);
        dc.TextOut(minor.x, minor.y + 6, LoadString(IDS_MINOR_FIRST + unsigned(i + 7)));
    }
    dc.SelectObject(oldBrush);
    dc.SetTextAlign(oldAlign);
    dc.SetBkMode(oldMode);
    DrawCentre(dc, g);
}

void CDlgPageKey::paintEvent(QPaintEvent*)
{
    QImage image(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    const COLORREF face = PageFace();
    image.fill(QColor(GetRValue(face), GetGValue(face), GetBValue(face)));
    {
        CImageDC dc(image);
        const CFont font(DialogLogFont(this->font()));
        dc.SelectObject(font);
        Paint(dc);
        dc.Flush();
    }
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}
