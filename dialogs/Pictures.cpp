#include "dialogs/Pictures.h"

#include <QFontDatabase>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {


bool HasMusicFont() { return QFontDatabase::families().contains(QStringLiteral("Melvora3")); }

// A character of the music font: each byte is the Latin-1 code point.
void MusicGlyph(QPainter& p, double x, double y, double space, int code, const QColor& color)
{
    QFont font(QStringLiteral("Melvora3"));
    font.setPixelSize(int(space * 4));  // one em is four staff spaces
    p.setFont(font);
    p.setPen(color);
    p.drawText(QPointF(x, y), QString(QChar(code)));
}

// Drawn in its own 97 x 239 units onto an image of the size asked, so that
// a stretched picture stays sharp.
QImage AboutPicture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(size.width() / 97.0, size.height() / 239.0);
    QLinearGradient sky(0, 0, 0, 239);
    sky.setColorAt(0, QColor(0, 64, 128));
    sky.setColorAt(1, QColor(40, 120, 190));
    p.fillRect(QRect(0, 0, 97, 239), sky);
    // A staff with a clef and three notes, white on blue.
    const double space = 7, top = 58;
    p.setPen(QPen(QColor(255, 255, 255, 220), 1));
    for (int i = 0; i < 5; ++i)
        p.drawLine(QPointF(6, top + i * space), QPointF(91, top + i * space));
    if (HasMusicFont()) {
        MusicGlyph(p, 8, top + 3 * space, space, 0x41, Qt::white);
        MusicGlyph(p, 40, top + 2.5 * space, space, 0xA4, Qt::white);
        MusicGlyph(p, 56, top + 2 * space, space, 0xA4, Qt::white);
        MusicGlyph(p, 72, top + 1.5 * space, space, 0xA2, Qt::white);
    }
    // A second staff lower down, fainter, like a page going on.
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    for (int i = 0; i < 5; ++i)
        p.drawLine(QPointF(6, 150 + i * space), QPointF(91, 150 + i * space));
    if (HasMusicFont())
        MusicGlyph(p, 8, 150 + 3 * space, space, 0x41, QColor(255, 255, 255, 110));
    QFont name(QStringLiteral("DejaVu Sans"));
    name.setPixelSize(15);
    name.setBold(true);
    p.setFont(name);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 205, 97, 22), Qt::AlignCenter, QStringLiteral("Melvora"));
    return image;
}

QImage TipBulb()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The glass.
    QRadialGradient glass(QPointF(13, 10), 13);
    glass.setColorAt(0, QColor(255, 255, 210));
    glass.setColorAt(1, QColor(250, 200, 40));
    p.setBrush(glass);
    p.setPen(QPen(QColor(150, 110, 0), 1.2));
    QPainterPath bulb;
    bulb.moveTo(11, 22);
    bulb.cubicTo(11, 17, 5, 15, 5, 10);
    bulb.cubicTo(5, 4.5, 10, 2, 16, 2);
    bulb.cubicTo(22, 2, 27, 4.5, 27, 10);
    bulb.cubicTo(27, 15, 21, 17, 21, 22);
    bulb.closeSubpath();
    p.drawPath(bulb);
    // The filament.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(200, 90, 0), 1));
    p.drawPolyline(QPolygonF({QPointF(13, 21), QPointF(13, 13), QPointF(15, 11), QPointF(17, 13), QPointF(19, 11),
                              QPointF(19, 21)}));
    // The screw base.
    p.setPen(QPen(QColor(70, 70, 70), 1));
    p.setBrush(QColor(160, 160, 160));
    p.drawRoundedRect(QRectF(11, 22, 10, 6), 1.5, 1.5);
    p.drawLine(QPointF(11.5, 24.5), QPointF(20.5, 24.5));
    p.setBrush(QColor(70, 70, 70));
    p.drawRoundedRect(QRectF(13.5, 28, 5, 2.5), 1, 1);
    return image;
}

}  // namespace

QImage DialogPicture(int id, QSize size)
{
    switch (id) {
    case IDB_ABOUT_PICTURE: return AboutPicture(size.isValid() ? size : QSize(97, 239));
    case IDB_TIP_BULB: return TipBulb();  // small enough to stay as it is
    default: return QImage();
    }
}
