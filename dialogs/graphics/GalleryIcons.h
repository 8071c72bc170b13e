#pragma once
// The small pictures of the kinds of graphic objects (bitmap 511): one
// 16 x 16 icon per icon index 0 ... 16 side by side, drawn in code, with the
// mask colour (128, 128, 0) where the row's background shows through.
#include <QIcon>
#include <QImage>

inline constexpr int GalleryIconCount = 17;
inline constexpr int GalleryIconSize = 16;

// The 272 x 16 strip.
QImage GalleryIconStrip();
// Icon n of the strip, the mask colour transparent; an empty icon outside
// 0 ... 16.
QIcon GalleryIcon(int index);
