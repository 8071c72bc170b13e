#pragma once
// What the status bar's note-entry panes show: the pictures of the glyph
// bitmap (82 x 51, light grey transparent) and where each one goes in its
// pane. Kept apart from the widgets so the choice can be checked directly.
#include <QColor>
#include <QImage>
#include <QRect>

#include <string>
#include <vector>

class QPainter;

struct CGlyphRegion {
    int x, y, width, height;
    bool operator==(const CGlyphRegion&) const = default;
};

namespace StatusGlyphs {
constexpr CGlyphRegion Page{0, 0, 8, 12};
constexpr CGlyphRegion System{8, 0, 5, 12};
constexpr CGlyphRegion Clock{13, 0, 11, 12};
constexpr CGlyphRegion ChordOn{24, 0, 9, 12};
constexpr CGlyphRegion ChordOff{55, 0, 9, 12};
constexpr CGlyphRegion Sharp{33, 0, 6, 12};
constexpr CGlyphRegion Flat{39, 0, 5, 12};
constexpr CGlyphRegion DoubleSharp{44, 0, 7, 12};
constexpr CGlyphRegion Dot{51, 0, 4, 12};
constexpr CGlyphRegion MouseOn{64, 0, 9, 12};
constexpr CGlyphRegion MouseOff{73, 0, 9, 12};
constexpr CGlyphRegion Natural{75, 12, 4, 12};
constexpr CGlyphRegion NoDot{70, 40, 8, 8};
constexpr int BitmapWidth = 82;
constexpr int BitmapHeight = 51;
const QColor Transparent(192, 192, 192);

// Note value -1 (breve) .. 7 (1/128), black or blue; values outside are
// taken as the nearest, so no region lies past the ninth picture.
CGlyphRegion NoteValue(int value, bool blue);
// The octave popup's picture k = 0..4 (octave k - 2).
CGlyphRegion OctaveChoice(int k);
// The octave pane's picture for octave -2..2.
CGlyphRegion OctavePane(int octave);
}  // namespace StatusGlyphs

struct CPaneGlyph {
    CGlyphRegion region;
    int x;  // from the pane's left edge
    bool operator==(const CPaneGlyph&) const = default;
};

// Pane 4: the accidental, value and dots of the next note, and in blue the
// value the notes after it return to. Shortened values stop at 1/128.
std::vector<CPaneGlyph> EntryPaneGlyphs(int accidental, int noteValue, int modifierMode);
// Dots per entry mode 0..6.
int EntryModeDots(int modifierMode);

// Panes 1 to 3 after the cursor moved: page and system numbers from 1,
// all three empty for a negative page.
struct CCursorTexts {
    std::string page, system, time;
};
CCursorTexts CursorPositionTexts(int pageIndex, int systemIndex, const std::string& timeText);

// Draws a region of the glyph bitmap with its transparent colour left out.
void DrawTransparent(QPainter& painter, const QImage& bitmap, int x, int y, const CGlyphRegion& region,
                     const QColor& transparent = StatusGlyphs::Transparent);
// The glyphs of a pane, each centred vertically (never above the top).
void DrawPaneGlyphs(QPainter& painter, const QImage& bitmap, const QRect& pane,
                    const std::vector<CPaneGlyph>& glyphs);
