#include "shell/frame/StatusPanes.h"

#include <QPainter>

#include <algorithm>

namespace StatusGlyphs {
CGlyphRegion NoteValue(int value, bool blue)
{
    const int d = std::clamp(value, -1, 7) + 1;
    return {8 * d, blue ? 24 : 12, 8, 12};
}

CGlyphRegion OctaveChoice(int k)
{
    return {11 * std::clamp(k, 0, 4), 36, 16, 15};
}

CGlyphRegion OctavePane(int octave)
{
    const int o = std::clamp(octave, -2, 2);
    return {26 + 11 * o, 38 - o, 8, 12};
}
}  // namespace StatusGlyphs

int EntryModeDots(int modifierMode)
{
    static constexpr int dots[7] = {0, 0, 0, 1, 1, 2, 2};
    return modifierMode >= 0 && modifierMode < 7 ? dots[modifierMode] : 0;
}

std::vector<CPaneGlyph> EntryPaneGlyphs(int accidental, int noteValue, int modifierMode)
{
    using namespace StatusGlyphs;
    std::vector<CPaneGlyph> glyphs;
    switch (accidental) {
    case -2:
        glyphs.push_back({Flat, 0});
        glyphs.push_back({Flat, 5});
        break;
    case -1: glyphs.push_back({Flat, 3}); break;
    case 1: glyphs.push_back({Sharp, 3}); break;
    case 2: glyphs.push_back({DoubleSharp, 2}); break;
    default: break;
    }
    // Capped as the entry itself caps it: a shortened 1/128 stays 1/128.
    const int value = std::clamp(noteValue, -1, 7);
    auto shorter = [value](int by) { return std::min(value + by, 7); };
    const int next = modifierMode == 1 ? shorter(1) : modifierMode == 2 ? shorter(2) : value;
    glyphs.push_back({NoteValue(next, false), 10});
    const int dots = EntryModeDots(modifierMode);
    if (dots >= 1)
        glyphs.push_back({Dot, 18});
    if (dots >= 2)
        glyphs.push_back({Dot, 23});
    if (modifierMode == 1 || modifierMode == 2)
        glyphs.push_back({NoteValue(value, true), 28});
    else if (modifierMode == 3)
        glyphs.push_back({NoteValue(shorter(1), true), 28});
    else if (modifierMode == 5)
        glyphs.push_back({NoteValue(shorter(2), true), 28});
    return glyphs;
}

CCursorTexts CursorPositionTexts(int pageIndex, int systemIndex, const std::string& timeText)
{
    if (pageIndex < 0)
        return {};
    return {std::to_string(pageIndex + 1), std::to_string(systemIndex + 1), timeText};
}

void DrawTransparent(QPainter& painter, const QImage& bitmap, int x, int y, const CGlyphRegion& region,
                     const QColor& transparent)
{
    const QRect source = QRect(region.x, region.y, region.width, region.height).intersected(bitmap.rect());
    if (source.isEmpty())
        return;
    QImage glyph = bitmap.copy(source).convertToFormat(QImage::Format_ARGB32);
    const QRgb key = transparent.rgb() & 0xFFFFFFu;
    for (int py = 0; py < glyph.height(); ++py)
        for (int px = 0; px < glyph.width(); ++px)
            if ((glyph.pixel(px, py) & 0xFFFFFFu) == key)
                glyph.setPixel(px, py, qRgba(0, 0, 0, 0));
    painter.drawImage(x + source.x() - region.x, y + source.y() - region.y, glyph);
}

void DrawPaneGlyphs(QPainter& painter, const QImage& bitmap, const QRect& pane,
                    const std::vector<CPaneGlyph>& glyphs)
{
    const int y = pane.top() + std::max(0, (pane.height() - 12) / 2);
    for (const CPaneGlyph& glyph : glyphs)
        DrawTransparent(painter, bitmap, pane.left() + glyph.x, y, glyph.region);
}
