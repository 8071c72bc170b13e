#include "views/score/PositionTip.h"

#include "platform/text/Cp1252.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPalette>


namespace {

CToolTipWnd* g_installed = nullptr;
CToolTipWnd* g_own = nullptr;

// The tip made here goes with the application object, before the window
// system it belongs to.
void DeleteOwnTip()
{
    delete g_own;
    g_own = nullptr;
}

}  // namespace

CToolTipWnd::CToolTipWnd(QWidget* parent)
    : QWidget(parent, parent ? Qt::Widget : Qt::ToolTip | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFont(QApplication::font());
    resize(200, 80);
    hide();
}

CToolTipWnd::~CToolTipWnd()
{
    if (g_installed == this)
        g_installed = nullptr;
    if (g_own == this)
        g_own = nullptr;
}

CToolTipWnd* CToolTipWnd::Get()
{
    if (g_installed)
        return g_installed;
    if (!g_own) {
        g_own = new CToolTipWnd();
        qAddPostRoutine(DeleteOwnTip);
    }
    return g_own;
}

CToolTipWnd* CToolTipWnd::Install(CToolTipWnd* tip)
{
    CToolTipWnd* previous = g_installed;
    g_installed = tip;
    return previous;
}

void CToolTipWnd::Paint()
{
    if (isVisible())
        repaint();
}

void CToolTipWnd::Draw(QPainter& p) const
{
    const QPalette pal = QApplication::palette();
    const QRect r = rect();
    p.fillRect(r, pal.color(QPalette::ToolTipBase));
    // A raised 3-D frame: light at the top and left, shadow at the bottom
    // and right.
    const QColor light = pal.color(QPalette::Button);
    const QColor shadow = pal.color(QPalette::Dark);
    const int right = r.width() - 1, bottom = r.height() - 1;
    p.setPen(light);
    p.drawLine(0, 0, right - 1, 0);
    p.drawLine(0, 0, 0, bottom - 1);
    p.setPen(shadow);
    p.drawLine(right, 0, right, bottom);
    p.drawLine(0, bottom, right, bottom);
    if (m_strLine1.empty() && m_strLine2.empty())
        return;
    const QFontMetrics fm(font());
    const int cy = fm.height();  // the height of a line of text
    p.setFont(font());
    p.setPen(pal.color(QPalette::ToolTipText));
    p.drawText(4, 4 + fm.ascent(), FromCp1252(m_strLine1));
    p.drawText(4, cy + 4 + fm.ascent(), FromCp1252(m_strLine2));
}

QImage CToolTipWnd::Render() const
{
    QImage image(size(), QImage::Format_RGB32);
    QPainter p(&image);
    Draw(p);
    return image;
}

void CToolTipWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    Draw(p);
}
