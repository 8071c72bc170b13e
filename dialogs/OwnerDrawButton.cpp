#include "dialogs/OwnerDrawButton.h"

#include "platform/dc/DC.h"
#include "platform/dc/SysColor.h"
#include "platform/text/Cp1252.h"

#include <QFontInfo>
#include <QPainter>

COwnerDrawButton::COwnerDrawButton(QWidget* parent) : QPushButton(parent)
{
    setAutoDefault(false);
}

void COwnerDrawButton::SetPainter(Painter painter)
{
    m_painter = std::move(painter);
    update();
}

unsigned COwnerDrawButton::DrawState() const
{
    unsigned state = 0;
    if (isDown())
        state |= ODS_SELECTED;
    if (hasFocus())
        state |= ODS_FOCUS;
    if (!isEnabled())
        state |= ODS_DISABLED;
    return state;
}

QImage COwnerDrawButton::Render(unsigned state) const
{
    QImage image(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    image.fill(Qt::white);
    if (m_painter) {
        CImageDC dc(image);
        CFont font(DialogLogFont(this->font()));
        dc.SelectObject(font);
        m_painter(dc, CRect(0, 0, width(), height()), state);
        dc.Flush();
    }
    return image;
}

void COwnerDrawButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, Render(DrawState()));
}

LOGFONT DialogLogFont(const QFont& font)
{
    LOGFONT lf;
    const QFontInfo info(font);
    lf.lfHeight = -std::max(1, info.pixelSize());
    lf.lfWeight = font.weight();
    lf.lfItalic = font.italic() ? 1 : 0;
    lf.lfFaceName = ToCp1252(info.family());
    return lf;
}

void Frame3d(CDC& dc, const CRect& r, COLORREF topLeft, COLORREF bottomRight)
{
    dc.FillSolidRect(r.left, r.top, r.Width() - 1, 1, topLeft);
    dc.FillSolidRect(r.left, r.top, 1, r.Height() - 1, topLeft);
    dc.FillSolidRect(r.right - 1, r.top, 1, r.Height(), bottomRight);
    dc.FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, bottomRight);
}

CRect DrawButtonFrame(CDC& dc, const CRect& rect, unsigned state)
{
    dc.FillSolidRect(rect, GetSysColor(COLOR_BTNFACE));
    CRect r = rect;
    if (state & ODS_FOCUS) {
        Frame3d(dc, r, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DDKSHADOW));
        r.DeflateRect(1, 1);
    }
    if (state & ODS_SELECTED)
        Frame3d(dc, r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    else
        Frame3d(dc, r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
    return r;
}
