// Draws the splash picture start.bmp of the program folder: the program's
// name over a staff of music in its own music font. Run at build time on
// the offscreen platform: make_splash <Melvora3.ttf> <start.bmp>.
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_splash <music font> <picture>\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    const bool music = QFontDatabase::addApplicationFont(QString::fromLocal8Bit(argv[1])) >= 0;

    const int w = 480, h = 300;
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(0, 64, 128));
    sky.setColorAt(1, QColor(30, 110, 180));
    p.fillRect(image.rect(), sky);

    // A staff across the picture with a clef and a rising melody.
    const double space = 12, top = 150;
    p.setPen(QPen(QColor(255, 255, 255, 230), 1.4));
    for (int i = 0; i < 5; ++i)
        p.drawLine(QPointF(30, top + i * space), QPointF(w - 30, top + i * space));
    p.drawLine(QPointF(w - 30, top), QPointF(w - 30, top + 4 * space));
    if (music) {
        QFont font(QStringLiteral("Melvora3"));
        font.setPixelSize(int(space * 4));  // one em is four staff spaces
        p.setFont(font);
        p.setPen(Qt::white);
        // Clef on the G line; melody notes: quarter (0xA4) and eighths.
        p.drawText(QPointF(40, top + 3 * space), QString(QChar(0x41)));
        const int codes[] = {0xA4, 0xA4, 0xA4, 0xA4, 0xA2, 0xA4, 0xA4, 0xA2};
        const double steps[] = {4, 3, 2, 1.5, 1, 2, 1.5, 0.5};
        for (int i = 0; i < 8; ++i)
            p.drawText(QPointF(110 + i * 40, top + steps[i] * space), QString(QChar(codes[i])));
    }
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(54);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 30, w, 70), Qt::AlignCenter, QStringLiteral("Melvora"));
    QFont line(QStringLiteral("DejaVu Sans"));
    line.setPixelSize(16);
    p.setFont(line);
    p.setPen(QColor(220, 235, 255));
    p.drawText(QRect(0, 92, w, 24), Qt::AlignCenter, QStringLiteral("Score writer"));
    p.drawText(QRect(0, h - 44, w, 24), Qt::AlignCenter, QStringLiteral("Version 4.0"));
    p.end();
    return image.save(QString::fromLocal8Bit(argv[2]), "BMP") ? 0 : 1;
}
