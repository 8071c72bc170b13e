#include "sound/pages/RollSurface.h"

#include <QMouseEvent>
#include <QPainter>

void CRollSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QImage* image = m_source ? m_source() : nullptr;
    if (!image) {
        painter.fillRect(rect(), palette().window());
        return;
    }
    painter.fillRect(rect(), Qt::white);
    painter.drawImage(0, 0, *image);
}

void CRollSurface::mousePressEvent(QMouseEvent* event)
{
    if (m_click && event->button() == Qt::LeftButton)
        m_click(event->position().toPoint());
    QWidget::mousePressEvent(event);
}
