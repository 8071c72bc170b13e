#include "dialogs/PreviewStatic.h"

#include "dialogs/OwnerDrawButton.h"
#include "platform/dc/DC.h"
#include "platform/dc/SysColor.h"

#include <QMouseEvent>
#include <QPainter>

CPreviewStatic::CPreviewStatic(bool framed, QWidget* parent) : QFrame(parent)
{
    if (framed) {
        setFrameStyle(QFrame::Box | QFrame::Sunken);
        setLineWidth(1);
    } else {
        setFrameStyle(QFrame::NoFrame);
    }
    setFocusPolicy(Qt::NoFocus);
}

void CPreviewStatic::SetPainter(Painter painter)
{
    m_painter = std::move(painter);
    update();
}

CRect CPreviewStatic::GetClientRect() const
{
    const QRect r = contentsRect();
    return CRect(0, 0, r.width(), r.height());
}

QImage CPreviewStatic::Render() const
{
    QImage image(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    if (m_bPageGround)
        image.fill(palette().color(QPalette::Window));
    else
        image.fill(QColor(GetRValue(GetSysColor(COLOR_BTNFACE)), GetGValue(GetSysColor(COLOR_BTNFACE)),
                          GetBValue(GetSysColor(COLOR_BTNFACE))));
    const QRect inside = contentsRect();
    if (m_painter && inside.width() > 0 && inside.height() > 0) {
        QImage client(inside.size(), QImage::Format_RGB32);
        client.fill(image.pixel(0, 0));
        {
            CImageDC dc(client);
            CFont font(DialogLogFont(this->font()));
            dc.SelectObject(font);
            m_painter(dc, CRect(0, 0, inside.width(), inside.height()));
            dc.Flush();
        }
        QPainter painter(&image);
        painter.drawImage(inside.topLeft(), client);
    }
    return image;
}

void CPreviewStatic::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, Render());
    drawFrame(&painter);
}

void CPreviewStatic::Send(MouseEventKind kind, QMouseEvent* event)
{
    if (!m_mouse) {
        event->ignore();
        return;
    }
    const QPoint p = event->position().toPoint() - contentsRect().topLeft();
    const bool left = kind == mouseUp ? event->button() == Qt::LeftButton
                                      : (event->buttons() & Qt::LeftButton) != 0;
    m_mouse(kind, CPoint(p.x(), p.y()), left);
}

void CPreviewStatic::mousePressEvent(QMouseEvent* event) { Send(mouseDown, event); }
void CPreviewStatic::mouseMoveEvent(QMouseEvent* event) { Send(mouseMove, event); }
void CPreviewStatic::mouseReleaseEvent(QMouseEvent* event) { Send(mouseUp, event); }
void CPreviewStatic::mouseDoubleClickEvent(QMouseEvent* event) { Send(mouseDoubleClick, event); }
