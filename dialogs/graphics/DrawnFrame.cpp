#include "dialogs/graphics/DrawnFrame.h"

#include "platform/dc/DC.h"
#include "platform/dc/SysColor.h"

#include <QPainter>

CDrawnFrame::CDrawnFrame(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CDrawnFrame::SetPainter(Painter painter)
{
    m_painter = std::move(painter);
    update();
}

QImage CDrawnFrame::Render() const
{
    QImage image(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    image.fill(QColor(GetRValue(face), GetGValue(face), GetBValue(face)));
    if (m_painter) {
        CImageDC dc(image);
        m_painter(dc, CRect(0, 0, width(), height()));
        dc.Flush();
    }
    return image;
}

void CDrawnFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, Render());
    // The frame's own edge over the drawing's margin.
    if (frameShape() != QFrame::NoFrame)
        drawFrame(&painter);
}
