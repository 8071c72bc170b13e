#pragma once
// What the glyphs of a text measure, kept per font and text: music and
// lyrics are the same few texts over and over, and each measuring otherwise
// shapes the whole string again.
// - TextInkBox: the box the glyphs cover, relative to the start of the
//   baseline, in the font's pixels, with the two pixels each way that
//   anti-aliased edges may touch (what a drawing touched on a window).
// - TextAdvance: the whole-pixel advance of the text, as QFontMetrics gives.
// - ShapedText: the text's glyphs and their places relative to the start of
//   the baseline, as QPainter::drawText shapes them, for one line of
//   left-to-right text without decorations; null where drawText must shape
//   it itself (control characters, underline, strike-out, overline).
#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QRectF>
#include <QString>

QRectF TextInkBox(const QFont& font, const QString& text);
int TextAdvance(const QFont& font, const QString& text);
const QList<QGlyphRun>* ShapedText(const QFont& font, const QString& text);
// A font loaded or unloaded may change what a family resolves to: every
// thread's kept measures are dropped before they are next used.
void ForgetTextMeasures();
// Changes with every ForgetTextMeasures: other caches of measures compare it.
unsigned TextMeasuresGeneration();
