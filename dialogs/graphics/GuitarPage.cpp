#include "dialogs/graphics/GuitarPage.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/SharedControls.h"
#include "dialogs/graphics/DrawnFrame.h"
#include "platform/MulDiv.h"
#include "platform/dc/DC.h"
#include "resources/StringIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMouseEvent>

#include <cstdio>

namespace {

void Build(CControlHost& h)
{
    using P = CDlgPageGuitar;
    h.AddLabelled(CControlKind::ComboList, P::IDC_STRINGS, "&Strings:", {7, 7, 116, 80}, 58, IDC_STATIC, CtlGroup);
    h.AddLabelled(CControlKind::ComboList, P::IDC_FRETS, "F&rets:", {7, 25, 116, 98}, 58, IDC_STATIC, CtlGroup);
    h.AddControl(CControlKind::CheckBox, P::IDC_THICK_NUT, "Saddle &thickened", {7, 43, 116, 54}, CtlGroup);
    h.AddControl(CControlKind::Static, IDC_STATIC, "Fret spacing:", {7, 59, 116, 68});
    h.AddControl(CControlKind::ComboList, P::IDC_FRET_SPACING, "", {7, 69, 116, 120}, CtlGroup);
    h.AddControl(CControlKind::CheckBox, P::IDC_OPEN_ENDS, "String end &open", {7, 87, 116, 98}, CtlGroup);
    h.AddControl(CControlKind::Static, IDC_STATIC, "String spacing:", {7, 103, 116, 112});
    h.AddControl(CControlKind::ComboList, P::IDC_STRING_SPACING, "", {7, 113, 116, 160}, CtlGroup);
    h.AddControl(CControlKind::CheckBox, P::IDC_VERTICAL, "&Vertical view", {7, 131, 116, 142}, CtlGroup);
    auto* grid = new CDrawnFrame;
    grid->setFrameShape(QFrame::Panel);
    grid->setFrameShadow(QFrame::Sunken);
    h.AddWidget(grid, P::IDC_GRID, {124, 7, 223, 142});
}

const CDialogTemplateRegistrar guitarPage({IDD_PAGE_GUITAR, "General", {230, 149}, Build});

}  // namespace

CDlgPageGuitar::CDlgPageGuitar() : CPropertyPageX(IDD_PAGE_GUITAR, 0) {}

CDrawnFrame* CDlgPageGuitar::GridFrame() const
{
    return GetDlgItemAs<CDrawnFrame>(IDC_GRID);
}

bool CDlgPageGuitar::OnInitDialog()
{
    for (int id : {IDC_STRINGS, IDC_FRETS})
        if (auto* combo = GetDlgItemAs<QComboBox>(id))
            for (int n = 3; n <= 8; ++n) {
                char text[8];
                std::snprintf(text, sizeof text, "%d", n);
                ComboAddString(combo, text);
            }
    FillComboFromStringTable(this, IDC_STRING_SPACING, IDS_STRING_SPACING_FIRST, 3);
    FillComboFromStringTable(this, IDC_FRET_SPACING, IDS_FRET_SPACING_FIRST, 3);
    CPropertyPageX::OnInitDialog();

    // The string spacing does not change the picture.
    for (int id : {IDC_STRINGS, IDC_FRETS, IDC_FRET_SPACING})
        if (auto* combo = GetDlgItemAs<QComboBox>(id))
            QObject::connect(combo, &QComboBox::currentIndexChanged, this, [this] { Redraw(); });
    for (int id : {IDC_THICK_NUT, IDC_OPEN_ENDS, IDC_VERTICAL})
        OnClicked(id, [this] { Redraw(); });
    if (CDrawnFrame* frame = GridFrame())
        frame->SetPainter([this](CDC& dc, const CRect& r) { DrawGrid(dc, r); });
    return true;
}

void CDlgPageGuitar::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBIndex(pDX, IDC_STRINGS, m_nStrings);
    int* const combos[3] = {&m_nFrets, &m_nFretSpacing, &m_nStringSpacing};
    int* const checks[3] = {&m_nThickNut, &m_nOpenEnds, &m_nVertical};
    for (int i = 0; i < 3; ++i) {
        DDX_CBIndex(pDX, IDC_FRETS + i, *combos[i]);
        DDX_Check(pDX, IDC_THICK_NUT + i, *checks[i]);
    }
}

void CDlgPageGuitar::Redraw()
{
    if (CDrawnFrame* frame = GridFrame())
        frame->Redraw();
}

