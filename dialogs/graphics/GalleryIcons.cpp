#include "dialogs/graphics/GalleryIcons.h"

#include "dialogs/bars/BarDrawing.h"

#include <QBitmap>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygon>

#include <vector>

namespace {

const QColor MaskColor(128, 128, 0);

// Icon n drawn with its top-left corner at (0, 0).
void DrawIcon(QPainter& p, int n)
{
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    switch (n) {
    case 0:  // group: two overlapping squares
        p.drawRect(1, 1, 8, 8);
        p.setBrush(Qt::white);
        p.drawRect(6, 6, 8, 8);
        break;
    case 1: {  // transposing object: a chord symbol with an arrow
        QFont font(QStringLiteral("Sans"));
        font.setPixelSize(10);
        font.setBold(true);
        font.setStyleStrategy(QFont::NoAntialias);
        p.setFont(font);
        p.drawText(QRect(0, 0, 10, 12), Qt::AlignCenter, QStringLiteral("C"));
        p.drawLine(12, 3, 12, 13);
        p.drawLine(12, 3, 10, 6);
        p.drawLine(12, 3, 14, 6);
        break;
    }
    case 2: p.drawRect(1, 3, 13, 9); break;     // rectangle
    case 3: p.drawEllipse(1, 3, 13, 9); break;  // ellipse
    case 4:  // metafile picture: a framed landscape
        p.setBrush(Qt::white);
        p.drawRect(1, 2, 13, 11);
        p.setBrush(QColor(0, 128, 0));
        p.drawPolygon(QPolygon({QPoint(2, 12), QPoint(6, 6), QPoint(9, 10), QPoint(11, 8), QPoint(13, 12)}));
        break;
    case 5:  // text field: a box with lines of text
        p.setBrush(Qt::white);
        p.drawRect(1, 1, 13, 13);
        for (int y = 4; y <= 11; y += 3)
            p.drawLine(3, y, 12, y);
        break;
    case 6: p.drawLine(1, 13, 14, 2); break;  // line
    case 7: {  // wavy line
        QPainterPath path;
        path.moveTo(0, 8);
        for (int x = 0; x < 15; x += 4)
            path.cubicTo(x + 1, 4, x + 3, 12, x + 4, 8);
        p.drawPath(path);
        break;
    }
    case 8: {  // slur
        QPainterPath path;
        path.moveTo(1, 12);
        path.cubicTo(4, 3, 11, 3, 14, 12);
        p.drawPath(path);
        break;
    }
    case 9:  // polygon
        p.drawPolygon(QPolygon({QPoint(2, 13), QPoint(1, 6), QPoint(8, 1), QPoint(14, 6), QPoint(12, 13)}));
        break;
    case 10: {  // plain text
        QFont font(QStringLiteral("Serif"));
        font.setPixelSize(13);
        font.setStyleStrategy(QFont::NoAntialias);
        p.setFont(font);
        p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("A"));
        break;
    }
    case 11:  // stave lines
        for (int y = 3; y <= 13; y += 2)
            p.drawLine(1, y, 14, y);
        break;
    case 12:  // tuplet bracket
        p.drawLine(1, 7, 1, 4);
        p.drawLine(1, 4, 5, 4);
        p.drawLine(10, 4, 14, 4);
        p.drawLine(14, 4, 14, 7);
        p.drawLine(7, 6, 8, 5);
        p.drawLine(8, 5, 8, 10);
        break;
    case 13:  // hairpin
        p.drawLine(14, 3, 1, 8);
        p.drawLine(1, 8, 14, 13);
        break;
    case 14:  // repeat box
        p.drawLine(1, 14, 1, 2);
        p.drawLine(1, 2, 14, 2);
        p.drawLine(4, 5, 5, 4);
        p.drawLine(5, 4, 5, 10);
        p.drawPoint(7, 10);
        break;
    case 15:  // guitar diagram
        for (int i = 0; i < 5; ++i)
            p.drawLine(2 + 3 * i, 2, 2 + 3 * i, 14);
        for (int j = 0; j < 5; ++j)
            p.drawLine(2, 2 + 3 * j, 14, 2 + 3 * j);
        p.fillRect(4, 6, 3, 3, Qt::black);
        p.fillRect(10, 9, 3, 3, Qt::black);
        break;
    case 16: {  // trill line: "tr" and a wave
        QFont font(QStringLiteral("Serif"));
        font.setPixelSize(9);
        font.setItalic(true);
        font.setStyleStrategy(QFont::NoAntialias);
        p.setFont(font);
        p.drawText(QRect(0, 0, 9, 9), Qt::AlignCenter, QStringLiteral("tr"));
        QPainterPath path;
        path.moveTo(0, 12);
        for (int x = 0; x < 15; x += 3)
            path.cubicTo(x + 1, 10, x + 2, 14, x + 3, 12);
        p.drawPath(path);
        break;
    }
    default: break;
    }
}

}  // namespace

QImage GalleryIconStrip()
{
    return DrawImageStrip(GalleryIconCount, GalleryIconSize, GalleryIconSize, MaskColor, DrawIcon);
}

QIcon GalleryIcon(int index)
{
    static const std::vector<QIcon> icons = [] {
        std::vector<QIcon> v;
        const QImage strip = GalleryIconStrip();
        for (int n = 0; n < GalleryIconCount; ++n) {
            QPixmap pixmap = QPixmap::fromImage(strip.copy(n * GalleryIconSize, 0, GalleryIconSize, GalleryIconSize));
            pixmap.setMask(pixmap.createMaskFromColor(MaskColor, Qt::MaskInColor));
            v.emplace_back(pixmap);
        }
        return v;
    }();
    return index >= 0 && index < GalleryIconCount ? icons[size_t(index)] : QIcon();
}
