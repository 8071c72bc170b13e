#pragma once
// Drawing shared by the toolbars, the menus and the status bar: the colour
// cache, the dither brush for checked buttons, the embossed look of disabled
// images and the 16 x 15 toolbar images.
#include <QBrush>
#include <QColor>
#include <QImage>
#include <QRect>

#include <functional>

class QPainter;

struct CBarColors {
    QColor buttonHighlight;
    QColor buttonFace;
    QColor buttonShadow;
    QColor grayText;
    QColor selectionHighlight;
    QColor menu;
    QColor menuHighlightText;
    QColor menuText;
    // 8 x 8 checkerboard of face and highlight.
    QBrush dither;
};

// count images of width x height side by side on background; draw paints
// image n with the origin at its top-left corner, clipped to it.
QImage DrawImageStrip(int count, int width, int height, const QColor& background,
                      const std::function<void(QPainter&, int)>& draw);

// The shared cache, filled on first use; RefreshBarColors reads the system
// colours again (on a palette change).
const CBarColors& BarColors();
void RefreshBarColors();

// Sunken or raised edge: topLeft on the top and left lines, bottomRight on
// the bottom and right ones (a one-pixel 3-D rectangle).
void Draw3dRect(QPainter& painter, const QRect& rect, const QColor& topLeft, const QColor& bottomRight);

// Turns what is drawn in rect into the embossed look of a disabled button:
// pixels of the background and highlight colours count as empty, every
// other pixel becomes shadow with a highlight copy one pixel right and down
// (clipped to the image); the rest of the rectangle becomes background.
void DrawDisabledImage(QImage& image, const QRect& rect, const QColor& background,
                       const QColor& highlight, const QColor& shadow);
void DrawDisabledImage(QImage& image, const QRect& rect, const QColor& background);

constexpr int ToolbarImageWidth = 16;
constexpr int ToolbarImageHeight = 15;
// Image index of a strip of 16 x 15 images, light grey (192, 192, 192)
// made transparent. A null image when the strip holds no such image.
QImage ToolbarImage(const QImage& strip, int index);