void CDlgPageGuitar::DrawGrid(CDC& dc, const CRect& client)
{
    UpdateDataIfCreated(true);
    CRect r = client;
    r.DeflateRect(2, 2);
    const CBrush oldBrush = std::get<CBrush>(dc.SelectStockObject(WHITE_BRUSH));
    const CPen oldPen = std::get<CPen>(dc.SelectStockObject(NULL_PEN));
    dc.Rectangle(r);
    dc.SelectStockObject(BLACK_PEN);
    r.DeflateRect(2, 2);

    const int n = m_nStrings + 3, f = m_nFrets + 3;
    const bool vertical = m_nVertical != 0;
    int sd = StartDistance;
    int fd = MulDiv(sd, m_nFretSpacing + 2, 2);
    auto fits = [&] {
        const int across = vertical ? r.Width() : r.Height();
        const int along = vertical ? r.Height() : r.Width();
        return (n - 1) * sd <= across && (f + 2) * fd <= along;
    };
    while (!fits() && sd > 1) {
        --sd;
        fd = MulDiv(sd, m_nFretSpacing + 2, 2);
    }
    const int length = f * fd + (m_nOpenEnds ? fd / 2 : 0);
    const int radius = sd / 3;
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    int x0, y0;
    auto circle = [&](int x, int y, uint8_t value) {
        dc.SelectStockObject(value == 1 ? WHITE_BRUSH : BLACK_BRUSH);
        dc.Ellipse(x - radius, y - radius, x + radius, y + radius);
    };
    if (vertical) {
        x0 = cx - ((n - 1) * sd) / 2;
        y0 = cy - length / 2;
        for (int s = 0; s < n; ++s) {
            dc.MoveTo(x0 + s * sd, y0);
            dc.LineTo(x0 + s * sd, y0 + length + 1);
            const uint8_t v = m_fingers[size_t(s)];
            if (v >= 1 && v <= f + 1)
                circle(x0 + s * sd, y0 + (v - 1) * fd - fd / 2, v);
        }
        for (int j = 0; j <= f; ++j) {
            dc.MoveTo(x0, y0 + j * fd);
            dc.LineTo(x0 + (n - 1) * sd + 1, y0 + j * fd);
        }
        if (m_nThickNut)
            for (int dy : {-1, 1}) {
                dc.MoveTo(x0, y0 + dy);
                dc.LineTo(x0 + (n - 1) * sd + 1, y0 + dy);
            }
    } else {
        x0 = cx - length / 2;
        y0 = cy + ((n - 1) * sd) / 2;
        for (int s = 0; s < n; ++s) {
            dc.MoveTo(x0, y0 - s * sd);
            dc.LineTo(x0 + length + 1, y0 - s * sd);
            const uint8_t v = m_fingers[size_t(s)];
            if (v >= 1 && v <= f + 1)
                circle(x0 + (v - 1) * fd - fd / 2, y0 - s * sd, v);
        }
        for (int j = 0; j <= f; ++j) {
            dc.MoveTo(x0 + j * fd, y0);
            dc.LineTo(x0 + j * fd, y0 - (n - 1) * sd - 1);
        }
        if (m_nThickNut)
            for (int dx : {-1, 1}) {
                dc.MoveTo(x0 + dx, y0);
                dc.LineTo(x0 + dx, y0 - (n - 1) * sd - 1);
            }
    }
    m_origin = CPoint(x0, y0);
    m_nStringDistance = sd;
    m_nFretDistance = fd;
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

void CDlgPageGuitar::HitGrid(CPoint point)
{
    CDrawnFrame* frame = GridFrame();
    if (!frame)
        return;
    CRect r(0, 0, frame->width(), frame->height());
    r.DeflateRect(2, 2);
    if (r.PtInRect(point)) {
        const int n = m_nStrings + 3, f = m_nFrets + 3;
        const int x0 = m_origin.x, y0 = m_origin.y, sd = m_nStringDistance, fd = m_nFretDistance;
        int x = point.x, y = point.y;
        if (!m_nVertical) {
            const int turnedX = x0 + y0 - y, turnedY = y0 + x - x0;
            x = turnedX;
            y = turnedY;
        }
        int string = -1;
        for (int s = 0; s < n && string < 0; ++s)
            if (x0 + s * sd - sd / 2 <= x && x < x0 + s * sd + sd / 2)
                string = s;
        int band = -1;
        for (int k = 0; k <= f && band < 0 && string >= 0; ++k)
            if (y0 + (k - 1) * fd <= y && y < y0 + k * fd)
                band = k;
        if (string >= 0 && band >= 0) {
            uint8_t& value = m_fingers[size_t(string)];
            value = value == band + 1 ? 0 : uint8_t(band + 1);
        }
    }
    Redraw();
}

void CDlgPageGuitar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        if (CDrawnFrame* frame = GridFrame()) {
            const QPoint at = frame->mapFrom(this, event->position().toPoint());
            HitGrid(CPoint(at.x(), at.y()));
        }
    CPropertyPageX::mousePressEvent(event);
}
