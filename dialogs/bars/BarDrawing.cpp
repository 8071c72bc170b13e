#include "dialogs/bars/BarDrawing.h"

#include "platform/dc/GdiConstants.h"
#include "platform/dc/SysColor.h"

#include <QPainter>
#include <QPixmap>

#include <vector>

namespace {
QColor SysColor(int index)
{
    const COLORREF c = GetSysColor(index);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

CBarColors& Cache()
{
    static CBarColors colors;
    return colors;
}
bool g_filled = false;
}  // namespace

const CBarColors& BarColors()
{
    if (!g_filled)
        RefreshBarColors();
    return Cache();
}

void RefreshBarColors()
{
    CBarColors& c = Cache();
    c.buttonHighlight = SysColor(COLOR_BTNHIGHLIGHT);
    c.buttonFace = SysColor(COLOR_BTNFACE);
    c.buttonShadow = SysColor(COLOR_BTNSHADOW);
    c.grayText = SysColor(COLOR_GRAYTEXT);
    c.selectionHighlight = SysColor(COLOR_HIGHLIGHT);
    // The classic scheme's menus are button-face grey with black text.
    c.menu = SysColor(COLOR_BTNFACE);
    c.menuHighlightText = SysColor(COLOR_HIGHLIGHTTEXT);
    c.menuText = SysColor(COLOR_BTNTEXT);
    QImage pattern(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pattern.setPixel(x, y, ((x + y) % 2 ? c.buttonHighlight : c.buttonFace).rgb());
    c.dither = QBrush(QPixmap::fromImage(pattern));
    g_filled = true;
}

void Draw3dRect(QPainter& painter, const QRect& rect, const QColor& topLeft, const QColor& bottomRight)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    painter.fillRect(QRect(l, t, rect.width() - 1, 1), topLeft);
    painter.fillRect(QRect(l, t, 1, rect.height() - 1), topLeft);
    painter.fillRect(QRect(r, t, 1, rect.height()), bottomRight);
    painter.fillRect(QRect(l, b, rect.width(), 1), bottomRight);
}

void DrawDisabledImage(QImage& image, const QRect& rect, const QColor& background,
                       const QColor& highlight, const QColor& shadow)
{
    const QRect area = rect.intersected(image.rect());
    if (area.isEmpty())
        return;
    if (image.format() != QImage::Format_ARGB32 && image.format() != QImage::Format_RGB32 &&
        image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32);
    // The mask: true where something other than background or highlight is.
    const int w = area.width(), h = area.height();
    std::vector<bool> ink(std::size_t(w) * std::size_t(h));
    const QRgb bg = background.rgb() & 0xFFFFFF, hi = highlight.rgb() & 0xFFFFFF;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const QRgb p = image.pixel(area.left() + x, area.top() + y) & 0xFFFFFF;
            ink[std::size_t(y) * w + x] = p != bg && p != hi;
        }
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(area.left() + x, area.top() + y, background.rgba());
    auto paint = [&](int dx, int dy, const QColor& colour) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (!ink[std::size_t(y) * w + x])
                    continue;
                const int px = area.left() + x + dx, py = area.top() + y + dy;
                if (image.rect().contains(px, py))
                    image.setPixel(px, py, colour.rgba());
            }
        }
    };
    paint(1, 1, highlight);
    paint(0, 0, shadow);
}

void DrawDisabledImage(QImage& image, const QRect& rect, const QColor& background)
{
    const CBarColors& c = BarColors();
    DrawDisabledImage(image, rect, background, c.buttonHighlight, c.buttonShadow);
}

QImage ToolbarImage(const QImage& strip, int index)
{
    if (index < 0 || strip.height() < ToolbarImageHeight ||
        (index + 1) * ToolbarImageWidth > strip.width())
        return QImage();
    QImage image = strip.copy(index * ToolbarImageWidth, 0, ToolbarImageWidth, ToolbarImageHeight)
                       .convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFFu) == 0xC0C0C0u)
                image.setPixel(x, y, qRgba(0, 0, 0, 0));
    return image;
}

QImage DrawImageStrip(int count, int width, int height, const QColor& background,
                      const std::function<void(QPainter&, int)>& draw)
{
    QImage strip(count * width, height, QImage::Format_RGB32);
    strip.fill(background);
    QPainter p(&strip);
    for (int n = 0; n < count; ++n) {
        p.save();
        p.translate(n * width, 0);
        p.setClipRect(0, 0, width, height);
        draw(p, n);
        p.restore();
    }
    return strip;
}
