#pragma once
// The box a text's glyphs cover, relative to the start of its baseline, in
// the font's pixels, with the two pixels each way that anti-aliased edges
// may touch. Drawing code asks for it for every glyph it draws on a window
// (what was touched, where a part of the score drew), and music is the same
// few glyphs over and over: the boxes are kept per font and text.
#include <QFont>
#include <QRectF>
#include <QString>

QRectF TextInkBox(const QFont& font, const QString& text);
